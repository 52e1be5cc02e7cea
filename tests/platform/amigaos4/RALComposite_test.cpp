// The compositing back end of zephyrant-os4.
#include "platform/amigaos4/RAL_Composite.h"

#if QM_TARGET_OS4

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Display.h"
#include "oslib/intuition/intuition.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/support/Picture.h"

namespace RAL = QM::RAL;

namespace {

// A headless window whose render buffer is drawn in pixel coordinates.
class CompositeBackEnd : public ::testing::Test {
protected:
    // Binds a window of this size to the back end, then sets a projection with (0, 0) at the top
    // left, y running down and one unit a pixel. The tests rely on that: a vertex at (8, 0) is
    // expected as exactly 8 and 0 in the vertex buffer. The render buffer is made before InitRAL,
    // which clears it.
    void Open(int width, int height, uint32 depth = 32)
    {
        window.buffer_width = width;
        window.buffer_height = height;
        window.screen_depth = depth;
        window.window = &system_window;
        window.CreateRenderBuffers(1);
        QM::window_width = width;
        QM::window_height = height;
        ASSERT_STREQ(RAL::InitRAL(&window), "Compositing");
        RAL::Viewport(0, 0, width, height);
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        RAL::Ortho(0, float(width), float(height), 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        // The array pointers outlive a test: point them at this fixture's arrays.
        std::memset(positions, 0, sizeof positions);
        std::memset(coords, 0, sizeof coords);
        RAL::VertexPointer(2, RAL::AttribType_Float, 0, positions);
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, coords);
        // A test may leave this array off, as the strip test does, so it is switched on again for
        // the next one.
        RAL::EnableArray(RAL::VertexElement_TexCoord);
    }
    void SetUp() override { Open(16, 8); }
    // DestroyRAL leaves os4_window pointing at this fixture's window, which dies with the test, so
    // InitRAL(nullptr) has to follow it.
    void TearDown() override
    {
        RAL::DestroyRAL();
        RAL::InitRAL(nullptr);
        QM::window_width = 1024;
        QM::window_height = 768;
    }

    // Two triangles in pixels with texture positions 0..1.
    void Quad(float x0, float y0, float x1, float y1, RAL::VertexMode mode = RAL::VertexMode_Triangles)
    {
        // The order is top left, bottom left, top right, then bottom left, bottom right, top
        // right. Tests that index the vertex buffer count on it: entry 1 is the bottom left
        // corner, entry 2 the top right.
        const float p[] = {x0, y0, x0, y1, x1, y0, x0, y1, x1, y1, x1, y0};
        const float t[] = {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0};
        std::memcpy(positions, p, sizeof p);
        std::memcpy(coords, t, sizeof t);
        // Set on each call because a test may have pointed the back end at arrays of its own in
        // between.
        RAL::VertexPointer(2, RAL::AttribType_Float, 0, positions);
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, coords);
        RAL::DrawArrays(mode, 0, 6);
    }

    // Takes one 0xAARRGGBB word per texel, row by row, so argb must hold w * h of them. The new
    // texture stays bound, which is why a Quad right after this call samples it. The caller
    // deletes it.
    RAL::TextureHandle Texture(uint32 w, uint32 h, std::vector<uint32> argb, RAL::TextureFilter filter)
    {
        RAL::TextureHandle t = nullptr;
        RAL::GenTextures(1, &t);
        RAL::TexBind2D(t);
        RAL::TexFilter2D(filter);
        RAL::TexImage2D(RAL::TextureFormat_RGBA, w, h, RAL::TextureDataType_UnsignedByte, argb.data());
        return t;
    }

    // The result is a snapshot that later draws do not change; the strip test compares an older
    // one with the buffer after further draws.
    zeph_test::Picture Buffer() { return zeph_test::PictureOf(window.GetCurrentRenderBuffer()); }

    OS4Window window;
    // GoogleTest builds a new fixture for each test, so the pointer call counters in here are not
    // carried from one test to the next.
    Window system_window;
    // Six vertices of two floats, exactly what Quad fills. A test that draws from this array
    // without Quad must stay within vertices 0 to 5.
    float positions[12];
    float coords[12];
};

