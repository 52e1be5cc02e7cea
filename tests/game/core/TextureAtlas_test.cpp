/*
 * Checks how an atlas packs RGB565 and mask images into one RGBA picture, collects quads that
 * point into it, and draws and ages those quads frame by frame. Add converts a Sprite's pixels and
 * stores their place and texture coordinates in that record, RenderAt turns the record into four
 * vertices, and RenderVertices or FlushVertices does the end-of-frame bookkeeping. New comes first
 * because it picks sizes and arrays by kind; Compile then makes the texture from the packed
 * pixels. Ageing also depends on four globals, which the fixture resets before each test.
 */
#include "game/core/TextureAtlas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/core/Flow.h"
#include "game/core/Slides.h"
#include "tests/game/core/DrawRecorder.h"
#include "tests/support/Picture.h"

#if QM_TARGET_OS4
#include "platform/amigaos4/RAL_Composite.h"
#endif

namespace RAL = QM::RAL;
using MORVANE::Atlas;
using MORVANE::AtlasModus;
using MORVANE::Sprite;

namespace {

// An RGB565 image of one colour.
struct Image {
    uint32_t w, h;
    std::vector<uint16_t> pixels;
    Sprite record;

    // The record points into the pixels vector instead of holding its own copy, so the vector must
    // be filled before New is called and must stay alive, at the same address, for as long as the
    // record may be added.
    Image(uint32_t width, uint32_t height, uint16_t colour) : w(width), h(height), pixels(size_t(width) * height, colour)
    {
        record.New(pixels.data(), w, h, 0, nullptr, MORVANE::InputDataMode_RGB565, false);
    }
};

// Rows are stored one after another without padding, four bytes a pixel in the order red, green,
// blue, alpha. In an atlas 512 wide, pixel (3, 2) starts at byte (2 * 512 + 3) * 4 = 4108. The
// pointer goes into the atlas's own buffer and ends with it.
const unsigned char* PixelAt(const Atlas& a, uint32_t x, uint32_t y)
{
    return a.pixels + (size_t(y) * a.width + x) * 4;
}

class TextureAtlas : public ::testing::Test {
protected:
    // These globals outlive a single test, and an assertion that fails halfway would leave them
    // changed. The values 0, 1 and 0 with no hold are the state in which unused bob lists are
    // dropped; the draw tests also count on an identity model view when they read translations.
    void SetUp() override
    {
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        MORVANE::hold_for_second_player = false;
        LisCnt = 0;
        FrameCallType = 1;
        GamePauseOn = 0;
    }
};

TEST_F(TextureAtlas, NewRecordsAndSizesByKind)
{
    Atlas fresh;
    EXPECT_EQ(fresh.modus, MORVANE::AtlasModus_Sprites);
    EXPECT_EQ(fresh.pixels, nullptr);
    Sprite record;
    // A position of -1 means the record has no place in an atlas yet. It is also what a refused
    // image keeps.
    EXPECT_EQ(record.atlasX, -1);
    EXPECT_EQ(record.atlasY, -1);

    // The kind alone decides the size and which optional arrays exist: shadow vertices for
    // ShadowBobs and Sprites, a colour per vertex for Letters only.
    const struct {
        AtlasModus kind;
        uint32_t w, h;
        bool shadows, colours;
    } kinds[] = {
        {MORVANE::AtlasModus_Tiles, 512, 256, false, false},  {MORVANE::AtlasModus_Bobs, 1024, 512, false, false},
        {MORVANE::AtlasModus_ShadowBobs, 1024, 512, true, false}, {MORVANE::AtlasModus_Sprites, 512, 512, true, false},
        {MORVANE::AtlasModus_Letters, 512, 16, false, true},  {MORVANE::AtlasModus_None, 2048, 2048, false, false},
    };
    for (const auto& k : kinds) {
        Atlas a;
        ASSERT_TRUE(a.New(k.kind));
        EXPECT_EQ(a.width, k.w);
        EXPECT_EQ(a.height, k.h);
        EXPECT_FLOAT_EQ(a.invWidth, 1.0f / float(k.w));
        EXPECT_NE(a.vertices, nullptr);
        EXPECT_EQ(a.shadowVertices != nullptr, k.shadows);
        EXPECT_EQ(a.colours != nullptr, k.colours);
        EXPECT_EQ(a.cursorX, 0u);
    }
}

TEST_F(TextureAtlas, FirstTileGetsInsetCoordinates)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Tiles));
    Image tile(16, 16, 0x1234);
    ASSERT_TRUE(a.Add(tile.record, nullptr));
    // The coordinates are pulled in by 1/32 of a pixel on each side, so sampling at the edge of a
    // quad stays inside the tile and does not pick up its neighbour. For a 16 pixel tile at 0 that
    // gives 0.03125 and 16 - 0.03125 = 15.96875, divided by the atlas size.
    EXPECT_FLOAT_EQ(tile.record.uMin, 0.03125f / 512);
    EXPECT_FLOAT_EQ(tile.record.vMin, 0.03125f / 256);
    EXPECT_FLOAT_EQ(tile.record.uMax, 15.96875f / 512);
    EXPECT_FLOAT_EQ(tile.record.vMax, 15.96875f / 256);
    EXPECT_EQ(tile.record.atlasX, 0);
    EXPECT_EQ(tile.record.atlasY, 0);
    EXPECT_EQ(a.cursorX, 16u);
    EXPECT_EQ(a.imageCount, 1u);
}

