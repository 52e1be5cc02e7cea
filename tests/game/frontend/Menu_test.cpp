// The menu and its pages in whole runs: the way from the title into a game
// with the keyboard, every page opened and left through its buttons, the
// settings kept across a restart, the keys of both pilots reassigned.
#include "tests/game/frontend/FrontEndRun.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Locale.h"
#include "engine/layout/LayoutAnimation.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/OpenGLES.h"
#include "game/core/Manager.h"
#include "game/frontend/AmigaGameState.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Menu.h"
#include "game/frontend/SubState.h"
#include "tests/support/VirtualPad.h"

using namespace frontend_test;
using namespace Zephyrant;

namespace {

using zeph_test::VirtualPad;

bool IsKeyboard(const QM::InputTriggerMappingInfo& m)
{
    return m.device[0] == QM::keyboard_identity[0] && m.device[1] == QM::keyboard_identity[1] &&
           m.device[2] == QM::keyboard_identity[2];
}

class MenuRun : public FrontEndRun {
protected:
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
    // A click at x, y of the 1280 x 720 page, where the frame shows that
    // point: the page fills the width of the window's viewport.
    void Click(float x, float y)
    {
        const float px = float(QM::viewport[0]) + x * float(QM::viewport[2]) / 1280.0f;
        const float py = float(QM::viewport[1]) + y * float(QM::viewport[3]) / 720.0f;
        driver->Pointer(1, 3, px, py);
        driver->Step();
        driver->Pointer(1, 0, px, py);
        driver->Run(3);
    }
    void OpenFromOptions(float button_y, int page)
    {
        Click(640, 512);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
        Click(640, button_y);
        ASSERT_TRUE(RunUntilPage(page));
    }
    void Key(uint32 code)
    {
        driver->KeyDown(code);
        driver->Step();
        driver->KeyUp(code);
        driver->Step();
    }
    // A joystick button held for a few frames, as a player presses it.
    void Press(VirtualPad& pad, int button)
    {
        pad.Button(button, true);
        driver->Run(4);
        pad.Button(button, false);
        driver->Run(3);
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
        {640, 356, GameStateID_Menu_Graphics},     {820, 688, GameStateID_Menu_Options},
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
        Click(820, 248 + 56 * row);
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

    // Kept: the next start has the volumes and shows them on the page.
    Restart();
    EXPECT_NEAR(QM::Settings::Access().music_factor, 0.8f, 1e-4f);
    EXPECT_NEAR(QM::Settings::Access().sound_factor, 1.0f, 1e-4f);
    OpenFromOptions(432, GameStateID_Menu_Audio);
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_music").c_str()), 0.8, 1e-4);
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_sound").c_str()), 1.0, 1e-4);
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
    Click(820, 688);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 432);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Audio));
    driver->Run(40);
    // The effects at three tenths: its bar a third full, the music's whole.
    for (int i = 0; i < 7; ++i)
        Click(700, 372);
    driver->Run(10);
    EXPECT_TRUE(MatchesGolden("frontend_menu_audio"));
    Click(820, 640);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 508);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls));
    Click(640, 300);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls_P1));
    driver->Run(40);
    EXPECT_TRUE(MatchesGolden("frontend_menu_controls_p1"));
}

