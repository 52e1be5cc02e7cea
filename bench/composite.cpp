// The compositing path of zephyrant-os4 (render layer, back end and the
// compositing stand-in) beside pixman and Mesa's llvmpipe (through OSMesa,
// one thread), on the same scenes, one thread, both destination formats.
// Prints the time ratio of each peer to ours at the end (above 1: we are
// faster); with --benchmark_repetitions the fastest runs are compared.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/core/Display.h"
#include "engine/media/RAL.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/OS4_Window.h"

namespace RAL = QM::RAL;

namespace {

// Six scenes of textured quads are built once, and each is registered with Google Benchmark for
// two destination depths and three painters, which makes 36 benchmarks. A painter's constructor
// does all the setup (texture upload, blend state, vertices or transforms), so that the loop in
// Run times Draw alone. The painters read the scene's texture through a pointer, and the textures
// are function statics that outlive them. BestTimeReporter gathers the times by benchmark name,
// and main finds the peers of each "/ours" row by swapping that suffix, so the names given at
// registration and the lookups at the end must agree.
constexpr int kWidth = 1024, kHeight = 768;

// Opaque turns blending off. The other two both scale the source by its alpha, then normal weakens
// the destination by one minus that alpha while additive keeps it whole.
enum Blend { kOpaque, kNormal, kAdditive };

// The rgb565 flag selects which pixel vector the painters upload. MakeFrame fills both vectors,
// but the sprite and the atlas leave pixels16 empty, so their flag has to stay false.
struct Texture {
    int width, height;
    bool rgb565;
    std::vector<uint16_t> pixels16;
    std::vector<uint32_t> pixels32;  // straight 0xAARRGGBB
};

// Corners are in destination pixels with y growing downwards; s and t run from 0 to 1 across the
// texture.
struct Quad {
    float x0, y0, x1, y1, s0, t0, s1, t1;
};

// The texture is borrowed and must outlive the scene. Alpha applies to the whole scene and
// multiplies the alpha of each texel.
struct Scene {
    std::string name;
    const Texture* texture;
    bool bilinear;
    Blend blend;
    float alpha;
    std::vector<Quad> quads;
};

Texture MakeFrame(bool rgb565)
{
    Texture t{288, 256, rgb565, {}, {}};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 288; ++x) {
            // Red climbs from 0 to 255 across the width (x = 143 gives 143 * 255 / 287 = 127) and
            // green is the row number, which already fits a byte. The blue pattern needs its mask
            // because x reaches 287: at x = 287, y = 0 it yields 31.
            uint32_t c = 0xFF000000u | uint32_t(x * 255 / 287) << 16 | uint32_t(y) << 8 | uint32_t((x ^ y) & 255);
            t.pixels32.push_back(c);
            t.pixels16.push_back(osl::PackRGB565(c));
        }
    return t;
}

Texture MakeSprite()
{
    Texture t{64, 64, false, {}, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double d = std::hypot(x - 31.5, y - 31.5);
            // Alpha is full up to 26 pixels from the centre and falls to 0 at 30, which gives the
            // disc a soft rim: a distance of 28 yields 2 * 255 / 4 = 127. The centre is 31.5
            // because 64 pixels have their middle between pixels 31 and 32.
            uint32_t a = d >= 30 ? 0 : d <= 26 ? 255 : uint32_t((30 - d) * 255 / 4);
            // With x and y at most 63, red stays within 3 to 255 and green within 0 to 252, so no
            // channel spills into its neighbour.
            t.pixels32.push_back(a << 24 | uint32_t(255 - 4 * x) << 16 | uint32_t(4 * y) << 8 | 128);
        }
    return t;
}

// A 256 x 256 font atlas of 8 x 12 cells, alpha only (white).
Texture MakeAtlas()
{
    Texture t{256, 256, false, {}, {}};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The last column and row of each cell stay empty, which keeps neighbouring glyphs
            // apart when filtered. Clear texels are white too, so bilinear filtering changes only
            // the alpha at an edge and never darkens the colour.
            uint32_t on = ((x * 7 + y * 13) % 5) < 3 && x % 8 < 7 && y % 12 < 11;
            t.pixels32.push_back((on ? 255u : 0u) << 24 | 0x00FFFFFF);
        }
    return t;
}

