// The menu and its pages in whole runs: the way from the title into a game
// with the keyboard, every page opened and left through its buttons, the
// settings kept across a restart, the keys of both pilots reassigned.
#include "tests/game/frontend/FrontEndRun.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Locale.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Menu.h"
#include "game/frontend/SubState.h"

using namespace frontend_test;
using namespace Zephyrant;

namespace {

class MenuRun : public FrontEndRun {
protected:
    QM::GameState* Menu() const { return host->manager.states.FindState(GameStateID_Menu); }
    QM::GameState* Page() const { return Menu()->sub_states.current; }
    int PageID() const { return Page() != nullptr ? Page()->id : -1; }
    QM::Layout* PageLayout() const { return Page() != nullptr ? Page()->layouts[QM::GameStateLayoutID_Main] : nullptr; }

    // A page is ready for input once its enter transition is over.
    bool RunUntilPage(int id, int max_frames = 120)
    {
        return RunUntil([&] {
            return Current() == GameStateID_Menu && PageID() == id &&
                   Page()->IsLayoutFinished(QM::GameStateLayoutID_Enter, true) && Menu()->sub_states.next == nullptr;
        }, max_frames);
    }
    // Through the intro (confirm) to the main page.
    void StartAtMainPage()
    {
        Start();
        driver->Step();
        driver->Command(QM::SpecialCommand_Confirm);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Main, 240));
    }
    // A click on the button centred at x, y of the 1280 x 720 page, a little
    // above its middle.
    void Click(float x, float y)
    {
        const float px = x * kWidth / 1280.0f, py = (y - 12.0f) * kHeight / 720.0f;
        driver->Pointer(1, 3, px, py);
        driver->Step();
        driver->Pointer(1, 0, px, py);
        driver->Run(3);
    }
    void Key(uint32 code)
    {
        driver->KeyDown(code);
        driver->Step();
        driver->KeyUp(code);
        driver->Step();
    }
    std::string Setting(const char* name) const { return QM::Settings::Access().Get(name).c_str(); }
    // Leaves the engine as the program does (settings written) and starts it again.
    void Restart()
    {
        driver.reset();
        host.reset();
        QM::Settings::Access().Defaults();
        QM::Settings::Access().Load();
        StartAtMainPage();
    }
};

}  // namespace

TEST_F(MenuRun, ReturnOnTheMainPageFliesOnePilotAndDownThenReturnTwo)
{
    const struct {
        const char* what;
        bool second;
        const char* mode;
    } cases[] = {{"return", false, "0"}, {"down, return", true, "1"}};
    for (const auto& c : cases) {
        StartAtMainPage();
        if (c.second) {
            driver->Command(QM::SpecialCommand_Down);
            driver->Step();
        }
        driver->Command(QM::SpecialCommand_Confirm);
        EXPECT_TRUE(RunUntil([&] { return Current() == GameStateID_PseudoMovie || Current() == GameStateID_InGame; },
                             120))
            << c.what;
        EXPECT_EQ(Setting("mode"), c.mode) << c.what;
        TearDown();
    }
}

// Every page of the menu, opened by its button and left by its back button;
// each click is checked for the page it leads to.
TEST_F(MenuRun, EveryPageOpensFromItsButtonAndGoesBack)
{
    StartAtMainPage();
    const struct {
        float x, y;
        int page;
    } walk[] = {
        {640, 512, GameStateID_Menu_Options},
        {640, 280, GameStateID_Menu_Gameplay},     {820, 640, GameStateID_Menu_Options},
        {640, 356, GameStateID_Menu_Graphics},     {820, 640, GameStateID_Menu_Options},
        {640, 432, GameStateID_Menu_Audio},        {820, 640, GameStateID_Menu_Options},
        {640, 508, GameStateID_Menu_Controls},
        {640, 300, GameStateID_Menu_Controls_P1},  {640, 668, GameStateID_Menu_Controls},
        {640, 384, GameStateID_Menu_Controls_P2},  {640, 668, GameStateID_Menu_Controls},
        {640, 560, GameStateID_Menu_Options},      {640, 600, GameStateID_Menu_Main},
        {1000, 432, GameStateID_Menu_Scores},
        {460, 300, GameStateID_Menu_Leaderboard},  {640, 640, GameStateID_Menu_Scores},
        {820, 516, GameStateID_Menu_Leaderboard},  {640, 640, GameStateID_Menu_Scores},
        {280, 620, GameStateID_Menu_Achievements}, {640, 640, GameStateID_Menu_Scores},
        {1000, 620, GameStateID_Menu_Main},
    };
    unsigned int step = 0;
    for (const auto& w : walk) {
        Click(w.x, w.y);
        ASSERT_TRUE(RunUntilPage(w.page)) << "step " << step << ": page " << w.page << ", at " << PageID();
        if (w.page == GameStateID_Menu_Leaderboard) {
            EXPECT_EQ(SubState_Menu_Leaderboard::leaderboard_id, w.x < 640 ? 0u : 7u) << "step " << step;
            EXPECT_NE(Var(PageLayout(), "desc1"), "") << "the default table's first row";
        }
        ++step;
    }
    // The main page's other buttons leave the menu.
    Click(280, 432);
    EXPECT_TRUE(RunUntil([&] { return Current() == GameStateID_HowTo; }, 120));
}