// A control given on either pilot's page becomes the action's mapping, also
// when it is one of the menu's confirm controls (Space, a joystick button),
// which clicks the chosen row again while it is held; the mappings are kept
// in "settings.dat" and work after a restart.
TEST_F(MenuRun, KeysAndJoystickButtonsAssignedOnBothPilotsPagesAreKeptAndWorkAfterARestart)
{
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    StartAtMainPage();
    host->UseJoysticks();
    OpenFromOptions(508, GameStateID_Menu_Controls);
    const struct {
        float page_y;
        int page;
        float row_y;
        unsigned int trigger;
        const char* var;
        uint32 key;  // 0: the joystick button
        int button;
    } cases[] = {
        {300, GameStateID_Menu_Controls_P1, 432, 4, "edittxtFire", 0x40, 0},
        {300, GameStateID_Menu_Controls_P1, 478, 5, "edittxtNova", 0, 0},
        {384, GameStateID_Menu_Controls_P2, 248, 8, "edittxtUp", 0x11, 0},
        {384, GameStateID_Menu_Controls_P2, 432, 12, "edittxtFire", 0, 1},
    };
    auto control_of = [&](unsigned int trigger) { return Manager().input.GetInputTriggerByID(trigger)->mapping; };
    for (const auto& c : cases) {
        if (PageID() != c.page) {
            if (PageID() != GameStateID_Menu_Controls) {
                Click(640, 668);
                ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls));
            }
            Click(640, c.page_y);
            ASSERT_TRUE(RunUntilPage(c.page));
        }
        Click(820, c.row_y);
        ASSERT_NE(Manager().input.trigger_under_configuration, nullptr) << c.var;
        EXPECT_EQ(Var(PageLayout(), c.var), "") << c.var;
        if (c.key != 0)
            Key(c.key);
        else
            Press(pad, c.button);
        driver->Run(3);
        EXPECT_EQ(Manager().input.trigger_under_configuration, nullptr) << c.var << ": not asked again";
        const QM::InputTriggerMappingInfo m = control_of(c.trigger);
        EXPECT_EQ(IsKeyboard(m), c.key != 0) << c.var;
        if (c.key != 0) {
            EXPECT_EQ(m.code, c.key) << c.var;
            EXPECT_EQ(Var(PageLayout(), c.var), std::string(m.text)) << c.var;
        } else {
            EXPECT_EQ(Var(PageLayout(), c.var).rfind("Joy 1 ", 0), 0u) << Var(PageLayout(), c.var);
        }
    }
    QM::InputTriggerMappingInfo given[4];
    for (int i = 0; i < 4; ++i)
        given[i] = control_of(cases[i].trigger);

    Restart();
    host->UseJoysticks();
    for (int i = 0; i < 4; ++i) {
        const QM::InputTriggerMappingInfo m = control_of(cases[i].trigger);
        EXPECT_TRUE(m.Equals(given[i])) << cases[i].var << ": read back as " << m.GetAsString().c_str();
        EXPECT_STREQ(m.text, given[i].text) << cases[i].var;
    }
    EXPECT_EQ(Setting("p1fire").rfind("64-", 0), 0u) << Setting("p1fire");
    OpenFromOptions(508, GameStateID_Menu_Controls);
    Click(640, 300);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Controls_P1));
    EXPECT_EQ(Var(PageLayout(), "edittxtFire"), std::string(given[0].text));
    EXPECT_EQ(Var(PageLayout(), "edittxtNova"), std::string(given[1].text));
    // In a game each control now works its action, and only that one.
    Manager().ChangeToState(GameStateID_InGame);
    ASSERT_TRUE(RunUntilSettled(GameStateID_InGame, 240));
    for (const auto& c : cases) {
        if (c.key != 0)
            driver->KeyDown(c.key);
        else
            pad.Button(c.button, true);
        driver->Step();
        for (const auto& other : cases)
            EXPECT_EQ(Manager().input.IsTriggered(other.trigger), &other == &c) << c.var << " pressed, " << other.var;
        if (c.key != 0)
            driver->KeyUp(c.key);
        else
            pad.Button(c.button, false);
        driver->Run(2);
    }
}

