#pragma once

#include <cstdint>

#include "engine/media/RAL.h"
#include "game/core/TextureAtlas.h"

// The second way the converted game reaches the screen: with "highquality" 2
// every drawing call appends a textured quad to the atlas of its image, and
// Render draws all atlases once per picture in five passes (tiles, bobs,
// shadowed bobs, sprites, letters). It also keeps the 24 x 24 map of the
// background tiles on screen.
//
// Atlases are in TextureAtlas.h. Images are keyed by the address range of
// their converted pixels; register with AddSprite, then call the print entry
// points on PolygonRenderer::Access(). What it reads of the game's globals and
// the Manager goes through game/core/PolygonGameView.h. Its draws go through
// MORVANE::polygon_draw_indices / polygon_draw_arrays (the render layer's by
// default); tests record them with tests/game/core/DrawRecorder.h.

namespace MORVANE {

constexpr uint32_t kMaxSprites = 4096;
constexpr uint32_t kMaxAtlases = 32;
constexpr uint32_t kTileMapSide = 24;
constexpr uint32_t kQuadIndexCount = 6144;  // 6 indices for each of 1024 quads

class PolygonRenderer {
public:
    // 1: the game draws only through the renderer; 0: only into the frame
    // buffer; -1 until the hosting state sets it.
    static int32_t enable_state;
    // While set, registering an image already registered packs its pixels again.
    static bool ReplaceSpriteData;

    static PolygonRenderer& Access();
    static void DestroySingleton();
    static bool IsUsedNow();        // takes drawing calls now
    static bool IsUsedNowForReal(); // draws alone now: no frame buffer needed
    // The game draws only through the renderer (enable_state 1), whether or
    // not it takes calls this frame.
    static bool DrawsAlone() { return enable_state == 1; }

    PolygonRenderer();
    ~PolygonRenderer();
    PolygonRenderer(const PolygonRenderer&) = delete;
    PolygonRenderer& operator=(const PolygonRenderer&) = delete;

    // Registration. Kind 5 images are never registered; the result is false
    // only when the image could not be placed (no atlas or no record left).
    bool AddSprite(const void* data, uint32_t w, uint32_t h, uint16_t key, AtlasModus kind, InputDataMode mode,
                   const uint16_t* companion, bool shadow);
    bool AlreadyAdded(const void* p);
    Sprite* GetSpriteByData(const void* p);
    Atlas* FindFreeAtlasOfType(AtlasModus kind);  // null when all 32 are in use
    void PrepareMapper();
    void NewTileAtlas();
    void Free();

    // Print entry points of the drawing layer (game coordinates).
    void PrintBob2(const void* address, int16_t x, int16_t y, int16_t width, int16_t rows, int16_t leftBound,
                   int16_t rightBound);
    void RenderAt(int16_t x, int16_t y, const void* address, int16_t leftBound, int16_t rightBound, int16_t rows);
    void RenderAt(int16_t x, int16_t y, const void* address);
    void PrintSprite2(const void* address, int16_t x, int16_t y, int16_t unused1, int16_t unused2);
    void PriBlk2(int16_t x, int16_t y, const void* address, int16_t unused);
    void PrintLetterWithShade2(char letter, int16_t x, int16_t y, uint16_t colour, const void* unused,
                               const void* address);

    // Background and picture.
    void AddNewIncomingTile(int32_t column, int32_t phase, const void* address);
    void UpdateScrolling(int32_t x, int32_t y, int32_t shakenX);
    uint16_t GetTileColorAt(int32_t x, int32_t y) const;
    void Flush();
    void FadeOut();
    void Transform(int32_t player);
    bool Render(int32_t frameCounter, int32_t player);
    void Sleep();
    bool Wakeup();

    // Large background (384 x 8192 RGB565, not owned).
    bool AddLargeBackground(const uint16_t* pixels);
    void CreateLargeBGTex();
    void DestroyLargeBGTex();
    void ShowLargeBackground(int32_t y);

    Sprite* sprites;  // kMaxSprites
    uint32_t spriteCount;
    Atlas* atlases;  // kMaxAtlases
    uint32_t atlasCount;
    uint16_t* quadIndices;  // kQuadIndexCount
    bool unsorted;
    int32_t scrollTarget;
    int32_t mapY;
    int32_t shakeOffset;
    float scrollSmooth;
    int32_t tilePhase;
    Atlas* tileAtlas;
    Sprite** tileMap;  // 24 rows x 24 columns, row 0 the newest
    uint8_t fadeLevel;
    bool scrollReset;
    const uint16_t* largeBackground;
    QM::RAL::TextureHandle largeBgTextures[2];
    uint32_t largeBgLoaded;

private:
    bool Ready() const;  // false when the records could not be allocated
    Sprite* Lookup(const void* p);
    Atlas* NextAtlasOfType(AtlasModus kind);
};

extern PolygonRenderer* l_singleton;

}  // namespace MORVANE
