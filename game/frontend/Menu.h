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

// The front-end hub (id 2). This form registers what the game stores and
// tracks (its settings, input triggers, achievements and score tables), shows "layout_menu.xml" and
// leaves for the attract demo after 10 s without input; the menu pages come
// with its full form.
class Menu : public QM::GameState {
public:
    Menu();
    ~Menu() override;

    bool Enter() override;
    void Exit() override;
    void Update() override;

    // Idle time left before the attract demo starts, seconds.
    float demo_timer = 0.0f;
    bool press_seen = false;

    static constexpr float demo_idle_seconds = 10.0f;
};

}  // namespace Zephyrant