TEST_F(MenuRun, StoryAndQuitFromTheMainPage)
{
    StartAtMainPage();
    Click(280, 512);
    EXPECT_TRUE(RunUntil([&] { return Current() == GameStateID_Story; }, 120));
    TearDown();
    StartAtMainPage();
    Click(640, 592);
    driver->Step();
    EXPECT_FALSE(Manager().running);
}

TEST_F(MenuRun, ACodeNotInTheTableIsClearedWithoutEffect)
{
    StartAtMainPage();
    for (const char* code : {"2", "58", "1010", "6108", "6208", "-5"}) {
        SetVar(PageLayout(), "pushed", code);
        EXPECT_EQ(HandleMenu(Menu()), std::atoi(code)) << code;
        EXPECT_EQ(Var(PageLayout(), "pushed"), "0") << code;
        driver->Run(5);
        EXPECT_EQ(PageID(), GameStateID_Menu_Main) << code;
        EXPECT_EQ(Current(), GameStateID_Menu) << code;
    }
}

// The gameplay page's rows changed and kept, then the engine restarted: the
// settings hold the new values and the page shows their labels.
// A settings label as the page shows it: its variable names a locale text.
std::string Label(QM::Layout* page, const char* key)
{
    const std::string name = std::string("cb_text_") + key;
    const QM::TString& value = page->FindVariable(QM::GenerateHashFromString(name.c_str()))->value;
    return QM::LocaleManager::Access().GetByName(value).c_str();
}

TEST_F(MenuRun, SettingsChangedOnTheirPageSurviveARestart)
{
    auto open_gameplay = [&] {
        Click(640, 512);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
        Click(640, 280);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Gameplay));
    };
    StartAtMainPage();
    open_gameplay();
    for (int row = 1; row < 6; ++row)
        Click(820, 240 + 56 * row);
    EXPECT_EQ(Label(PageLayout(), "difficulty"), "Zephyron leader");
    Click(460, 640);
    const struct {
        const char* key;
        const char* value;
        const char* label;
    } expected[] = {
        {"difficulty", "2", "Zephyron leader"}, {"auto1", "0", "Off"}, {"auto2", "0", "Off"},
        {"sticky1", "0", "Off"},                {"sticky2", "0", "Off"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Setting(e.key), e.value) << e.key;

    Restart();
    for (const auto& e : expected)
        EXPECT_EQ(Setting(e.key), e.value) << "after the restart: " << e.key;
    open_gameplay();
    for (const auto& e : expected)
        EXPECT_EQ(Label(PageLayout(), e.key), e.label) << e.key;
}

TEST_F(MenuRun, TheVolumesAreKeptAndTheMenuMusicChosen)
{
    StartAtMainPage();
    Click(640, 512);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 432);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Audio));
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_music").c_str()), 1.0, 1e-4);
    Click(700, 280);
    Click(700, 280);
    Click(940, 372);
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_music").c_str()), 0.8, 1e-4);
    SetVar(PageLayout(), "pushed", "9998");
    driver->Step();
    EXPECT_NEAR(QM::Settings::Access().music_factor, 0.8f, 1e-4f);
    EXPECT_NEAR(QM::Settings::Access().sound_factor, 1.0f, 1e-4f) << "held at the top";
    SetVar(PageLayout(), "tune", "1");
    SetVar(PageLayout(), "cb_text_tune", "Flight");
    SetVar(PageLayout(), "pushed", "9999");
    driver->Step();
    EXPECT_EQ(static_cast<Zephyrant::Menu*>(Menu())->tune, 1u) << "the chosen tune plays at once";
}

// Choosing an action on either pilot's page clears its text and waits for
// a control for that trigger; any other button cancels the wait.
TEST_F(MenuRun, ChoosingAnActionWaitsForItsControlOnBothPilotsPages)
{
    StartAtMainPage();
    Click(640, 512);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 508);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls));
    const struct {
        float button_y;
        int page;
        int code;  // the action's button
        unsigned int trigger;
        const char* var;
    } cases[] = {{300, GameStateID_Menu_Controls_P1, 6104, 4, "edittxtFire"},
                 {384, GameStateID_Menu_Controls_P2, 6200, 8, "edittxtUp"}};
    for (const auto& c : cases) {
        Click(640, c.button_y);
        ASSERT_TRUE(RunUntilPage(c.page));
        const std::string before = Var(PageLayout(), c.var);
        EXPECT_NE(before, "") << "the default control shows";
        SetVar(PageLayout(), "pushed", std::to_string(c.code).c_str());
        driver->Step();
        EXPECT_EQ(Var(PageLayout(), c.var), "") << "cleared while it waits";
        ASSERT_NE(Manager().input.trigger_under_configuration, nullptr);
        EXPECT_EQ(Manager().input.trigger_under_configuration->id, c.trigger);
        driver->Command(QM::SpecialCommand_Back);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls));
        EXPECT_EQ(Manager().input.trigger_under_configuration, nullptr) << "another button cancels the wait";
    }
}

TEST_F(MenuRun, Goldens)
{
    StartAtMainPage();
    driver->Run(40);
    EXPECT_TRUE(MatchesGolden("frontend_menu_main"));
    Click(640, 512);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 356);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Graphics));
    driver->Run(40);
    EXPECT_TRUE(MatchesGolden("frontend_menu_graphics"));
    Click(820, 640);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 508);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls));
    Click(640, 300);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls_P1));
    driver->Run(40);
    EXPECT_TRUE(MatchesGolden("frontend_menu_controls_p1"));
}