TEST_F(TextureAtlas, ShelvesFillUntilAnImageDoesNotFit)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Tiles));
    std::vector<Image> tiles;
    // Without the reserve a growing vector could copy its images, and the copied records would
    // still point at the pixels of the old ones.
    tiles.reserve(33);
    for (int i = 0; i < 33; ++i) {
        // Colours start at 2 because a pixel of 0 turns transparent when no companion is passed.
        tiles.emplace_back(16, 16, uint16_t(i + 2));
        ASSERT_TRUE(a.Add(tiles.back().record, nullptr));
    }
    // A shelf of 512 pixels holds 512 / 16 = 32 tiles, so tile 31 starts at 31 * 16 = 496 and tile
    // 32 opens the next shelf, 16 lines further down.
    EXPECT_EQ(tiles[31].record.atlasX, 496);
    EXPECT_EQ(tiles[32].record.atlasX, 0);
    EXPECT_EQ(tiles[32].record.atlasY, 16);

    // 240 lines left below the second shelf's top; a 241-line image does not fit
    // and the atlas then takes nothing more, however small.
    Image tall(16, 241, 7);
    EXPECT_FALSE(a.Add(tall.record, nullptr));
    EXPECT_TRUE(a.full);
    EXPECT_EQ(tall.record.atlasX, -1);
    Image small(1, 1, 7);
    EXPECT_FALSE(a.Add(small.record, nullptr));
    EXPECT_EQ(a.imageCount, 33u);

    // Wider or taller than the atlas: refused without writing past its rows,
    // and the atlas stays open for images that fit.
    Atlas b;
    ASSERT_TRUE(b.New(MORVANE::AtlasModus_Letters));
    // A Letters atlas is 512 x 16, so the first image is one column too wide and the second one
    // line too tall, while the third fits.
    Image wide(513, 1, 7), tallLetter(8, 17, 7), letter(8, 9, 7);
    EXPECT_FALSE(b.Add(wide.record, nullptr));
    EXPECT_FALSE(b.Add(tallLetter.record, nullptr));
    EXPECT_FALSE(b.full);
    EXPECT_TRUE(b.Add(letter.record, nullptr));
}

