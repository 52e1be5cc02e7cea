#pragma once

// The scenes both render back ends draw for their golden pictures: quads of
// the game's screen, sprites, tiles and glyphs, opaque, translucent and
// additive, magnified, scissored, rotated and cut by the window's edges. The
// GL back end draws them on tests/platform/morphos/GLCanvas.h (golden files
// gl_<scene>.png, compared exactly, and within a stated tolerance with the
// compositing back end's picture of the same scene).

#include <cstdint>
#include <vector>

#include "engine/media/RAL.h"

namespace zeph_test {
namespace scenes {

namespace RAL = QM::RAL;

// The textures of the scenes, as straight 0xAARRGGBB words (the frame as
// R5G6B5 values).
struct Textures {
    std::vector<uint16_t> frame;  // 288 x 256, the game's screen
    std::vector<uint32_t> sprite;  // 64 x 64, a disc with a soft edge
    std::vector<uint32_t> tile;    // 32 x 32, opaque
    std::vector<uint32_t> glyphs;  // 64 x 64, alpha only (white)

    Textures();
};

const Textures& Tex();

enum TextureId { kFrame, kSprite, kTile, kGlyphs };
enum Blend { kOpaque, kNormal, kAdditive };

struct Quad {
    float x0, y0, x1, y1;  // window pixels
    float s0, t0, s1, t1;
    TextureId texture;
    RAL::TextureFilter filter;
    Blend blend;
    float alpha;
    float rotation = 0;  // degrees about the quad's centre; pixman draws only 0
};

struct Scene {
    const char* name;
    int width, height;
    uint32_t clear;  // 0xAARRGGBB
    std::vector<Quad> quads;
    // Drawn as one strip or as one batch of triangles per texture run.
    bool as_strip = false;
    bool scissor = false;
    float scissor_box[4] = {0, 0, 0, 0};  // ScissorLogical fractions
};

std::vector<Scene> AllScenes();
bool HasRotation(const Scene& scene);

// The scene drawn through the render layer, which is bound to a window of
// the scene's size; its textures go with it.
class SceneDrawing {
public:
    explicit SceneDrawing(const Scene& scene);
    ~SceneDrawing();
    SceneDrawing(const SceneDrawing&) = delete;
    SceneDrawing& operator=(const SceneDrawing&) = delete;

private:
    void Use(const Quad& q);
    void Corner(float x, float y, float s, float t) { vertices.insert(vertices.end(), {x, y, s, t}); }
    void DrawQuads(const std::vector<Quad>& quads);
    void AddQuad(const Quad& q);
    void DrawStrip(const Quad& q);

    RAL::TextureHandle textures[4] = {};
    std::vector<float> vertices;
};

}  // namespace scenes
}  // namespace zeph_test
