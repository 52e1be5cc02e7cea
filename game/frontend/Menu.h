#pragma once

#include "engine/core/GameState.h"

namespace Zephyrant {

// The game's settings keys and their defaults, parallel and null-terminated,
// in the order they are registered (and written to "settings.dat" after the
// engine's own keys).
extern const char* const g_setting_names[];
extern const char* const g_setting_defaults[];
// The index in g_setting_names of "sticky1": from there to the end the
// heads-up display's on-screen control settings.
constexpr unsigned int setting_index_sticky1 = 18;

// The 16 input triggers by id: the settings key of each mapping and its
// display name (ids 0 to 7 player 1, 8 to 15 player 2, each up, down, left,
// right, fire, nova, slow, fast).
extern const char* const g_settings_input_trigger_name[16];
extern const char* const g_settings_input_trigger_desc[16];

// Reads a setting as a non-negative index below count; a value that is no
// number or out of range gives def, so that a damaged settings file cannot
// make the game index past a table.
unsigned int SettingIndex(const char* name, unsigned int count, unsigned int def);
unsigned int SettingIndex(const QM::Settings& settings, const char* name, unsigned int count, unsigned int def);
// The difficulty a game is played at (0 to 3; 1 for anything else) and
// whether it is for two pilots: what the game plays and the score table
// it files under both read these.
unsigned int PlayedDifficulty(const QM::Settings& settings);
bool PlayedByTwo(const QM::Settings& settings);

// The front-end hub (id 2): the title of "layout_menu.xml", then the menu
// pages. The constructor registers what the game stores and tracks (its
// settings, input triggers, achievements and score tables). The menu plays
// the menu music when the title asks ("startmusic"), opens the main page
// when the title reports "showmenu" and "coin", hands its pages' buttons to
// HandleMenu and leaves for the attract demo after 10 s without input (30 s
// on a page other than the main one).
class Menu : public QM::GameState {
public:
    Menu();
    ~Menu() override;

    bool Enter() override;
    void Exit() override;
    void Update() override;
    void EnteredSubState(QM::GameState* state) override;

    // Starts the current tune ("music<n>"); the songs playing are stopped
    // first unless the tune was pending.
    void PlayTune();
    void ResetDemoTimer();

    // Idle time left before the attract demo starts, seconds.
    float demo_timer = 0.0f;
    uint32_t tune = 0;
    bool tune_pending = false;
    // The page to reopen when the menu comes back from how-to, story or demo.
    int32_t remembered_sub_state = -1;
    bool press_seen = false;

    static constexpr float demo_idle_seconds = 10.0f;
    static constexpr float demo_idle_page_seconds = 30.0f;
};

}  // namespace Zephyrant