// Built on the first call and kept until the program ends, which is what lets a Scene hold a bare
// pointer to it. The three functions below work the same way.
const Texture& Frame565()
{
    static Texture l_t = MakeFrame(true);
    return l_t;
}
const Texture& Frame8888()
{
    static Texture l_t = MakeFrame(false);
    return l_t;
}
const Texture& Sprite()
{
    static Texture l_t = MakeSprite();
    return l_t;
}
const Texture& Atlas()
{
    static Texture l_t = MakeAtlas();
    return l_t;
}

std::vector<Scene> MakeScenes()
{
    std::vector<Scene> scenes;
    // One quad covers the whole window, so a 288 x 256 frame is enlarged about 3.56 times across
    // and 3 times down.
    Quad full{0, 0, kWidth, kHeight, 0, 0, 1, 1};
    scenes.push_back({"copy_288x256_565_bilinear", &Frame565(), true, kOpaque, 1, {full}});
    scenes.push_back({"copy_288x256_8888_bilinear", &Frame8888(), true, kOpaque, 1, {full}});
    std::vector<Quad> sprites, glyphs;
    for (int i = 0; i < 200; ++i) {
        // The strides scatter the sprites in a repeatable way, and the reduced modulus keeps each
        // one inside the window. Sprite 3 lands at x = 1191 % 960 = 231 and y = 633. Each is drawn
        // at its own size of 64 x 64.
        float x = float((i * 397) % (kWidth - 64)), y = float((i * 211) % (kHeight - 64));
        sprites.push_back({x, y, x + 64, y + 64, 0, 0, 1, 1});
    }
    for (int i = 0; i < 2000; ++i) {
        // 31 shares no factor with the 672 cells, so every cell is used once before one repeats.
        // Only 21 rows of 12 pixels fit into the 256 of the atlas.
        int cell = (i * 31) % (32 * 21);
        float x = float(8 + (i % 100) * 10), y = float(8 + (i / 100) * 36);
        // The row number relies on integer division before the multiplication. Cell 100 is column
        // 4 of row 3, so s = 32 / 256 = 0.125 and t = 36 / 256 = 0.140625.
        float s = (cell % 32) * 8 / 256.0f, t = (cell / 32) * 12 / 256.0f;
        glyphs.push_back({x, y, x + 8, y + 12, s, t, s + 8 / 256.0f, t + 12 / 256.0f});
    }
    scenes.push_back({"sprites_200_translucent_nearest", &Sprite(), false, kNormal, 0.5f, sprites});
    scenes.push_back({"sprites_200_translucent_bilinear", &Sprite(), true, kNormal, 0.5f, sprites});
    scenes.push_back({"glyphs_2000_bilinear", &Atlas(), true, kNormal, 1, glyphs});
    scenes.push_back({"additive_200_bilinear", &Sprite(), true, kAdditive, 0.8f, sprites});
    return scenes;
}

// Interleaved x, y, s, t; six vertices per quad.
std::vector<float> Vertices(const Scene& scene)
{
    std::vector<float> v;
    for (const Quad& q : scene.quads) {
        // The two triangles share the diagonal from bottom left to top right. Each vertex takes
        // four floats, and the 16-byte stride given to both GL-style painters depends on that
        // layout.
        const float corners[6][4] = {{q.x0, q.y0, q.s0, q.t0}, {q.x0, q.y1, q.s0, q.t1}, {q.x1, q.y0, q.s1, q.t0},
                                     {q.x0, q.y1, q.s0, q.t1}, {q.x1, q.y1, q.s1, q.t1}, {q.x1, q.y0, q.s1, q.t0}};
        for (const auto& c : corners)
            v.insert(v.end(), c, c + 4);
    }
    return v;
}

