// The attract loop (menu idle, demo, how-to, menu), the story and the how-to
// pages paged by the player.
#include "tests/game/frontend/FrontEndRun.h"

#include "engine/core/Input.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/Slides.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/HowTo.h"

using namespace frontend_test;
using namespace Zephyrant;

namespace {

// Starts from the menu and looks into the how-to state. Page here is the id of the how-to page and
// hides the base class's Page, which returns the menu's page.
class Attract : public FrontEndRun {
protected:
    // Straight to the menu, skipping the title.
    void StartAtMenu()
    {
        Start();
        // One frame has to run before the confirm, so that the title is there to receive it.
        driver->Step();
        driver->Command(QM::SpecialCommand_Confirm);
        ASSERT_TRUE(RunUntilSettled(GameStateID_Menu, 120));
    }
    HowTo* HowToState() const { return static_cast<HowTo*>(host->manager.states.FindState(GameStateID_HowTo)); }
    int Page() const { return HowToState()->sub_states.ActiveID(); }
};

}  // namespace

TEST_F(Attract, IdleMenuStartsTheDemoWhichRunsToItsEndIntoTheHowToPage)
{
    StartAtMenu();
    // 10 s without input on the menu.
    driver->Run(9 * 60);
    EXPECT_EQ(Current(), GameStateID_Menu);
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Demo; }, 120));
    ASSERT_NE(MORVANE::HandleManager, nullptr);
    EXPECT_EQ(MORVANE::HandleManager->stateId, GameStateID_Demo);
    EXPECT_EQ(GamDem, 255) << "the recorded run";
    ASSERT_TRUE(RunUntilSettled(GameStateID_Demo, 120));
    EXPECT_EQ(FrameCallType, FrameCall_Game);
    const int ticks = MORVANE::HandleManager->frameCounter;
    driver->Run(30);
    EXPECT_GT(MORVANE::HandleManager->frameCounter, ticks) << "the demo plays";

    // The recorded run ends: the how-to page shows by itself, then the menu.
    FrameCallType = FrameCall_Leave;
    ASSERT_TRUE(RunUntilSettled(GameStateID_HowTo, 120));
    EXPECT_TRUE(HowToState()->automatic);
    EXPECT_EQ(Page(), GameStateID_HowTo_Page1) << "the attract loop starts at the second page";
    EXPECT_EQ(MORVANE::HandleManager, nullptr);
    int frames = 0;
    // The condition counts its own calls, one before each step, so frames / 60 is the time spent
    // on the page: between 390 and 468 frames pass.
    ASSERT_TRUE(RunUntil([&] { return ++frames, Current() == GameStateID_Menu; }, 600));
    // 7.3 s from entering (its enter transition is behind us), then the way out.
    EXPECT_GT(frames / 60.0, 6.5);
    EXPECT_LT(frames / 60.0, 7.8);
}

TEST_F(Attract, APressDuringTheDemoReturnsToTheMenu)
{
    const struct {
        const char* what;
        // 0 stands for a click, which goes through the pointer and not through a command.
        int command;
    } cases[] = {{"click", 0}, {"back", QM::SpecialCommand_Back}, {"confirm", QM::SpecialCommand_Confirm}};
    for (const auto& c : cases) {
        StartAtMenu();
        Manager().ChangeToState(GameStateID_Demo);
        ASSERT_TRUE(RunUntilSettled(GameStateID_Demo, 120)) << c.what;
        driver->Run(10);
        if (c.command == 0) {
            driver->Pointer(1, 3, 400, 300);
            // A frame must run between press and release, or the press would be gone before the
            // demo could see it.
            driver->Step();
            driver->Pointer(1, 0, 400, 300);
        } else {
            driver->Command(c.command);
        }
        ASSERT_TRUE(RunUntil([&] { return Current() != GameStateID_Demo; }, 120)) << c.what;
        EXPECT_EQ(Current(), GameStateID_Menu) << c.what << ": the menu, not the how-to pages";
        // Each case builds a new engine, so the old driver and host have to go first. The
        // framework calls TearDown once more at the end, which finds nothing left to release.
        TearDown();
    }
}

