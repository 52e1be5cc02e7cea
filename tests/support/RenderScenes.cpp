/*
 * Makes four textures by arithmetic, describes a fixed list of scenes as data, and draws one scene
 * through the render layer. Tex() holds the pixels and AllScenes() only builds descriptions;
 * constructing a SceneDrawing uploads the textures, sets the state and issues the draws. Nothing
 * depends on time or random input, so a scene has the same input in each run. Both draw paths fill
 * the shared vertex vector with x, y, s, t per vertex, hence the stride of 16 bytes and the
 * texture coordinates two floats in.
 */
#include "tests/support/RenderScenes.h"

#include <cmath>
#include <cstring>

#include "oslib/picasso96/picasso96.h"

namespace zeph_test {
namespace scenes {

// Texels are appended row by row, so the loop bounds here must match the sizes SceneDrawing passes
// when it uploads each texture.
Textures::Textures()
{
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 288; ++x) {
            int r = x * 255 / 287, g = y, b = ((x / 16 + y / 16) & 1) ? 200 : 40;
            int dx = x - 144, dy = y - 128;
            if (dx * dx + dy * dy < 80 * 80) {
                r = 255 - r;
                g = 255 - g;
            }
            // In each row one texel in 37 turns white, two further left in the next row: x = 0 in
            // row 0, x = 35 in row 1.
            if ((x + 2 * y) % 37 == 0)
                r = g = b = 255;
            frame.push_back(osl::PackRGB565(uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)));
        }
    }
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double d = std::sqrt((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5));
            // Alpha is full up to 26 texels from the centre, zero from 30 on, and falls linearly
            // between: a distance of 28 gives 127.
            int a = d >= 30 ? 0 : d <= 26 ? 255 : int((30 - d) * 255 / 4);
            uint32_t r = 255 - 4 * x, g = 4 * y, b = 128 + ((x ^ y) & 63);
            sprite.push_back(uint32_t(a) << 24 | r << 16 | g << 8 | b);
        }
    }
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Numbers the 4 x 4 texel cells from 0 to 63. Both factors below are odd, so no two
            // cells share a red or a green value; cell 10 gets red 114 and green 142.
            uint32_t cell = uint32_t(x / 4 + 8 * (y / 4));
            tile.push_back(0xFF000000u | ((cell * 37) & 255) << 16 | ((cell * 91) & 255) << 8 |
                           (((x + y) & 1) ? 255u : 60u));
        }
    }
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The product wraps at 32 bits, which is defined for unsigned values. Its bits serve
            // as the glyph's pattern; the shift below is at most 5 + 18 = 23, and rows 4 to 6
            // repeat rows 0 to 2.
            uint32_t glyph = uint32_t(x / 8 + 8 * (y / 8)) * 2654435761u;
            int gx = x % 8, gy = y % 8;
            bool on = gx < 6 && gy < 7 && ((glyph >> (gx + 6 * (gy % 4))) & 1);
            uint32_t a = on ? 255 : (gx == 6 || gy == 7) ? 0 : 48;
            glyphs.push_back(a << 24 | 0x00FFFFFF);
        }
    }
}

const Textures& Tex()
{
// Built at the first call and shared by every later one.
static Textures l_textures;
return l_textures;
}


// The 288 x 256 frame over the whole window, enlarged about 3.56 times across and 3 times down.
const Quad kFullFrame = {0, 0, 1024, 768, 0, 0, 1, 1, kFrame, RAL::TextureFilter_Nearest, kOpaque, 1};

