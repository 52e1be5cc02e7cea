/*
 * Registers small one-colour pictures with the polygon renderer, prints them through its entry
 * points, and checks the vertex lists, atlases, tile map and recorded draw calls that result.
 * Images go in with AddSprite, are packed into an atlas of their kind and are found again by pixel
 * address; print calls append quads to that atlas, and Render turns the lists into draws. The
 * renderer is a singleton steered by globals, so the fixture destroys it and resets them around
 * each test. Pictures must keep their addresses while registered.
 */
#include "game/core/PolygonRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameManager.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/Slides.h"
#include "tests/game/core/DrawRecorder.h"
#include "tests/support/Picture.h"

#if QM_TARGET_OS4
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/RAL_Composite.h"
#endif

namespace RAL = QM::RAL;
using MORVANE::PolygonRenderer;

namespace {

// RGB565 pictures that stay where they are (the renderer keys images by address).
struct Pictures {
    // A vector of vectors keeps the addresses steady: when the outer one grows, the inner ones are
    // moved and their pixel buffers stay where they are.
    std::vector<std::vector<uint16_t>> list;
    const uint16_t* Make(uint32_t w, uint32_t h, uint16_t colour)
    {
        list.emplace_back(size_t(w) * h, colour);
        return list.back().data();
    }
};

class PolygonRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Destroying the singleton first makes the next Access build a fresh one. FrameCallType 1
        // is needed for Render to draw. Without a Manager there is no shadow setting or screen
        // rectangle, and tests that need these set HandleManager themselves.
        PolygonRenderer::DestroySingleton();
        PolygonRenderer::enable_state = 1;
        PolygonRenderer::ReplaceSpriteData = false;
        FrameCallType = 1;
        GamePauseOn = 0;
        LisCnt = 0;
        IntroScrollCounter = 0;
        GamDem = 0;
        flagTwoOnOne = 0;
        MORVANE::HandleManager = nullptr;
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
    }
    void TearDown() override
    {
        PolygonRenderer::DestroySingleton();
        PolygonRenderer::enable_state = -1;
        MORVANE::HandleManager = nullptr;
    }

    PolygonRenderer& R() { return PolygonRenderer::Access(); }
    // The record found is a place in a sorted array. After another image is registered a sort may
    // move it, so results are best looked up again and not kept.
    MORVANE::Sprite* Find(const void* p) { return R().GetSpriteByData(p); }

    Pictures pictures;
};

TEST_F(PolygonRendererTest, ConstructionFillsTheQuadIndexList)
{
    PolygonRenderer& r = R();
    EXPECT_TRUE(r.unsorted);
    EXPECT_EQ(r.fadeLevel, 255);
    EXPECT_TRUE(r.scrollReset);
    // Two triangles over four corners, 1-2-0 and 0-2-3. The list holds 1024 quads: the last starts
    // at vertex 4092, so its first index, at 6138, is 4093 and its last, at 6143, is 4095.
    const uint16_t first[6] = {1, 2, 0, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.quadIndices[i], first[i]);
    EXPECT_EQ(r.quadIndices[6143], 4095);
    EXPECT_EQ(r.quadIndices[6138], 4093);
    EXPECT_EQ(r.sprites[4095].atlasX, -1);
}