// Every settings row takes a click in its middle, on its name as on its
// button, and up to its edges above and below; the keys reach each in turn.
TEST_F(MenuRun, EveryRowOfTheGameplayAndGraphicsPagesTakesAClickAnywhereOnIt)
{
    struct Row {
        const char* key;
        float y;
        int count;
    };
    const Row gameplay[] = {{"mode", 248, 2},    {"difficulty", 304, 4}, {"auto1", 360, 3},
                            {"auto2", 416, 3},   {"sticky1", 472, 2},    {"sticky2", 528, 2}};
    const Row graphics[] = {{"fullscreen", 248, 2}, {"highquality", 292, 3}, {"gfxfilter", 336, 4},
                            {"zoom1", 380, 3},      {"zoom2", 424, 3},       {"shadows", 468, 2},
                            {"scanline", 512, 2},   {"vsync", 556, 2},       {"hertz", 600, 2},
                            {"showfps", 644, 2}};
    const struct {
        float button_y;
        int page;
        const Row* rows;
        size_t count;
        float back_y;
    } pages[] = {{280, GameStateID_Menu_Gameplay, gameplay, std::size(gameplay), 640},
                 {356, GameStateID_Menu_Graphics, graphics, std::size(graphics), 688}};
    // Where on the row: the button's middle, the name, just inside the top and the bottom.
    const float spots[][2] = {{820, 0}, {380, 0}, {820, -20}, {820, 20}, {600, -20}};
    StartAtMainPage();
    for (const auto& p : pages) {
        OpenFromOptions(p.button_y, p.page);
        // The keys reach every row too: confirm changes it, down goes to the next.
        for (size_t r = 0; r < p.count; ++r) {
            const int before = std::atoi(Var(PageLayout(), p.rows[r].key).c_str());
            driver->Command(QM::SpecialCommand_Confirm);
            driver->Run(2);
            EXPECT_EQ(std::atoi(Var(PageLayout(), p.rows[r].key).c_str()), (before + 1) % p.rows[r].count)
                << p.rows[r].key << " by confirm";
            driver->Command(QM::SpecialCommand_Down);
            driver->Run(2);
        }
        for (size_t r = 0; r < p.count; ++r) {
            const Row& row = p.rows[r];
            for (const auto& spot : spots) {
                const int before = std::atoi(Var(PageLayout(), row.key).c_str());
                Click(spot[0], row.y + spot[1]);
                const std::string value = Var(PageLayout(), row.key);
                EXPECT_EQ(std::atoi(value.c_str()), (before + 1) % row.count)
                    << row.key << " clicked at " << spot[0] << ", " << row.y + spot[1];
                const std::string label = Var(PageLayout(), (std::string("cb_t_") + row.key + "_" + value).c_str());
                EXPECT_NE(label, "") << row.key << " " << value;
                EXPECT_EQ(Var(PageLayout(), (std::string("cb_text_") + row.key).c_str()), label) << row.key;
            }
        }
        Click(820, p.back_y);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
        Click(640, 600);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Main));
    }
}