TEST_F(TextureAtlas, ManySizesPackWithoutOverlap)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Bobs));
    // The fixed seed gives the same sequence of sizes on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::vector<std::unique_ptr<Image>> images;
    // The loop ends only when an image is refused for lack of room. Sizes reach at most 70 x 50,
    // far below 1024 x 512, so no image is refused for being larger than the atlas, which would
    // leave full unset.
    while (!a.full) {
        uint32_t w = 1 + random() % 70, h = 1 + random() % 50;
        // The colour is the image's index plus 2, which lets the check below work out the expected
        // colour from the owner alone. A refused image is taken off again, so the indices stay
        // without gaps.
        images.push_back(std::make_unique<Image>(w, h, uint16_t(images.size() + 2)));
        if (!a.Add(images.back()->record, nullptr))
            images.pop_back();
    }
    ASSERT_GT(images.size(), 100u);
    EXPECT_EQ(a.imageCount, images.size());
    // Every atlas pixel belongs to at most one image and shows its colour;
    // what no image covers stays transparent.
    std::vector<int> owner(size_t(a.width) * a.height, -1);
    for (size_t i = 0; i < images.size(); ++i) {
        const Sprite& s = images[i]->record;
        ASSERT_GE(s.atlasX, 0);
        ASSERT_LE(uint32_t(s.atlasX) + s.width, a.width);
        ASSERT_LE(uint32_t(s.atlasY) + s.height, a.height);
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x) {
                // The owner map is filled from the records' positions and not from the pixels, so
                // an overlap shows up even where two images have equal colours.
                int& o = owner[size_t(s.atlasY + y) * a.width + s.atlasX + x];
                ASSERT_EQ(o, -1) << "images " << o << " and " << i << " overlap";
                o = int(i);
            }
    }
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x) {
            const unsigned char* p = PixelAt(a, x, y);
            int o = owner[size_t(y) * a.width + x];
            uint16_t colour = o < 0 ? 0 : uint16_t(o + 2);
            ASSERT_EQ(p[3], o < 0 ? 0 : 255) << x << ", " << y;
            // Blue is the low five bits of the colour moved up by three: image 7 has colour 9 and
            // shows 9 * 8 = 72.
            ASSERT_EQ(p[2], (colour << 3) & 248) << x << ", " << y;
        }
}

TEST_F(TextureAtlas, PixelsConvertToRGBA)
{
    // Each channel is a byte cut out of the 16-bit pixel, and red and green keep the neighbouring
    // bits that fall into it. So 0x07E0 gives red 0x07E0 >> 8 = 7 and green 0x07E0 >> 3 = 252, and
    // 0x1234 gives 0x12, 0x46 and 0xA0. A zero pixel is transparent without a companion and opaque
    // black beside a nonzero one.
    const struct {
        uint16_t p;
        uint16_t companion;
        unsigned char rgba[4];
    } cases[] = {
        {0xFFFF, 0, {255, 255, 248, 255}}, {0xF800, 0, {248, 0, 0, 255}}, {0x07E0, 0, {7, 252, 0, 255}},
        {0x0042, 0, {0, 8, 16, 255}},      {0x0000, 0, {0, 0, 0, 0}},     {0x0000, 5, {0, 0, 0, 255}},
        {0x1234, 5, {0x12, 0x46, 0xA0, 255}},
    };
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    for (const auto& c : cases) {
        Image img(1, 1, c.p);
        uint16_t companion = c.companion;
        ASSERT_TRUE(a.Add(img.record, c.companion != 0 ? &companion : nullptr));
        const unsigned char* out = PixelAt(a, uint32_t(img.record.atlasX), uint32_t(img.record.atlasY));
        EXPECT_EQ(std::vector<unsigned char>(out, out + 4), std::vector<unsigned char>(c.rgba, c.rgba + 4))
            << std::hex << c.p;
    }
    // The key colour is transparent.
    Image keyed(1, 1, 0x4321);
    // The key is compared while Add converts the pixels, so it has to be set on the record before
    // that call.
    keyed.record.keyColour = 0x4321;
    ASSERT_TRUE(a.Add(keyed.record, nullptr));
    EXPECT_EQ(PixelAt(a, uint32_t(keyed.record.atlasX), 0)[3], 0);

    // Masks: any nonzero byte is the light shadow tint.
    const unsigned char mask[4] = {0x01, 0x00, 0xFF, 0x80};
    Sprite m;
    // This record is given its atlas in New, which is what AddToAtlas uses; a record without an
    // atlas gets false from it.
    m.New(mask, 4, 1, 0, &a, MORVANE::InputDataMode_Mask, false);
    ASSERT_TRUE(m.AddToAtlas(nullptr));
    const unsigned char want[4][4] = {{208, 208, 208, 48}, {0, 0, 0, 0}, {208, 208, 208, 48}, {208, 208, 208, 48}};
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(std::memcmp(PixelAt(a, uint32_t(m.atlasX) + x, uint32_t(m.atlasY)), want[x], 4), 0) << x;
}