TEST_F(CompositeBackEnd, InitRALClearsTheBufferAndMakesTheBlankTexture)
{
    // A colour that neither a clear nor the blank texture would leave, so that the zero read after
    // InitRAL proves the clearing.
    window.ClearBitmap(window.GetCurrentRenderBuffer(), 0xFF123456);
    EXPECT_EQ(Buffer().At(3, 3), 0xFF123456u);
    ASSERT_STREQ(RAL::InitRAL(&window), "Compositing");
    EXPECT_EQ(Buffer().At(3, 3), 0u);
    ASSERT_NE(RAL::blank_texture, nullptr);
    EXPECT_EQ(RAL::current_texture, RAL::blank_texture);
    EXPECT_EQ(RAL::blank_texture->width, 16u);
    EXPECT_EQ(RAL::blank_texture->bitmap_depth, 32u);
    EXPECT_EQ(RAL::blank_texture->min_filter, RAL::TextureFilter_Linear);
    for (uint32 c : zeph_test::PictureOf(RAL::blank_texture->bitmap).pixels)
        ASSERT_EQ(c, 0xFFFFFFFFu);
    ASSERT_NE(RAL::blank_cursor, nullptr);

    // TearDown calls DestroyRAL once more after this, so a second call with nothing left to
    // release has to work.
    RAL::DestroyRAL();
    EXPECT_EQ(RAL::blank_texture, nullptr);
    EXPECT_EQ(RAL::blank_cursor, nullptr);
    EXPECT_EQ(RAL::vertex_buffer_size, 0u);
    EXPECT_EQ(RAL::os4_window, &window) << "the window binding stays";
    EXPECT_EQ(RAL::InitRAL(nullptr), nullptr);
}

TEST_F(CompositeBackEnd, OnlyTheAlphaOfTheColourIsApplied)
{
    RAL::TextureHandle red = Texture(1, 1, {0xFFFF0000}, RAL::TextureFilter_Nearest);
    RAL::ClearColor4f(0, 0, 1, 1);
    RAL::Clear(RAL::ClearBuffer_Color);
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    // Green is absent from both the texture and the background, so any tint from this colour would
    // show up in the green channel.
    RAL::Color4f(0, 1, 0, 0.5f);
    Quad(0, 0, 8, 8);
    // Flat alpha is fixed point with 65536 as one: 0.5 * 65536 = 32768. Half of the red over half
    // of the blue then gives 127 in each channel, the 0x7F expected below.
    EXPECT_EQ(RAL::flat_alpha, 32768u);
    EXPECT_EQ(Buffer().At(4, 4), 0xFF7F007Fu);
    // With texturing off the blank texture draws a white shape.
    RAL::DisableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::Color4f(1, 0, 0, 1);
    Quad(8, 0, 16, 8);
    EXPECT_EQ(Buffer().At(12, 4), 0xFFFFFFFFu);
    RAL::DeleteTextures(1, &red);
}

TEST_F(CompositeBackEnd, FlatAlphaFromTheColourOrTheFirstVertexColour)
{
    // Values within about a thousandth of 0 or 1 snap to the end: 0.0005 would otherwise scale to
    // 32 and 0.9995 to 65503. NaN must be caught before the conversion, since casting it to an
    // integer is undefined in C++.
    struct Case {
        float alpha;
        uint32 flat;
    } cases[] = {{0.0005f, 0}, {0.001f, 0}, {0.9995f, 65536}, {0.5f, 32768}, {0.25f, 16384},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        RAL::SetFlatAlpha(c.alpha);
        EXPECT_EQ(RAL::flat_alpha, c.flat) << c.alpha;
    }
    float colours[12 * 4] = {};
    // Every other alpha in the array is 0, so 16384 can only come from vertex 2, the first one
    // drawn. Taking vertex 0 of the array instead would give 0.
    colours[4 * 2 + 3] = 0.25f;  // vertex 2
    RAL::ColorPointer(4, RAL::AttribType_Float, 0, colours);
    RAL::EnableArray(RAL::VertexElement_Color);
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, positions);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 2, 3);
    EXPECT_EQ(RAL::flat_alpha, 16384u);
    // With the array off, the alpha of Color4f counts again. The switch also keeps later draws
    // from reading this local array.
    RAL::DisableArray(RAL::VertexElement_Color);
    RAL::Color4f(1, 1, 1, 0.5f);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 3);
    EXPECT_EQ(RAL::flat_alpha, 32768u);
}

