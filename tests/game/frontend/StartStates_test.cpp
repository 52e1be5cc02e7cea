// The start of every run: intro, the start-up stop, the menu; the pre-game
// sequence; the registration of the game's states and settings.
#include "tests/game/frontend/FrontEndRun.h"

#include "engine/core/Input.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Menu.h"

using namespace frontend_test;
using namespace Zephyrant;

TEST_F(FrontEndRun, IntroPassesThroughTheStopToTheMenuWhenItFinishes)
{
    Start();
    driver->Step();
    ASSERT_EQ(Current(), GameStateID_Intro);
    EXPECT_EQ(Manager().max_frame_step, 1.0f);
    QM::GameState* intro = State();
    ASSERT_NE(intro->layouts[QM::GameStateLayoutID_Main], nullptr) << "layout_intro.xml loads";
    EXPECT_EQ(Var(intro->layouts[QM::GameStateLayoutID_Enter], "vol"), "0");
    EXPECT_EQ(Var(intro->layouts[QM::GameStateLayoutID_Exit], "vol"), "0");

    // Six seconds of title, then the exit transition, one frame of the stop, the menu.
    driver->Run(5 * 60);
    EXPECT_EQ(Current(), GameStateID_Intro) << "still showing the title at 5 s";
    bool saw_stop = false;
    ASSERT_TRUE(RunUntil([&] {
        saw_stop = saw_stop || Current() == GameStateID_PolyDetector;
        return Current() == GameStateID_Menu;
    }, 120));
    EXPECT_TRUE(saw_stop);
    EXPECT_EQ(Manager().states.previous->id, GameStateID_PolyDetector);
}

TEST_F(FrontEndRun, IntroEndsEarlyOnBackConfirmOrClick)
{
    const struct {
        const char* what;
        int command;
        bool click;
    } cases[] = {{"back", QM::SpecialCommand_Back, false}, {"confirm", QM::SpecialCommand_Confirm, false},
                 {"click", 0, true}};
    for (const auto& c : cases) {
        Start();
        driver->Run(30);
        ASSERT_EQ(Current(), GameStateID_Intro) << c.what;
        if (c.click)
            driver->Pointer(1, 3, 500, 400);
        else
            driver->Command(c.command);
        driver->Step();
        if (c.click)
            driver->Pointer(1, 0, 500, 400);
        EXPECT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 60)) << c.what;
        TearDown();
    }
}

TEST(SettingIndex, OutOfRangeOrDamagedValuesTakeTheDefault)
{
    QM::Settings& settings = QM::Settings::Access();
    settings.RegisterValue("zoom1", "0");
    const struct {
        const char* value;
        unsigned int expected;
    } cases[] = {{"0", 0}, {"2", 2}, {"3", 1}, {"-1", 1}, {"", 1}, {"x", 1}, {"99999999999999", 1}, {"2junk", 2}};
    for (const auto& c : cases) {
        settings.Set("zoom1", c.value);
        EXPECT_EQ(SettingIndex("zoom1", 3, 1), c.expected) << '"' << c.value << '"';
    }
    settings.Defaults();
}

TEST_F(FrontEndRun, IntroGolden)
{
    Start();
    driver->Run(150);
    ASSERT_EQ(Current(), GameStateID_Intro);
    EXPECT_TRUE(MatchesGolden("frontend_intro"));
}
