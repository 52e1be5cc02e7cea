/*
 * Drives the Manager through its calls and checks the globals they change: player records,
 * options, tick counters and frame types. The input tests start a one-player game and force player
 * 1 into play, then send button and pointer reports, with ticks in between where one has to take
 * them. The life tests hold the Manager in an inner scope, so that the checks after the closing
 * brace see what its destruction leaves. Because the records are globals that outlive a Manager, a
 * test that sets a blocking flag puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "game/core/PolygonGameView.h"
#include "game/core/Slides.h"
#include "game/core/Sound.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

class ManagerInput : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};
    // Game leads into the ship's entry, so the play state is forced after it; the button and
    // pointer tests then need no entry ticks.
    void SetUp() override {
        manager->Game(false, false);
        Pl1Dat.state = PlayerState_Play;
    }
    // Masks out one bit, so direction bits in the same word do not affect the answer.
    bool Firing() const { return Pl1Dat.input & PlayerInput_Fire; }
};

}  // namespace

// The second argument of Fire is 0 for a released button, 1 for a new press and 2 for a button
// still held. SetAutofire then picks how those reports become the fire bit: 1 inverts them and 2
// passes the hold through.
TEST_F(ManagerInput, FireModes) {
    // Manual: a held button fires in its first tick only; until a tick has
    // run the press keeps its fire bit.
    manager->Fire(0, 1);
    EXPECT_TRUE(Firing());
    manager->Fire(0, 2);
    EXPECT_TRUE(Firing()) << "no tick has taken the press yet";
    // This tick takes the press, so the next held report clears the bit instead of keeping it.
    manager->FrameCallFuncMain();
    manager->Fire(0, 2);
    EXPECT_FALSE(Firing());
    manager->FrameCallFuncMain();
    manager->Fire(0, 2);
    EXPECT_FALSE(Firing());
    manager->Fire(0, 0);
    manager->Fire(0, 1);
    EXPECT_TRUE(Firing()) << "a new press fires again";
    // Inverted: fires while the button is up.
    manager->SetAutofire(0, 1);
    EXPECT_EQ(manager->GetAutofire(0), 1u);
    manager->Fire(0, 0);
    EXPECT_TRUE(Firing());
    manager->Fire(0, 2);
    EXPECT_FALSE(Firing());
    // Hold.
    manager->SetAutofire(0, 2);
    manager->Fire(0, 2);
    EXPECT_TRUE(Firing());
    manager->Fire(0, 0);
    EXPECT_FALSE(Firing());
}

TEST_F(ManagerInput, FireOutOfPlayReachesTheGameOverCode) {
    Pl1Dat.state = PlayerState_GameOver;
    ScreenTouched = 0;
    manager->Fire(0, 1);
    EXPECT_TRUE(Firing());
    EXPECT_EQ(ScreenTouched, 1);
    manager->Fire(0, 2);
    EXPECT_FALSE(Firing());
    // A non-zero EndLis blocks the press even in the play state. It is a global, so it goes back
    // to 0 before the test ends.
    EndLis = 255;
    Pl1Dat.state = PlayerState_Play;
    manager->Fire(0, 1);
    EXPECT_FALSE(Firing()) << "an ending list swallows the press";
    EndLis = 0;
}

// One report moves the ship by at most 8 pixels. With sticky on, 20 at factor 1 gives 8 now and 12
// in the carry; with sticky off the 12 are dropped.
TEST_F(ManagerInput, MoveCutsAtEightAndCarriesOnlyWhenSticky) {
    manager->SetTouchFactor(0, 0.0f);   // factor 1
    manager->SetSticky(0, true);
    manager->Move(0, 20.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(Pl1Dat.moveX, 8.0f);
    EXPECT_FLOAT_EQ(Pl1Dat.carryX, 12.0f);
    manager->SetSticky(0, false);
    Pl1Dat.carryX = 0;
    manager->Move(0, 0.0f, 20.0f, true);
    EXPECT_FLOAT_EQ(Pl1Dat.moveX, 0.0f);
    EXPECT_FLOAT_EQ(Pl1Dat.moveY, 8.0f);
    EXPECT_FLOAT_EQ(Pl1Dat.carryY, 0.0f);
    EXPECT_EQ(android_pad_in_use, 1);
    // With the last argument false the 3 pixels are not taken, and moveX reads 0.
    manager->Move(0, 3.0f, 3.0f, false);
    EXPECT_FLOAT_EQ(Pl1Dat.moveX, 0.0f);
    manager->SetTouchFactor(1, 0.5f);
    EXPECT_FLOAT_EQ(Pl2Dat.touchFactor, 2.0f);
}

TEST_F(ManagerInput, ZoomPositionDifficultyAndPause) {
    // Counters 10 and 20 are the resting points from which SetZoom may start: 10 goes to 11 for
    // zoom 2, and 20 goes to 1 for zoom 1. At 5 a change is under way, so the call leaves the
    // counter alone.
    manager->zoomCounter[0] = 5;
    manager->SetZoom(0, 2);
    EXPECT_EQ(manager->zoomCounter[0], 5) << "a transition is not interrupted";
    manager->zoomCounter[0] = 10;
    manager->SetZoom(0, 2);
    EXPECT_EQ(manager->zoomCounter[0], 11);
    manager->zoomCounter[0] = 20;
    manager->SetZoom(0, 1);
    EXPECT_EQ(manager->zoomCounter[0], 1);

    QM::Vector2D<float> pos{};
    Pl1Dat.x = 240;
    Pl1Dat.y = 241;
    manager->GetPlayerPos(0, pos);
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    EXPECT_FLOAT_EQ(pos.y, 0.0f);
    Pl2Dat.state = PlayerState_GameOver;
    manager->GetPlayerPos(1, pos);
    EXPECT_FLOAT_EQ(pos.y, 39.0625f);

    struct Case {
        int d;
        uint16_t lives, speed, fire;
    };
    const Case cases[] = {{0, 5, 256, 2}, {1, 3, 384, 1}, {2, 3, 384, 1}, {3, 3, 384, 0}};
    for (const Case& c : cases) {
        manager->SetDifficulty(c.d);
        EXPECT_EQ(Option[0], c.lives);
        EXPECT_EQ(Option[3], c.speed);
        EXPECT_EQ(Option[4], c.fire);
    }
    // Difficulty 4 is stored but leaves the option words alone, so the 0 expected here is the one
    // the loop's last case, difficulty 3, wrote.
    manager->SetDifficulty(4);
    EXPECT_EQ(optionDifficulty, 4);
    EXPECT_EQ(Option[4], 0) << "no word changes";

    // Both counters are noted before the pause, since a paused tick must return 0 and advance
    // neither of them.
    const int counter = manager->frameCounter;
    const int countr = Countr;
    manager->Pause(true);
    EXPECT_EQ(manager->FrameCallFuncMain(), 0);
    EXPECT_EQ(manager->frameCounter, counter);
    EXPECT_EQ(Countr, countr);
    manager->Pause(false);
    EXPECT_EQ(manager->FrameCallFuncMain(), 1);
    EXPECT_EQ(manager->frameCounter, counter + 1);
}

TEST_F(ManagerInput, KillPlayersEndsTheGameWithoutContinue) {
    Pl1Dat.y = 400;
    Pl1Dat.entryCounter = 0;   // in play as a finished entry leaves the ship
    manager->KillPlayers();
    EXPECT_EQ(Pl1Dat.state, PlayerState_Exploding);
    EXPECT_EQ(Pl1Dat.y, 388);
    EXPECT_EQ(Pl1Dat.lives, 0);
    EXPECT_EQ(Pl1Dat.noContinue, 255);
    EXPECT_EQ(Pl2Dat.state, PlayerState_Out) << "an absent player is left alone";
    // The explosion ends in the game over, and the player goes out without
    // being offered a continue.
    bool gameOver = false, prompt = false;
    // The limit of 3000 ticks ends the loop if the player never goes out. Both flags are gathered
    // after each tick because either state can pass before the loop ends.
    for (int i = 0; i < 3000 && Pl1Dat.state != PlayerState_Out; ++i) {
        manager->FrameCallFuncMain();
        gameOver = gameOver || Pl1Dat.state == PlayerState_GameOver;
        prompt = prompt || Pl1Dat.fadeCount == 999;   // the continue prompt's panel
    }
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Out);
    EXPECT_FALSE(prompt);
}

TEST(ManagerLife, CountersStoryAndTeardown) {
    {
        core_test::ManagerHolder manager(StateId_InGame);
        EXPECT_EQ(FrameCallType, 1);
        EXPECT_EQ(manager->lastGfxfilter, -1);
        manager->Game(false, false);
        // More ticks than the counter can show: 1300 calls leave frameCounter at 1200, where it
        // stops.
        for (int i = 0; i < 1300; ++i) manager->FrameCallFuncMain();
        EXPECT_EQ(manager->frameCounter, 1200);
        EXPECT_NE(manager->lastFrame, nullptr);
        manager->Demo();
        EXPECT_EQ(manager->frameCounter, 251);
        EXPECT_EQ(GamDem, 255);
        manager->Story();
        EXPECT_EQ(FrameCallType, 3);
        EXPECT_EQ(Countr, -1);
        EXPECT_EQ(SlidePtr, StoTxt);
        EXPECT_EQ(manager->FrameCallFuncMain(), 1);
        EXPECT_EQ(FramePrintType, 3);
    }
    EXPECT_EQ(FrameCallType, 0);
    EXPECT_EQ(Jukebox, nullptr);
    EXPECT_EQ(Musicbox, nullptr);
    EXPECT_EQ(ScreenPtr0, nullptr);
}

// The routines below the Manager read it through its view: the living
// Manager's settings, and nothing once it is gone.
TEST(ManagerLife, TheRoutinesBelowReadTheManagerOnlyWhileItLives) {
    float rect[4] = {};
    {
        core_test::ManagerHolder manager(StateId_InGame);
        manager->shadows = true;
        manager->screenRect[0][2] = 640;
        EXPECT_TRUE(MORVANE::polygon_view::Shadows());
        // An assertion, because the next line reads the rectangle that this call fills.
        ASSERT_TRUE(MORVANE::polygon_view::ScreenRect(rect));
        EXPECT_EQ(rect[2], 640);
    }
    EXPECT_EQ(MORVANE::CurrentManagerView, nullptr);
    EXPECT_FALSE(MORVANE::polygon_view::Shadows());
    EXPECT_FALSE(MORVANE::polygon_view::ScreenRect(rect));
}