TEST_F(TextureAtlas, ReAddingRewritesInPlaceAndKeepsTheCursor)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    Image first(16, 16, 0x1111), second(16, 16, 0x2222);
    ASSERT_TRUE(a.Add(first.record, nullptr));
    ASSERT_TRUE(a.Add(second.record, nullptr));
    const float u = first.record.uMin;

    // New pixels for the first image: written at its place.
    std::fill(first.pixels.begin(), first.pixels.end(), 0xFFFF);
    ASSERT_TRUE(a.Add(first.record, nullptr));
    EXPECT_EQ(a.imageCount, 2u);
    // The comparison is exact because a second Add must leave the coordinates untouched, and quads
    // built from them earlier stay valid.
    EXPECT_EQ(first.record.uMin, u);
    EXPECT_EQ(first.record.atlasX, 0);
    EXPECT_EQ(PixelAt(a, 3, 3)[2], 248);

    // The next new image goes after the second, not over it.
    Image third(16, 16, 0x3333);
    ASSERT_TRUE(a.Add(third.record, nullptr));
    EXPECT_EQ(third.record.atlasX, 32);
    // The second image must still show blue 16, from the low five bits of 0x2222. Had the third
    // been written over it, the value would be 152.
    EXPECT_EQ(PixelAt(a, 16, 0)[2], (0x2222 << 3) & 248);
}

TEST_F(TextureAtlas, ReAddingAfterAResetPacksAfresh)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    Image first(16, 16, 0x1111), second(16, 16, 0x2222);
    ASSERT_TRUE(a.Add(first.record, nullptr));
    ASSERT_TRUE(a.Add(second.record, nullptr));

    // Calling New on a used atlas starts it over, but the records still hold their old positions.
    // Add must not take the stale x of 16 for a valid place, or it would rewrite there and leave
    // the cursor at 0.
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    ASSERT_TRUE(a.Add(second.record, nullptr));  // was at x 16
    EXPECT_EQ(second.record.atlasX, 0);
    EXPECT_EQ(a.imageCount, 1u);
    Image third(16, 16, 0x3333);
    ASSERT_TRUE(a.Add(third.record, nullptr));
    EXPECT_EQ(third.record.atlasX, 16);
    EXPECT_EQ(PixelAt(a, 0, 0)[2], (0x2222 << 3) & 248);
    EXPECT_EQ(PixelAt(a, 16, 0)[2], (0x3333 << 3) & 248);
}

TEST_F(TextureAtlas, QuadsAreAppendedInTheVertexOrder)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Letters));
    Image letter(8, 9, 0xFFFF);
    ASSERT_TRUE(a.Add(letter.record, nullptr));
    const Sprite& s = letter.record;
    // The corners go round the quad from top left to bottom left, bottom right and top right. The
    // index list and the shadow copies depend on this order.
    ASSERT_TRUE(a.RenderAt(100, 50, s, 0x80FF2010u));
    ASSERT_EQ(a.vertexCount, 4u);
    const MORVANE::AtlasVertex want[4] = {
        {100, 50, s.uMin, s.vMin}, {100, 59, s.uMin, s.vMax}, {108, 59, s.uMax, s.vMax}, {108, 50, s.uMax, s.vMin}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.vertices[i].x, want[i].x) << i;
        EXPECT_EQ(a.vertices[i].y, want[i].y) << i;
        EXPECT_EQ(a.vertices[i].u, want[i].u) << i;
        EXPECT_EQ(a.vertices[i].v, want[i].v) << i;
        // The colour is stored lowest byte first, whatever the byte order of the machine:
        // 0x80FF2010 becomes 10 20 FF 80, which reads as red, green, blue, alpha.
        const unsigned char rgba[4] = {0x10, 0x20, 0xFF, 0x80};
        EXPECT_EQ(std::memcmp(&a.colours[i], rgba, 4), 0) << i;
    }

    // Clips of 0 give the same quad; others move the edges and their
    // texture coordinates inward.
    a.RenderAt(100, 50, s, 0, 0, 0, 0);
    EXPECT_EQ(std::memcmp(a.vertices, a.vertices + 4, 4 * sizeof(MORVANE::AtlasVertex)), 0);
    // The clips come in the order left, right, top, bottom. The 8 x 9 letter at (100, 50) then
    // spans x from 100 + 2 = 102 to 108 - 1 = 107 and y from 50 + 3 = 53 to 59 - 4 = 55.
    a.RenderAt(100, 50, s, 2, 1, 3, 4);
    const MORVANE::AtlasVertex* q = a.vertices + 8;
    EXPECT_EQ(q[0].x, 102);
    EXPECT_EQ(q[1].x, 102);
    EXPECT_EQ(q[2].x, 107);
    EXPECT_EQ(q[3].x, 107);
    EXPECT_EQ(q[0].y, 53);
    EXPECT_EQ(q[3].y, 53);
    EXPECT_EQ(q[1].y, 55);
    EXPECT_EQ(q[2].y, 55);
    EXPECT_FLOAT_EQ(q[0].u, s.uMin + 2 * a.invWidth);
    EXPECT_FLOAT_EQ(q[2].u, s.uMax - 1 * a.invWidth);
    EXPECT_FLOAT_EQ(q[0].v, s.vMin + 3 * a.invHeight);
    EXPECT_FLOAT_EQ(q[1].v, s.vMax - 4 * a.invHeight);
}

