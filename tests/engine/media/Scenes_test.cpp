// Whole pictures drawn through the render layer into a headless window of
// zephyrant-os4, compared with golden PNGs and, where the scene is made of
// axis-aligned quads, with the same scene drawn by pixman.
#include "platform/amigaos4/RAL_Composite.h"

#if QM_TARGET_OS4

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/support/Picture.h"
#include "tests/support/RenderScenes.h"

namespace RAL = QM::RAL;

namespace {

using namespace zeph_test::scenes;

// The scene through the render layer.
class LayerPainter {
public:
    // Size and depth must be set before the render buffers are created from them, and the layer
    // must be started on the window before the scene is drawn.
    LayerPainter(const Scene& scene, uint32 depth)
    {
        window.buffer_width = scene.width;
        window.buffer_height = scene.height;
        window.screen_depth = depth;
        window.CreateRenderBuffers(1);
        QM::window_width = scene.width;
        QM::window_height = scene.height;
        RAL::InitRAL(&window);
        drawing.reset(new zeph_test::scenes::SceneDrawing(scene));
    }
    ~LayerPainter()
    {
        // Released by hand while the layer still runs; left to the member's own destructor it
        // would go only after DestroyRAL.
        drawing.reset();
        RAL::DestroyRAL();
        // Starts the layer again without a window, since the one it was using is about to be
        // destroyed with this object.
        RAL::InitRAL(nullptr);
        QM::window_width = 1024;
        QM::window_height = 768;
    }

