/*
 * Turns drawing calls into textured quads. An image is registered once into an atlas; later calls
 * find its record by pixel address and append a quad to that atlas, and Render draws what has been
 * collected, kind by kind. Registration appends a record and marks the array unsorted, and the
 * next drawing lookup sorts it and compiles the atlases, so register in batches before drawing.
 * Sorting moves records, so a Sprite pointer must not be kept across it; the tile map is
 * repointed. The tile atlas in use also tells the renderer when the stage has changed.
 */
#include "game/core/PolygonRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "game/core/PolygonGameView.h"
#include "game/core/TextureUtils.h"

namespace MORVANE {

// At -1 IsUsedNow is already true while DrawsAlone is false, so drawing calls are taken although
// Render shows nothing.
int32_t PolygonRenderer::enable_state = -1;
bool PolygonRenderer::ReplaceSpriteData = false;
PolygonRenderer* l_singleton = nullptr;

namespace {

constexpr uint32_t kTileCells = kTileMapSide * kTileMapSide;
// Large background: 384 x 8192 RGB565, shown through two 512 x 512 windows.
constexpr uint32_t kLargeBgWidth = 384;
constexpr uint32_t kLargeBgHeight = 8192;
constexpr uint32_t kLargeBgWindow = 512;
// The start-of-game bands are drawn while the frame counter is below this.
constexpr int32_t kBandFrames = 251;
constexpr int16_t kPictureWidth = 288;

// RGB565 as the packed colour of a quad (A << 24 | B << 16 | G << 8 | R),
// by the same rule as the atlas pixels.
uint32_t QuadColour(uint16_t p)
{
    // The low bits of r and g are not cleared; they hold the top bits of the next channel. 0xF800
    // gives r 248 and no g or b; 0xFFFF gives r 255, g 255, b 248, packed as 0xFFF8FFFF.
    const uint32_t r = (p >> 8) & 255, g = (p >> 3) & 255, b = (p << 3) & 248;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

bool ByData(const Sprite& a, const Sprite& b)
{
    // The binary search in GetSpriteByData depends on this order by start address.
    return a.dataBegin < b.dataBegin;
}

}  // namespace

// --- Life ---------------------------------------------------------------------

PolygonRenderer& PolygonRenderer::Access()
{
    if (l_singleton == nullptr)
        l_singleton = new PolygonRenderer();
    return *l_singleton;
}

void PolygonRenderer::DestroySingleton()
{
    delete l_singleton;
    // Null makes the next Access build a new renderer; a reference taken before this call must not
    // be used again.
    l_singleton = nullptr;
}

bool PolygonRenderer::IsUsedNow()
{
    return enable_state != 0 && polygon_view::FrameCallType() != 3;
}

bool PolygonRenderer::IsUsedNowForReal()
{
    return DrawsAlone() && polygon_view::FrameCallType() != 3;
}

// The nothrow allocations leave a null pointer on failure, which Ready reports and the other
// methods check for. The tile map's trailing () clears it, because PrepareMapper reads all its
// cells even before the first tile arrives.
PolygonRenderer::PolygonRenderer()
    : sprites(new (std::nothrow) Sprite[kMaxSprites]), spriteCount(0), atlases(new (std::nothrow) Atlas[kMaxAtlases]),
      atlasCount(0), quadIndices(new (std::nothrow) uint16_t[kQuadIndexCount]), unsorted(true), scrollTarget(0),
      mapY(0), shakeOffset(0), scrollSmooth(0), tilePhase(0), tileAtlas(nullptr),
      tileMap(new (std::nothrow) Sprite*[kTileCells]()), fadeLevel(255), scrollReset(true), largeBackground(nullptr),
      largeBgTextures(), largeBgLoaded(0)
{
    if (quadIndices != nullptr)
        for (uint32_t q = 0; q < kQuadIndexCount / 6; ++q) {
            // Corners are stored top left, bottom left, bottom right, top right, and two triangles
            // share the diagonal from v to v + 2. Quad 1 gives 5 6 4 and 4 6 7; the last quad ends
            // at vertex 4095, well inside 16 bits.
            uint16_t* i = quadIndices + 6 * q;
            const uint16_t v = uint16_t(4 * q);
            i[0] = uint16_t(v + 1);
            i[1] = uint16_t(v + 2);
            i[2] = v;
            i[3] = v;
            i[4] = uint16_t(v + 2);
            i[5] = uint16_t(v + 3);
        }
}

PolygonRenderer::~PolygonRenderer()
{
    // The tile map only borrows its records, so freeing the array is enough.
    DestroyLargeBGTex();
    delete[] tileMap;
    delete[] quadIndices;
    delete[] atlases;  // last first
    delete[] sprites;
}

bool PolygonRenderer::Ready() const
{
    return sprites != nullptr && atlases != nullptr && quadIndices != nullptr && tileMap != nullptr;
}

// --- Registration -------------------------------------------------------------

Atlas* PolygonRenderer::NextAtlasOfType(AtlasModus kind)
{
    // An atlas that is still open is preferred, so a new slot is used only when those of this kind
    // are full.
    for (uint32_t i = 0; i < atlasCount; ++i)
        if (atlases[i].modus == kind && !atlases[i].full)
            return &atlases[i];
    if (atlasCount == kMaxAtlases)
        return nullptr;
    Atlas* a = &atlases[atlasCount];
    // The count grows only after New succeeds. A failed atlas is freed and its slot is tried again
    // at the next request.
    if (!a->New(kind)) {
        a->Free();
        return nullptr;
    }
    ++atlasCount;
    return a;
}

Atlas* PolygonRenderer::FindFreeAtlasOfType(AtlasModus kind)
{
    return Ready() ? NextAtlasOfType(kind) : nullptr;
}

bool PolygonRenderer::AddSprite(const void* data, uint32_t w, uint32_t h, uint16_t key, AtlasModus kind,
                                InputDataMode mode, const uint16_t* companion, bool shadow)
{
    if (kind == AtlasModus_None)
        return true;
    if (!Ready() || kind >= kAtlasModusCount)
        return false;
    // Set before the search for duplicates, so an image that is packed again also gets its atlas
    // compiled at the next lookup.
    unsorted = true;
    for (uint32_t i = 0; i < spriteCount; ++i) {
        Sprite& s = sprites[i];
        if (s.Contains(data)) {
            if (ReplaceSpriteData && s.atlas != nullptr)
                s.atlas->Add(s, companion);
            return true;
        }
    }
    if (spriteCount == kMaxSprites)
        return false;
    Atlas* atlas = NextAtlasOfType(kind);
    if (atlas == nullptr)
        return false;
    Sprite& s = sprites[spriteCount];
    // The record is built just past the counted ones and becomes visible only when spriteCount
    // grows, so a failure leaves nothing half registered.
    s = Sprite();
    s.New(data, w, h, key, atlas, mode, shadow && (kind == AtlasModus_ShadowBobs || kind == AtlasModus_Sprites));
    if (!atlas->Add(s, companion)) {
        // The atlas has just become full: the next one of the kind.
        atlas = NextAtlasOfType(kind);
        // New stored the old atlas in the record, so it has to be changed before the second Add.
        // Only one further atlas is tried.
        s.atlas = atlas;
        if (atlas == nullptr || !atlas->Add(s, companion)) {
            s = Sprite();
            return false;
        }
    }
    ++spriteCount;
    return true;
}

bool PolygonRenderer::AlreadyAdded(const void* p)
{
    // Even a mere question marks the records unsorted, so the next Lookup sorts and compiles
    // again; this belongs in loading, not in drawing.
    unsorted = true;
    for (uint32_t i = 0; i < spriteCount; ++i)
        if (sprites[i].Contains(p))
            return true;
    return false;
}

Sprite* PolygonRenderer::GetSpriteByData(const void* p)
{
    if (!Ready())
        return nullptr;
    // Scans instead of sorting, so this call never moves a record. Lookup is the one that sorts
    // first.
    if (unsorted) {
        for (uint32_t i = 0; i < spriteCount; ++i)
            if (sprites[i].Contains(p))
                return &sprites[i];
        return nullptr;
    }
    // The last record that starts at or before p.
    Sprite* end = sprites + spriteCount;
    // With images at 100 to 149 and 200 to 249, address 220 steps back to the second and is found;
    // 180 steps back to the first, which does not contain it, and gives null; 90 lies before both
    // and gives null at once. This needs ranges that do not overlap.
    Sprite* it = std::upper_bound(sprites, end, p, [](const void* q, const Sprite& s) { return q < s.dataBegin; });
    if (it == sprites)
        return nullptr;
    --it;
    return it->Contains(p) ? it : nullptr;
}

Sprite* PolygonRenderer::Lookup(const void* p)
{
    if (!Ready())
        return nullptr;
    // The first lookup after a registration pays for the sort and the texture work, and Sprite
    // pointers fetched earlier may then mean another image.
    if (unsorted)
        PrepareMapper();
    return GetSpriteByData(p);
}

void PolygonRenderer::PrepareMapper()
{
    if (!Ready())
        return;
    // The tile map points at records; sorting moves them, so the map is
    // pointed at each tile's record again afterwards.
    const unsigned char* cells[kTileCells];
    for (uint32_t i = 0; i < kTileCells; ++i)
        cells[i] = tileMap[i] != nullptr ? tileMap[i]->dataBegin : nullptr;
    std::sort(sprites, sprites + spriteCount, ByData);
    // Cleared before the map is rebuilt, so that GetSpriteByData uses the binary search on the
    // sorted records.
    unsorted = false;
    for (uint32_t i = 0; i < kTileCells; ++i)
        tileMap[i] = cells[i] != nullptr ? GetSpriteByData(cells[i]) : nullptr;

    for (uint32_t i = 0; i < atlasCount; ++i)
        atlases[i].Compile();
    // This resets largeBgLoaded as well, so the new textures hold no picture until
    // ShowLargeBackground fills them.
    if (largeBackground != nullptr)
        CreateLargeBGTex();
}

void PolygonRenderer::NewTileAtlas()
{
    // Closing the tile atlases forces the next tile set into one of its own. AddNewIncomingTile
    // recognises a new stage by that change of atlas.
    for (uint32_t i = 0; i < atlasCount; ++i)
        if (atlases[i].modus == AtlasModus_Tiles)
            atlases[i].full = true;
}

void PolygonRenderer::Free()
{
    if (!Ready())
        return;
    // The arrays themselves stay allocated, so images can be registered again straight away.
    for (uint32_t i = 0; i < kMaxAtlases; ++i)
        atlases[i].Free();
    for (uint32_t i = 0; i < kMaxSprites; ++i)
        sprites[i] = Sprite();
    spriteCount = 0;
    atlasCount = 0;
    // Nothing may point at the forgotten images and atlases.
    std::fill(tileMap, tileMap + kTileCells, nullptr);
    tileAtlas = nullptr;
}

// --- Print entry points ---------------------------------------------------------

namespace {

// y less the image rows the address skips.
int16_t ImageTop(const Sprite& s, const void* address, int16_t y)
{
    // ModifyY changes its argument, so it works on a copy. RenderAt compares the result with y to
    // learn whether the address points below the first row.
    int16_t top = y;
    s.ModifyY(top, address);
    return top;
}

}  // namespace

void PolygonRenderer::RenderAt(int16_t x, int16_t y, const void* address, int16_t leftBound, int16_t rightBound,
                               int16_t rows)
{
    if (enable_state == 0)
        return;
    Sprite* s = Lookup(address);
    if (s == nullptr)
        return;
    const int16_t top = ImageTop(*s, address, y);
    const int32_t w = int32_t(s->width), h = int32_t(s->height);
    // A bound of 0 means no bound. The whole image from its first row needs no clipping.
    if (leftBound == 0 && rightBound == 0 && top == y && rows == h) {
        s->atlas->RenderAt(x, top, *s, 0xFFFFFFFFu);
        return;
    }
    // If the address skips 4 rows of a 32-row image, y 300 gives top 296 and skipped 4. With rows
    // 20, clipTop is 4 and clipBottom is 8, which leaves the 20 rows asked for.
    const int32_t skipped = y - top;
    const int16_t quadY = int16_t(skipped != 0 ? top + 1 : top);
    // Bounds that lie outside the image clip nothing; an image clipped away
    // entirely draws nothing (a quad clipped past itself would turn over and
    // show the atlas beside the image).
    const int32_t clipLeft = std::clamp(leftBound != 0 ? leftBound - x : 0, 0, w);
    // For a 32-wide image at x 300, bounds 310 and 320 clip 10 columns on the left and 12 on the
    // right, so columns 310 to 319 remain.
    const int32_t clipRight = std::clamp(rightBound != 0 ? w - (rightBound - x) : 0, 0, w);
    const int32_t clipTop = std::clamp(skipped, 0, h);
    const int32_t clipBottom = std::clamp(h - rows - skipped, 0, h);
    if (clipLeft + clipRight >= w || clipTop + clipBottom >= h)
        return;
    s->atlas->RenderAt(x, quadY, *s, int16_t(clipLeft), int16_t(clipRight), int16_t(clipTop), int16_t(clipBottom));
}

void PolygonRenderer::RenderAt(int16_t x, int16_t y, const void* address)
{
    if (enable_state == 0)
        return;
    // Nothing is clipped here: an address inside the image moves the quad up by the skipped rows
    // and still shows all of it.
    if (Sprite* s = Lookup(address))
        s->atlas->RenderAt(x, ImageTop(*s, address, y), *s, 0xFFFFFFFFu);
}

void PolygonRenderer::PrintBob2(const void* address, int16_t x, int16_t y, int16_t /*width*/, int16_t rows,
                                int16_t leftBound, int16_t rightBound)
{
    // The width is unused because the record has its own. RenderAt takes the bounds before the
    // rows, the other way round from this call.
    RenderAt(x, y, address, leftBound, rightBound, rows);
}

void PolygonRenderer::PrintSprite2(const void* address, int16_t x, int16_t y, int16_t, int16_t)
{
    // Transform puts game y 513 at the lower edge of the picture, so an image starting at 512
    // could show one row at most.
    if (y > 511)
        return;
    RenderAt(x, y, address);
}

void PolygonRenderer::PriBlk2(int16_t x, int16_t y, const void* address, int16_t)
{
    // The caller's x is 48 greater than the quad's: 304 draws at 256, the picture's left edge.
    RenderAt(int16_t(x - 48), y, address);
}

void PolygonRenderer::PrintLetterWithShade2(char, int16_t x, int16_t y, uint16_t colour, const void*,
                                            const void* address)
{
    if (enable_state == 0)
        return;
    Sprite* s = Lookup(address);
    if (s == nullptr)
        return;
    // The shade is black at alpha 176 of 255, one pixel right and down. It is appended first so
    // that the letter covers it.
    s->atlas->RenderAt(int16_t(x + 1), int16_t(y + 1), *s, 176u << 24);
    s->atlas->RenderAt(x, y, *s, QuadColour(colour));
}

// --- Background -------------------------------------------------------------------

void PolygonRenderer::AddNewIncomingTile(int32_t column, int32_t phase, const void* address)
{
    if (enable_state == 0 || !Ready() || column < 0 || column >= int32_t(kTileMapSide))
        return;
    tilePhase = phase;
    Sprite* tile = Lookup(address);
    Atlas* atlas = tile != nullptr ? tile->atlas : nullptr;
    // Column 0 does the work of a whole row, so it must come before the other columns of its row.
    if (column == 0 && atlas != nullptr) {
        atlas->Scroll(0, 16 - phase);
        if (phase == 1) {
            atlas->HardScroll(0, 16);
            // Rows 0 to 22 become rows 1 to 23 and the oldest drops out. The ranges overlap, which
            // memcpy would not allow.
            std::memmove(tileMap + kTileMapSide, tileMap, (kTileCells - kTileMapSide) * sizeof(Sprite*));
        }
    }
    if (phase == 1) {
        // Columns 0 to 2 start left of the picture, at 208, 224 and 240, and column 3 starts at
        // its edge, 256. The spare columns fill the sides when the picture scrolls.
        if (tile != nullptr)
            atlas->RenderAt(int16_t(column * 16 + 208), ImageTop(*tile, address, 257), *tile, 0xFFFFFFFFu);
        tileMap[column] = tile;
        if (column != 0 || atlas == nullptr)
            return;
    } else {
        if (atlas == nullptr)
            return;
        ++atlas->drawsThisFrame;
    }
    if (atlas != tileAtlas) {
        // A new tile set: the stage changed.
        tileAtlas = atlas;
        for (uint32_t i = 0; i < atlasCount; ++i)
            if (&atlases[i] != atlas)
                atlases[i].Flush();
        // Row 0 is kept because in phase 1 it has just received the first tile of the new set; the
        // older rows belong to the previous stage.
        std::fill(tileMap + kTileMapSide, tileMap + kTileCells, nullptr);
        scrollSmooth = float(-scrollTarget);
        fadeLevel = 255;
        scrollReset = true;
    }
}

void PolygonRenderer::UpdateScrolling(int32_t x, int32_t y, int32_t shakenX)
{
    // x 304 is the unscrolled position. With x 320 and shakenX 322 the target is 16 and the shake
    // 2, and Render, which uses negated values, settles at an offset of -18.
    scrollTarget = x - 304;
    mapY = y;
    shakeOffset = shakenX - x;
    // After a stage change the picture jumps to its position instead of sliding there from the old
    // one.
    if (scrollReset) {
        scrollSmooth = float(304 - x);
        scrollReset = false;
    }
}

uint16_t PolygonRenderer::GetTileColorAt(int32_t x, int32_t y) const
{
    if (tileMap == nullptr)
        return 0;
    const int32_t column = (x - 256) / 16 + 1;
    // Rows count down from the newest and tilePhase corrects for the part of a tile already
    // scrolled in. With phase 1, x 288 and y 289 give column 3, row 2 and index 51.
    const int32_t row = (y - 241 - tilePhase) / 16;
    const int32_t index = row * int32_t(kTileMapSide) + column;
    if (index < 0 || index >= int32_t(kTileCells))
        return 0;
    const Sprite* s = tileMap[index];
    if (s == nullptr || s->width == 0 || s->height == 0)
        return 0;
    // The first pixel stands for the whole tile, wherever in it the point lies.
    return s->GetColorAt(0, 0);
}

void PolygonRenderer::Flush()
{
    if (atlases != nullptr)
        for (uint32_t i = 0; i < atlasCount; ++i)
            atlases[i].Flush();
    // With no tile atlas, Render skips the tile pass, and the next incoming tile is treated as the
    // start of a new stage.
    tileAtlas = nullptr;
    scrollReset = true;
}

void PolygonRenderer::FadeOut()
{
    // The test prevents a wrap below zero: 31 calls take 255 down to 7, where the level stays.
    if (fadeLevel >= 8)
        fadeLevel = uint8_t(fadeLevel - 8);
}

// --- Picture -------------------------------------------------------------------------

void PolygonRenderer::Transform(int32_t /*player*/)
{
    // Without a Manager the picture is drawn at its own size, bottom at 720.
    float rect[4] = {0.0f, 464.0f, float(kPictureWidth), 720.0f};
    // The result can be ignored, because without a Manager the defaults above stay untouched.
    polygon_view::ScreenRect(rect);
    const float left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    QM::RAL::LoadIdentity();
    // The calls act on a point in reverse order. With the default rectangle the scale is 1, so
    // game point (256, 257) lands at (0, 464) and (544, 513) at (288, 720).
    QM::RAL::Translate3f(right, 720.0f, 0.0f);
    QM::RAL::Scale3f((right - left) / float(kPictureWidth), (bottom - top) / 256.0f, 1.0f);
    QM::RAL::Translate3f(-544.0f, -513.0f, 0.0f);
}

bool PolygonRenderer::Render(int32_t frameCounter, int32_t player)
{
    namespace RAL = QM::RAL;
    // Leaving here keeps the quads collected so far; the branch below for other states flushes
    // them.
    if (enable_state == 0 || polygon_view::FrameCallType() == 3 || !Ready())
        return false;
    hold_for_second_player = polygon_view::TwoOnOne() && player == 0;
    const bool shadows = polygon_view::Shadows();
    if (enable_state != 1) {
        for (uint32_t i = 0; i < atlasCount; ++i)
            atlases[i].FlushVertices();
        return false;
    }

    // The scroll follows its target by half a pixel per picture, and min and max stop it exactly
    // there: from -15.25 towards -16 it goes to -15.75, then -16.
    const float target = float(-scrollTarget);
    if (scrollSmooth < target)
        scrollSmooth = std::min(scrollSmooth + 0.5f, target);
    else if (scrollSmooth > target)
        scrollSmooth = std::max(scrollSmooth - 0.5f, target);
    // The shake is added after the smoothing, so it shows at once.
    const float offset = scrollSmooth - float(shakeOffset);

    RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
    // Transform starts with LoadIdentity, so only this push preserves the caller's matrix.
    RAL::PushMatrix();
    Transform(player);

    if (largeBackground != nullptr) {
        // Two 384 x 512 windows, the second right below the first.
        static int16_t l_bgPositions[8][2];
        // Only 384 of the texture's 512 columns hold picture, hence 0.75.
        static const float l_bgTexCoords[8][2] = {{0, 0}, {0, 1}, {0.75f, 1}, {0.75f, 0},
                                                  {0, 0}, {0, 1}, {0.75f, 1}, {0.75f, 0}};
        const int32_t x0 = int32_t(offset) + 208, x1 = x0 + int32_t(kLargeBgWidth);
        // The windows move down as mapY grows. With 512 lines loaded and mapY 100, the first
        // covers -156 to 356 and the second continues from 356.
        const int32_t y0 = 256 - (int32_t(largeBgLoaded) - mapY);
        for (int w = 0; w < 2; ++w) {
            const int32_t top = y0 + w * int32_t(kLargeBgWindow), bottom = top + int32_t(kLargeBgWindow);
            const int32_t corners[4][2] = {{x0, top}, {x0, bottom}, {x1, bottom}, {x1, top}};
            for (int k = 0; k < 4; ++k) {
                l_bgPositions[4 * w + k][0] = int16_t(corners[k][0]);
                l_bgPositions[4 * w + k][1] = int16_t(corners[k][1]);
            }
        }
        RAL::Color4ub(fadeLevel, fadeLevel, fadeLevel, 255);
        RAL::TexEnvMode(RAL::TextureEnvMode_Modulate);
        RAL::DisableArray(RAL::VertexElement_Color);
        RAL::VertexPointer(2, RAL::AttribType_Short, 0, l_bgPositions);
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, l_bgTexCoords);
        RAL::TexBind2D(largeBgTextures[0]);
        polygon_draw_indices(RAL::VertexMode_Triangles, 6, RAL::AttribType_UnsignedShort, quadIndices);
        RAL::TexBind2D(largeBgTextures[1]);
        polygon_draw_indices(RAL::VertexMode_Triangles, 6, RAL::AttribType_UnsignedShort, quadIndices + 6);
    }