TEST_F(CompositeBackEnd, StripsAndTriangleListsBecomeWholeTriangles)
{
    // A strip of 4: triangles 0 1 2 and 1 2 3, six entries.
    const float strip[] = {0, 0, 0, 8, 8, 0, 8, 8};
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, strip);
    RAL::DisableArray(RAL::VertexElement_TexCoord);
    RAL::DrawArrays(RAL::VertexMode_TriangleStrip, 0, 4);
    // The second triangle keeps the strip's order, 1 2 3, without swapping two corners to preserve
    // the winding.
    const float expected[6][2] = {{0, 0}, {0, 8}, {8, 0}, {0, 8}, {8, 0}, {8, 8}};
    for (int i = 0; i < 6; ++i) {
        // An entry is five floats: x, y, the texture position in texels across and down, and a
        // last value that is 1 here.
        EXPECT_FLOAT_EQ(RAL::vertex_buffer[5 * i], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(RAL::vertex_buffer[5 * i + 1], expected[i][1]) << i;
        EXPECT_FLOAT_EQ(RAL::vertex_buffer[5 * i + 4], 1.0f);
    }
    EXPECT_EQ(Buffer().At(7, 7), 0xFFFFFFFFu);
    // The size counts entries, not floats. It was 0 before this draw and grew to the six needed
    // plus 1024 spare.
    EXPECT_EQ(RAL::vertex_buffer_size, 1024u + 6u);

    // A long strip needs three entries per triangle, more than its count.
    std::vector<float> zigzag;
    for (int i = 0; i < 1200; ++i)
        zigzag.insert(zigzag.end(), {float(i % 2) * 8 + 8, float(i / 2) * 0.01f});
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, zigzag.data());
    RAL::DrawArrays(RAL::VertexMode_TriangleStrip, 0, 1200);
    // 1200 vertices make 1198 triangles and so 3594 entries. Growing by the vertex count plus the
    // spare 1024 would stop at 2224 and the copy would run past the end.
    EXPECT_GE(RAL::vertex_buffer_size, 3u * 1198u);

    // Seven vertices of a list draw two triangles.
    RAL::ClearColor4f(0, 0, 0, 1);
    RAL::Clear(RAL::ClearBuffer_Color);
    // Nine vertices are supplied though only seven are drawn. If the left-over seventh started a
    // triangle, the data for it would be there and pixel (13, 1) would turn white.
    const float list[] = {0, 0, 0, 4, 4, 0, 4, 0, 4, 4, 8, 0, 12, 0, 12, 8, 16, 0};
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, list);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 7);
    zeph_test::Picture p = Buffer();
    EXPECT_EQ(p.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p.At(5, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p.At(13, 1), 0xFF000000u);
    RAL::DrawArrays(RAL::VertexMode_Lines, 0, 6);
    // Two vertices make no triangle, and count - 2 must not lead to a draw here.
    RAL::DrawArrays(RAL::VertexMode_TriangleStrip, 0, 2);
    EXPECT_EQ(Buffer().pixels, p.pixels);
}