// The filter, the second screen's placement and what plays, changed on their
// pages and kept, then the engine restarted: stored, shown and in force.
TEST_F(MenuRun, FilterSecondScreenAndAudioRowsKeepTheirSettingsAcrossARestart)
{
    StartAtMainPage();
    OpenFromOptions(356, GameStateID_Menu_Graphics);
    Click(820, 336);
    Click(820, 424);
    Click(460, 688);
    EXPECT_EQ(Setting("gfxfilter"), "1");
    EXPECT_EQ(Setting("zoom2"), "1");
    Click(820, 688);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 432);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Audio));
    EXPECT_EQ(Label(PageLayout(), "audio"), "Music and effects") << "the default";
    Click(820, 556);
    Click(820, 556);
    EXPECT_EQ(Label(PageLayout(), "audio"), "Effects only");
    EXPECT_EQ(Setting("audio"), "1") << "kept at once";
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_music").c_str()), 0.0, 1e-4);
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_sound").c_str()), 1.0, 1e-4);
    Click(460, 640);
    EXPECT_NEAR(QM::Settings::Access().music_factor, 0.0f, 1e-4f);
    Click(820, 640);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));

    Restart();
    EXPECT_EQ(Setting("gfxfilter"), "1");
    EXPECT_EQ(Setting("zoom2"), "1");
    EXPECT_EQ(Setting("audio"), "1");
    EXPECT_NEAR(QM::Settings::Access().music_factor, 0.0f, 1e-4f);
    EXPECT_NEAR(QM::Settings::Access().sound_factor, 1.0f, 1e-4f);
    OpenFromOptions(356, GameStateID_Menu_Graphics);
    EXPECT_EQ(Label(PageLayout(), "gfxfilter"), "Soft");
    EXPECT_EQ(Label(PageLayout(), "zoom2"), "Quarter");
    Click(820, 688);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    Click(640, 432);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Audio));
    EXPECT_EQ(Label(PageLayout(), "audio"), "Effects only");
    EXPECT_NEAR(std::atof(Var(PageLayout(), "slival_music").c_str()), 0.0, 1e-4);

    // In a game: the filter is the Manager's, the second screen sits at a
    // quarter of the free width while the first stays in the middle.
    Manager().ChangeToState(GameStateID_InGame);
    ASSERT_TRUE(RunUntilSettled(GameStateID_InGame, 240));
    ASSERT_NE(MORVANE::HandleManager, nullptr);
    EXPECT_EQ(MORVANE::HandleManager->gfxfilter, 1);
    auto* game = static_cast<AmigaGameState*>(State());
    EXPECT_LT(game->CalcSidePanelPos(1), game->CalcSidePanelPos(0));
}

// Every action code the dispatcher knows is pushed by a button of some page,
// and every page of the menu and the game is opened by one of those codes or
// by its owner.
TEST_F(MenuRun, EveryCodeAndEveryPageIsReachedFromAButton)
{
    Start();
    driver->Step();
    const char* files[] = {
        "layout_menu_main.xml",     "layout_menu_gameplay.xml",    "layout_menu_scores.xml",
        "layout_achievements.xml",  "layout_leaderboard.xml",      "layout_menu_options.xml",
        "layout_menu_options_ingame.xml", "layout_menu_graphics.xml", "layout_menu_audio.xml",
        "layout_menu_audio_ingame.xml", "layout_menu_controls.xml", "layout_menu_controls_p1.xml",
        "layout_menu_controls_p2.xml", "layout_menu_buttonconfig.xml", "layout_menu_buttonconfig2.xml",
        "layout_enter_name.xml",    "layout_login.xml",            "layout_sublevel.xml",
    };
    std::map<int, std::string> pushed_by;
    for (const char* file : files) {
        QM::Layout layout(nullptr, nullptr, nullptr);
        QM::LayoutFromXML loader;
        ASSERT_TRUE(loader.Load(layout, QM::PathBuilder::Access().BuildCPath(file, QM::PATH_RESOURCES), true)) << file;
        for (unsigned int a = 0; a < layout.animations.Count(); ++a) {
            const QM::Layout_Animation* animation = layout.Animation(a);
            for (unsigned int i = 0; i < animation->ItemCount(); ++i) {
                const QM::Layout_EventsContainer& events = animation->Item(i)->events;
                for (unsigned int e = 0; e < events.Count(); ++e) {
                    if (events[e].event_id == QM::LayoutEventID_OnClick &&
                        events[e].variable_hash == QM::GenerateHashFromString("pushed"))
                        pushed_by.emplace(std::atoi(events[e].value.c_str()), file);
                }
            }
        }
    }
    // The dispatcher's codes, with the page each opens (-1: none). 1009 has
    // no button: the platform's score service it shows does nothing in
    // either program.
    const struct {
        int first, last, page;
    } table[] = {
        {1, 1, -1},     {3, 3, -1},       {4, 4, -1},       {5, 5, 13},       {6, 6, -1},     {7, 7, 10},
        {50, 50, 14},   {51, 51, 15},     {52, 52, 16},     {53, 53, 8},      {54, 54, -1},   {55, 55, 9},
        {56, 56, 19},   {57, 57, -1},     {505, 505, 13},   {511, 511, 13},   {522, 522, 13}, {520, 520, 17},
        {521, 521, 18}, {1000, 1007, 12}, {1008, 1008, 11}, {5201, 5201, 16}, {6100, 6107, -1},
        {6200, 6207, -1}, {9876, 9876, 25}, {9998, 9998, -1}, {9999, 9999, -1}, {10102, 10102, -1},
        {10103, 10103, 10},
    };
    // Pages their owners open: the main menu (the menu itself), the name
    // entry and the sub-level banner (the game).
    std::set<int> reached = {GameStateID_Menu_Main, GameStateID_EnterName, GameStateID_SubLevel};
    for (const auto& t : table) {
        for (int code = t.first; code <= t.last; ++code) {
            EXPECT_EQ(pushed_by.count(code), 1u) << "no button pushes " << code;
            if (pushed_by.count(code) != 0 && t.page >= 0)
                reached.insert(t.page);
        }
    }
    for (const auto& p : pushed_by) {
        bool known = false;
        for (const auto& t : table)
            known = known || (t.first <= p.first && p.first <= t.last);
        EXPECT_TRUE(known) << p.second << " pushes " << p.first << ", which the dispatcher does not know";
    }
    // No code of the dispatcher opens the second button placement (20).
    const int pages[] = {GameStateID_Menu_Main,        GameStateID_Menu_Gameplay,   GameStateID_Menu_Scores,
                         GameStateID_Menu_Achievements, GameStateID_Menu_Leaderboard, GameStateID_Menu_Options,
                         GameStateID_Menu_Graphics,    GameStateID_Menu_Audio,      GameStateID_Menu_Controls,
                         GameStateID_Menu_Controls_P1, GameStateID_Menu_Controls_P2, GameStateID_Menu_ButtonConfig,
                         GameStateID_EnterName,        GameStateID_Login,           GameStateID_SubLevel};
    for (int page : pages)
        EXPECT_EQ(reached.count(page), 1u) << "no button reaches page " << page;
}