// s.back() is the scene pushed last, so quads must be added before the next scene is pushed. Their
// order matters: later quads are drawn over earlier ones.
std::vector<Scene> AllScenes()
{
    std::vector<Scene> s;
    s.push_back({"opaque_quads", 320, 240, 0xFF203040, {}});
    for (int i = 0; i < 6; ++i) {
        // The 32 texel tile appears at one, two and three times its size. The last one starts at x
        // = 260 and is 96 wide, so the window cuts it at 320.
        float x = 10.0f + 50 * i, y = 12.0f + 30 * (i % 3), size = 32.0f * (1 + i % 3);
        s.back().quads.push_back({x, y, x + size, y + size, 0, 0, 1, 1, kTile,
                                  i % 2 ? RAL::TextureFilter_Linear : RAL::TextureFilter_Nearest, kOpaque, 1});
    }
    // Half of the frame each way, 144 x 128 texels, on 144 x 128 pixels: the scale is exactly 1,
    // but the position lies between pixels.
    s.back().quads.push_back({100.5f, 150.25f, 244.5f, 278.25f, 0.1f, 0.2f, 0.6f, 0.7f, kFrame,
                              RAL::TextureFilter_Nearest, kOpaque, 1});

    s.push_back({"translucent_quads", 320, 240, 0xFF000000, {}});
    s.back().quads.push_back({0, 0, 320, 256, 0, 0, 1, 1, kTile, RAL::TextureFilter_Nearest, kOpaque, 1});
    const float alphas[] = {1.0f, 0.75f, 0.5f, 0.25f};
    // Neighbours differ in alpha, so DrawQuads sends each of these as a draw of its own.
    for (int i = 0; i < 8; ++i) {
        float x = 8.0f + 38 * i, y = 20.0f + 23 * (i % 4);
        s.back().quads.push_back({x, y, x + 64, y + 64, 0, 0, 1, 1, kSprite,
                                  i < 4 ? RAL::TextureFilter_Nearest : RAL::TextureFilter_Linear, kNormal,
                                  alphas[i % 4]});
    }
    s.back().quads.push_back({40, 120, 168, 248, 0, 0, 1, 1, kSprite, RAL::TextureFilter_Linear, kNormal, 0.8f});

    s.push_back({"strip", 320, 240, 0xFF102010, {}, true});
    s.back().quads.push_back({20, 30, 300, 210, 0, 0, 1, 1, kTile, RAL::TextureFilter_Linear, kNormal, 0.9f});

    s.push_back({"magnify_nearest", 1024, 768, 0xFF000000, {kFullFrame}});
    Quad bilinear = kFullFrame;
    bilinear.filter = RAL::TextureFilter_Linear;
    s.push_back({"magnify_bilinear", 1024, 768, 0xFF000000, {bilinear}});

    s.push_back({"additive", 320, 240, 0xFF101828, {}});
    // The quads are 64 wide but only 27 apart, so they overlap and their light adds up. The filter
    // alternates, which ends the run after each quad.
    for (int i = 0; i < 10; ++i) {
        float x = 12.0f + 27 * i, y = 30.0f + 13 * (i % 5);
        s.back().quads.push_back({x, y, x + 64, y + 64, 0, 0, 1, 1, kSprite,
                                  i % 2 ? RAL::TextureFilter_Linear : RAL::TextureFilter_Nearest, kAdditive,
                                  i % 3 ? 0.6f : 1.0f});
    }

    s.push_back({"scissor", 320, 240, 0xFF404040, {}});
    s.back().quads.push_back({0, 0, 320, 240, 0, 0, 1, 1, kFrame, RAL::TextureFilter_Linear, kOpaque, 1});
    s.back().quads.push_back({30, 30, 290, 210, 0, 0, 1, 1, kSprite, RAL::TextureFilter_Linear, kNormal, 1});
    s.back().scissor = true;
    const float box[4] = {0.125f, 0.2f, 0.5f, 0.45f};
    // An array member can't be assigned, so the four fractions are copied as bytes.
    std::memcpy(s.back().scissor_box, box, sizeof box);

    s.push_back({"edges", 320, 240, 0xFF302020, {}});
    // The 64 pixel sprites cross the left, right, top and bottom edges in turn, then the top left
    // and bottom right corners.
    const float edge[][2] = {{-20, 100}, {290, 90}, {140, -25}, {150, 205}, {-30, -30}, {280, 200}};
    for (const auto& e : edge)
        s.back().quads.push_back({e[0], e[1], e[0] + 64, e[1] + 64, 0, 0, 1, 1, kSprite, RAL::TextureFilter_Linear,
                                  kNormal, 1});

    s.push_back({"glyphs", 320, 240, 0xFF201810, {}});
    for (int i = 0; i < 300; ++i) {
        // 7 and 64 have no common factor, so the steps reach all 64 glyphs before repeating. All
        // 300 quads share one state and go out as a single draw of 1800 vertices.
        int cell = (i * 7) % 64;
        float x = float(4 + (i % 30) * 10), y = float(6 + (i / 30) * 22);
        float size = i % 4 == 3 ? 16.0f : 8.0f;
        s.back().quads.push_back({x, y, x + size, y + size, (cell % 8) / 8.0f, (cell / 8) / 8.0f,
                                  (cell % 8 + 1) / 8.0f, (cell / 8 + 1) / 8.0f, kGlyphs,
                                  RAL::TextureFilter_Nearest, kNormal, 1});
    }

    s.push_back({"rotated", 320, 240, 0xFF000020, {}});
    for (int i = 0; i < 5; ++i) {
        Quad q = {30.0f + 60 * i - 20, 60, 30.0f + 60 * i + 60, 140, 0, 0, 1, 1,
                  i % 2 ? kSprite : kTile, i < 3 ? RAL::TextureFilter_Linear : RAL::TextureFilter_Nearest,
                  i % 2 ? kNormal : kOpaque, 1};
        // Gives 17, 48, 79, 110 and 141 degrees, each about the centre of an 80 pixel square.
        q.rotation = 17.0f + 31 * i;
        s.back().quads.push_back(q);
    }
    Quad big = {-100, 150, 420, 330, 0, 0, 1, 1, kFrame, RAL::TextureFilter_Linear, kAdditive, 0.5f};
    big.rotation = -8;
    s.back().quads.push_back(big);
    return s;
}