    // The pass number is also the atlas kind, so later kinds cover earlier ones. Blending starts
    // with pass 2 and stays on to the end.
    for (uint32_t pass = 0; pass < 5; ++pass) {
        if (pass == 2)
            RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        for (uint32_t i = 0; i < atlasCount; ++i) {
            Atlas& a = atlases[i];
            if (a.modus != pass)
                continue;
            // Tile atlases of other stages may still exist; only the current set may show.
            if (pass == 0 && &a != tileAtlas)
                continue;
            if (a.vertexCount == 0) {
                if (pass == 1 || pass == 2)
                    a.TouchTexture();
                continue;
            }
            switch (pass) {
            case 0: {
                uint32_t b = fadeLevel;
                const int32_t intro = polygon_view::IntroScrollCounter();
                // The intro darkens the tiles in step with its scroll counter: 46 gives 255, 50
                // gives 238, and 109 or more gives 0. A fade already under way takes precedence.
                if (fadeLevel == 255 && intro > 45)
                    b = intro >= 109 ? 0 : uint32_t(int32_t(float(109 - intro) * 4.0476193f)) & 255;
                RAL::Color4ub(uint8_t(b), uint8_t(b), uint8_t(b), 255);
                RAL::TexEnvMode(b == 255 && fadeLevel == 255 ? RAL::TextureEnvMode_Replace
                                                             : RAL::TextureEnvMode_Modulate);
                RAL::PushMatrix();
                // Only passes 0 and 1 follow the horizontal scroll; the later passes are drawn
                // without this shift.
                RAL::Translate3f(offset, 0.0f, 0.0f);
                a.RenderVertices(quadIndices, largeBackground == nullptr || frameCounter < kBandFrames, false);
                RAL::PopMatrix();
                break;
            }
            case 1:
                RAL::PushMatrix();
                RAL::Translate3f(offset, 0.0f, 0.0f);
                a.RenderVertices(quadIndices, true, false);
                RAL::PopMatrix();
                break;
            case 2:
            case 3:
                // The shadows of the whole atlas go first, so that none of them falls on an image
                // of the same atlas.
                if (shadows) {
                    RAL::TexEnvMode(RAL::TextureEnvMode_Modulate);
                    a.RenderVertices(quadIndices, true, true);
                    RAL::TexEnvMode(RAL::TextureEnvMode_Replace);
                }
                a.RenderVertices(quadIndices, true, false);
                break;
            default:
                RAL::TexEnvMode(RAL::TextureEnvMode_Modulate);
                a.RenderVertices(quadIndices, true, false);
                break;
            }
        }
    }

    RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
    RAL::TexEnvMode(RAL::TextureEnvMode_Modulate);
    RAL::DisableArray(RAL::VertexElement_Color);
    RAL::PopMatrix();

    if (!polygon_view::DemoRunning() && frameCounter < kBandFrames) {
        // Four black bands withdraw to the picture's edges over the first
        // 150 frames. Their corners count from the picture's top left, which
        // is the game's (256, 257). The side bands are as wide as the top and
        // bottom ones are high, inside the 288-wide picture: placed for a
        // 320-wide one, they would lie wholly beside it and never show.
        static int16_t l_bands[16][2];
        // Frame 0 gives h 128, so the top and bottom bands meet and hide the picture; frame 30
        // gives 102 and frame 150 gives 0. Without the cap h would sink to -85 by frame 250 and
        // turn the bands over.
        const int32_t a = std::min(frameCounter, int32_t(152));
        const int16_t h = int16_t(int32_t((1.0f - float(a) * 0.006666667f) * 128.0f));
        const int16_t quads[4][4] = {{-128, 0, 448, h},
                                     {-128, int16_t(256 - h), 448, 256},
                                     {0, h, h, int16_t(256 - h)},
                                     {int16_t(kPictureWidth - h), h, kPictureWidth, int16_t(256 - h)}};
        for (int q = 0; q < 4; ++q) {
            const int16_t x0 = quads[q][0], y0 = quads[q][1], x1 = quads[q][2], y1 = quads[q][3];
            const int16_t corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            std::memcpy(l_bands[4 * q], corners, sizeof corners);
        }
        RAL::PushMatrix();
        // The matrix of the passes has been popped, so the picture's transform is set again.
        Transform(player);
        RAL::Translate3f(256.0f, 257.0f, 0.0f);
        RAL::Color4ub(0, 0, 0, 255);
        RAL::DisableRenderFlag(RAL::RenderFlag_Texture2D);
        RAL::DisableArray(RAL::VertexElement_TexCoord);
        RAL::VertexPointer(2, RAL::AttribType_Short, 0, l_bands);
        polygon_draw_indices(RAL::VertexMode_Triangles, 24, RAL::AttribType_UnsignedShort, quadIndices);
        RAL::PopMatrix();
    }

