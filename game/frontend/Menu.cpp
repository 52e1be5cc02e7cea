/*
 * Runs the main menu from its entry to the start of a game or demo. The constructor registers the
 * settings, input triggers, pages and score tables; Enter then copies the settings into the main
 * layout. Each Update starts waiting music, opens a page once the layout allows it, counts down to
 * the demo and lets HandleMenu act on the open page. Exit remembers the page for some
 * destinations, and the first Update after the return opens it again.
 */
#include "game/frontend/Menu.h"

#include <cstdlib>

#include "engine/core/GameManager.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "game/frontend/AchievementHandler.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "game/frontend/Pointer.h"
#include "game/frontend/SettingsGlue.h"
#include "game/frontend/StartStates.h"
#include "game/frontend/SubState.h"
#include "engine/layout/Layout.h"
#include "engine/media/Music.h"
#include "engine/core/Hash.h"

namespace Zephyrant {

// Names and defaults are paired by position: "difficulty" is second here and takes the second
// default, "1". The null ends the loops that walk the list.
const char* const g_setting_names[] = {
    "mode",    "difficulty", "audio",          "shadows",        "scanline", "vsync",   "highquality",
    "gfxfilter", "showfps",  "hertz",          "skip",           "onlinescores", "zoom1", "auto1",
    "zoom2",   "auto2",      "slival_factor1", "slival_factor2", "sticky1",  "sticky2", "xpause1",
    "ypause1", "xpause3",    "ypause3",        "xnova1",         "ynova1",   "xfire1",  "yfire1",
    "xnova2",  "ynova2",     "xfire2",         "yfire2",         "xnova3",   "ynova3",  "xfire3",
    "yfire3",  nullptr,
};

const char* const g_setting_defaults[] = {
    "0", "1", "3", "1", "0", "1", "1", "0", "0", "0", "0", "0", "0", "2", "0", "2", "0", "0", "1",
    "1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1",
    nullptr,
};

// This compares only the number of entries; a default in the wrong place still compiles.
static_assert(sizeof g_setting_names == sizeof g_setting_defaults, "one default per setting");

// The position is the trigger's id, and player 2's ids are player 1's plus 8: "p1fire" is 4 and
// "p2fire" is 12. The descriptions below follow the same order.
const char* const g_settings_input_trigger_name[16] = {
    "p1up", "p1down", "p1left", "p1right", "p1fire", "p1nova", "p1slow", "p1fast",
    "p2up", "p2down", "p2left", "p2right", "p2fire", "p2nova", "p2slow", "p2fast",
};

const char* const g_settings_input_trigger_desc[16] = {
    "Up", "Down", "Left", "Right", "Fire", "Nova", "Slow", "Fast",
    "Up", "Down", "Left", "Right", "Fire", "Nova", "Slow", "Fast",
};

unsigned int SettingIndex(const char* name, unsigned int count, unsigned int def)
{
    return SettingIndex(QM::Settings::Access(), name, count, def);
}

unsigned int PlayedDifficulty(const QM::Settings& settings)
{
    return SettingIndex(settings, "difficulty", 4, 1);
}

bool PlayedByTwo(const QM::Settings& settings)
{
    return settings.Get("mode").ToBool();
}

unsigned int SettingIndex(const QM::Settings& settings, const char* name, unsigned int count, unsigned int def)
{
    const char* text = settings.Get(name).c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text without a leading number, a negative value or one at or above count gives the default.
    // With count 4, "3" is taken, "4" and "-1" are not, and "2x" counts as 2. A number too large
    // for strtol is also out of range.
    if (end == text || value < 0 || value >= long(count))
        return def;
    return unsigned(value);
}

Menu::Menu() : QM::GameState(GameStateID_Menu)
{
    for (unsigned int i = 0; g_setting_names[i] != nullptr; ++i)
        settings->RegisterValue(g_setting_names[i], g_setting_defaults[i]);
    for (unsigned int id = 0; id < 16; ++id)
        input->RegisterInputTrigger(
            new QM::InputTrigger(id, g_settings_input_trigger_name[id], g_settings_input_trigger_desc[id]));
    sub_states.RegisterState(new SubState_Menu_Main());
    sub_states.RegisterState(new SubState_Menu_Options());
    sub_states.RegisterState(new SubState_Menu_Gameplay());
    sub_states.RegisterState(new SubState_Menu_Graphics());
    sub_states.RegisterState(new SubState_Menu_Audio());
    sub_states.RegisterState(new SubState_Menu_Controls());
    sub_states.RegisterState(new SubState_Menu_Controls_P1());
    sub_states.RegisterState(new SubState_Menu_Controls_P2());
    sub_states.RegisterState(new SubState_Menu_Scores());
    sub_states.RegisterState(new SubState_Menu_Achievements());
    sub_states.RegisterState(new SubState_Menu_Leaderboard());
    sub_states.RegisterState(new SubState_Login());
    // Without a registry the score handler gets none either, and its Init then finds no table.
    if (leaderboards != nullptr) {
        achievement_handler.RegisterAchievements(*leaderboards);
        leaderboard_handler.RegisterLeaderboards(*leaderboards);
    }
}

Menu::~Menu() = default;

namespace {

QM::Layout_Variable* VariableOf(QM::Layout* layout, const char* name)
{
    return layout->FindVariable(QM::GenerateHashFromString(name));
}

bool LayoutFlag(QM::Layout* layout, const char* name)
{
    // A missing layout or variable reads as off; existence is tested first because the variable is
    // dereferenced right after.
    return layout != nullptr && layout->ExistsVariable(name) &&
           QM::ReadLeadingInteger(VariableOf(layout, name)->value.c_str()) != 0;
}

}  // namespace

bool Menu::Enter()
{
    ShowPointer();
    game_manager->max_frame_step = 1.0f;
    LoadStdLayouts("layout_enter.xml", "layout_menu.xml", "layout_exit.xml", nullptr, nullptr);
    if (QM::Layout* main = layouts[QM::GameStateLayoutID_Main]) {
        for (unsigned int i = 0; g_setting_names[i] != nullptr; ++i) {
            const char* key = g_setting_names[i];
            const QM::TString value(settings->Get(key));
            VariableOf(main, key)->value = value;
            scratch.Printf("pic%s", key);
            QM::Layout_Variable* pic = VariableOf(main, scratch.c_str());
            // Appended, so the text already in the layout stays as a prefix: with audio at "3",
            // "picaudio" gets a 3 at its end, while "audio" itself becomes "3".
            pic->value.Concat(value);
        }
    }
    ApplySettings(this);
    QM::GameState* previous = game_manager->states.previous;
    const int from = previous != nullptr ? previous->id : -1;
    // After these states the menu's music starts over with the first tune. It is only activated
    // here; Update plays it when the layout sets "startmusic".
    if (previous == this || from == GameStateID_InGame || from == GameStateID_Intro ||
        from == GameStateID_PolyDetector) {
        tune = 0;
        if (music_manager != nullptr)
            music_manager->ActivateMusicResource("music0");
        tune_pending = true;
    } else {
        // The how-to, the story and the demo keep the menu's music playing.
        tune_pending = false;
    }
    ResetDemoTimer();
    press_seen = false;
    flags |= QM::GameStateFlag_KeepMusic;
    return true;
}

void Menu::Exit()
{
    // Forgotten by default, so that a return from a played game does not reopen an old page.
    remembered_sub_state = -1;
    QM::GameState* next = game_manager->states.next;
    // This range test relies on the ids from GameStateID_HowTo to GameStateID_Demo being
    // consecutive. The page's id has to be taken before NoState below closes the page.
    if (next != nullptr && next->id >= GameStateID_HowTo && next->id <= GameStateID_Demo &&
        sub_states.current != nullptr)
        remembered_sub_state = sub_states.current->id;
    sub_states.NoState();
    QM::GameState::Exit();
}

void Menu::PlayTune()
{
    if (music_manager == nullptr)
        return;
    scratch.Printf("music%u", unsigned(tune));
    // Update calls this for the first tune with tune_pending still set, which skips the clearing;
    // a tune chosen later on a page replaces the songs.
    if (!tune_pending)
        music_manager->ClearSongs();
    music_manager->Play(music_manager->ActivateMusicResource(scratch.c_str()));
}

void Menu::ResetDemoTimer()
{
    // While no page is open or coming, the time of the main page applies.
    const QM::GameState* page = sub_states.current != nullptr ? sub_states.current : sub_states.next;
    demo_timer = page == nullptr || page->id == GameStateID_Menu_Main ? demo_idle_seconds : demo_idle_page_seconds;
}

void Menu::EnteredSubState(QM::GameState* state)
{
    QM::Layout* layout = state != nullptr ? state->layouts[QM::GameStateLayoutID_Main] : nullptr;
    // The page must start with the tune in force, or Update could later take the page's own value
    // for a new choice.
    if (layout != nullptr && layout->ExistsVariable("tune")) {
        scratch.Printf("%d", int(tune));
        VariableOf(layout, "tune")->value = scratch;
        ShowRowLabel(layout, "tune", scratch.c_str());
    }
    HandleEnterSubState(state);
    ResetDemoTimer();
}

void Menu::Update()
{
    QM::GameState::Update();
    // The base update may already have begun a change to another state; the menu then does nothing
    // more.
    if (game_manager->states.change_pending)
        return;
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    if (tune_pending && LayoutFlag(main, "startmusic")) {
        PlayTune();
        // Cleared only after PlayTune, which reads it.
        tune_pending = false;
    }
    if (sub_states.current == nullptr && sub_states.next == nullptr && !sub_states.change_pending) {
        // A remembered page comes first and does not wait for "showmenu" or "coin". It is
        // forgotten at once, so it reopens a single time.
        if (remembered_sub_state >= 0) {
            sub_states.ChangeToState(remembered_sub_state);
            remembered_sub_state = -1;
            SetLayoutVariable(main, "skipretro", "1");
            SetLayoutVariable(main, "coin", "1");
        } else if (LayoutFlag(main, "showmenu") && LayoutFlag(main, "coin")) {
            sub_states.ChangeToState(GameStateID_Menu_Main);
        }
    }
    // Renewed in each frame of editing, so the demo does not start while a text field is in use.
    if (IsEditingInLayout())
        ResetDemoTimer();
    const QM::TouchHandler* touch = input->touch_handler_count > 0 ? &input->touch_handlers[0] : nullptr;
    // Relies on the order of the phases: those after TouchPhase_Relative count as a press. Only
    // the first touch handler is looked at.
    const bool pressed = touch != nullptr && touch->last_phase > QM::TouchPhase_Relative;
    if (pressed || input->special_command != QM::SpecialCommand_None) {
        press_seen = true;
        ResetDemoTimer();
    } else {
        // The coin falls on release, in the first frame without a press. The test for "coin"
        // stands above, so the main page opens in the next Update at the earliest.
        if (press_seen) {
            press_seen = false;
            SetLayoutVariable(main, "coin", "1");
        }
        demo_timer -= frame_step;
        if (demo_timer <= 0.0f) {
            game_manager->ChangeToState(GameStateID_Demo);
            // Leaves before HandleMenu, so no menu action can compete with the change to the demo.
            return;
        }
    }
    if (sub_states.current != nullptr) {
        const int code = HandleMenu(this);
        if (code == 1) {
            flags &= ~uint32_t(QM::GameStateFlag_KeepMusic);
        } else if (code == 9999) {
            // The current page is read again, since HandleMenu may have closed or changed it.
            QM::Layout* page = sub_states.current != nullptr ? sub_states.current->layouts[QM::GameStateLayoutID_Main]
                                                             : nullptr;
            if (page != nullptr && page->ExistsVariable("tune")) {
                const int chosen = QM::ReadLeadingInteger(VariableOf(page, "tune")->value.c_str());
                // Choosing the tune that is already set does not restart it, and a negative value
                // is ignored.
                if (chosen >= 0 && uint32_t(chosen) != tune) {
                    tune = uint32_t(chosen);
                    PlayTune();
                }
            }
        }
    }
}

}  // namespace Zephyrant