// Compares exactly with zero, as AddQuad does, so both agree on which quads are turned. A scene
// without quads gives false.
bool HasRotation(const Scene& scene)
{
    for (const Quad& q : scene.quads)
        if (q.rotation != 0)
            return true;
    return false;
}

namespace {

// Shifts put the bytes in the order R, G, B, A whatever the byte order of the machine. The vector
// must hold w * h words.
void UploadRGBA(RAL::TextureHandle t, uint32 w, uint32 h, const std::vector<uint32_t>& argb)
{
    std::vector<unsigned char> rgba;
    for (uint32_t c : argb)
        rgba.insert(rgba.end(), {(unsigned char)(c >> 16), (unsigned char)(c >> 8), (unsigned char)c,
                                 (unsigned char)(c >> 24)});
    RAL::TexBind2D(t);
    RAL::ConvertPixels(w, h, RAL::TextureFormat_RGBA, RAL::TextureDataType_UnsignedByte, rgba.data());
    RAL::TexImage2D(RAL::TextureFormat_RGBA, w, h, RAL::TextureDataType_UnsignedByte, rgba.data());
}

}  // namespace

SceneDrawing::SceneDrawing(const Scene& scene)
{
    const Textures& t = Tex();
    // The handles are indexed by TextureId, so the array and this count must grow with that enum.
    RAL::GenTextures(4, textures);
    RAL::TexBind2D(textures[kFrame]);
    RAL::TexImage2D(RAL::TextureFormat_RGB, 288, 256, RAL::TextureDataType_RGB565, t.frame.data());
    UploadRGBA(textures[kSprite], 64, 64, t.sprite);
    UploadRGBA(textures[kTile], 32, 32, t.tile);
    std::vector<unsigned char> alpha;
    for (uint32_t c : t.glyphs)
        alpha.push_back(c >> 24);
    RAL::TexBind2D(textures[kGlyphs]);
    RAL::TexImage2D(RAL::TextureFormat_Alpha, 64, 64, RAL::TextureDataType_UnsignedByte, alpha.data());

    RAL::Viewport(0, 0, scene.width, scene.height);
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::LoadIdentity();
    // Bottom and top are swapped so that y grows downwards and one unit is one pixel, as the
    // quads' coordinates expect.
    RAL::Ortho(0, float(scene.width), float(scene.height), 0, -1, 1);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::LoadIdentity();
    RAL::ClearColor4f(((scene.clear >> 16) & 255) / 255.0f, ((scene.clear >> 8) & 255) / 255.0f,
                      (scene.clear & 255) / 255.0f, 1);
    RAL::Clear(RAL::ClearBuffer_Color);
    RAL::EnableArray(RAL::VertexElement_TexCoord);
    RAL::VertexPointer(2, RAL::AttribType_Float, 16, vertices.data());
    // The scissor test is switched on after the clear, so the clear colour also fills the area
    // outside the box.
    if (scene.scissor) {
        RAL::ScissorLogical(scene.scissor_box[0], scene.scissor_box[1], scene.scissor_box[2],
                            scene.scissor_box[3]);
        RAL::EnableRenderFlag(RAL::RenderFlag_ScissorTest);
    }
    if (scene.as_strip)
        DrawStrip(scene.quads[0]);
    else
        DrawQuads(scene.quads);
}

SceneDrawing::~SceneDrawing()
{
    RAL::DeleteTextures(4, textures);
}