// Ours: the scene through the render layer into a headless window.
class Ours {
public:
    Ours(const Scene& scene, uint32 depth) : vertices(Vertices(scene))
    {
        window.buffer_width = kWidth;
        window.buffer_height = kHeight;
        window.screen_depth = depth;
        window.CreateRenderBuffers(1);
        QM::window_width = kWidth;
        QM::window_height = kHeight;
        // The render layer is global state tied to this window, so only one of these objects may
        // be alive at a time. Run keeps to that by holding its painter as a local.
        RAL::InitRAL(&window);
        RAL::GenTextures(1, &texture);
        RAL::TexBind2D(texture);
        RAL::TexFilter2D(scene.bilinear ? RAL::TextureFilter_Linear : RAL::TextureFilter_Nearest);
        const Texture& t = *scene.texture;
        if (t.rgb565) {
            RAL::TexImage2D(RAL::TextureFormat_RGB, t.width, t.height, RAL::TextureDataType_RGB565,
                            t.pixels16.data());
        } else {
            RAL::TexImage2D(RAL::TextureFormat_RGBA, t.width, t.height, RAL::TextureDataType_UnsignedByte,
                            t.pixels32.data());
        }
        RAL::Viewport(0, 0, kWidth, kHeight);
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        // Bottom is kHeight and top is 0, which puts the origin at the top left and makes one unit
        // one pixel, as the quads expect.
        RAL::Ortho(0, kWidth, kHeight, 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        RAL::SetRenderFlag(RAL::RenderFlag_Blend, scene.blend != kOpaque);
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha,
                       scene.blend == kAdditive ? RAL::BlendFactor_One : RAL::BlendFactor_OneMinusSrcAlpha);
        RAL::Color4f(1, 1, 1, scene.alpha);
        RAL::EnableArray(RAL::VertexElement_TexCoord);
        // The layer is handed addresses inside the vertices member, so that vector must not be
        // resized afterwards. Texture coordinates start two floats into each vertex.
        RAL::VertexPointer(2, RAL::AttribType_Float, 16, vertices.data());
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 16, vertices.data() + 2);
    }
    ~Ours()
    {
        // The texture goes first, while the layer still exists. The window member is destroyed
        // after this body, so the layer is then given null in its place.
        RAL::DeleteTextures(1, &texture);
        RAL::DestroyRAL();
        RAL::InitRAL(nullptr);
    }
    // Four floats make a vertex: 200 sprites hold 4800 floats and draw 1200 vertices. None of the
    // painters clears its destination here, so blended scenes draw over the result of the previous
    // iteration.
    void Draw() { RAL::DrawArrays(RAL::VertexMode_Triangles, 0, RAL::u32(vertices.size() / 4)); }

private:
    OS4Window window;
    RAL::TextureHandle texture = nullptr;
    std::vector<float> vertices;
};