TEST_F(TextureAtlas, ShadowListTakesCopiesIncludingClipping)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    Image ship(16, 16, 0x1234), flat(16, 16, 0x4321);
    ship.record.castsShadow = true;
    ASSERT_TRUE(a.Add(ship.record, nullptr));
    ASSERT_TRUE(a.Add(flat.record, nullptr));
    // A record that casts no shadow goes only into the normal list, so the two lists can differ in
    // length and the ship's quad is number 1 in one and number 0 in the other.
    a.RenderAt(10, 20, flat.record, 0xFFFFFFFFu);
    EXPECT_EQ(a.shadowVertexCount, 0u);
    a.RenderAt(10, 20, ship.record, 0, 0, 5, 0);
    ASSERT_EQ(a.shadowVertexCount, 4u);
    EXPECT_EQ(std::memcmp(a.shadowVertices, a.vertices + 4, 4 * sizeof(MORVANE::AtlasVertex)), 0);
    // The copy is made after clipping, so the shadow starts at 20 + 5 = 25 like the quad itself.
    EXPECT_EQ(a.shadowVertices[0].y, 25);
}

TEST_F(TextureAtlas, ListsHoldAtMost1024Quads)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    Image dot(1, 1, 0x1234);
    dot.record.castsShadow = true;
    ASSERT_TRUE(a.Add(dot.record, nullptr));
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(a.RenderAt(int16_t(i), 0, dot.record, 0xFFFFFFFFu));
    // With 1024 * 4 = 4096 vertices the list is full. Both forms of RenderAt then drop the quad
    // without touching what is stored, in the shadow list as well.
    EXPECT_FALSE(a.RenderAt(5000, 0, dot.record, 0xFFFFFFFFu));
    a.RenderAt(5000, 0, dot.record, 0, 0, 0, 0);
    EXPECT_EQ(a.vertexCount, 4096u);
    EXPECT_EQ(a.shadowVertexCount, 4096u);
    // The last vertex is the top right corner of the quad at x 1023, which is one pixel wide: 1023
    // + 1 = 1024. An overwritten quad would show 5001.
    EXPECT_EQ(a.vertices[4095].x, 1024);
    EXPECT_EQ(a.shadowVertices[4095].x, 1024);
}