// Sets all the state a run shares. The colour is white, so only alpha scales the texture; additive
// blending adds the source times its alpha to an unreduced destination.
void SceneDrawing::Use(const Quad& q)
{
    RAL::TexBind2D(textures[q.texture]);
    RAL::TexFilter2D(q.filter);
    RAL::SetRenderFlag(RAL::RenderFlag_Blend, q.blend != kOpaque);
    RAL::BlendFunc(RAL::BlendFactor_SrcAlpha,
                   q.blend == kAdditive ? RAL::BlendFactor_One : RAL::BlendFactor_OneMinusSrcAlpha);
    RAL::Color4f(1, 1, 1, q.alpha);
}

// Runs of quads with the same state go out as one draw, as a font or an
// atlas renderer sends them.
void SceneDrawing::DrawQuads(const std::vector<Quad>& quads)
{
    // The loop goes one past the end to flush the last run. With states A, A, B it draws quads 0
    // and 1 at i = 2, and quad 2 at i = 3. An empty list draws nothing.
    size_t start = 0;
    for (size_t i = 0; i <= quads.size(); ++i) {
        // Everything Use() sets must be compared here, or a quad would be drawn with its run's
        // first state. Rotation may differ, as AddQuad works it into the vertices.
        bool same = i < quads.size() && i > start && quads[i].texture == quads[start].texture &&
                    quads[i].filter == quads[start].filter && quads[i].blend == quads[start].blend &&
                    quads[i].alpha == quads[start].alpha;
        if (i > start && !same) {
            vertices.clear();
            for (size_t k = start; k < i; ++k)
                AddQuad(quads[k]);
            Use(quads[start]);
            // Set only once the vector is filled, since growing it can move its storage and leave
            // an older pointer dangling.
            RAL::VertexPointer(2, RAL::AttribType_Float, 16, vertices.data());
            RAL::TexCoordPointer(2, RAL::AttribType_Float, 16, vertices.data() + 2);
            RAL::DrawArrays(RAL::VertexMode_Triangles, 0, RAL::u32(vertices.size() / 4));
            start = i;
        }
    }
}

void SceneDrawing::AddQuad(const Quad& q)
{
    float cx = (q.x0 + q.x1) / 2, cy = (q.y0 + q.y1) / 2;
    float c = std::cos(q.rotation * 3.14159265f / 180), s = std::sin(q.rotation * 3.14159265f / 180);
    auto at = [&](float x, float y, float u, float v) {
        // Unrotated corners skip the arithmetic and keep their exact coordinates, free of
        // rounding.
        if (q.rotation == 0)
            Corner(x, y, u, v);
        else
            Corner(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c, u, v);
    };
    // Two triangles with the same winding share the diagonal from bottom left to top right. As y
    // points down, a positive angle turns the quad clockwise.
    at(q.x0, q.y0, q.s0, q.t0);
    at(q.x0, q.y1, q.s0, q.t1);
    at(q.x1, q.y0, q.s1, q.t0);
    at(q.x0, q.y1, q.s0, q.t1);
    at(q.x1, q.y1, q.s1, q.t1);
    at(q.x1, q.y0, q.s1, q.t0);
}

// A ribbon that waves across the quad's area.
void SceneDrawing::DrawStrip(const Quad& q)
{
    vertices.clear();
    // 25 pairs of top and bottom points make 48 triangles. For the area 20, 30 to 300, 210, f =
    // 0.25 puts the top point at 90, 100 and the lower one at y = 185. The s coordinate runs to 3,
    // beyond the texture's edge.
    for (int i = 0; i <= 24; ++i) {
        float f = i / 24.0f;
        float x = q.x0 + (q.x1 - q.x0) * f;
        float wave = 30 * std::sin(f * 6.2831853f);
        Corner(x, q.y0 + 40 + wave, f * 3, 0);
        Corner(x + 6 * std::cos(f * 9), q.y1 - 40 + wave * 0.5f, f * 3, 1);
    }
    Use(q);
    RAL::VertexPointer(2, RAL::AttribType_Float, 16, vertices.data());
    RAL::TexCoordPointer(2, RAL::AttribType_Float, 16, vertices.data() + 2);
    RAL::DrawArrays(RAL::VertexMode_TriangleStrip, 0, RAL::u32(vertices.size() / 4));
}

}  // namespace scenes
}  // namespace zeph_test