    // Reads the window's current render buffer, so it has to be called while the painter is alive.
    zeph_test::Picture Picture() { return zeph_test::PictureOf(window.GetCurrentRenderBuffer()); }

private:
    OS4Window window;
    std::unique_ptr<zeph_test::scenes::SceneDrawing> drawing;
};

// The same scene through pixman: each quad is the source under an affine
// transform with padded edges, a solid mask for the flat alpha, composited
// over the quad's pixel rectangle.
zeph_test::Picture PaintWithPixman(const Scene& scene, uint32 depth)
{
    const Textures& t = Tex();
    std::vector<uint32_t> premultiplied[3];
    // The order matters: entry i becomes images[i + 1], after the frame in slot 0, and the widths
    // and heights below follow the same order as the quads' texture numbers.
    const std::vector<uint32_t>* straight[3] = {&t.sprite, &t.tile, &t.glyphs};
    pixman_image_t* images[4];
    // pixman takes its bits as 32-bit words whatever the format, hence the casts, and the row
    // length in bytes: 288 pixels of 2 bytes. The image is used as a source, so the const data is
    // not written.
    images[kFrame] = pixman_image_create_bits(PIXMAN_r5g6b5, 288, 256,
                                              reinterpret_cast<uint32_t*>(const_cast<uint16_t*>(t.frame.data())),
                                              288 * 2);
    const int sizes[3] = {64, 32, 64};
    for (int i = 0; i < 3; ++i) {
        for (uint32_t c : *straight[i]) {
            uint32_t a = c >> 24;
            // pixman's blending expects colour already multiplied by alpha. Adding 127 rounds to
            // nearest: 255 at alpha 128 gives 32767 / 255 = 128, and alpha 255 leaves a value as
            // it was.
            auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
            premultiplied[i].push_back(a << 24 | mul((c >> 16) & 255) << 16 | mul((c >> 8) & 255) << 8 |
                                       mul(c & 255));
        }
        // The image uses the vector's memory without copying it. It is therefore created after the
        // last push_back, which could move the data, and the vectors stay in scope until the
        // images are released.
        images[i + 1] = pixman_image_create_bits(PIXMAN_a8r8g8b8, sizes[i], sizes[i], premultiplied[i].data(),
                                                 sizes[i] * 4);
    }
    const int widths[4] = {288, 64, 32, 64}, heights[4] = {256, 64, 32, 64};

    std::vector<uint32_t> dest32(size_t(scene.width) * scene.height, scene.clear);
    std::vector<uint16_t> dest16(size_t(scene.width) * scene.height, osl::PackRGB565(scene.clear));
    // The row length must be a multiple of 4 bytes for pixman, so at 16 bits the scene's width has
    // to be even.
    pixman_image_t* dest =
        depth == 16 ? pixman_image_create_bits(PIXMAN_r5g6b5, scene.width, scene.height,
                                               reinterpret_cast<uint32_t*>(dest16.data()), scene.width * 2)
                    : pixman_image_create_bits(PIXMAN_x8r8g8b8, scene.width, scene.height, dest32.data(),
                                               scene.width * 4);

    int clip[4] = {0, 0, scene.width, scene.height};
    if (scene.scissor) {
        const float* b = scene.scissor_box;
        int x = int(b[0] * scene.width + 0.5f), w = int(b[2] * scene.width + 0.5f);
        int h = int(b[3] * scene.height + 0.5f);
        // The box's y runs down while the layer counts scissor rows up, so the edge is rounded in
        // the layer's direction and turned back afterwards. At height 480 with y 0.25 and height
        // 0.5: h = 240, y_up = int(480.5 - 120 - 240) = 120, and the clip's top is 480 - 120 - 240
        // = 120.
        int y_up = int(scene.height + 0.5f - b[1] * scene.height - b[3] * scene.height);
        clip[0] = x;
        clip[1] = scene.height - y_up - h;
        clip[2] = x + w;
        clip[3] = clip[1] + h;
    }
    for (const Quad& q : scene.quads) {
        bool nearest = q.filter == RAL::TextureFilter_Nearest;
        float w = float(widths[q.texture]), h = float(heights[q.texture]);
        // Nearest sampling spans the texture from edge to edge, bilinear from the centre of the
        // first texel to that of the last. A width of 64 with s from 0 to 1 gives 0 to 64 or 0.5
        // to 63.5.
        double u0 = nearest ? q.s0 * w : q.s0 * (w - 1) + 0.5, u1 = nearest ? q.s1 * w : q.s1 * (w - 1) + 0.5;
        double v0 = nearest ? q.t0 * h : q.t0 * (h - 1) + 0.5, v1 = nearest ? q.t1 * h : q.t1 * (h - 1) + 0.5;
        double a = (u1 - u0) / (q.x1 - q.x0), d = (v1 - v0) / (q.y1 - q.y0);
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        m.matrix[0][0] = pixman_double_to_fixed(a);
        // Solved so that q.x0 falls on u0. A 64 texel wide sprite drawn from x = 10 to 138 with
        // nearest sampling has a = 0.5 and an offset of -5.
        m.matrix[0][2] = pixman_double_to_fixed(u0 - a * q.x0);
        m.matrix[1][1] = pixman_double_to_fixed(d);
        m.matrix[1][2] = pixman_double_to_fixed(v0 - d * q.y0);
        // Quads with the same texture share one image, so transform, filter and repeat are set
        // anew for every quad.
        pixman_image_t* src = images[q.texture];
        pixman_image_set_transform(src, &m);
        pixman_image_set_filter(src, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Samples beyond the border take the edge texel; without this they would read as
        // transparent.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        // A pixel belongs to the quad if its centre lies inside, the left edge included and the
        // right one not. An edge at 10.5 starts a quad at pixel 10 and ends its neighbour before
        // pixel 10, so touching quads neither overlap nor leave a gap.
        int px0 = int(std::ceil(q.x0 - 0.5f)), px1 = int(std::ceil(q.x1 - 0.5f));
        int py0 = int(std::ceil(q.y0 - 0.5f)), py1 = int(std::ceil(q.y1 - 0.5f));
        px0 = std::max(px0, clip[0]);
        py0 = std::max(py0, clip[1]);
        px1 = std::min(px1, clip[2]);
        py1 = std::min(py1, clip[3]);
        if (px0 >= px1 || py0 >= py1)
            continue;
        pixman_image_t* mask = nullptr;
        if (q.alpha < 1) {
            pixman_color_t c = {0, 0, 0, uint16_t(q.alpha * 65535)};
            mask = pixman_image_create_solid_fill(&c);
        }
        pixman_op_t op = q.blend == kOpaque ? PIXMAN_OP_SRC : q.blend == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        // Source and destination get the same start, px0 and py0, because the transform maps
        // positions in the picture, not positions within the quad. A clipped quad thus keeps its
        // texture in place.
        pixman_image_composite32(op, src, mask, dest, px0, py0, 0, 0, px0, py0, px1 - px0, py1 - py0);
        if (mask != nullptr)
            pixman_image_unref(mask);
    }
    zeph_test::Picture p;
    p.width = scene.width;
    p.height = scene.height;
    // The top byte of the 32-bit destination carries no meaning in its format, so it is set to
    // opaque before the comparison.
    for (size_t i = 0; i < dest32.size(); ++i)
        p.pixels.push_back(depth == 16 ? osl::ExpandRGB565(dest16[i]) : dest32[i] | 0xFF000000);
    pixman_image_unref(dest);
    for (pixman_image_t* image : images)
        pixman_image_unref(image);
    return p;
}

class Scenes : public ::testing::TestWithParam<uint32> {};

TEST_P(Scenes, MatchTheirGoldenPictures)
{
    uint32 depth = GetParam();
    for (const Scene& scene : AllScenes()) {
        // Lives for one pass of the loop, so the layer is shut down and started afresh between
        // scenes.
        LayerPainter painter(scene, depth);
        EXPECT_TRUE(zeph_test::MatchesGolden(painter.Picture(), std::string(scene.name) + "_" + std::to_string(depth)));
    }
}

// Rounding differs between the two (pixman blends premultiplied colour and
// weighs bilinear samples with 7 bits, we blend straight colour with 8): a
// channel may differ by 4; in R5G6B5, where every blend is cut to 5 or 6 bits
// and overlapping layers add their cuts, by two steps of a 5-bit channel.
constexpr int kTolerance32 = 4;
// A 5-bit step is 255 / 31, about 8.2, and two of them are 16.5, rounded up to 17.
constexpr int kTolerance16 = 17;

TEST_P(Scenes, AgreeWithPixman)
{
    uint32 depth = GetParam();
    for (const Scene& scene : AllScenes()) {
        // PaintWithPixman places a quad by its four edges alone, so a rotated one has no
        // counterpart there.
        if (HasRotation(scene) || scene.as_strip)
            continue;
        LayerPainter painter(scene, depth);
        zeph_test::Picture ours = painter.Picture(), reference = PaintWithPixman(scene, depth);
        zeph_test::PictureDifference d =
            zeph_test::ComparePictures(ours, reference, depth == 16 ? kTolerance16 : kTolerance32, false);
        // The streamed text is evaluated only when the check fails, so the two pictures are saved
        // just for failures.
        EXPECT_EQ(d.pixels_over, 0) << scene.name << ": first at " << d.first_x << ", " << d.first_y
                                    << ", largest difference " << d.largest << "; pictures in "
                                    << zeph_test::SaveTestOutput(ours, std::string(scene.name) + "_ours") << " and "
                                    << zeph_test::SaveTestOutput(reference, std::string(scene.name) + "_pixman");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Scenes, ::testing::Values(32u, 16u),
                         [](const ::testing::TestParamInfo<uint32>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return info.param == 16 ? std::string("R5G6B5") : std::string("A8R8G8B8");
                         });

}  // namespace

#endif