// pixman: each quad composited through its transform with a solid mask; an
// r5g6b5 texture is first widened to a8r8g8b8 on every draw (ours reads the
// r5g6b5 texture on every draw too).
class Pixman {
public:
    Pixman(const Scene& scene, uint32 depth)
    {
        const Texture& t = *scene.texture;
        if (t.rgb565) {
            // pixman scales an r5g6b5 source bilinear only on its general
            // path; its fastest way to the same pixels is to widen the frame
            // to a8r8g8b8 (a plain fast path) on every draw and scale that.
            frame565 = pixman_image_create_bits(PIXMAN_r5g6b5, t.width, t.height,
                                                reinterpret_cast<uint32_t*>(const_cast<uint16_t*>(t.pixels16.data())),
                                                t.width * 2);
            // Sized before pixman receives its address and left at that size, because src keeps
            // pointing at these words.
            premultiplied.assign(size_t(t.width) * t.height, 0);
            src = pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width, t.height, premultiplied.data(), t.width * 4);
            frame_width = t.width;
            frame_height = t.height;
        } else {
            for (uint32_t c : t.pixels32) {
                uint32_t a = c >> 24;
                // pixman's operators expect colours already multiplied by alpha. The added 127
                // rounds to the nearest value: 200 at alpha 127 becomes 25527 / 255 = 100, and
                // alpha 255 leaves a value unchanged.
                auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
                premultiplied.push_back(a << 24 | mul((c >> 16) & 255) << 16 | mul((c >> 8) & 255) << 8 |
                                        mul(c & 255));
            }
            // Created only once the vector is complete, since a later push_back could move the
            // pixels away from under the image.
            src = pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width, t.height, premultiplied.data(), t.width * 4);
        }
        pixman_image_set_filter(src, scene.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Samples beyond the border repeat the edge texel, like the clamping set for llvmpipe.
        // Without it they would be transparent and fade the borders of filtered quads.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        dest_bits.assign(size_t(kWidth) * kHeight, 0);
        dest = pixman_image_create_bits(depth == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kWidth, kHeight,
                                        dest_bits.data(), depth == 16 ? kWidth * 2 : kWidth * 4);
        // A solid mask scales the source by the scene's alpha (0.5 becomes 32767 of 65535). At
        // full alpha there is no mask, which spares pixman that multiplication.
        if (scene.alpha < 1) {
            pixman_color_t c = {0, 0, 0, uint16_t(scene.alpha * 65535)};
            mask = pixman_image_create_solid_fill(&c);
        }
        op = scene.blend == kOpaque ? PIXMAN_OP_SRC : scene.blend == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        for (const Quad& q : scene.quads) {
            Job j;
            double w = t.width, h = t.height;
            bool nearest = !scene.bilinear;
            // Nearest sampling maps 0..1 onto the full texel range, while bilinear maps it from
            // the first texel centre to the last: for a width of 64 that is 0..64 against
            // 0.5..63.5.
            double u0 = nearest ? q.s0 * w : q.s0 * (w - 1) + 0.5, u1 = nearest ? q.s1 * w : q.s1 * (w - 1) + 0.5;
            double v0 = nearest ? q.t0 * h : q.t0 * (h - 1) + 0.5, v1 = nearest ? q.t1 * h : q.t1 * (h - 1) + 0.5;
            double a = (u1 - u0) / (q.x1 - q.x0), d = (v1 - v0) / (q.y1 - q.y0);
            pixman_transform_init_identity(&j.m);
            // A pixman transform leads from destination to source, so the scale is in texels per
            // pixel and the offset makes the quad's left edge hit u0. A nearest-filtered sprite at
            // x = 397 has scale 1 and offset -397.
            j.m.matrix[0][0] = pixman_double_to_fixed(a);
            j.m.matrix[0][2] = pixman_double_to_fixed(u0 - a * q.x0);
            j.m.matrix[1][1] = pixman_double_to_fixed(d);
            j.m.matrix[1][2] = pixman_double_to_fixed(v0 - d * q.y0);
            // A pixel belongs to the quad when its centre lies at or after the left edge and
            // before the right one, so quads that touch share no pixel. Edges 397 and 461 give x =
            // 397 and a width of 64.
            j.x = int(std::ceil(q.x0 - 0.5f));
            j.y = int(std::ceil(q.y0 - 0.5f));
            j.w = int(std::ceil(q.x1 - 0.5f)) - j.x;
            j.h = int(std::ceil(q.y1 - 0.5f)) - j.y;
            jobs.push_back(j);
        }
    }
    ~Pixman()
    {
        pixman_image_unref(src);
        if (frame565 != nullptr)
            pixman_image_unref(frame565);
        pixman_image_unref(dest);
        if (mask != nullptr)
            pixman_image_unref(mask);
    }
    void Draw()
    {
        if (frame565 != nullptr) {
            pixman_image_composite32(PIXMAN_OP_SRC, frame565, nullptr, src, 0, 0, 0, 0, 0, 0, frame_width,
                                     frame_height);
        }
        for (Job& j : jobs) {
            // All quads share one source image, so its transform has to be replaced before each
            // composite. The source origin passed next equals the destination position, because
            // the transform was computed from window coordinates.
            pixman_image_set_transform(src, &j.m);
            pixman_image_composite32(op, src, mask, dest, j.x, j.y, 0, 0, j.x, j.y, j.w, j.h);
        }
    }

private:
    // Worked out once in the constructor, so that Draw spends no time on the geometry.
    struct Job {
        pixman_transform_t m;
        int x, y, w, h;
    };
    std::vector<uint32_t> premultiplied;
    std::vector<uint32_t> dest_bits;
    pixman_image_t* src = nullptr;
    pixman_image_t* frame565 = nullptr;  // the r5g6b5 frame src is widened from
    int frame_width = 0, frame_height = 0;
    pixman_image_t* dest = nullptr;
    pixman_image_t* mask = nullptr;
    pixman_op_t op;
    std::vector<Job> jobs;
};