TEST_F(CompositeBackEnd, BlendFactorsChooseTheOperator)
{
    RAL::TextureHandle grey = Texture(1, 1, {0x80404040}, RAL::TextureFilter_Nearest);
    // The texel's 0x40 is scaled by its alpha 0x80 to 0x20 even with blending off. Over a red of
    // 0xA0, source-over gives 0x20 + 0xA0 * 127 / 255 = 0x6F, and adding gives 0xC0. A source
    // factor of One yields the same as SrcAlpha.
    struct Case {
        bool blend;
        RAL::BlendFactor src, dst;
        uint32 expected;
    } cases[] = {
        {false, RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha, 0xFF202020},
        {true, RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha, 0xFF6F5F4F},
        {true, RAL::BlendFactor_One, RAL::BlendFactor_OneMinusSrcAlpha, 0xFF6F5F4F},
        {true, RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One, 0xFFC0A080},
        // Multiply cannot be composited; the picture stays as it was.
        {true, RAL::BlendFactor_DstColor, RAL::BlendFactor_DstZero, 0xFFA08060},
    };
    for (const Case& c : cases) {
        // Each case starts from 0xFFA08060 again; otherwise the results would build up and the
        // unchanged picture of the last case could not be told.
        RAL::ClearColor4f(0xA0 / 255.0f, 0x80 / 255.0f, 0x60 / 255.0f, 1);
        RAL::Clear(RAL::ClearBuffer_Color);
        RAL::SetRenderFlag(RAL::RenderFlag_Blend, c.blend);
        RAL::BlendFunc(c.src, c.dst);
        Quad(0, 0, 16, 8);
        EXPECT_EQ(Buffer().At(3, 3), c.expected) << c.blend << " " << c.src << " " << c.dst;
    }
    RAL::DeleteTextures(1, &grey);
}

TEST_F(CompositeBackEnd, ArraysThatAreOffOrUnsetAreNotRead)
{
    // Texel (0, 0) is red: without texture positions every vertex samples it.
    RAL::TextureHandle t = Texture(2, 2, {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}, RAL::TextureFilter_Nearest);
    const float p[] = {0, 0, 0, 8, 16, 0, 0, 8, 16, 8, 16, 0};
    // One float is less than a single texture position, so a read of the pair would leave the
    // allocation. Its value would also select the second texel across, a blue one.
    auto one = std::make_unique<float>(0.75f);
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, p);
    RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, one.get());
    RAL::DisableArray(RAL::VertexElement_TexCoord);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 6);
    EXPECT_EQ(Buffer().At(12, 6), 0xFFFF0000u);

    // No position array, no draw.
    RAL::ClearColor4f(0, 0, 0, 1);
    RAL::Clear(RAL::ClearBuffer_Color);
    RAL::DisableArray(RAL::VertexElement_Position);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 6);
    // On again, so that in the last draw the null pointer alone is what prevents drawing.
    RAL::EnableArray(RAL::VertexElement_Position);
    RAL::VertexPointer(3, RAL::AttribType_Float, 0, p);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 3);
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, nullptr);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 6);
    EXPECT_EQ(Buffer().At(3, 3), 0xFF000000u);
    RAL::DeleteTextures(1, &t);
}