// Click, confirm and back all turn forward here: from page 0 to 1, to 2, then out to the menu.
// Back does not return to the previous page.
TEST_F(Attract, HowToFromTheMenuTakesThreeTurnsBackToTheMenu)
{
    StartAtMenu();
    Manager().ChangeToState(GameStateID_HowTo);
    ASSERT_TRUE(RunUntilSettled(GameStateID_HowTo, 120));
    EXPECT_FALSE(HowToState()->automatic);
    EXPECT_EQ(Page(), GameStateID_HowTo_Page0);
    // A click on the page, confirm, back: one page each.
    driver->Run(30);
    driver->Pointer(1, 3, 512, 384);
    driver->Step();
    driver->Pointer(1, 0, 512, 384);
    driver->Step();
    // If the variable kept its value, the same click would turn the following page too.
    EXPECT_EQ(Var(HowToState()->layouts[QM::GameStateLayoutID_Main], "clicked"), "0") << "read and reset";
    // The page goes through its exit transition first.
    EXPECT_TRUE(RunUntil([&] { return Page() == GameStateID_HowTo_Page1; }, 60)) << "a click turns the page";
    driver->Run(30);
    driver->Command(QM::SpecialCommand_Confirm);
    EXPECT_TRUE(RunUntil([&] { return Page() == GameStateID_HowTo_Page2; }, 60));
    driver->Run(30);
    // Half a second on the last page changes nothing, since automatic is false when the player
    // opened the pages.
    EXPECT_EQ(Current(), GameStateID_HowTo) << "no page turns by itself";
    driver->Command(QM::SpecialCommand_Back);
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 60));
}

TEST_F(Attract, StoryPlaysItsSlidesAndLeavesForTheMenuWhenTheyEnd)
{
    StartAtMenu();
    Manager().ChangeToState(GameStateID_Story);
    ASSERT_TRUE(RunUntilSettled(GameStateID_Story, 120));
    ASSERT_NE(MORVANE::HandleManager, nullptr);
    EXPECT_EQ(FrameCallType, FrameCall_Story);
    EXPECT_EQ(use_256_texture, 0) << "the slides are shown on the full-width screen";
    driver->Run(10);
    // Confirm skips ahead: the game core sees the touch in the next tick and
    // either keeps it (too early to skip) or turns the slide.
    const auto* slide = SlidePtr;
    driver->Command(QM::SpecialCommand_Confirm);
    driver->Step();
    // Both outcomes are right, as it depends on the slide's age whether the touch is kept or used
    // at once.
    EXPECT_TRUE(ScreenTouched == 1 || SlidePtr != slide);
    EXPECT_EQ(Current(), GameStateID_Story);
    // Stands for the end of the last slide, so the test need not sit through them all.
    FrameCallType = FrameCall_Leave;
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 120));
}

TEST_F(Attract, HowToPageGolden)
{
    StartAtMenu();
    Manager().ChangeToState(GameStateID_HowTo);
    ASSERT_TRUE(RunUntilSettled(GameStateID_HowTo, 120));
    // A further second lets the page come to rest, so that the picture compared does not depend on
    // the transition. Where MatchesGolden has no picture to compare, this still proves that the
    // page runs.
    driver->Run(60);
    EXPECT_TRUE(MatchesGolden("frontend_howto_page0"));
}

TEST_F(Attract, StorySlideGolden)
{
    StartAtMenu();
    Manager().ChangeToState(GameStateID_Story);
    ASSERT_TRUE(RunUntilSettled(GameStateID_Story, 120));
    driver->Run(60);
    EXPECT_TRUE(MatchesGolden("frontend_story"));
}

TEST_F(Attract, APressHeldIntoTheStoryCountsOnlyOnceReleased)
{
    StartAtMenu();
    // Pressed on the menu and held across the change of state; such a press must not skip the
    // first slide.
    driver->Pointer(1, 3, 400, 300);
    driver->Step();
    Manager().ChangeToState(GameStateID_Story);
    ASSERT_TRUE(RunUntilSettled(GameStateID_Story, 120));
    driver->Run(5);
    EXPECT_EQ(ScreenTouched, 0) << "held since before the story";
    driver->Pointer(1, 0, 400, 300);
    // The release has to be seen by a frame before the next press can count as new. The slide is
    // noted after that, so a later change comes from the new press.
    driver->Run(2);
    const auto* slide = SlidePtr;
    driver->Pointer(1, 3, 400, 300);
    driver->Step();
    EXPECT_TRUE(ScreenTouched == 1 || SlidePtr != slide) << "a new press skips ahead";
    driver->Pointer(1, 0, 400, 300);
    driver->Step();
}
