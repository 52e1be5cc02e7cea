/*
 * Checks the routines that copy and clear 16-bit screen lines and stamp blocks into the background
 * ring, feeding them numbered pixels so that a wrong column shows up as a wrong value. The fixture
 * puts the width, scroll and renderer globals into a known state, and the tests then change what
 * they need before calling. Guard values beside several buffers reveal writes outside the line.
 * The last test runs whole game frames and compares the resulting screen with stored pictures.
 */
#include "game/core/Tiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core/Flow.h"
#include "game/core/PolygonRenderer.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/ScreenPicture.h"

using MORVANE::PolygonRenderer;

namespace {

class Tiles : public testing::Test {
protected:
    void SetUp() override {
        PolygonRenderer::enable_state = 0;
        use_256_texture = 0;
        PxShWdGL = 288;
        XCoordShake = 256;
    }
    void TearDown() override {
        PolygonRenderer::enable_state = -1;
        use_256_texture = 0;
        PxShWdGL = 288;
    }
};

std::vector<uint16_t> Source() {
    std::vector<uint16_t> line(288);
    for (int x = 0; x < 288; ++x) line[size_t(x)] = uint16_t(1000 + x);
    return line;
}

}  // namespace

TEST_F(Tiles, ReducedLineDropsTheColumnsOfItsPhase) {
    use_256_texture = 1;
    PxShWdGL = 256;
    const std::vector<uint16_t> source = Source();
    for (int p = 0; p < 9; ++p) {
        SCOPED_TRACE(p);
        // Adding 9 * 5 moves the scroll position by whole groups of nine, so the phase must still
        // be p: for p = 0 the position is 301, and 301 - 256 = 45 leaves remainder 0.
        XCoordShake = 256 + p + 9 * 5;
        std::vector<uint16_t> line(300, 0xAAAA), line1(300, 0xBBBB);
        PrintScreenLineDouble2(source.data(), line.data(), line1.data(), 0);
        std::vector<uint16_t> expected;
        for (int x = 0; x < 288; ++x)
            if ((x + p) % 9 != 8) expected.push_back(source[size_t(x)]);
        // 288 is 32 groups of nine and each group loses one column, so any phase leaves exactly
        // 256 pixels.
        ASSERT_EQ(expected.size(), 256u);
        EXPECT_EQ(std::vector<uint16_t>(line.begin(), line.begin() + 256), expected);
        EXPECT_EQ(line[256], 0xAAAA);
        EXPECT_EQ(std::vector<uint16_t>(line1.begin(), line1.begin() + 256), expected);
        EXPECT_EQ(line1[256], 0xBBBB);
    }
    // p = 0: columns 0 to 7 in place, 8 dropped; p = 8: column 0 dropped.
    XCoordShake = 256;
    std::vector<uint16_t> line(256);
    PrintScreenLine2(source.data(), line.data());
    EXPECT_EQ(line[7], 1007);
    EXPECT_EQ(line[8], 1009);
    // Phase 8 drops columns 0, 9 and so on up to 279, so the line starts with column 1 and still
    // ends with column 287.
    XCoordShake = 264;
    PrintScreenLine2(source.data(), line.data());
    EXPECT_EQ(line[0], 1001);
    EXPECT_EQ(line[255], 1287);
}