    // Puts back the texturing, coordinates and colour that the passes and bands changed, so that
    // later screen quads do not read atlas coordinates or come out black.
    RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::EnableArray(RAL::VertexElement_TexCoord);
    if (const float* coords = polygon_view::SquareTexCoords())
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 0, coords);
    RAL::Color4ub(255, 255, 255, 255);
    RAL::DisableRenderFlag(RAL::RenderFlag_ScissorTest);
    return true;
}

void PolygonRenderer::Sleep()
{
    // Only the textures go. The records and atlases stay, and Wakeup compiles them again.
    if (atlases != nullptr)
        for (uint32_t i = 0; i < kMaxAtlases; ++i)
            atlases[i].DestroyTexture();
}

bool PolygonRenderer::Wakeup()
{
    if (atlases == nullptr)
        return false;
    if (enable_state != 1) {
        Sleep();
        return true;
    }
    bool ok = true;
    // Compile stands left of &&, so the remaining atlases are still compiled after one has failed.
    for (uint32_t i = 0; i < atlasCount; ++i)
        ok = atlases[i].Compile() && ok;
    return ok;
}

// --- Large background -------------------------------------------------------------

bool PolygonRenderer::AddLargeBackground(const uint16_t* pixels)
{
    // Keeps only the pointer, so the pixels must outlive its use. The textures are made by the
    // next PrepareMapper or by calling CreateLargeBGTex, and null switches the background off.
    largeBackground = pixels;
    return true;
}