TEST_F(TextureAtlas, EndOfFrameBookkeepingByKind)
{
    // The tile list keeps its newest 1728 vertices.
    Atlas tiles;
    ASSERT_TRUE(tiles.New(MORVANE::AtlasModus_Tiles));
    Image tile(16, 16, 0x1234);
    ASSERT_TRUE(tiles.Add(tile.record, nullptr));
    for (int i = 0; i < 450; ++i)
        tiles.RenderAt(int16_t(i), 0, tile.record, 0xFFFFFFFFu);
    // 450 quads make 1800 vertices, 72 over the limit of 1728, so the oldest 72 / 4 = 18 quads go
    // and the rest move to the front.
    ASSERT_EQ(tiles.vertexCount, 1800u);
    tiles.FlushVertices();
    EXPECT_EQ(tiles.vertexCount, 1728u);
    EXPECT_EQ(tiles.vertices[0].x, 18);  // quads 0 to 17 dropped
    tiles.RenderAt(1, 1, tile.record, 0xFFFFFFFFu);
    EXPECT_EQ(tiles.vertexCount, 1732u) << "the tile list is not emptied by a new frame";

    // Sprites: the first quad of a frame empties the list; without quads the
    // last list stays.
    Atlas sprites;
    ASSERT_TRUE(sprites.New(MORVANE::AtlasModus_Sprites));
    Image ship(16, 16, 0x1234);
    ASSERT_TRUE(sprites.Add(ship.record, nullptr));
    sprites.RenderAt(0, 0, ship.record, 0xFFFFFFFFu);
    sprites.RenderAt(0, 0, ship.record, 0xFFFFFFFFu);
    sprites.FlushVertices();
    for (int frame = 0; frame < 5; ++frame)
        sprites.FlushVertices();
    EXPECT_EQ(sprites.vertexCount, 8u);
    // The list is emptied by the first RenderAt after a finished frame and not by the flush, which
    // is why idle frames can go on showing the last sprites.
    sprites.RenderAt(0, 0, ship.record, 0xFFFFFFFFu);
    EXPECT_EQ(sprites.vertexCount, 4u);

    // Bobs: a list without new quads is kept for two more frames, then dropped.
    Atlas bobs;
    ASSERT_TRUE(bobs.New(MORVANE::AtlasModus_Bobs));
    ASSERT_TRUE(bobs.Add(ship.record, nullptr));
    bobs.RenderAt(0, 0, ship.record, 0xFFFFFFFFu);
    bobs.FlushVertices();  // the frame that drew it
    bobs.FlushVertices();
    EXPECT_EQ(bobs.vertexCount, 4u);
    bobs.FlushVertices();
    EXPECT_EQ(bobs.vertexCount, 0u);

    // While the renderer holds the first of two screens, nothing is dropped.
    bobs.RenderAt(0, 0, ship.record, 0xFFFFFFFFu);
    bobs.FlushVertices();
    MORVANE::hold_for_second_player = true;
    for (int frame = 0; frame < 4; ++frame)
        bobs.FlushVertices();
    EXPECT_EQ(bobs.vertexCount, 4u);
    bobs.RenderAt(0, 0, ship.record, 0xFFFFFFFFu);
    EXPECT_EQ(bobs.vertexCount, 8u) << "a held frame adds to the list";
    MORVANE::hold_for_second_player = false;
}

TEST_F(TextureAtlas, BobListsStayWhileAListScreenOrTheStageScreenRunsOrTheGamePauses)
{
    Image bob(16, 16, 0x1234);
    // Each case moves one value away from the fixture's state, which shows that any one of the
    // three conditions is enough to keep the list.
    const struct {
        int32_t lists;
        uint8_t frameCall, pause;
    } cases[] = {{1, 1, 0}, {0, 2, 0}, {0, 1, 1}};
    for (const auto& c : cases) {
        Atlas a;
        ASSERT_TRUE(a.New(MORVANE::AtlasModus_ShadowBobs));
        ASSERT_TRUE(a.Add(bob.record, nullptr));
        a.RenderAt(0, 0, bob.record, 0xFFFFFFFFu);
        a.FlushVertices();
        LisCnt = c.lists;
        FrameCallType = c.frameCall;
        GamePauseOn = c.pause;
        for (int frame = 0; frame < 5; ++frame)
            a.FlushVertices();
        EXPECT_EQ(a.vertexCount, 4u) << c.lists << int(c.frameCall) << int(c.pause);
        LisCnt = 0;
        FrameCallType = 1;
        GamePauseOn = 0;
        // The five kept frames do not count towards the list's age. After the frame that drew it,
        // two ordinary frames are still needed before it is dropped, just as if nothing had come
        // between.
        a.FlushVertices();
        a.FlushVertices();
        EXPECT_EQ(a.vertexCount, 0u);
    }
}

TEST_F(TextureAtlas, KindFiveTakesNothing)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_None));
    Image big(288, 256, 0x1234);
    // Add returns true although nothing is placed, so its result alone does not prove that a
    // record has a position in this kind of atlas.
    EXPECT_TRUE(a.Add(big.record, nullptr));
    EXPECT_EQ(a.imageCount, 0u);
    EXPECT_FALSE(a.RenderAt(0, 0, big.record, 0xFFFFFFFFu));
    EXPECT_EQ(a.vertexCount, 0u);
    EXPECT_TRUE(a.Compile());
    EXPECT_FALSE(a.texture);
}