// Mesa's llvmpipe through OSMesa: GL 1.x as the MorphOS build draws.
class Llvmpipe {
public:
    Llvmpipe(const Scene& scene, uint32 depth) : vertices(Vertices(scene))
    {
        ctx = OSMesaCreateContextExt(depth == 16 ? OSMESA_RGB_565 : OSMESA_BGRA, 0, 0, 0, nullptr);
        // Both failure exits leave ctx null; Ready reports that, and the destructor then has
        // nothing to release.
        if (ctx == nullptr)
            return;
        buffer.assign(size_t(kWidth) * kHeight, 0);
        if (!OSMesaMakeCurrent(ctx, buffer.data(), depth == 16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, kWidth,
                               kHeight)) {
            OSMesaDestroyContext(ctx);
            ctx = nullptr;
            return;
        }
        const Texture& t = *scene.texture;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint filter = scene.bilinear ? GL_LINEAR : GL_NEAREST;
        // GL's default minification filter wants mipmaps. Only level 0 is uploaded, so without
        // this setting the texture would be incomplete and not be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (t.rgb565) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, t.width, t.height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                         t.pixels16.data());
        } else {
            std::vector<unsigned char> rgba;
            // GL reads this format byte by byte in the order R, G, B, A, so each word is split
            // explicitly: 0x80FF4000 becomes FF 40 00 80.
            for (uint32_t c : t.pixels32)
                rgba.insert(rgba.end(), {(unsigned char)(c >> 16), (unsigned char)(c >> 8), (unsigned char)c,
                                         (unsigned char)(c >> 24)});
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (scene.blend != kOpaque) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, scene.blend == kAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        glColor4f(1, 1, 1, scene.alpha);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 16, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 16, vertices.data() + 2);
        // One draw ahead of the timing, so that the work llvmpipe does on first use, such as
        // compiling its shaders, stays out of the measured loop.
        Draw();
    }
    ~Llvmpipe()
    {
        if (ctx != nullptr) {
            glDeleteTextures(1, &texture);
            OSMesaDestroyContext(ctx);
        }
    }
    bool Ready() const { return ctx != nullptr; }
    void Draw()
    {
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / 4));
        // Waits until the pixels are drawn; otherwise the loop could measure little more than the
        // queueing of commands.
        glFinish();
    }

private:
    OSMesaContext ctx = nullptr;
    GLuint texture = 0;
    std::vector<uint32_t> buffer;
    std::vector<float> vertices;
};

// The painter is built and destroyed outside the timed loop. The check is a constexpr branch
// because Llvmpipe alone has Ready, and an ordinary if would not compile for the other two.
template <typename Painter>
void Run(benchmark::State& state, const Scene& scene, uint32 depth)
{
    Painter painter(scene, depth);
    if constexpr (std::is_same<Painter, Llvmpipe>::value) {
        if (!painter.Ready()) {
            state.SkipWithError("no OSMesa context");
            return;
        }
    }
    for (auto _ : state)
        painter.Draw();
}

}  // namespace

int main(int argc, char** argv)
{
    // One thread for every peer.
    setenv("LP_NUM_THREADS", "1", 1);
    // The last argument 0 keeps a driver already chosen in the environment, unlike the thread
    // count above, which is forced. Both must be set before the first context is created.
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    static const std::vector<Scene> scenes = MakeScenes();
    auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    for (const Scene& scene : scenes) {
        for (uint32 depth : {32u, 16u}) {
            std::string base = scene.name + (depth == 16 ? "/R5G6B5" : "/A8R8G8B8");
            benchmark::RegisterBenchmark((base + "/ours").c_str(), Run<Ours>, scene, depth)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", fastest);
            benchmark::RegisterBenchmark((base + "/pixman").c_str(), Run<Pixman>, scene, depth)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", fastest);
            benchmark::RegisterBenchmark((base + "/llvmpipe").c_str(), Run<Llvmpipe>, scene, depth)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", fastest);
        }
    }
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-52s %10s %10s\n", "scene/destination", "pixman", "llvmpipe");
    const std::string suffix = "/ours";
    for (const auto& [name, ours] : reporter.times) {
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the suffix.
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string base = name.substr(0, name.size() - suffix.size());
        // Times of 500 for the peer and 200 for ours print 2.50x. A peer that was filtered out or
        // failed shows 0.00x.
        std::printf("%-52s %9.2fx %9.2fx\n", base.c_str(), reporter.Ratio(base + "/pixman", name),
                    reporter.Ratio(base + "/llvmpipe", name));
    }
    benchmark::Shutdown();
    return 0;
}