// A pad's stick is read in every frame it is held, while the page takes a
// command once: a short flick moves the main page's frame one item, as a key
// press does, and so does a 0.6 s hold; held on, the direction comes again
// at a held key's pace (from 0.66 s on, 25 times a second), and the frame
// goes round the column (play1, play2, options, quit) once for each.
TEST_F(MenuRun, APadFlickMovesTheFrameOneItemAndAHeldStickRepeats)
{
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    StartAtMainPage();
    host->UseJoysticks();
    auto focused = [&]() -> const void* {
        QM::Layout* layout = PageLayout();
        QM::Layout_Animation* main = layout != nullptr ? layout->current_animation : nullptr;
        return main != nullptr && main->focused_item != nullptr ? main->focused_item->layout_item : nullptr;
    };
    // The frame's moves over some frames: a focus change is one move.
    auto count_moves = [&](int frames) {
        int moves = 0;
        for (int i = 0; i < frames; ++i) {
            const void* before = focused();
            driver->Step();
            moves += focused() != before ? 1 : 0;
        }
        return moves;
    };
    const struct {
        const char* what;
        int frames;  // 0: the cursor key instead
        int fewest, most;
    } cases[] = {
        {"a key press", 0, 1, 1},
        {"a flick of five frames", 5, 1, 1},
        {"a 0.6 s hold", 36, 1, 1},
        {"a 1 s hold", 60, 8, 10},
    };
    for (const auto& c : cases) {
        int moves = 0;
        if (c.frames == 0) {
            driver->KeyDown(0x4D);
            moves += count_moves(1);
            driver->KeyUp(0x4D);
        } else {
            pad.Axis(1, 30000);
            moves += count_moves(c.frames);
            pad.Axis(1, 0);
        }
        moves += count_moves(20);
        EXPECT_GE(moves, c.fewest) << c.what;
        EXPECT_LE(moves, c.most) << c.what;
    }
}
