#pragma once

#include <cstdint>

#include "engine/media/RAL.h"

// Texture atlases of the polygon renderer: every converted image is packed
// once into the RGBA picture of an atlas (one texture each), and each drawing
// call of the game appends one quad to the vertex list of the image's atlas.

namespace MORVANE {

// The kind of an atlas and of the images that go into it.
enum AtlasModus : uint32_t {
    AtlasModus_Tiles = 0,       // 512 x 256, 16 x 16 background tiles, nearest
    AtlasModus_Bobs = 1,        // 1024 x 512, bobs that move with the background
    AtlasModus_ShadowBobs = 2,  // 1024 x 512, bobs with shadows, masks
    AtlasModus_Sprites = 3,     // 512 x 512, sprites (with shadows)
    AtlasModus_Letters = 4,     // 512 x 16, letters tinted per quad
    AtlasModus_None = 5,        // never placed (full-screen pictures)
};
constexpr uint32_t kAtlasModusCount = 6;

// Pixel format of a registered image's data.
enum InputDataMode : uint32_t {
    InputDataMode_RGB565 = 0,  // 16 bits a pixel, key colour transparent
    InputDataMode_Mask = 1,    // one byte a pixel
};

// One vertex as the render layer reads it: stride 12 bytes.
struct AtlasVertex {
    int16_t x, y;  // game drawing coordinates
    float u, v;    // atlas-normalised
};
static_assert(sizeof(AtlasVertex) == 12, "the vertex lists are drawn with a stride of 12 bytes");

// Vertices a list holds (1024 quads).
constexpr uint32_t kAtlasVertices = 4096;

class Atlas;

// One registered image. Found by the address of its pixel data.
class Sprite {
public:
    Sprite();

    // Fills the record as registration does, position and texture
    // coordinates untouched.
    void New(const void* data, uint32_t w, uint32_t h, uint16_t key, Atlas* atlas, InputDataMode mode, bool shadow);
    bool AddToAtlas(const uint16_t* companion);
    // y less the image rows that lie before p (a call starting inside the image).
    void ModifyY(int16_t& y, const void* p) const;
    // RGB565 at (x, y) of the image's data; 0 outside it.
    uint16_t GetColorAt(uint32_t x, uint32_t y) const;
    bool Contains(const void* p) const { return p >= dataBegin && p < dataEnd; }

    const unsigned char* dataBegin;
    const unsigned char* dataEnd;
    float uMin, vMin, uMax, vMax;
    uint32_t width;
    uint32_t height;
    Atlas* atlas;  // not owned
    uint16_t keyColour;
    InputDataMode inputMode;
    int16_t atlasX, atlasY;  // -1 while not placed
    bool castsShadow;
};

class Atlas {
public:
    Atlas();
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // (Re)initialise for a kind; false when the lists or the pixels cannot be had.
    bool New(AtlasModus kind);
    // Places and converts one image; false when it does not fit (the atlas is
    // then full). An image already placed is converted again at its place.
    bool Add(Sprite& image, const uint16_t* companion);
    // Makes the texture and uploads the pixels (nothing without images).
    bool Compile();
    // Appends one quad at (x, y); colour is A << 24 | B << 16 | G << 8 | R
    // and acts only in a letter atlas. False when nothing was appended (no
    // atlas picture, or the list is full).
    bool RenderAt(int16_t x, int16_t y, const Sprite& image, uint32_t colour);
    // Appends one quad in opaque white with its edges moved inward.
    void RenderAt(int16_t x, int16_t y, const Sprite& image, int16_t clipLeft, int16_t clipRight, int16_t clipTop,
                  int16_t clipBottom);
    // Draws the list with the shared quad index list (or only its shadows)
    // and, after a normal pass, does the end-of-frame bookkeeping.
    void RenderVertices(const uint16_t* indices, bool draw, bool shadowPass);
    void FlushVertices();
    void TouchTexture();
    void ConstrainVertices(uint32_t n);
    void Scroll(int32_t dx, int32_t dy);
    void HardScroll(int32_t dx, int32_t dy);
    void Flush();
    void DestroyTexture();
    void Free();

    AtlasVertex* vertices;
    uint32_t* colours;  // letter atlases: bytes R, G, B, A per vertex
    uint32_t vertexCount;
    AtlasVertex* shadowVertices;  // kinds 2 and 3
    uint32_t shadowVertexCount;
    float invWidth, invHeight;
    QM::RAL::TextureHandle texture;
    AtlasModus modus;
    unsigned char* pixels;  // RGBA, width x height x 4
    uint32_t cursorX, cursorY;
    uint32_t shelfHeight;
    uint32_t imageCount;
    float scrollOffset;
    int32_t scrollPixels;
    uint32_t drawsThisFrame;
    uint32_t idleFrames;
    uint32_t width, height;
    uint32_t spacing;
    bool full;

private:
    bool AppendQuad(int16_t x, int16_t y, const Sprite& image, uint32_t colour, bool& shadowAppended);
    void BookKeeping();
};

// The draws of the atlases and of the start-of-game bands go through these
// (the render layer's own by default); tests record them.
typedef void (*DrawIndicesFunc)(QM::RAL::VertexMode, QM::RAL::u32, QM::RAL::AttribType, const void*);
typedef void (*DrawArraysFunc)(QM::RAL::VertexMode, QM::RAL::u32, QM::RAL::u32);
extern DrawIndicesFunc polygon_draw_indices;
extern DrawArraysFunc polygon_draw_arrays;

// Set by the renderer while the first of two player screens is drawn; counts
// as paused for the lists.
extern bool hold_for_second_player;

// UV inset in texels, by kind.
extern const float l_uv_tweak[kAtlasModusCount];

}  // namespace MORVANE