TEST_F(PolygonRendererTest, RegistrationFillsAtlasesOfEachKindAndOpensTheNext)
{
    PolygonRenderer& r = R();
    // A 512 x 512 sprite atlas holds 64 images of 64 x 64.
    std::vector<const uint16_t*> ships;
    // 65 images are one more than 8 rows of 8, so the last one has to open a second atlas. The
    // tile that follows opens a third, because atlases are not shared between kinds.
    for (int i = 0; i < 65; ++i) {
        ships.push_back(pictures.Make(64, 64, uint16_t(i + 1)));
        ASSERT_TRUE(r.AddSprite(ships.back(), 64, 64, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565,
                                nullptr, true));
    }
    const uint16_t* tile = pictures.Make(16, 16, 0x1234);
    ASSERT_TRUE(r.AddSprite(tile, 16, 16, 0, MORVANE::AtlasModus_Tiles, MORVANE::InputDataMode_RGB565, nullptr, true));
    EXPECT_EQ(r.spriteCount, 66u);
    EXPECT_EQ(r.atlasCount, 3u);
    EXPECT_TRUE(r.atlases[0].full);
    EXPECT_EQ(r.atlases[0].imageCount, 64u);
    EXPECT_EQ(r.atlases[1].imageCount, 1u);
    EXPECT_EQ(r.atlases[2].modus, MORVANE::AtlasModus_Tiles);

    // Shadows only for kinds 2 and 3.
    EXPECT_TRUE(Find(ships[0])->castsShadow);
    EXPECT_FALSE(r.GetSpriteByData(tile)->castsShadow);
    EXPECT_EQ(Find(ships[64])->atlas, &r.atlases[1]);

    // Kind 5 is never registered; a second registration changes nothing.
    const uint16_t* screen = pictures.Make(288, 256, 7);
    EXPECT_TRUE(r.AddSprite(screen, 288, 256, 0, MORVANE::AtlasModus_None, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    // An address 100 pixels into a registered image counts as that image, so the call succeeds
    // without adding a record.
    EXPECT_TRUE(r.AddSprite(ships[3] + 100, 64, 64, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565,
                            nullptr, true));
    EXPECT_EQ(r.spriteCount, 66u);
    EXPECT_EQ(r.GetSpriteByData(screen), nullptr);

    // With ReplaceSpriteData a registered image is packed again in place.
    MORVANE::Sprite* s = Find(ships[5]);
    // Atlas pixels take four bytes each, so row times width plus column is multiplied by 4.
    const unsigned char* at = s->atlas->pixels + (size_t(s->atlasY) * s->atlas->width + size_t(s->atlasX)) * 4;
    // The new content has the same size, so the vector reuses its buffer and the image keeps the
    // address it is registered under.
    pictures.list[5].assign(64 * 64, 0xF800);
    EXPECT_TRUE(r.AddSprite(ships[5], 64, 64, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565,
                            nullptr, true));
    // The picture still has colour 6, whose blue of 6 widens to 6 * 8 = 48. After the replacement
    // F800 gives a red of 31 * 8 = 248 in the first byte.
    EXPECT_EQ(at[2], 48) << "not packed again without the flag";
    PolygonRenderer::ReplaceSpriteData = true;
    EXPECT_TRUE(r.AddSprite(ships[5], 64, 64, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565,
                            nullptr, true));
    EXPECT_EQ(at[0], 248);
    EXPECT_EQ(r.spriteCount, 66u);

    // Lookups: sorted once, by any address inside an image.
    r.PrepareMapper();
    EXPECT_FALSE(r.unsorted);
    for (size_t i = 1; i < r.spriteCount; ++i)
        ASSERT_LT(r.sprites[i - 1].dataBegin, r.sprites[i].dataBegin);
    // The last pixel of an image still belongs to it, so lookups cover the whole block and not
    // just its first address.
    EXPECT_EQ(r.GetSpriteByData(ships[7] + 64 * 64 - 1)->dataBegin, reinterpret_cast<const unsigned char*>(ships[7]));
    EXPECT_EQ(r.GetSpriteByData(ships[7] + 64 * 64), Find(ships[7] + 64 * 64));
    EXPECT_TRUE(r.AlreadyAdded(ships[9] + 3));
    EXPECT_TRUE(r.unsorted);
    EXPECT_FALSE(r.AlreadyAdded(screen));

    // A new tile set gets an atlas of its own.
    r.NewTileAtlas();
    const uint16_t* tile2 = pictures.Make(16, 16, 0x4321);
    ASSERT_TRUE(r.AddSprite(tile2, 16, 16, 0, MORVANE::AtlasModus_Tiles, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    EXPECT_EQ(r.atlasCount, 4u);
}

TEST_F(PolygonRendererTest, RegistryLimitsRefuseCleanly)
{
    PolygonRenderer& r = R();
    // 32 atlases: each 512 x 16 letter atlas is filled by one 512 x 16 image.
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(r.AddSprite(pictures.Make(512, 16, 1), 512, 16, 0, MORVANE::AtlasModus_Letters,
                                MORVANE::InputDataMode_RGB565, nullptr, false));
    EXPECT_EQ(r.atlasCount, 32u);
    // Even a 4 x 4 image is refused: it needs a sprite atlas, none is open, and no further atlas
    // can be made. The image count stays at 32.
    EXPECT_FALSE(r.AddSprite(pictures.Make(4, 4, 1), 4, 4, 0, MORVANE::AtlasModus_Sprites,
                             MORVANE::InputDataMode_RGB565, nullptr, false));
    EXPECT_EQ(r.spriteCount, 32u);
    EXPECT_EQ(r.FindFreeAtlasOfType(MORVANE::AtlasModus_Bobs), nullptr);

    // 4096 images.
    r.Free();
    EXPECT_EQ(r.atlasCount, 0u);
    // One buffer serves as 4097 images of a single pixel, each known by its own address; the last
    // is one more than the registry holds.
    std::vector<uint16_t> dots(4097, 5);
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(r.AddSprite(&dots[size_t(i)], 1, 1, 0, MORVANE::AtlasModus_Tiles, MORVANE::InputDataMode_RGB565,
                                nullptr, false))
            << i;
    EXPECT_FALSE(r.AddSprite(&dots[4096], 1, 1, 0, MORVANE::AtlasModus_Tiles, MORVANE::InputDataMode_RGB565, nullptr,
                             false));
    EXPECT_EQ(r.spriteCount, 4096u);
}

TEST_F(PolygonRendererTest, FreeForgetsEveryImage)
{
    PolygonRenderer& r = R();
    const uint16_t* ship = pictures.Make(16, 16, 9);
    ASSERT_TRUE(r.AddSprite(ship, 16, 16, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    // Leaves a quad waiting in the list, so that Free has to deal with pending vertices as well as
    // records.
    r.PrintSprite2(ship, 10, 300, 0, 0);
    r.Free();
    EXPECT_EQ(r.spriteCount, 0u);
    EXPECT_EQ(r.atlasCount, 0u);
    EXPECT_EQ(r.sprites[0].atlasX, -1);
    EXPECT_EQ(r.sprites[0].dataBegin, nullptr);
    r.PrintSprite2(ship, 10, 300, 0, 0);  // no longer registered: nothing
    ASSERT_TRUE(r.AddSprite(ship, 16, 16, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    // The ship is packed at the left edge again, so the space it had before was given back.
    EXPECT_EQ(Find(ship)->atlasX, 0);
}

TEST_F(PolygonRendererTest, PrintEntryPointsPlaceQuadsByTheImageTop)
{
    PolygonRenderer& r = R();
    const uint16_t* ship = pictures.Make(16, 20, 0x1234);
    const uint16_t* letter = pictures.Make(8, 9, 0xFFFF);
    ASSERT_TRUE(r.AddSprite(ship, 16, 20, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    ASSERT_TRUE(r.AddSprite(letter, 8, 9, 0, MORVANE::AtlasModus_Letters, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    MORVANE::Atlas& sprites = *Find(ship)->atlas;
    // An address two rows into the ship. The print calls find the image from it and work out the
    // row, which is why quads are placed by the image's top and not by the pointer.
    const uint16_t* row2 = ship + 2 * 16;

    // Whole image, top two rows above the given y.
    r.PrintSprite2(row2, 100, 300, 0, 0);
    // In each quad vertex 0 is the upper left corner, 1 the lower left and 2 lies on the right
    // side. The top is 300 - 2 = 298, and 20 rows below it is 318.
    ASSERT_EQ(sprites.vertexCount, 4u);
    EXPECT_EQ(sprites.vertices[0].y, 298);
    EXPECT_EQ(sprites.vertices[1].y, 318);

    // A bob starting at row 2: quad at 299, 2 rows clipped at its top.
    r.PrintBob2(row2, 100, 300, 16, 18, 0, 0);
    ASSERT_EQ(sprites.vertexCount, 8u);
    // The clip takes the top from 299 to 301, and the 18 rows that remain end at 319. A bob
    // therefore sits one line lower than a sprite printed with the same y. The texture coordinate
    // moves down by the same two rows, or the picture would be squeezed.
    EXPECT_EQ(sprites.vertices[4].y, 301);
    EXPECT_EQ(sprites.vertices[5].y, 319);
    EXPECT_FLOAT_EQ(sprites.vertices[4].v, Find(ship)->vMin + 2 * sprites.invHeight);

    // Left and right bounds clip columns; bounds outside the image clip nothing.
    r.PrintBob2(ship, 100, 300, 16, 20, 104, 110);
    EXPECT_EQ(sprites.vertices[8].x, 104);
    EXPECT_EQ(sprites.vertices[10].x, 110);
    r.PrintBob2(ship, 100, 300, 16, 20, 90, 130);
    EXPECT_EQ(sprites.vertices[12].x, 100);
    EXPECT_EQ(sprites.vertices[14].x, 116);
    EXPECT_FLOAT_EQ(sprites.vertices[12].u, Find(ship)->uMin);
    // Clipped away entirely: nothing.
    r.PrintBob2(ship, 100, 300, 16, 20, 120, 0);
    r.PrintBob2(ship, 100, 300, 16, 0, 0, 0);
    EXPECT_EQ(sprites.vertexCount, 16u);

    r.PriBlk2(100, 300, ship, 0);
    // PriBlk2 places the image 48 columns to the left of the x it is given: 100 becomes 52.
    EXPECT_EQ(sprites.vertices[16].x, 52);
    // A sprite at y 512 is dropped, and so is the unregistered picture, which leaves only the quad
    // of PriBlk2 added.
    r.PrintSprite2(ship, 100, 512, 0, 0);
    r.PrintSprite2(pictures.Make(4, 4, 1), 100, 300, 0, 0);  // not registered
    EXPECT_EQ(sprites.vertexCount, 20u);
    r.RenderAt(5, 6, row2);
    EXPECT_EQ(sprites.vertices[20].y, 4);

    // Letters: a black shade at (x + 1, y + 1), then the letter in its colour.
    r.PrintLetterWithShade2('A', 40, 50, 0xF800, nullptr, letter);
    MORVANE::Atlas& letters = *Find(letter)->atlas;
    ASSERT_EQ(letters.vertexCount, 8u);
    EXPECT_EQ(letters.vertices[0].x, 41);
    EXPECT_EQ(letters.vertices[0].y, 51);
    EXPECT_EQ(letters.vertices[4].x, 40);
    // The letter's 565 colour F800 becomes full bytes, with red 31 * 8 = 248. The shade is black
    // and partly transparent.
    const unsigned char shade[4] = {0, 0, 0, 176}, red[4] = {248, 0, 0, 255};
    EXPECT_EQ(std::memcmp(&letters.colours[0], shade, 4), 0);
    EXPECT_EQ(std::memcmp(&letters.colours[4], red, 4), 0);

    // Nothing at all while the frame buffer draws.
    PolygonRenderer::enable_state = 0;
    r.PrintSprite2(ship, 100, 300, 0, 0);
    r.PrintBob2(ship, 100, 300, 16, 20, 0, 0);
    r.PriBlk2(100, 300, ship, 0);
    r.PrintLetterWithShade2('A', 40, 50, 0xF800, nullptr, letter);
    EXPECT_EQ(sprites.vertexCount, 24u);
    EXPECT_EQ(letters.vertexCount, 8u);
}

// The 24 tiles of one map row, tile c in colour c + 1.
struct TileRow {
    Pictures pictures;
    std::vector<const uint16_t*> tiles;
    // The base shifts the colours, so that tiles of a second row set can be told from those of the
    // first. The pixels belong to this object, which has to live as long as the renderer may look
    // them up.
    explicit TileRow(PolygonRenderer& r, uint16_t base = 1)
    {
        for (uint16_t c = 0; c < 24; ++c) {
            tiles.push_back(pictures.Make(16, 16, uint16_t(base + c)));
            r.AddSprite(tiles.back(), 16, 16, 0, MORVANE::AtlasModus_Tiles, MORVANE::InputDataMode_RGB565, nullptr,
                        false);
        }
    }
    // One game tick of the scroll: phase 16 - line.
    void Feed(PolygonRenderer& r, int phase, int rotate = 0)
    {
        for (int c = 0; c < 24; ++c)
            r.AddNewIncomingTile(c, phase, tiles[size_t((c + rotate) % 24)]);
    }
};

TEST_F(PolygonRendererTest, TileMapIsFedByTheScroll)
{
    PolygonRenderer& r = R();
    TileRow row(r);
    r.UpdateScrolling(304, 100, 304);
    row.Feed(r, 1);
    MORVANE::Atlas* atlas = Find(row.tiles[0])->atlas;
    EXPECT_EQ(r.tileAtlas, atlas);
    ASSERT_EQ(atlas->vertexCount, 96u);
    // Column 0 starts at 208, which is 48 to the left of 256, and column 23 at 208 + 368 = 576. At
    // phase 1 the row still has 15 lines to go, which is the scroll offset.
    EXPECT_EQ(atlas->vertices[0].x, 208);
    EXPECT_EQ(atlas->vertices[0].y, 257);
    EXPECT_EQ(atlas->vertices[4 * 23].x, 23 * 16 + 208);
    EXPECT_FLOAT_EQ(atlas->scrollOffset, 15.0f);
    EXPECT_EQ(r.tileMap[5], Find(row.tiles[5]));

    // Phases 2 to 16 finish the same row: the offset runs down from 15 to 0 while the 24 quads
    // stay as they are.
    for (int phase = 2; phase <= 16; ++phase)
        row.Feed(r, phase);
    EXPECT_EQ(atlas->vertexCount, 96u) << "only a new row appends";
    EXPECT_FLOAT_EQ(atlas->scrollOffset, 0.0f);
    EXPECT_EQ(atlas->drawsThisFrame, 16u * 24u);  // 24 quads, then 24 a tick

    // The next row: the old one moves down 16 lines in the list and the map.
    row.Feed(r, 1, 1);
    EXPECT_EQ(atlas->vertexCount, 192u);
    EXPECT_EQ(atlas->vertices[0].y, 273);
    EXPECT_EQ(atlas->vertices[96].y, 257);
    EXPECT_EQ(r.tileMap[24 + 5], Find(row.tiles[5]));
    EXPECT_EQ(r.tileMap[5], Find(row.tiles[6]));

    // The ground under a game point: column (x - 256) / 16 + 1, row
    // (y - 241 - phase) / 16.
    EXPECT_EQ(r.tilePhase, 1);
    EXPECT_EQ(r.GetTileColorAt(256, 250), 3);           // row 0, column 1: tile 2 of the new row
    EXPECT_EQ(r.GetTileColorAt(256 + 32, 258), 4);      // row 1, column 3: tile 3 of the first row
    EXPECT_EQ(r.GetTileColorAt(256, 242 + 16 * 2), 0);  // row 2: empty
    EXPECT_EQ(r.GetTileColorAt(256, 242 + 16 * 30), 0); // above 575
    EXPECT_EQ(r.GetTileColorAt(0, 0), 0);               // below 0

    // A new tile set (a stage change) empties the other lists and the map below row 0.
    const uint16_t* ship = pictures.Make(16, 16, 3);
    ASSERT_TRUE(r.AddSprite(ship, 16, 16, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr,
                            false));
    r.PrintSprite2(ship, 300, 300, 0, 0);
    // Opening an atlas changes nothing yet; the lists are emptied when the first tile of the new
    // set is fed. The fade level is set to 7 beforehand to show that this step also puts it back
    // to 255.
    r.NewTileAtlas();
    TileRow next(r, 100);
    r.fadeLevel = 7;
    next.Feed(r, 1);
    EXPECT_NE(r.tileAtlas, atlas);
    EXPECT_EQ(Find(ship)->atlas->vertexCount, 0u);
    EXPECT_EQ(atlas->vertexCount, 0u);
    EXPECT_EQ(r.tileMap[24], nullptr);
    EXPECT_EQ(r.tileMap[0], Find(next.tiles[0]));
    EXPECT_EQ(r.fadeLevel, 255);
    EXPECT_TRUE(r.scrollReset);

    // Nothing while the frame buffer draws.
    PolygonRenderer::enable_state = 0;
    // Rotated by 3, so column 0 would change to another tile if the call were taken.
    next.Feed(r, 1, 3);
    EXPECT_EQ(r.tileMap[0], Find(next.tiles[0]));
}

TEST_F(PolygonRendererTest, ScrollFollowsItsTargetByHalfAPixel)
{
    PolygonRenderer& r = R();
    TileRow row(r);
    row.Feed(r, 1);
    // Flush also forgets the tile atlas and arms the scroll reset, so the picture after it jumps
    // straight to the target.
    r.Flush();
    EXPECT_EQ(r.tileAtlas, nullptr);
    // The first picture after a flush shows the target at once.
    r.UpdateScrolling(300, 0, 300);
    ASSERT_TRUE(r.Render(300, 0));
    // The target is 304 less the first argument of UpdateScrolling: 304 - 300 = 4.
    EXPECT_FLOAT_EQ(r.scrollSmooth, 4.0f);
    // 10 behind: 20 pictures.
    r.UpdateScrolling(290, 0, 290);
    for (int i = 0; i < 19; ++i)
        r.Render(300, 0);
    EXPECT_FLOAT_EQ(r.scrollSmooth, 13.5f);
    r.Render(300, 0);
    EXPECT_FLOAT_EQ(r.scrollSmooth, 14.0f);
    r.Render(300, 0);
    EXPECT_FLOAT_EQ(r.scrollSmooth, 14.0f);
    // The shake moves the drawn offset, not the smoothing.
    r.UpdateScrolling(290, 0, 293);
    EXPECT_EQ(r.shakeOffset, 3);

    // Each step takes 8 off: 15 becomes 7. A further step would go below 0, so the level stays at
    // 7.
    r.fadeLevel = 15;
    r.FadeOut();
    EXPECT_EQ(r.fadeLevel, 7);
    r.FadeOut();
    EXPECT_EQ(r.fadeLevel, 7);
}

// A frame with something in every kind of atlas.
struct KnownFrame {
    Pictures pictures;
    const uint16_t *tile, *bob, *shadowBob, *ship, *letter;
    // Registers one picture of each atlas kind, so the passes of Render can be told apart by their
    // atlas. They all ask for a shadow, but only the shadow bobs and the sprites get one.
    explicit KnownFrame(PolygonRenderer& r)
    {
        tile = pictures.Make(16, 16, 0x1111);
        bob = pictures.Make(32, 32, 0x2222);
        shadowBob = pictures.Make(32, 32, 0x3333);
        ship = pictures.Make(16, 27, 0x4444);
        letter = pictures.Make(8, 9, 0xFFFF);
        const struct {
            const uint16_t* p;
            uint32_t w, h;
            MORVANE::AtlasModus kind;
        } images[] = {{tile, 16, 16, MORVANE::AtlasModus_Tiles},
                      {bob, 32, 32, MORVANE::AtlasModus_Bobs},
                      {shadowBob, 32, 32, MORVANE::AtlasModus_ShadowBobs},
                      {ship, 16, 27, MORVANE::AtlasModus_Sprites},
                      {letter, 8, 9, MORVANE::AtlasModus_Letters}};
        for (const auto& i : images)
            r.AddSprite(i.p, i.w, i.h, 0, i.kind, MORVANE::InputDataMode_RGB565, nullptr, true);
    }
    void Draw(PolygonRenderer& r)
    {
        for (int c = 0; c < 24; ++c)
            r.AddNewIncomingTile(c, 1, tile);
        // The third argument is 2 more than the first, so the frame has a shake of 2, which the
        // matrix checks rely on.
        r.UpdateScrolling(320, 1000, 322);
        r.PrintBob2(bob, 300, 300, 32, 32, 0, 0);
        r.PrintBob2(bob, 340, 300, 32, 32, 0, 0);
        r.PrintBob2(shadowBob, 300, 350, 32, 32, 0, 0);
        r.PrintSprite2(ship, 380, 400, 16, 27);
        r.PrintSprite2(ship, 400, 400, 16, 27);
        r.PrintSprite2(ship, 420, 400, 16, 27);
        // Adds two quads, shade and letter, so one character counts as twelve indices.
        r.PrintLetterWithShade2('1', 270, 260, 0x07E0, nullptr, letter);
    }
};

TEST_F(PolygonRendererTest, RenderDrawsFivePassesOfAKnownFrame)
{
    MORVANE::Manager manager(QM::GameManager::Access(), 6);
    MORVANE::HandleManager = &manager;
    manager.shadows = true;
    // The rectangle is 576 wide for a picture of 288, hence the scale of 2.
    const float rect[4] = {100.0f, 80.0f, 676.0f, 592.0f};  // twice the game's size
    std::memcpy(manager.screenRect[0], rect, sizeof rect);
    PolygonRenderer::DestroySingleton();
    PolygonRenderer& r = R();
    KnownFrame frame(r);
    frame.Draw(r);

    zeph_test::DrawRecorder recorder;
    ASSERT_TRUE(r.Render(0, 0));
    const auto& d = recorder.draws;
    // tiles, bobs, shadow bobs (shadow, body), sprites (shadow, body), letters, bands.
    ASSERT_EQ(d.size(), 8u);
    const MORVANE::Atlas* tiles = Find(frame.tile)->atlas;
    const MORVANE::Atlas* sprites = Find(frame.ship)->atlas;
    const MORVANE::Atlas* letters = Find(frame.letter)->atlas;
    EXPECT_EQ(d[0].texture, tiles->texture);
    EXPECT_EQ(d[0].count, 24u * 6);
    EXPECT_FALSE(d[0].blend);
    EXPECT_EQ(d[1].count, 2u * 6);
    EXPECT_FALSE(d[1].blend);
    EXPECT_EQ(d[2].positions, Find(frame.shadowBob)->atlas->shadowVertices);
    EXPECT_TRUE(d[2].blend);
    EXPECT_FLOAT_EQ(d[2].colour[3], 128.0f / 255);
    EXPECT_EQ(d[3].positions, Find(frame.shadowBob)->atlas->vertices);
    EXPECT_EQ(d[4].positions, sprites->shadowVertices);
    EXPECT_EQ(d[4].count, 3u * 6);
    EXPECT_EQ(d[5].positions, sprites->vertices);
    EXPECT_EQ(d[6].positions, letters->vertices);
    EXPECT_TRUE(d[6].colourArray);
    EXPECT_EQ(d[6].colours, letters->colours);
    EXPECT_EQ(d[6].count, 2u * 6);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(d[i].indexed);
        EXPECT_EQ(d[i].indices, r.quadIndices);
    }
    // The bands: untextured, 4 quads.
    EXPECT_FALSE(d[7].texCoordArray);
    EXPECT_EQ(d[7].count, 24u);
    // Positions are pairs of 16-bit x and y, so entry 3 is the y of vertex 1, the lower left
    // corner.
    const int16_t* band = static_cast<const int16_t*>(d[7].positions);
    EXPECT_EQ(band[0], -128);
    EXPECT_EQ(band[3], 128) << "the top band's bottom at the start";

    // Game to screen: x 256..544 onto left..right, y 513 onto 720, scaled 2.
    // Sprites are not offset: their matrix is the transform alone.
    const float* m = d[5].modelView;
    EXPECT_FLOAT_EQ(m[0] * 256 + m[12], 100.0f);
    EXPECT_FLOAT_EQ(m[0] * 544 + m[12], 676.0f);
    EXPECT_FLOAT_EQ(m[5] * 513 + m[13], 720.0f);
    EXPECT_FLOAT_EQ(m[5] * 257 + m[13], 720.0f - 512.0f);
    // Tiles and bobs move with the smoothed scroll less the shake; the tiles
    // also by their scroll offset.
    const float offset = r.scrollSmooth - 2.0f;
    EXPECT_FLOAT_EQ(d[1].modelView[12] - m[12], 2.0f * offset);
    EXPECT_FLOAT_EQ(d[0].modelView[12] - m[12], 2.0f * offset);
    // The row was fed at phase 1, so the tiles are drawn 15 game lines higher, which is 30 on the
    // screen.
    EXPECT_FLOAT_EQ(d[0].modelView[13] - m[13], -2.0f * 15.0f);

    // Without shadows no shadow draws.
    manager.shadows = false;
    frame.Draw(r);
    // The recorder still holds the eight draws of the first frame; without clearing it the count
    // below would include them.
    recorder.draws.clear();
    ASSERT_TRUE(r.Render(251, 0));
    EXPECT_EQ(recorder.draws.size(), 5u) << "no shadows, no bands from frame 251";
    // The Manager is local and is gone before the fixture's TearDown runs. The renderer and the
    // global pointer are therefore dropped here, while it still lives.
    PolygonRenderer::DestroySingleton();
    MORVANE::HandleManager = nullptr;
}

TEST_F(PolygonRendererTest, RenderOnlyWhenTheRendererDraws)
{
    PolygonRenderer& r = R();
    KnownFrame frame(r);
    frame.Draw(r);
    zeph_test::DrawRecorder recorder;

    // Type 3 is the story's frame type; the renderer neither draws nor counts as in use there.
    FrameCallType = 3;
    EXPECT_FALSE(r.Render(0, 0));
    EXPECT_FALSE(PolygonRenderer::IsUsedNow());
    FrameCallType = 1;
    EXPECT_TRUE(PolygonRenderer::IsUsedNowForReal());

    // Taking calls but not drawing: the lists only get their bookkeeping.
    PolygonRenderer::enable_state = -1;
    EXPECT_TRUE(PolygonRenderer::IsUsedNow());
    EXPECT_FALSE(PolygonRenderer::IsUsedNowForReal());
    EXPECT_FALSE(r.Render(0, 0));
    // Render returned false, yet it reset the draw counts, so the lists do not carry them into
    // later frames.
    EXPECT_EQ(Find(frame.ship)->atlas->drawsThisFrame, 0u);
    PolygonRenderer::enable_state = 0;
    EXPECT_FALSE(r.Render(0, 0));
    EXPECT_TRUE(recorder.draws.empty());
}

TEST_F(PolygonRendererTest, TileBrightnessDuringTheScrollIn)
{
    PolygonRenderer& r = R();
    KnownFrame frame(r);
    zeph_test::DrawRecorder recorder;
    const struct {
        int32_t counter;
        uint8_t fade;
        // The brightness rises as the counter falls from 109 to 46. At 77 it has done 32 of the 63
        // steps, and 255 * 32 / 63 is 129 in whole numbers. In the last case a fade level below
        // 255 takes over, although counter 120 alone would give black.
        float b;
    } cases[] = {{120, 255, 0.0f}, {109, 255, 0.0f}, {77, 255, 129.0f}, {46, 255, 255.0f}, {20, 255, 255.0f},
                 {120, 247, 247.0f}};
    for (const auto& c : cases) {
        frame.Draw(r);
        IntroScrollCounter = c.counter;
        // Set after Draw, because the first row of a new tile set puts the fade level back to 255.
        r.fadeLevel = c.fade;
        recorder.draws.clear();
        ASSERT_TRUE(r.Render(300, 0));
        ASSERT_FALSE(recorder.draws.empty());
        EXPECT_FLOAT_EQ(recorder.draws[0].colour[0], c.b / 255.0f) << c.counter;
        EXPECT_FLOAT_EQ(recorder.draws[0].colour[3], 1.0f);
    }
}

TEST_F(PolygonRendererTest, StartOfGameBandsCloseIn)
{
    PolygonRenderer& r = R();
    zeph_test::DrawRecorder recorder;
    const struct {
        int32_t frame;
        // The height falls evenly from 128 to 0 over 150 frames, so frame 75 has 64. From then on
        // it is -1, which turns the bands inside out and keeps them from covering a line.
        int16_t h;
    } cases[] = {{0, 128}, {75, 64}, {150, 0}, {152, -1}, {250, -1}};
    for (const auto& c : cases) {
        recorder.draws.clear();
        ASSERT_TRUE(r.Render(c.frame, 0));
        // Nothing is registered in this test, so the bands are the only draw.
        ASSERT_EQ(recorder.draws.size(), 1u) << c.frame;
        const int16_t* v = static_cast<const int16_t*>(recorder.draws[0].positions);
        EXPECT_EQ(v[2 * 1 + 1], c.h) << c.frame;         // top band, bottom-left y
        EXPECT_EQ(v[2 * 4 + 1], 256 - c.h) << c.frame;   // bottom band, top-left y
        // The side bands are as wide as the others are high, inside the
        // 288-wide picture (left band corners 8 to 11, right band 12 to 15).
        EXPECT_EQ(v[2 * 8 + 0], 0) << c.frame;
        EXPECT_EQ(v[2 * 10 + 0], c.h) << c.frame;
        EXPECT_EQ(v[2 * 12 + 0], 288 - c.h) << c.frame;
        EXPECT_EQ(v[2 * 14 + 0], 288) << c.frame;
        EXPECT_EQ(v[2 * 8 + 1], c.h) << c.frame;
        EXPECT_EQ(v[2 * 9 + 1], 256 - c.h) << c.frame;
    }
    // Not in the attract demo.
    GamDem = 255;
    recorder.draws.clear();
    ASSERT_TRUE(r.Render(0, 0));
    EXPECT_TRUE(recorder.draws.empty());
}

TEST_F(PolygonRendererTest, SleepDropsTexturesAndWakeupMakesThemAgain)
{
    PolygonRenderer& r = R();
    KnownFrame frame(r);
    r.PrepareMapper();
    for (uint32_t i = 0; i < r.atlasCount; ++i)
        EXPECT_TRUE(r.atlases[i].texture) << i;
    // Only the textures go. The records and packed pictures stay, so waking up does not need the
    // images to be registered again.
    r.Sleep();
    for (uint32_t i = 0; i < r.atlasCount; ++i)
        EXPECT_FALSE(r.atlases[i].texture) << i;
    EXPECT_EQ(r.spriteCount, 5u);
    EXPECT_TRUE(r.Wakeup());
    for (uint32_t i = 0; i < r.atlasCount; ++i)
        EXPECT_TRUE(r.atlases[i].texture) << i;
    // With the renderer switched off, waking up still reports success but drops the textures,
    // which would not be used.
    PolygonRenderer::enable_state = 0;
    EXPECT_TRUE(r.Wakeup());
    for (uint32_t i = 0; i < r.atlasCount; ++i)
        EXPECT_FALSE(r.atlases[i].texture) << i;
}

TEST_F(PolygonRendererTest, SortingKeepsTheTileMapOnItsTiles)
{
    PolygonRenderer& r = R();
    // Registered in falling address order, so the sort moves every record.
    std::vector<uint16_t> block(24 * 256);
    std::vector<const uint16_t*> tiles;
    for (int c = 23; c >= 0; --c) {
        uint16_t* t = block.data() + 256 * c;
        std::fill(t, t + 256, uint16_t(c + 1));
        tiles.push_back(t);
        r.AddSprite(t, 16, 16, 0, MORVANE::AtlasModus_Tiles, MORVANE::InputDataMode_RGB565, nullptr, false);
    }
    for (int c = 0; c < 24; ++c)
        r.AddNewIncomingTile(c, 1, block.data() + 256 * c);
    const uint16_t* late = pictures.Make(16, 16, 77);
    r.AddSprite(late, 16, 16, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr, false);
    // The tile map holds pointers to records, and this sort runs with the map already filled. Each
    // entry must be led to its record's new place, or a column would show another tile.
    r.PrepareMapper();
    for (int c = 0; c < 24; ++c)
        EXPECT_EQ(r.tileMap[c]->dataBegin, reinterpret_cast<const unsigned char*>(block.data() + 256 * c)) << c;
}

}  // namespace

namespace {

TEST_F(PolygonRendererTest, LargeBackgroundWindowsFollowTheScroll)
{
    // Line l of the picture in colour l.
    std::vector<uint16_t> picture(384 * 8192);
    for (size_t line = 0; line < 8192; ++line)
        std::fill(picture.begin() + long(line * 384), picture.begin() + long((line + 1) * 384), uint16_t(line));
    PolygonRenderer& r = R();
    EXPECT_TRUE(r.AddLargeBackground(picture.data()));
    r.PrepareMapper();
    ASSERT_TRUE(r.largeBgTextures[0]);
    ASSERT_TRUE(r.largeBgTextures[1]);
    EXPECT_EQ(r.largeBgLoaded, 0u);

    // The first load: the last 512 lines into the first window; the second
    // window's block would start at the picture's end and is left alone.
    r.ShowLargeBackground(1);
    EXPECT_EQ(r.largeBgLoaded, 512u);
#if QM_TARGET_OS4
    // Reads a pixel back from the texture and packs it to 565 again, which gives the line number
    // it was painted with.
    auto lineOf = [](RAL::TextureHandle t, int y) { return int(osl::PackRGB565(zeph_test::PictureOf(t->bitmap).At(0, y))); };
    EXPECT_EQ(lineOf(r.largeBgTextures[0], 0), 7680);
    EXPECT_EQ(lineOf(r.largeBgTextures[0], 511), 8191);
#endif
    RAL::TextureHandle first = r.largeBgTextures[0];
    r.ShowLargeBackground(300);  // still inside what is loaded
    EXPECT_EQ(r.largeBgLoaded, 512u);
    r.ShowLargeBackground(600);
    EXPECT_EQ(r.largeBgLoaded, 1024u);
    EXPECT_EQ(r.largeBgTextures[1], first) << "the windows swap";
#if QM_TARGET_OS4
    EXPECT_EQ(lineOf(r.largeBgTextures[0], 0), 7168);
    EXPECT_EQ(lineOf(r.largeBgTextures[1], 0), 7680);
#endif
    // A position beyond the picture stops at its full height of 8192 lines.
    r.ShowLargeBackground(9000);
    EXPECT_EQ(r.largeBgLoaded, 8192u);

    // Drawn first, as two quads.
    zeph_test::DrawRecorder recorder;
    ASSERT_TRUE(r.Render(300, 0));
    ASSERT_EQ(recorder.draws.size(), 2u);
    EXPECT_EQ(recorder.draws[0].texture, r.largeBgTextures[0]);
    EXPECT_EQ(recorder.draws[1].texture, r.largeBgTextures[1]);
    // Six indices further on is the second quad, so both windows share one vertex array and differ
    // in texture and index start.
    EXPECT_EQ(recorder.draws[1].indices, r.quadIndices + 6);
    r.DestroyLargeBGTex();
    EXPECT_FALSE(r.largeBgTextures[0]);
    // The picture belongs to this test, so null is handed over before its buffer is freed.
    r.AddLargeBackground(nullptr);
}

}  // namespace

namespace {

TEST_F(PolygonRendererTest, EmptyBobAtlasesKeepTheirTextureInUse)
{
    PolygonRenderer& r = R();
    Pictures pictures;
    const uint16_t* bob = pictures.Make(32, 32, 5);
    const uint16_t* ship = pictures.Make(16, 16, 6);
    r.AddSprite(bob, 32, 32, 0, MORVANE::AtlasModus_Bobs, MORVANE::InputDataMode_RGB565, nullptr, false);
    r.AddSprite(ship, 16, 16, 0, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr, false);
    r.PrepareMapper();
    zeph_test::DrawRecorder recorder;
    // No print call came before this, so both lists are empty; frame 300 keeps the start bands out
    // of the count.
    ASSERT_TRUE(r.Render(300, 0));
    // The bob atlas draws one small triangle; the empty sprite atlas nothing.
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_FALSE(recorder.draws[0].indexed);
    EXPECT_EQ(recorder.draws[0].count, 3u);
    EXPECT_EQ(recorder.draws[0].texture, r.GetSpriteByData(bob)->atlas->texture);
}

}  // namespace
