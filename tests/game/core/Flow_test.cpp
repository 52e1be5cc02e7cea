/*
 * Drives the game manager tick by tick through whole stretches of play: the opening scroll, the
 * camera, changing levels, the bonus count, the ending and the demo. The fixture holds a fresh
 * manager, and Tick calls its frame function, which runs half-frame A and half-frame B in turn,
 * with ActiveScreenNum telling which comes next. Tests set the global state shortly before an
 * event and tick until FrameCallType or another global shows it has happened. ScrScr is called
 * directly where only the scrolling rules matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"
#include "game/core/Slides.h"
#include "game/core/Tiles.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

class GameFlow : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) manager->FrameCallFuncMain();
    }
    // Ticks until the condition holds; false after the limit.
    template <typename Done>
    bool TickUntil(Done done, int limit) {
        // The condition is tested before each tick and once more after the last, so one that
        // already holds costs no tick.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }
    // Leaves the game at the end of the opening scroll with half-frame A next, so the first tick
    // after it moves the map.
    void StartGame() {
        manager->Game(false, false);
        Tick(kIntro);
    }
    // Puts the surface scroll at line y (a multiple of 16), as scrolling there would.
    void ScrollTo(int y) {
        YCoord = y;
        ChrCnt = 0;
        // The bottom row of the map is stored last, so BanCnt moves towards the start as y grows.
        // At y 160 it is ten rows of 48 bytes before the end of the map: 24576 - 480 = 24096.
        BanCnt = StageTilePtr + kMapBytes - kMapRowBytes * (y / 16);
    }
    std::string BonusRow(int row) {
        return std::string(reinterpret_cast<const char*>(BonTab + row * kListRowBytes + kListTextOffset), 16);
    }
    static constexpr int kIntro = 126;
};

}  // namespace

TEST_F(GameFlow, GameStartScrollsInThenAlternatesHalfFrames) {
    manager->Game(false, false);
    EXPECT_EQ(IntroScrollCounter, 126);
    EXPECT_EQ(Pl2Dat.present, 0);
    EXPECT_EQ(TwoPla, 0);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Entering);
    EXPECT_EQ(Pl2Dat.state, PlayerState_Out);
    EXPECT_EQ(KinEne[EnemyKind_Train].hitPoints, 7);
    Tick(kIntro - 1);
    EXPECT_EQ(IntroScrollCounter, 1);
    EXPECT_EQ(Countr, 0);
    EXPECT_EQ(ActiveScreenNum, 0);
    Tick();   // 1 -> 0 is still a scroll-in tick
    EXPECT_EQ(IntroScrollCounter, 0);
    EXPECT_EQ(YCoord, 160);
    EXPECT_EQ(BanCnt, StageTilePtr + 24096);
    EXPECT_EQ(Countr, 0);
    EXPECT_EQ(manager->lastFrame, ScreenPtr0);
    Tick();
    EXPECT_EQ(ActiveScreenNum, 1) << "half-frame A ran";
    // The screen shown is the one finished earlier: half-frame A draws while ScreenPtr0 stays up,
    // and half-frame B then brings up ScreenPtr1.
    EXPECT_EQ(manager->lastFrame, ScreenPtr0);
    EXPECT_EQ(YCoord, 161);
    EXPECT_EQ(StpScr, 1);
    Tick();
    EXPECT_EQ(ActiveScreenNum, 0) << "half-frame B ran";
    EXPECT_EQ(manager->lastFrame, ScreenPtr1);
    EXPECT_EQ(YCoord, 161) << "the map moves in half-frame A only";
    EXPECT_EQ(Countr, 2);
    // The picture shows the map.
    bool ink = false;
    for (int i = 0; i < 288 * 256 && !ink; ++i) ink = ScreenPtr1[i] != 0;
    EXPECT_TRUE(ink);
}

TEST_F(GameFlow, CameraFollowsThePlayersInPlay) {
    StartGame();
    Pl1Dat.state = PlayerState_Out;
    // The camera moves one column per call towards its goal, so starting close to the goal shows
    // the direction in a single call.
    XCoord = 300;
    ScrScr();
    EXPECT_EQ(XCoord, 301) << "nobody in play: towards 304";
    Pl1Dat.state = PlayerState_Play;
    Pl1Dat.x = 400;
    XCoord = 320;
    ScrScr();
    EXPECT_EQ(XCoord, 319) << "one player at 400: towards 310";
    XCoord = 310;
    ScrScr();
    EXPECT_EQ(XCoord, 310);
}

TEST_F(GameFlow, SurfaceToLevelOneAndBackAtTheEntrance) {
    StartGame();
    // Sixteen lines below the entrance. The map moves one line every two ticks, so it opens after
    // about 32 of the 200 allowed.
    ScrollTo(3840);
    // The entrance opens at 3856, a ground target in column 11.
    ASSERT_TRUE(TickUntil([] { return NewStg == 1; }, 200));
    const GroundStruct* entrance = nullptr;
    for (const GroundStruct& g : GroDat)
        if (g.x != 0 && g.type == GroundType_Entrance) entrance = &g;
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->x, 11 * 16 + 256);
    // A player in play flies into its square (the camera stands at 304).
    Pl1Dat.state = PlayerState_Play;
    Pl1Dat.entryCounter = 0;
    XCoord = 304;
    // Screen x has its own origin of 256, so the map position 432 becomes 432 - 304 + 256 = 384.
    Pl1Dat.x = entrance->x - XCoord + 256;
    Pl1Dat.y = 300;
    ASSERT_TRUE(TickUntil([] { return FrameCallType == FrameCall_NextStage; }, 400));
    EXPECT_TRUE(manager->entranceTouched) << "the banner still shows";
    EXPECT_EQ(NewStg, 1) << "the level's number survives the stage end";
    EXPECT_EQ(Tables, Compl0);
    EXPECT_EQ(Pl1Dat.noContinue, 255);

    ASSERT_TRUE(TickUntil([] { return FrameCallType == FrameCall_Game; }, 2000));
    EXPECT_EQ(Stagen, 1);
    EXPECT_EQ(OldStg, 0);
    EXPECT_EQ(NewStg, 0);
    EXPECT_EQ(StageTilePtr, StageTilePtr1);
    EXPECT_EQ(TileMapPtr, TileMapPtr1);
    EXPECT_EQ(EneAdr, ApEne1);
    EXPECT_EQ(YCoord, 256) << "the level starts at its bottom, pre-scrolled";
    EXPECT_EQ(Pl1Dat.state, PlayerState_Entering);

    // The level ends at the top of its map.
    YCoord = 8100;
    // Puts the map pointer just two rows from the start of the map, so reading on past the top
    // would take it below StageTilePtr.
    BanCnt = StageTilePtr + 2 * kMapRowBytes;
    ASSERT_TRUE(TickUntil([] { return FrameCallType == FrameCall_NextStage; }, 400));
    EXPECT_EQ(NewStg, 0);
    EXPECT_GE(BanCnt, StageTilePtr) << "the map pointer stays inside the map";
    EXPECT_EQ(Tables, Compl9);
    ASSERT_TRUE(TickUntil([] { return FrameCallType == FrameCall_Game; }, 2000));
    EXPECT_EQ(Stagen, 0);
    EXPECT_EQ(OldStg, 1);
    // Bit n of Complt stands for level n, so finishing level 1 sets 0x02, and 0x0E means levels 1
    // to 3 are done.
    EXPECT_EQ(Complt, 0x02);
    EXPECT_EQ(EneAdr, FrStg1);
    EXPECT_EQ(StageTilePtr, StageTilePtr0);
    EXPECT_EQ(YCoord, 3744 + 256) << "the surface resumes at the entrance, pre-scrolled";
    // The completed level's entrance does not open again.
    ScrollTo(3840);
    Tick(80);
    EXPECT_EQ(NewStg, 0);
}

TEST_F(GameFlow, BonusCountAndItsShortcut) {
    StartGame();
    flagLatestGameWasTwoPlayer = 0;
    Pl1Dat.bonus = 37;
    NewStg = 2;
    NextSt = 0xFF;
    // The stage change is made in half-frame B, so that half is selected to have a single tick
    // reach it.
    ActiveScreenNum = 1;
    Tick();   // half-frame B: GoNext
    ASSERT_EQ(FrameCallType, FrameCall_NextStage);
    Tick(10);
    ScreenTouched = 1;   // skips the text list
    Tick();
    EXPECT_EQ(Tables, BonTab);
    EXPECT_EQ(AntLis, 4) << "only player 1's rows";
    // The time on show grows with the bonus: 37 points give (37 + 70) * 2 = 214.
    EXPECT_EQ(Timers, (37 + 70) * 2);
    EXPECT_EQ(BonusRow(2), "    37% * 1000  ");
    Tick(5);
    // The 37 points are worth 1000 each, and the shortcut must pay them in full, 37000, not just
    // the part already counted.
    ScreenTouched = 1;   // finishes the count at once
    Tick();
    EXPECT_EQ(Pl1Dat.bonus, 0);
    EXPECT_EQ(Pl1Dat.bonusCounted, 37);
    EXPECT_EQ(std::string(Pl1Dat.score, 8), "00037000");
    EXPECT_EQ(BonusRow(2), "    00% * 1000  ");
    EXPECT_EQ(BonusRow(3), "      37000     ");
    EXPECT_EQ(LisCnt, 0);
    ASSERT_TRUE(TickUntil([] { return FrameCallType == FrameCall_Game; }, 40));
    EXPECT_EQ(Stagen, 2);
}

TEST_F(GameFlow, BonusCountsDownOnItsOwn) {
    StartGame();
    Pl1Dat.bonus = 5;
    NextSt = 0xFF;
    ActiveScreenNum = 1;
    Tick();
    ScreenTouched = 1;
    Tick();
    ASSERT_EQ(Tables, BonTab);
    ASSERT_TRUE(TickUntil([] { return Pl1Dat.bonus == 0; }, 400));
    EXPECT_EQ(std::string(Pl1Dat.score, 8), "00005000");
    EXPECT_TRUE(TickUntil([] { return FrameCallType == FrameCall_Game; }, 400));
    EXPECT_EQ(Stagen, 0);
}

TEST_F(GameFlow, EndingCountLeadsToTheEndingSlides) {
    StartGame();
    ComGam = 255;
    // The ending adds 1000 points a tick for the first 100 ticks, while the counter runs on to 225
    // before the slides start.
    Tick(100);
    EXPECT_EQ(ComGamCounter, 100);
    EXPECT_EQ(std::string(Pl1Dat.score, 8), "00100000");
    Tick();
    EXPECT_EQ(std::string(Pl1Dat.score, 8), "00100000") << "the bonus ends at 100";
    ASSERT_TRUE(TickUntil([] { return FrameCallType == FrameCall_Story; }, 200));
    EXPECT_EQ(ComGamCounter, 225);
    EXPECT_EQ(Countr, -1);
    EXPECT_EQ(SlidePtr, FinTxt);
    EXPECT_EQ(ScreenTouched, 0);
}

TEST_F(GameFlow, HoldsAndTheirWaysOut) {
    StartGame();
    // Level 3's end waits for its last target; with none left the stage ends.
    Stagen = 3;
    YCoord = 8192;
    ScrScr();
    EXPECT_EQ(StpScr, 0);
    EXPECT_EQ(TimOut, 100);
    // The first call set the delay to 100. These 99 bring it to its last step, and the call after
    // them ends the stage.
    for (int i = 0; i < 99; ++i) ScrScr();
    EXPECT_EQ(NextSt, 0);
    ScrScr();
    EXPECT_EQ(NextSt, 0xFF);
    EXPECT_EQ(flagStage3Completed, 1);
    EXPECT_EQ(NewStg, 0);

    // While that target lives, the scroll keeps waiting.
    NextSt = 0;
    TimOut = 0;
    // A live target on record keeps the delay from starting, so TimOut stays 0 and the map stands
    // still.
    GroDat[4] = GroundStruct{};
    GroDat[4].x = 300;
    GroDat[4].y = 280;
    GroDat[4].type = GroundType_LevelEnd;
    ScrScr();
    EXPECT_EQ(TimOut, 0);
    EXPECT_EQ(YCoord, 8192);
    // Frame 5 counts as destroyed although x is still set, so the delay starts without waiting for
    // the slot to be freed.
    GroDat[4].frame = 5;   // destroyed near the top
    ScrScr();
    EXPECT_EQ(TimOut, 100);
    GroDat[4].x = 0;
    TimOut = 0;

    // The final enemy's place and a large enemy hold the map.
    Stagen = 0;
    Complt = 0x0E;
    YCoord = 240;
    ScrScr();
    EXPECT_EQ(FinLod, 255);
    EXPECT_EQ(YCoord, 240);
    Complt = 0;
    YCoord = 3100;
    BigEne = -1;
    ScrScr();
    EXPECT_EQ(YCoord, 3100);
    BigEne = 0;
    ScrScr();
    EXPECT_EQ(YCoord, 3101);
}

TEST_F(GameFlow, PlanetWrapsAndMapEntriesStayInTheTileSet) {
    StartGame();
    // At 1 the counter returns to 0 on this lap, and that is when the bullet speed goes up by 128.
    counterOverflownPlanet = 1;
    const int16_t speed = BulSpd;
    YCoord = 8000;
    ChrCnt = 0;
    BanCnt = StageTilePtr;
    flagSurfaceOverflown = 0;
    ScrScr();
    EXPECT_EQ(YCoord, 1);
    EXPECT_EQ(flagSurfaceOverflown, 1) << "the lap is the overflight";
    // After the wrap the first row is read again from the bottom of the map: 24576 - 48 = 24528.
    EXPECT_EQ(BanCnt, StageTilePtr + 24528);
    EXPECT_EQ(EneAdr, PrEne0);
    EXPECT_EQ(counterOverflownPlanet, 0);
    EXPECT_EQ(BulSpd, speed + 128);

    // Entries of 512 tiles or more read as tile 0.
    uint8_t entry[2] = {0xFF, 0xFF};
    EXPECT_EQ(MapEntryTile(entry), 0u);
    // An entry is a big-endian word holding the tile number times 80. 511 * 80 = 40880 is stored
    // as 0x9F, 0xB0, while 0xFFFF / 80 = 819 lies outside the set.
    entry[0] = (511 * 80) >> 8;
    entry[1] = (511 * 80) & 255;
    EXPECT_EQ(MapEntryTile(entry), 511u);
    // The visible window stays on the 384-pixel line whatever the shake.
    XCoordShake = 250;
    // The column is the shaken camera less 256, kept within 0 to 96 so that 288 visible pixels fit
    // on the 384-pixel line. 250 would give -6 and 400 would give 144.
    EXPECT_EQ(WindowColumn(), 0);
    XCoordShake = 400;
    EXPECT_EQ(WindowColumn(), 96);
    XCoordShake = 300;
    EXPECT_EQ(WindowColumn(), 44);
    std::memset(StageTilePtr0, 0xFF, kMapBytes);
    // 64 lines are four rows of 16-line tiles, enough to draw from the overwritten map. ChrCnt is
    // the line inside the tile, so the pixel must match that line of tile 0.
    for (int i = 0; i < 64; ++i) ScrScr();
    EXPECT_EQ(BackgroundLine(YCoCnt)[0], TileMapPtr0[ChrCnt * 16]);
}

TEST(GameRandom, WrapsAfter256) {
    core_test::ManagerHolder manager(StateId_InGame);
    RanCnt = 0;
    const unsigned first = Random();
    for (int i = 0; i < 255; ++i) Random();
    // This is call 257: the table has been used up once, so the first value returns and the index
    // stands at 1.
    EXPECT_EQ(Random(), first);
    EXPECT_EQ(RanCnt, 1);
}

TEST(GameDemo, PlaysTheRecordingThenNothing) {
    core_test::ManagerHolder manager(StateId_Demo);
    manager->Demo();
    EXPECT_EQ(YCoord, 3744 + 256) << "the demo starts pre-scrolled at the first entrance";
    EXPECT_EQ(Complt, 0x0E) << "no entrance opens in the demo";
    EXPECT_EQ(Pl2Dat.present, 255);
    EXPECT_EQ(Pl1Dat.level, 5);
    EXPECT_EQ(BulSpd, 512);
    manager->FrameCallFuncMain();   // half-frame A reads one byte pair
    EXPECT_EQ(AutoPilotPtr, AutoPilotAdr + 2);
    EXPECT_EQ(Pl1Dat.input, AutoPilotAdr[0]);
    EXPECT_EQ(Pl2Dat.input, AutoPilotAdr[1]);
    // Half-frame A reads two bytes on every second tick. Over 3001 ticks that makes 1501 turns,
    // one more than the 1500 pairs in the 3000 bytes, and the extra turn must clear both inputs
    // without moving the pointer.
    for (int t = 0; t < 3000; ++t) manager->FrameCallFuncMain();
    EXPECT_EQ(AutoPilotPtr, AutoPilotAdr + 3000);
    EXPECT_EQ(Pl1Dat.input, 0);
    EXPECT_EQ(Pl2Dat.input, 0);
}