TEST_F(TextureAtlas, CompileUploadsAndKeepsTheRGBAPixels)
{
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Tiles));
    EXPECT_TRUE(a.Compile());
    EXPECT_FALSE(a.texture) << "no images, no texture";
    Image tile(16, 16, 0xF800);
    ASSERT_TRUE(a.Add(tile.record, nullptr));
    ASSERT_TRUE(a.Compile());
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(std::vector<unsigned char>(a.pixels, a.pixels + 4), (std::vector<unsigned char>{248, 0, 0, 255}));
#if QM_TARGET_OS4
    EXPECT_EQ(a.texture->width, 512u);
    EXPECT_EQ(a.texture->height, 256u);
    EXPECT_EQ(a.texture->min_filter, RAL::TextureFilter_Nearest);
    zeph_test::Picture p = zeph_test::PictureOf(a.texture->bitmap);
    // The picture's words hold alpha, red, green and blue from the top byte down, so the RGBA
    // bytes 248, 0, 0, 255 read as 0xFFF80000. Column 16 lies just right of the tile and stays
    // transparent.
    EXPECT_EQ(p.At(0, 0), 0xFFF80000u);
    EXPECT_EQ(p.At(16, 0), 0u);
#endif
    RAL::TextureHandle before = a.texture;
    ASSERT_TRUE(a.Compile());
    EXPECT_EQ(a.texture, before) << "compiled again into the same texture";
    // Dropping the texture leaves the pixels in memory, so Compile can build it again without
    // adding the images a second time. Free gives up both.
    a.DestroyTexture();
    EXPECT_FALSE(a.texture);
    EXPECT_NE(a.pixels, nullptr);
    ASSERT_TRUE(a.Compile());
    EXPECT_TRUE(a.texture);
    a.Free();
    EXPECT_FALSE(a.texture);
    EXPECT_EQ(a.pixels, nullptr);
}

TEST_F(TextureAtlas, RenderVerticesDrawsTheListsThroughTheIndexList)
{
    // A full list of 1024 quads needs six indices a quad, 6144 in all. The entries stay zero here
    // because only the pointer and the count passed to the draw are checked.
    static uint16_t indices[6144];
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Sprites));
    Image ship(16, 16, 0x1234);
    ship.record.castsShadow = true;
    ASSERT_TRUE(a.Add(ship.record, nullptr));
    ASSERT_TRUE(a.Compile());
    a.RenderAt(10, 10, ship.record, 0xFFFFFFFFu);
    a.RenderAt(40, 10, ship.record, 0xFFFFFFFFu);

    zeph_test::DrawRecorder recorder;
    // The shadow pass has to come first: the normal pass closes the frame by clearing
    // drawsThisFrame.
    a.RenderVertices(indices, true, true);
    a.RenderVertices(indices, true, false);
    ASSERT_EQ(recorder.draws.size(), 2u);
    const zeph_test::RecordedDraw& shadow = recorder.draws[0];
    EXPECT_TRUE(shadow.indexed);
    EXPECT_EQ(shadow.count, 12u);
    EXPECT_EQ(shadow.indices, indices);
    EXPECT_EQ(shadow.positions, a.shadowVertices);
    EXPECT_EQ(shadow.positionType, RAL::AttribType_Short);
    // A vertex is two 16-bit positions followed by two floats, 4 + 8 = 12 bytes, with positions
    // and texture coordinates interleaved in one array.
    EXPECT_EQ(shadow.positionStride, 12u);
    EXPECT_EQ(shadow.texture, a.texture);
    EXPECT_FALSE(shadow.colourArray);
    EXPECT_FLOAT_EQ(shadow.colour[3], 128.0f / 255);
    EXPECT_FLOAT_EQ(shadow.colour[0], 0.0f);
    // Elements 12 and 13 of the matrix are its x and y translation, so shadows are drawn 8 pixels
    // right and down, in black at about half opacity.
    EXPECT_FLOAT_EQ(shadow.modelView[12], 8.0f);
    EXPECT_FLOAT_EQ(shadow.modelView[13], 8.0f);
    const zeph_test::RecordedDraw& normal = recorder.draws[1];
    EXPECT_EQ(normal.count, 12u);
    EXPECT_EQ(normal.positions, a.vertices);
    EXPECT_EQ(normal.texCoords, &a.vertices->u);
    EXPECT_FLOAT_EQ(normal.modelView[12], 0.0f) << "the shadow's offset is popped";
    EXPECT_EQ(a.drawsThisFrame, 0u) << "the normal pass does the bookkeeping";

    // Without the draw flag only the bookkeeping happens; an empty list does nothing.
    a.RenderAt(10, 10, ship.record, 0xFFFFFFFFu);
    a.RenderVertices(indices, false, false);
    EXPECT_EQ(recorder.draws.size(), 2u);
    EXPECT_EQ(a.drawsThisFrame, 0u);
    Atlas empty;
    ASSERT_TRUE(empty.New(MORVANE::AtlasModus_Bobs));
    empty.RenderVertices(indices, true, false);
    EXPECT_EQ(recorder.draws.size(), 2u);

    // An empty atlas keeps its texture in use with one small triangle.
    empty.TouchTexture();
    // The triangle is written into the atlas's own vertex array and drawn without indices, so it
    // works while the list is empty.
    ASSERT_EQ(recorder.draws.size(), 3u);
    EXPECT_FALSE(recorder.draws[2].indexed);
    EXPECT_EQ(recorder.draws[2].count, 3u);
    EXPECT_EQ(empty.vertices[2].x, 101);
}