void PolygonRenderer::CreateLargeBGTex()
{
    for (QM::RAL::TextureHandle& t : largeBgTextures) {
        GenerateTextureObject(t, true);
        // Null pixels only reserve the storage; ShowLargeBackground fills it in parts.
        QM::RAL::TexImage2D(QM::RAL::TextureFormat_RGB, kLargeBgWindow, kLargeBgWindow,
                            QM::RAL::TextureDataType_RGB565, nullptr);
    }
    largeBgLoaded = 0;
}

void PolygonRenderer::DestroyLargeBGTex()
{
    QM::RAL::DeleteTextures(2, largeBgTextures);
}

void PolygonRenderer::ShowLargeBackground(int32_t y)
{
    // The loaded lines still reach past y, so nothing is uploaded. A smaller y therefore never
    // loads an earlier block back.
    if (largeBackground == nullptr || y < 0 || largeBgLoaded > uint32_t(y))
        return;
    if (largeBgLoaded != 0)
        std::swap(largeBgTextures[0], largeBgTextures[1]);
    largeBgLoaded = std::min((uint32_t(y) & ~511u) + kLargeBgWindow, kLargeBgHeight);
    // Each window takes the lines of its block that lie inside the picture;
    // the block of the second window can start at the picture's end.
    for (int w = 0; w < 2; ++w) {
        const uint32_t first = kLargeBgHeight - largeBgLoaded + uint32_t(w) * kLargeBgWindow;
        if (first >= kLargeBgHeight)
            continue;
        const uint32_t lines = std::min(kLargeBgWindow, kLargeBgHeight - first);
        QM::RAL::TexBind2D(largeBgTextures[w]);
        QM::RAL::TexSubImage2D(QM::RAL::TextureFormat_RGB, 0, 0, kLargeBgWidth, lines,
                               QM::RAL::TextureDataType_RGB565, largeBackground + size_t(first) * kLargeBgWidth);
    }
}

}  // namespace MORVANE