TEST_F(CompositeBackEnd, UploadsWidenEveryFormatToTheBitmap)
{
    RAL::TextureHandle t = nullptr;
    RAL::GenTextures(1, &t);
    RAL::TexBind2D(t);

    // RGB565 into a 32-bit bitmap: each channel widened on its own.
    RAL::TexImage2D(RAL::TextureFormat_RGBA, 2, 2, RAL::TextureDataType_UnsignedByte, nullptr);
    const uint16 rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    // Full five- and six-bit channels must become 0xFF; a plain shift would leave 0xF8 or 0xFC.
    RAL::TexSubImage2D(RAL::TextureFormat_RGB, 0, 0, 2, 2, RAL::TextureDataType_RGB565, rgb565);
    EXPECT_EQ(zeph_test::PictureOf(t->bitmap).pixels,
              (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));

    // Alpha-only bytes become white with that alpha; exactly w x h bytes are read.
    std::vector<unsigned char> alpha = {0, 0x40, 0x80, 0xC0, 0xFF, 0x01};
    RAL::TexImage2D(RAL::TextureFormat_Alpha, 3, 2, RAL::TextureDataType_UnsignedByte, alpha.data());
    EXPECT_EQ(zeph_test::PictureOf(t->bitmap).pixels,
              (std::vector<uint32_t>{0x00FFFFFF, 0x40FFFFFF, 0x80FFFFFF, 0xC0FFFFFF, 0xFFFFFFFF, 0x01FFFFFF}));

    // RGBA bytes through ConvertPixels are 0xAARRGGBB words.
    std::vector<unsigned char> rgba = {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD};
    // Converts in place: the bytes 11 22 33 44 become the word 0x44112233. This has to come before
    // TexImage2D, which takes such words for 32-bit data.
    EXPECT_EQ(RAL::ConvertPixels(2, 1, RAL::TextureFormat_RGBA, RAL::TextureDataType_UnsignedByte, rgba.data()),
              RAL::TextureFormat_RGBA);
    RAL::TexImage2D(RAL::TextureFormat_RGBA, 2, 1, RAL::TextureDataType_UnsignedByte, rgba.data());
    EXPECT_EQ(zeph_test::PictureOf(t->bitmap).pixels, (std::vector<uint32_t>{0x44112233, 0xDDAABBCC}));

    // A 16-bit texture keeps its bitmap when the size stays, and takes
    // 32-bit data by narrowing it; rows shorter than the bitmap's are copied
    // one by one.
    const uint16 screen[6] = {0xF800, 0x07E0, 0x001F, 0x0000, 0xFFFF, 0x8410};
    RAL::TexImage2D(RAL::TextureFormat_RGB, 3, 2, RAL::TextureDataType_RGB565, screen);
    EXPECT_EQ(t->bitmap_depth, 16u);
    BitMap* kept = t->bitmap;
    std::vector<uint32_t> words = {0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF00FF00, 0xFFFF0000};
    RAL::TexImage2D(RAL::TextureFormat_RGBA, 3, 2, RAL::TextureDataType_UnsignedByte, words.data());
    EXPECT_EQ(t->bitmap, kept);
    EXPECT_EQ(t->bitmap_depth, 16u);
    // Grey 0x80 shows the loss: it narrows to 16, 32, 16 in RGB565. Repeating the top bits when
    // widening gives 132, 130, 132, hence 0x848284.
    EXPECT_EQ(zeph_test::PictureOf(t->bitmap).pixels,
              (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF848284, 0xFF00FF00, 0xFFFF0000}));
    RAL::DeleteTextures(1, &t);
    EXPECT_EQ(t, nullptr);
    // The deleted texture was the bound one, so the binding must be dropped with it or it would
    // point at freed memory.
    EXPECT_EQ(RAL::current_texture, nullptr);
}

