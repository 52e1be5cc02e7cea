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

namespace Zephyrant {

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

static_assert(sizeof g_setting_names == sizeof g_setting_defaults, "one default per setting");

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
    const char* text = QM::Settings::Access().Get(name).c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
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
    if (leaderboards != nullptr) {
        achievement_handler.RegisterAchievements(*leaderboards);
        leaderboard_handler.RegisterLeaderboards(*leaderboards);
    }
}

Menu::~Menu() = default;

bool Menu::Enter()
{
    ShowPointer();
    game_manager->max_frame_step = 1.0f;
    LoadStdLayouts("layout_enter.xml", "layout_menu.xml", "layout_exit.xml", nullptr, nullptr);
    ApplySettings(this);
    demo_timer = demo_idle_seconds;
    press_seen = false;
    flags |= QM::GameStateFlag_KeepMusic;
    return true;
}

void Menu::Exit()
{
    sub_states.NoState();
    QM::GameState::Exit();
}

void Menu::Update()
{
    QM::GameState::Update();
    if (game_manager->states.change_pending)
        return;
    const QM::TouchHandler* touch = input->touch_handler_count > 0 ? &input->touch_handlers[0] : nullptr;
    const bool pressed = touch != nullptr && touch->last_phase > QM::TouchPhase_Relative;
    if (pressed || input->special_command != QM::SpecialCommand_None || IsEditingInLayout()) {
        press_seen = true;
        demo_timer = demo_idle_seconds;
        return;
    }
    press_seen = false;
    demo_timer -= frame_step;
    if (demo_timer <= 0.0f)
        game_manager->ChangeToState(GameStateID_Demo);
}

}  // namespace Zephyrant
