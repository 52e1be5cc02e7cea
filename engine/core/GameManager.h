#pragma once

#include <cstdint>

#include "engine/core/AnimationTimer.h"
#include "engine/core/GameState.h"
#include "engine/core/Input.h"
#include "engine/core/Vector.h"
#include "engine/online/Leaderboard.h"

namespace QM {

class Ad;
class Layout;
class LocaleManager;
class MusicManager;
class Resources;
class Settings;
class SoundManager;

// The names of the four window-rectangle settings, then null.
extern const char* const g_window_pos_settings[5];

// The process-wide owner of the engine's run-time services and driver of
// every frame. The platform loop calls Update, then Render, once per frame
// until running drops; the manager turns measured frame times into the step
// the states see, carries out state changes, streams music, passes display
// changes on, carries the game through sleep and wake-up, routes the
// platform's special commands and saves at exit.
class GameManager {
public:
    // Built on first use, destroyed at program exit.
    static GameManager& Access();

    GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
    ~GameManager();

    void Update();
    void Render();

    // A top-level state made with new; the first one registered while
    // nothing is current or pending is entered by the first Update.
    bool RegisterState(GameState* state);
    GameState* ChangeToState(int id);

    // The drawable size in pixels and the aspect values, whenever the window
    // or screen changes. The aspect argument is not used: the platform passes
    // application_aspect_ratio, which is taken directly. A size below 1
    // counts as 1, a pixel adjust that is not a positive number as 1.
    void SetDisplay(int width, int height, float aspect, float factor, float pixel_adjust);
    // The viewport rule and SetDisplay for the current top-level state.
    void UpdateDisplayForState();
    // Screen-clear flags for the next Render; 0 stands for 1.
    void NeedsClearHint(unsigned int flags);
    // The platform's command of the frame (0 when none): offered to the
    // deepest current state, then its parents, then given to the input hub.
    void SetSpecialCommand(SpecialCommand command);

    // Before a display change and at exit: music, sounds and the catalogue's
    // payloads give up their device objects. Render then runs four wake-up
    // steps before the states go on.
    void Sleep();
    void WakeUp();
    // Restarts the frame timing: the next three frames use 1/120 s.
    void SlowFrame();
    void ReloadLayouts();
    void ReloadAssets();
    void MemoryWarning();
    void UseStore();
    // Replaces the house ad; an empty name or null installs none.
    void InstallAd(const char* name);

    // The stored window rectangle (left, top, right, bottom); false at the
    // first setting that is empty.
    bool RestoreWindowSize(Vector4D<int>& rectangle);
    void StoreWindowSize(const Vector4D<int>& rectangle);

    // Ends the run: once only, writes the input mappings into the settings
    // and saves "settings.dat" and "leaderboards.dat". Before the first
    // Update it reads them first, as that update would have.
    void Exit();
    // The first Update's reading of the settings (unless the platform did:
    // Settings::loaded), the texts, the input mappings and "leaderboards.dat".
    void ReadSavedFiles();

    static constexpr float slow_frame_step = 1.0f / 120.0f;
    // The name under PATH_RESOURCES of the layout shown while waking up.
    static constexpr const char* wakeup_layout_name = "layout_wakeup.xml";

    GameStates states;
    // Drives the frame step; updated once per Update.
    InternalAnimationTimer update_timer;
    // Updated by the platform for every frame it shows.
    InternalAnimationTimer presentation_timer;
    Resources* resources;
    Settings* settings;
    Leaderboards leaderboards;
    SoundManager* sound_manager = nullptr;
    MusicManager* music_manager = nullptr;
    // The platform's loop ends once it is false.
    bool running = true;
    Input input;
    // The largest step the states see, seconds; the game's screens set 1.0.
    float max_frame_step = 1.0f / 60.0f;
    // Passed through to the states' SetDisplay.
    float display_factor = 7.0f;
    // The ratio states are drawn with; below 0 the whole application area.
    float aspect = -1.0f;
    int width = 0;
    int height = 0;
    // 0 awake; 4 to 1 the steps of a wake-up.
    int sleep_state = 0;
    Layout* wakeup_layout = nullptr;
    // Render calls that drew a current state.
    uint32_t rendered_frames = 0;
    // Coming frames that use the fixed step.
    int slow_frames = 0;
    Ad* ad = nullptr;
    // Flags for the next Render's clear; 0: no clearing.
    uint32_t clear_hint = 0xFFFFFFFFu;
    // Cleared by the first Update, which reads what the states need once.
    bool first_update = true;
    // The program's texts; a refresh of them asks for the layouts to be read again.
    LocaleManager* locale_manager = nullptr;
};

}  // namespace QM