TEST_F(CompositeBackEnd, SubImagesOutsideTheTextureAreRefused)
{
    RAL::TextureHandle t = Texture(4, 4, std::vector<uint32>(16, 0xFF000000), RAL::TextureFilter_Nearest);
    std::vector<uint32> block(64, 0xFFFFFFFF);
    // The huge offsets test for wrap-around: 0xFFFFFFFF + 2 is 1 in 32 bits and would pass a plain
    // x + w <= width check. The accepted block ends exactly at the edges and comes last, because
    // its white texels stay in the texture shared by the cases.
    struct Case {
        uint32 x, y, w, h;
        bool taken;
    } cases[] = {{3, 0, 2, 1, false}, {0, 2, 1, 3, false}, {0xFFFFFFFFu, 0, 2, 1, false},
                 {0, 0xFFFFFFFEu, 1, 4, false}, {4, 0, 0, 1, false}, {2, 3, 2, 1, true}};
    for (const Case& c : cases) {
        RAL::TexSubImage2D(RAL::TextureFormat_RGBA, c.x, c.y, c.w, c.h, RAL::TextureDataType_UnsignedByte,
                           block.data());
        std::vector<uint32_t> pixels = zeph_test::PictureOf(t->bitmap).pixels;
        int white = 0;
        for (uint32 p : pixels)
            white += p == 0xFFFFFFFF;
        // Counts over the whole texture, so a block clipped to fit instead of refused fails as
        // well.
        EXPECT_EQ(white, c.taken ? int(c.w * c.h) : 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (c.taken) {
            EXPECT_EQ(pixels[3 * 4 + 2], 0xFFFFFFFFu);
        }
    }
    RAL::DeleteTextures(1, &t);
}

TEST_F(CompositeBackEnd, TexturePositionsMapToTexelsByFilter)
{
    RAL::TextureHandle t = Texture(64, 2, std::vector<uint32>(128, 0xFFFFFFFF), RAL::TextureFilter_Linear);
    Quad(0, 0, 8, 8);
    // Linear filtering spans the texel centres, s * (size - 1) + 0.5: across 64 texels 0 gives 0.5
    // and 1 gives 63.5, and down 2 texels 1 gives 1.5. Nearest filtering uses s * size, so 1 gives
    // 64.
    EXPECT_FLOAT_EQ(RAL::vertex_buffer[2], 0.5f);
    EXPECT_FLOAT_EQ(RAL::vertex_buffer[5 * 2 + 2], 63.5f);
    EXPECT_FLOAT_EQ(RAL::vertex_buffer[5 * 1 + 3], 1.5f);
    RAL::TexFilter2D(RAL::TextureFilter_Nearest);
    Quad(0, 0, 8, 8);
    EXPECT_FLOAT_EQ(RAL::vertex_buffer[2], 0.0f);
    EXPECT_FLOAT_EQ(RAL::vertex_buffer[5 * 2 + 2], 64.0f);
    RAL::DeleteTextures(1, &t);
}

TEST_F(CompositeBackEnd, ScissorBoxMatchesTheViewportWithAnOddSpareHeight)
{
    // 5 spare rows: 2 above the viewport, 3 below.
    RAL::DestroyRAL();
    // SetUp has already opened a 16 by 8 window, so its buffer is given up before Open makes the
    // 49-row one.
    window.CreateRenderBuffers(0);
    Open(16, 49);
    RAL::Viewport(0, 2, 16, 44);
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::LoadIdentity();
    // Open's projection spans 49 units; over a 44-row viewport that would shrink the quad, so it
    // is set again to keep one unit a pixel.
    RAL::Ortho(0, 16, 44, 0, -1, 1);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    // The box is given in fractions of the viewport: half of 44 rows is 22, buffer rows 2 to 23.
    // Measuring from the 3 spare rows below instead of the 2 above would shift it by one row.
    RAL::ScissorLogical(0, 0, 1, 0.5f);
    RAL::EnableRenderFlag(RAL::RenderFlag_ScissorTest);
    RAL::DisableRenderFlag(RAL::RenderFlag_Texture2D);
    Quad(0, 0, 16, 44);
    zeph_test::Picture p = Buffer();
    for (int y = 0; y < 49; ++y)
        EXPECT_EQ(p.At(5, y), (y >= 2 && y < 24) ? 0xFFFFFFFFu : 0u) << "row " << y;
}

TEST_F(CompositeBackEnd, PointerAndFullscreenRequestsReachTheWindowOnce)
{
    RAL::ShowMousePointer(false);
    RAL::ShowMousePointer(false);
    EXPECT_EQ(system_window.set_pointer_calls, 1u);
    // Hiding works by giving the window an empty pointer image; showing clears that pointer again.
    EXPECT_EQ(system_window.pointer_image, RAL::blank_cursor);
    EXPECT_FALSE(RAL::IsMousePointerVisible());
    RAL::ShowMousePointer(true);
    EXPECT_EQ(system_window.clear_pointer_calls, 1u);
    EXPECT_TRUE(RAL::IsMousePointerVisible());

    // Neither 0 nor 1, so the first request cannot pass for a repeat of the current state.
    RAL::fullscreen = -1;
    RAL::Fullscreen(false);
    EXPECT_EQ(RAL::fullscreen, 0);
    EXPECT_EQ(window.fullscreen_request, nullptr);
    RAL::Fullscreen(true);
    EXPECT_EQ(window.fullscreen_request, &RAL::fullscreen);
    EXPECT_TRUE(RAL::IsFullscreen());
    // Stands for the window having taken the request; the same request again must then leave it
    // null.
    window.fullscreen_request = nullptr;
    RAL::Fullscreen(true);
    EXPECT_EQ(window.fullscreen_request, nullptr);
}

}  // namespace

#endif
