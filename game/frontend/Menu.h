#pragma once

#include "engine/core/GameState.h"

// The menu holds the settings and trigger tables and their registration and
// starts the demo after 10 s idle on the title or the main page (30 s on the
// other pages). The title "layout_menu.xml" opens the main
// page after 0.6 s; the focus then starts on "One pilot", so from a fresh
// start Return (or confirm, fire) on the title and Return again on the main
// page start a one-player game; Down, Return two players. A page edits a
// setting only if it declares the key with setvar (the glue never creates
// one); ZS_SETTING with ZS_CYCLE or ZS_TOGGLE (res/style.inc) is a settings
// row whose label follows "cb_t_<key>_<n>"; a row is 44 high (rows stand 44 or
// more apart) and a click anywhere on it, name or button (its box
// "<key>_row"), acts; a page whose rows leave no room for full buttons
// (graphics) ends in ZS_ROWBUTTONs 44 below them. ZS_MIX is the audio pages'
// "audio" row: the choice is kept at once (9999) and moves the volume sliders,
// which Keep (9998) takes in. A control given on a key page is not asked for
// again while it is held, though it may be the menu's confirm (Space, a
// joystick button) and click its row again. A macro whose name begins with
// another's is expanded as that one: give new macros names of their own
// (ZS_PICK, not ZS_CLICK2). Settings that choose from a table are read with
// Zephyrant::SettingIndex: a stored value out of range is the default. Menu
// tests (tests/game/frontend/Menu_test.cpp) click a page point where the frame
// shows it (the page fills the width of QM::viewport) and leave a few frames
// between clicks; EngineHost::UseJoysticks polls SDL's (virtual) joysticks as
// the window does.
//
// A bar that follows a value, as the audio page's volume bars do, works its
// width out in its key (modvar "=$slival_music", then "*144") and binds its
// size to it.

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