TEST_F(TextureAtlas, TileListScrollsHalfALinePerDrawnFrame)
{
    static uint16_t indices[6144];
    Atlas a;
    ASSERT_TRUE(a.New(MORVANE::AtlasModus_Tiles));
    Image tile(16, 16, 0x1234);
    ASSERT_TRUE(a.Add(tile.record, nullptr));
    a.RenderAt(0, 257, tile.record, 0xFFFFFFFFu);
    a.Scroll(5, 15);
    EXPECT_EQ(a.scrollPixels, 15);
    EXPECT_FLOAT_EQ(a.scrollOffset, 15.0f);

    zeph_test::DrawRecorder recorder;
    a.RenderVertices(indices, true, false);
    ASSERT_EQ(recorder.draws.size(), 1u);
    // The draw uses the offset as it was, 15, and only then is it lowered by half a line to 14.5.
    EXPECT_FLOAT_EQ(recorder.draws[0].modelView[13], -15.0f);
    EXPECT_FLOAT_EQ(a.scrollOffset, 14.5f);
    // A frame without a new tile quad does not move the offset.
    RAL::LoadIdentity();
    a.RenderVertices(indices, true, false);
    EXPECT_FLOAT_EQ(a.scrollOffset, 14.5f);

    a.HardScroll(3, 16);
    // HardScroll changes the stored vertices themselves, 257 + 16 = 273, where Scroll only sets an
    // offset for drawing. The horizontal argument leaves x as it was.
    EXPECT_EQ(a.vertices[0].y, 273);
    EXPECT_EQ(a.vertices[0].x, 0);
}

TEST_F(TextureAtlas, SpriteRecordHelpers)
{
    std::vector<uint16_t> pixels(16 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint16_t(i);
    Sprite s;
    s.New(pixels.data(), 16, 4, 0, nullptr, MORVANE::InputDataMode_RGB565, true);
    EXPECT_EQ(s.dataEnd, reinterpret_cast<const unsigned char*>(pixels.data() + 64));
    // Every pixel holds its own index, so column 3 of row 2 reads 2 * 16 + 3 = 35. Coordinates
    // outside the picture give 0 instead of reading past the data.
    EXPECT_EQ(s.GetColorAt(3, 2), 35);
    EXPECT_EQ(s.GetColorAt(16, 0), 0);
    EXPECT_EQ(s.GetColorAt(0, 4), 0);
    int16_t y = 300;
    // The pointer lies in row 2, as (2 * 16 + 5) / 16 = 2, and that row number is taken off y: 300
    // - 2 = 298.
    s.ModifyY(y, pixels.data() + 2 * 16 + 5);
    EXPECT_EQ(y, 298);
    EXPECT_FALSE(s.AddToAtlas(nullptr)) << "no atlas";

    const unsigned char mask[7] = {0, 1, 2, 3, 4, 5, 6};
    Sprite m;
    m.New(mask, 7, 1, 0, nullptr, MORVANE::InputDataMode_Mask, false);
    EXPECT_EQ(m.dataEnd, mask + 6);
    EXPECT_EQ(m.GetColorAt(6, 0), 6) << "a mask is read a byte a pixel";
}

}  // namespace
