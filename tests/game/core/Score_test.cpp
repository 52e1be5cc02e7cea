/*
 * Exercises the score arithmetic, the game-over and continue sequence and the demo timeline. The
 * fixture tests set global state such as Pl1Dat, ExGame, LisCnt and ScreenTouched, call one
 * function as often as frames would, and read the same globals back. Because that state is shared
 * by the whole process, SetUp gives it a known start and TearDown clears what could disturb later
 * tests. The Attract tests run whole frames through a manager in the demo state instead, so they
 * cover the drawn picture and the interplay of players, bullets and enemies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "game/core/Score.h"
#include "game/core/Slides.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/ScreenPicture.h"

namespace {

// Takes exactly eight characters, so the score fields need no terminating zero.
std::string Digits(const char* d) { return std::string(d, 8); }

// Copies eight bytes whatever the string's length, so digits must hold at least eight characters.
void SetScore(PlayerStruct& p, const char* digits) { std::memcpy(p.score, digits, 8); }

// Two present players in play, no list, no demo.
class Score : public testing::Test {
protected:
    void SetUp() override {
        Pl1Dat = PlayerStruct{};
        Pl2Dat = PlayerStruct{};
        SetScore(Pl1Dat, "00000000");
        SetScore(Pl2Dat, "00000000");
        // Only player 1 is marked present here; a test that needs player 2 sets Pl2Dat.present
        // itself.
        Pl1Dat.present = 255;
        GamDem = 0;
        DemCnt = 0;
        ExGame = 0;
        LisCnt = 0;
        EndLis = 0;
        Tables = nullptr;
        ScreenTouched = 0;
        FrameCallType = FrameCall_Game;
        Zephyrant::leaderboard_handler.best_score = 0;
        Zephyrant::leaderboard_handler.current_table = nullptr;
    }
    void TearDown() override {
        Pl1Dat = PlayerStruct{};
        Pl2Dat = PlayerStruct{};
        GamDem = 0;
        DemCnt = 0;
        LisCnt = 0;
        EndLis = 0;
        Tables = nullptr;
        FrameCallType = FrameCall_None;
    }
};

}  // namespace

TEST_F(Score, AddingWrapsAtOneHundredMillionAndPackedValuesReadHundredsFirst) {
    // The low byte of a packed value holds the thousands and hundreds, the high byte the tens and
    // units, each as two decimal digits. So 0x0150 adds 5001 and 0x0100 adds 1, which carries
    // 00009999 to 00010000. 0xFFFF is free as a marker because F is no decimal digit. The first
    // case shows that AddCol is worth 10000: 99995000 + 10000 = 100005000, of which the lowest
    // eight digits stay.
    struct Case {
        const char* start;
        unsigned short packed;   // 0xFFFF: add AddCol instead
        const char* result;
    } cases[] = {
        {"99995000", 0xFFFF, "00005000"}, {"00000000", 0x0000, "00000000"}, {"00000000", 0x9999, "00009999"},
        {"00000000", 0x5000, "00000050"}, {"00000000", 0x2500, "00000025"}, {"00000000", 0x0005, "00000500"},
        {"00000000", 0x0150, "00005001"}, {"00009999", 0x0100, "00010000"}, {"99999999", 0x0100, "00000000"},
    };
    for (const Case& c : cases) {
        SetScore(Pl1Dat, c.start);
        if (c.packed == 0xFFFF)
            AddSco(&Pl1Dat, AddCol);
        else
            PreAdd(&Pl1Dat, c.packed);
        EXPECT_EQ(Digits(Pl1Dat.score), c.result) << c.start << " + " << std::hex << c.packed;
        // Both ways of adding must leave the shared buffer at zero, or digits left in it could
        // leak into the next addition.
        EXPECT_EQ(std::string(AddBuf, 4), "0000");
    }
}

TEST_F(Score, HighScoreFieldShowsTheGamesScoreOnceItBeatsTheTable) {
    // With a best of 1000, two players at 600 and 500 together reach 1100 and replace it. 600
    // alone does not, and neither does exactly 1000, since the comparison is strict.
    Zephyrant::leaderboard_handler.best_score = 1000;
    struct Case {
        const char* p1;
        const char* p2;
        bool two;
        const char* field;   // without a table the best shows as spaces
    } cases[] = {
        {"00000600", "00000500", true, "00001100"},
        {"00000600", "00000500", false, "        "},
        {"00001000", "00000000", false, "        "},
        {"99999999", "99999999", true, "99999998"},   // the sum keeps its lowest 8 digits
    };
    for (const Case& c : cases) {
        SetScore(Pl1Dat, c.p1);
        SetScore(Pl2Dat, c.p2);
        Pl2Dat.present = c.two ? 255 : 0;
        PriSco();
        EXPECT_EQ(Digits(ScoHig), c.field) << c.p1 << " " << c.p2;
    }
}

TEST_F(Score, APlayerWithoutContinueGoesOutAfterTheCountdownWithoutAPrompt) {
    Pl1Dat.state = PlayerState_GameOver;
    Pl1Dat.nameCountdown = kContinueDelay;
    Pl1Dat.noContinue = 255;
    // One call short of the delay, so the state must still be game over; the single call after the
    // loop is the one that ends it.
    for (int f = 1; f < kContinueDelay; ++f) EntNam();
    EXPECT_EQ(Pl1Dat.state, PlayerState_GameOver);
    EntNam();
    EXPECT_EQ(Pl1Dat.state, PlayerState_Out);
    EXPECT_EQ(Pl1Dat.panelImage, nullptr);
    // Still 0: without a continue to offer, the exit countdown is not started.
    EXPECT_EQ(ExGame, 0);
    EXPECT_EQ(NonEne, 255);
}

TEST_F(Score, ACountdownAlreadyAtZeroOffersTheContinueAtOnce) {
    Pl1Dat.state = PlayerState_GameOver;
    // Zero must count as already run out. A countdown that was decremented before being tested
    // would step past zero and miss the offer.
    Pl1Dat.nameCountdown = 0;
    EntNam();
    EXPECT_EQ(Pl1Dat.continueOffered, 255);
    EXPECT_EQ(Pl1Dat.fadeCount, 999);
    EXPECT_EQ(ExGame, kExitGameDelay);
}

TEST_F(Score, AfterThePromptAPressIsSwallowedUntilTheListStartsThenLeavesTheGame) {
    Pl1Dat.state = PlayerState_GameOver;
    Pl1Dat.nameCountdown = 1;
    EntNam();
    ASSERT_EQ(ExGame, kExitGameDelay);
    Pl1Dat.fadeCount = 998;   // the prompt is up
    ScreenTouched = 1;
    // The press is held from the first of these calls, while ExGame runs down to 0. It must be
    // used up without leaving the game, so that a tap meant for the prompt does not also dismiss
    // the score list.
    for (int f = 0; f < kExitGameDelay; ++f) EntNam();
    EXPECT_EQ(ExGame, 0);
    EXPECT_EQ(ScreenTouched, 0);
    EXPECT_EQ(FrameCallType, FrameCall_Game);
    EntNam();
    EXPECT_EQ(EndLis, 255);
    EXPECT_EQ(LisCnt, 1);
    EXPECT_EQ(Tables, HiTabl);
    EXPECT_EQ(AntLis, 14);
    EXPECT_EQ(Timers, 20100);
    // A new press, made now that LisCnt shows a running list, is the one that leaves.
    ScreenTouched = 1;
    EntNam();
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
    EXPECT_EQ(EndLis, 0);
    EXPECT_EQ(ScreenTouched, 0);
}

TEST_F(Score, FireAtThePromptContinuesAndTheOtherPlayerKeepsTheGameGoing) {
    Pl2Dat.present = 255;
    Pl1Dat.state = PlayerState_GameOver;
    Pl1Dat.nameCountdown = 1;
    EntNam();
    EXPECT_EQ(NonEne, 0);   // player 2 still plays
    // The latch stands for a fire press at the prompt; one call is enough to take player 1 out of
    // the game-over state.
    Pl1Dat.fireLatch = 1;
    EntNam();
    EXPECT_NE(Pl1Dat.state, PlayerState_GameOver);
    EXPECT_EQ(Digits(Pl1Dat.score), "00000000");
}

TEST_F(Score, TheDemoTimelineSwitchesListsAndAPressCountsFromItsEleventhCall) {
    GamDem = 255;
    Countr = 0;
    Pl1Dat.present = Pl2Dat.present = 255;
    // A bullet and a missile are planted so that the zero checks near the end prove the demo
    // removed them.
    BulDat[3].x = 1 << 16;
    Pl2Dat.missiles[0].x = 300;
    ScreenTouched = 1;
    for (int i = 1; i <= 10; ++i) HanDem();
    EXPECT_EQ(FrameCallType, FrameCall_Game) << "a press at count 10 is ignored";
    EXPECT_EQ(Digits(ScoHig), "  DEMO  ");
    HanDem();
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
    EXPECT_EQ(GamDem, 0);
    EXPECT_EQ(ScreenTouched, 0);

    // The press ended the demo, so it is switched on again by hand. The loops below only need
    // DemCnt to be under each step's count.
    GamDem = 255;
    FrameCallType = FrameCall_Game;
    struct Step {
        int32_t count;
        const uint8_t* table;
        int32_t rows;
        int32_t timer;
        const char* text;
    } steps[] = {
        {2000, HiTabl, 14, 380, " SCORES "}, {2600, PoiTab, 6, 380, " POINTS "},  {3150, SecTab, 5, 380, " POINTS "},
        {3650, CreTab, 10, 370, " CREDITS"}, {4200, CodTab, 12, 380, " CREDITS"}, {4760, BetTab, 16, 380, " CREDITS"},
    };
    // Any value other than Apenes would do; it makes the check below prove that the timeline set
    // the pointer.
    EneAdr = PrEne0;
    for (const Step& s : steps) {
        while (DemCnt < s.count) HanDem();
        EXPECT_EQ(EneAdr, Apenes) << "the scores start the enemies' parade; nothing moves it on here";
        EXPECT_EQ(Tables, s.table) << s.count;
        EXPECT_EQ(AntLis, s.rows) << s.count;
        EXPECT_EQ(Timers, s.timer) << s.count;
        EXPECT_EQ(LisCnt, 1) << s.count;
        EXPECT_EQ(Digits(ScoHig), s.text) << s.count;
        // Lister is not called by this test, so the list is ended by hand. A 1 at the next step
        // can then only come from a list started since.
        LisCnt = 0;
    }
    EXPECT_EQ(Pl1Dat.state, PlayerState_Out);
    EXPECT_EQ(Pl2Dat.y, 256);
    EXPECT_EQ(BulDat[3].x, 0);
    EXPECT_EQ(Pl2Dat.missiles[0].x, 0);
    Countr = 24;   // the phase text blinks off
    HanDem();
    EXPECT_EQ(Digits(ScoHig), "        ");
    while (DemCnt < kDemoEnd) HanDem();
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
    EXPECT_EQ(GamDem, 0);
    Countr = 0;
}

// The attract sequence as the demo state plays it, at a few of its phases.
TEST(Attract, PanelAndListsMatchGolden) {
    core_test::ManagerHolder manager(StateId_Demo);
    manager->Demo();
    const struct {
        int tick;
        const char* name;
    } shots[] = {{600, "attract_demo_play"}, {2900, "attract_points"}, {4000, "attract_credits"}};
    // The tick count carries over from shot to shot, so all pictures come from one run and the
    // ticks must be listed in rising order.
    int t = 0;
    for (const auto& shot : shots) {
        while (t < shot.tick && FrameCallType != FrameCall_Leave) {
            // Cleared before each frame, because a press would end the demo.
            ScreenTouched = 0;
            manager->FrameCallFuncMain();
            ++t;
        }
        ASSERT_EQ(t, shot.tick) << "the demo ended early";
        EXPECT_TRUE(zeph_test::MatchesGolden(core_test::ScreenPicture(ScreenPtr0, PxShWdGL), shot.name));
    }
}

// Once the players have left the demo they stay out to its end: bullets and
// enemies crossing the place their ships were last seen hit nothing.
TEST(Attract, PlayersThatLeftTheDemoStayOutToItsEnd) {
    core_test::ManagerHolder manager(StateId_Demo);
    manager->Demo();
    int ticksOut = 0;
    for (int t = 0; t < 20000 && FrameCallType != FrameCall_Leave; ++t) {
        ScreenTouched = 0;
        manager->FrameCallFuncMain();
        // Checks start only after the counter has passed kDemoScores; before that the players may
        // still be playing.
        if (DemCnt <= kDemoScores) continue;
        ++ticksOut;
        for (const PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
            ASSERT_EQ(p->state, PlayerState_Out) << "player " << (p == &Pl1Dat ? 1 : 2) << " at attract counter " << DemCnt;
            // A hit would show as a running explosion even if the state had not changed yet.
            ASSERT_EQ(p->explosion, 0) << "at attract counter " << DemCnt;
        }
    }
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
    // Guards against an empty pass: the checks must have run for nearly the whole span from
    // kDemoScores to kDemoEnd, with ten ticks of slack.
    EXPECT_GT(ticksOut, kDemoEnd - kDemoScores - 10);
}