TEST_F(Tiles, FullLineAndClearAndThePolygonRendererAlone) {
    const std::vector<uint16_t> source = Source();
    std::vector<uint16_t> line(289, 0xAAAA);
    PrintScreenLine2(source.data(), line.data());
    EXPECT_EQ(std::vector<uint16_t>(line.begin(), line.begin() + 288), source);
    EXPECT_EQ(line[288], 0xAAAA);
    std::vector<uint16_t> line0(289, 0xCCCC), line1(289, 0xDDDD);
    PrintScreenLineDouble2(source.data(), line0.data(), line1.data(), 1);
    EXPECT_EQ(std::vector<uint16_t>(line0.begin(), line0.begin() + 288), source);
    EXPECT_EQ(std::vector<uint16_t>(line1.begin(), line1.begin() + 288), source);
    EXPECT_EQ(line0[288], 0xCCCC);
    EXPECT_EQ(line1[288], 0xDDDD);
    ClearScreenLine2(line.data());
    EXPECT_EQ(line[287], 0);
    EXPECT_EQ(line[288], 0xAAAA);

    PolygonRenderer::enable_state = 1;
    // With the renderer enabled and a game frame running, neither line routine may touch the
    // buffer. The frame type is set back to this value below because TearDown does not restore it.
    FrameCallType = FrameCall_Game;
    std::vector<uint16_t> untouched(289, 0x5555);
    PrintScreenLine2(source.data(), untouched.data());
    ClearScreenLine2(untouched.data());
    EXPECT_EQ(untouched, std::vector<uint16_t>(289, 0x5555));
    FrameCallType = FrameCall_Story;  // the renderer takes no calls: the clear runs
    ClearScreenLine2(untouched.data());
    EXPECT_EQ(untouched[0], 0);
    FrameCallType = FrameCall_Game;

    uint16_t tile[16] = {0};
    // Pixels start at 1 so that a copied value cannot be mistaken for the zeros the dummy routine
    // writes.
    for (int i = 0; i < 16; ++i) tile[i] = uint16_t(i + 1);
    std::vector<uint16_t> ring(18, 0x7777);
    PrintTileLine2(tile, ring.data() + 1);
    EXPECT_EQ(ring[1], 1);
    EXPECT_EQ(ring[16], 16);
    EXPECT_EQ(ring[17], 0x7777);
    DummyPrintTileLine2(tile, ring.data() + 1);
    EXPECT_EQ(ring[16], 0);
    EXPECT_EQ(ring[0], 0x7777);
}

TEST_F(Tiles, BlocksWrapRoundTheRingAndStayOnTheirLines) {
    std::vector<uint16_t> background(kBackgroundWidth * kBackgroundLines, 0);
    // The block routine writes through global pointers, so these are put back by hand at the end.
    // The checks in between are non-fatal for that reason: an early return would leave
    // BackgroundPtr aimed at a destroyed vector.
    uint16_t* const kept = BackgroundPtr;
    const int keptY = YCoCnt;
    BackgroundPtr = background.data();
    std::vector<uint16_t> pixels(3 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i + 1);
    YCoCnt = 254;
    PriBlk2({256 + 16, 256, 3, 64, pixels.data()});
    EXPECT_EQ(background[254 * 384 + 16], 1);
    EXPECT_EQ(background[255 * 384 + 16 + 31], 64);
    EXPECT_EQ(background[0 * 384 + 16], 65);
    EXPECT_EQ(background[1 * 384 + 16], 0);

    // A block reaching past either end of the line is cut there.
    std::fill(background.begin(), background.end(), 0);
    PriBlk2({256 + 370, 256 + 10, 1, 64, pixels.data()});
    EXPECT_EQ(background[8 * 384 + 383], 14);
    EXPECT_EQ(background[9 * 384 + 0], 0);
    PriBlk2({256 - 8, 256 + 20, 1, 64, pixels.data()});
    EXPECT_EQ(background[18 * 384 + 0], 9);
    EXPECT_EQ(background[17 * 384 + 383], 0);
    // No lines, no stamp; a block above the ring's top wraps into it.
    std::fill(background.begin(), background.end(), 0);
    PriBlk2({256, 256, 0, 64, pixels.data()});
    EXPECT_EQ(background, std::vector<uint16_t>(kBackgroundWidth * kBackgroundLines, 0));
    YCoCnt = 0;
    PriBlk2({256, 255, 1, 32, pixels.data()});
    EXPECT_EQ(background[255 * 384], 1);
    BackgroundPtr = kept;
    YCoCnt = keptY;
}

// The sample data set's surface as the game scrolls it in and plays it, on
// the full and on the reduced screen.
TEST_F(Tiles, ScrollInAndReducedScreenMatchGolden) {
    for (bool reduced : {false, true}) {
        use_256_texture = reduced ? 1 : 0;
        core_test::ManagerHolder manager(StateId_InGame);
        PolygonRenderer::enable_state = 0;
        manager->Game(false, false);
        const int ticks = reduced ? 200 : 70;
        for (int t = 0; t < ticks; ++t) manager->FrameCallFuncMain();
        // Nothing here assigns the width after SetUp left it at 288, so 256 must have been taken
        // over from use_256_texture by the game itself.
        EXPECT_EQ(PxShWdGL, reduced ? 256 : 288);
        EXPECT_TRUE(zeph_test::MatchesGolden(core_test::ScreenPicture(ScreenPtr0, PxShWdGL),
                                             reduced ? "game_screen_256" : "game_screen_scroll_in"));
    }
}
