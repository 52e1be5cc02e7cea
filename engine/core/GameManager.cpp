#include "engine/core/GameManager.h"

#include <cmath>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/Locale.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Util.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/Font.h"
#include "engine/media/Model.h"
#include "engine/media/Movie.h"
#include "engine/media/Music.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "engine/online/Ad.h"
#include "engine/online/Sockets.h"

namespace QM {

const char* const g_window_pos_settings[5] = {"window_left", "window_top", "window_right", "window_bottom", nullptr};

GameManager& GameManager::Access()
{
    static GameManager l_game_manager;
    return l_game_manager;
}

GameManager::GameManager()
    : states(nullptr),
      resources(&Resources::Access()),
      settings(&Settings::Access()),
      leaderboards(settings),
      input(settings)
{
    // The catalogue makes its entries by the types registered for their
    // groups when it is read, at the first SetDisplay.
    RegisterTextureResources();
    RegisterAudioResources();
    RegisterFontResources();
    RegisterModelResources();
    RegisterMovieResources();
    BuiltInRandomGenerator.Randomize();
    sound_manager = new SoundManager();
    sound_manager->Init();
    music_manager = new MusicManager();
    music_manager->Init();
    sound_manager->SetMasterVolume(1.0f);
    music_manager->SetMasterVolume(1.0f);
    SlowFrame();
    for (const char* const* name = g_window_pos_settings; *name != nullptr; ++name)
        settings->RegisterValue(*name, "");
    locale_manager = &LocaleManager::Access();
    locale_manager->game_manager = this;
#if QM_TARGET_MOS
    settings->game_manager = this;
#endif
}

GameManager::~GameManager()
{
    EnableScreenSaver(true);
    locale_manager->game_manager = nullptr;
#if QM_TARGET_MOS
    settings->game_manager = nullptr;
#endif
    states.Clear();
    delete ad;
    ad = nullptr;
    delete wakeup_layout;
    wakeup_layout = nullptr;
    delete music_manager;
    music_manager = nullptr;
    delete sound_manager;
    sound_manager = nullptr;
}

bool GameManager::RegisterState(GameState* state)
{
    if (!states.RegisterState(state))
        return false;
    states.MakeInitialState(state);
    return true;
}

GameState* GameManager::ChangeToState(int id)
{
    return states.ChangeToState(id);
}

void GameManager::Update()
{
    if (sleep_state != 0)
        return;
    if (first_update)
        ReadSavedFiles();
    if (locale_manager->TakeLayoutReloadRequest())
        ReloadLayouts();
    input.Update();
    update_timer.Update();
    music_manager->Update();
    sound_manager->Update();
    // The states stand still while an ad's page is on screen.
    if (ad != nullptr && ad->IsShowing())
        return;
    float dt;
    if (slow_frames > 0) {
        --slow_frames;
        dt = slow_frame_step;
    } else {
        dt = float(update_timer.Delta());
    }
    if (dt > max_frame_step)
        dt = max_frame_step;
    // A clock that steps back (or a broken one) gives no time at all.
    if (!(dt >= 0.0f))
        dt = 0.0f;
    states.UpdateCurrent(dt, ad);
    if (states.HandleStateChange(dt, resources, sound_manager, music_manager)) {
        SlowFrame();
        states.UpdateCurrent(dt, nullptr);
    }
}

void GameManager::ReadSavedFiles()
{
    // Once, whatever the states draw: the settings when the platform has not
    // read them (reading them again would lose what was set since), the
    // input mappings and the score tables.
    first_update = false;
    if (!settings->loaded)
        settings->Load();
    // The texts of the language the settings name, before the mappings
    // (whose names are shown in that language).
    locale_manager->Refresh();
    input.LoadInputTriggersFromSettings();
    LeaderboardsXML reader(leaderboards);
    reader.Load();
}

void GameManager::Render()
{
    if (Movie::movie_is_playing)
        return;
#if QM_TARGET_MOS
    // The MorphOS build clears the whole picture every frame, and its
    // platform layer leaves the presentation timer to the manager.
    RAL::Clear(0xFFFFFFFFu);
    clear_hint = 0;
    presentation_timer.Update();
#else
    if (clear_hint != 0) {
        RAL::Clear(clear_hint);
        clear_hint = 0;
    }
#endif
    if (sleep_state != 0) {
        WakeUp();
        EndFrame();
        return;
    }
    if (states.current != nullptr) {
        states.current->Render();
        ++rendered_frames;
        if (ad != nullptr)
            ad->Update(float(update_timer.Delta()), input);
    }
    EndFrame();
}

void GameManager::SetDisplay(int new_width, int new_height, float new_aspect, float factor, float pixel_adjust)
{
    (void)new_aspect;
    if (new_width < 1)
        new_width = 1;
    if (new_height < 1)
        new_height = 1;
    if (!(pixel_adjust > 0.0f) || !std::isfinite(pixel_adjust))
        pixel_adjust = 1.0f;
    const CommonAspectRatio old_ratio = DetermineBestMatchingAspectRatio();
    const int old_size = DetermineCommonScreenSize();

    window_width = new_width;
    window_height = new_height;
    square_pixel_adjust = pixel_adjust;
    application_width = float(new_width);
    application_height = float(new_height);
    aspect_determine_width = float(new_width) * (1.0f / pixel_adjust);
    aspect_determine_height = float(new_height);
    const CommonAspectRatio ratio = DetermineBestMatchingAspectRatio();
    const float r = GetAspectRatioAsFloat(ratio);
    // The largest area of the class's exact ratio inside the window.
    if (float(new_width) > float(new_height) * r)
        application_width = float(new_height) * r;
    else
        application_height = float(new_width) / r;
    application_width *= 1.0f / pixel_adjust;
    application_height *= 1.0f / pixel_adjust;
    screen_largest_size = new_width > new_height ? new_width : new_height;

    display_factor = factor;
    aspect = application_aspect_ratio;
    width = new_width;
    height = new_height;

    // Layout files can hold blocks for one aspect or size class only.
    if ((ratio != old_ratio || DetermineCommonScreenSize() != old_size) && states.current != nullptr)
        states.current->ReloadLayouts();

    RAL::ClearColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    BeginFrame(aspect, false);
    resources->Initialize();
    UpdateDisplayForState();
}

void GameManager::UpdateDisplayForState()
{
    GameState* state = states.current;
    if (state == nullptr)
        return;
    state->ApplyViewport();
    state->SetDisplay(width, height, aspect, display_factor);
}

void GameManager::NeedsClearHint(unsigned int flags)
{
    clear_hint |= flags == 0 ? 1u : flags;
}

void GameManager::SetSpecialCommand(SpecialCommand command)
{
    // While an ad's page is on screen the commands are the page's: the
    // states, standing still behind it, must not act on them.
    const bool ad_showing = ad != nullptr && ad->IsShowing();
    if (command != SpecialCommand_None && states.current != nullptr && !ad_showing) {
        for (GameState* state = states.GetAbsoluteCurrentGameState(); state != nullptr; state = state->parent) {
            if (state->FilterSpecialCommand(command))
                break;
        }
    }
    input.SetSpecialCommand(command);
}

void GameManager::Sleep()
{
    if (sleep_state > 1)
        return;
    if (sleep_state == 0) {
        sleep_state = 4;
        if (states.current != nullptr)
            states.current->Sleep();
    } else {
        // Asleep again during the last wake-up step: the services were up already.
        sleep_state = 2;
    }
    music_manager->Sleep();
    sound_manager->Sleep();
    resources->Sleep();
}

void GameManager::WakeUp()
{
    switch (sleep_state) {
    case 4:
        ResetInternetAvailableStatus();
        if (ad != nullptr)
            ad->Reset();
        if (wakeup_layout == nullptr && rendered_frames > 4) {
            wakeup_layout = new Layout(nullptr, nullptr, nullptr);
            const char* path = PathBuilder::Access().BuildCPath(wakeup_layout_name, PATH_RESOURCES);
            if (LayoutFromXML().Load(*wakeup_layout, path, true)) {
                RAL::WakeUpRAL();
            } else {
                delete wakeup_layout;
                wakeup_layout = nullptr;
            }
        }
        if (wakeup_layout != nullptr) {
            wakeup_layout->Update(1.0f / 60.0f, nullptr);
            wakeup_layout->Render();
        }
        break;
    case 3:
        ResetInternetAvailableStatus();
        if (wakeup_layout != nullptr) {
            wakeup_layout->Update(1.0f / 60.0f, nullptr);
            wakeup_layout->Render();
        }
        break;
    case 2:
        RAL::WakeUpRAL();
        resources->WakeUp();
        sound_manager->WakeUp();
        music_manager->WakeUp();
        if (states.current != nullptr)
            states.current->WakeUp();
        SlowFrame();
        SlowFrame();
        break;
    case 1:
        delete wakeup_layout;
        wakeup_layout = nullptr;
        break;
    default:
        return;
    }
    --sleep_state;
}

void GameManager::SlowFrame()
{
    update_timer.Reset();
    presentation_timer.Reset();
    presentation_timer.Update();
    slow_frames = 3;
}

void GameManager::ReloadLayouts()
{
    if (states.current != nullptr)
        states.current->ReloadLayouts();
}

void GameManager::ReloadAssets()
{
    resources->Sleep();
    resources->WakeUp();
}

void GameManager::MemoryWarning()
{
    resources->PurgeUnused();
}

void GameManager::UseStore() {}

void GameManager::InstallAd(const char* name)
{
    delete ad;
    ad = nullptr;
    if (name != nullptr && name[0] != 0)
        ad = new Ad(name);
}

bool GameManager::RestoreWindowSize(Vector4D<int>& rectangle)
{
    int* parts[4] = {&rectangle.x, &rectangle.y, &rectangle.z, &rectangle.w};
    for (int i = 0; i < 4; ++i) {
        const TString& value = settings->Get(g_window_pos_settings[i]);
        if (value.IsEmpty())
            return false;
        *parts[i] = ReadLeadingInteger(value.c_str());
    }
    return true;
}

void GameManager::StoreWindowSize(const Vector4D<int>& rectangle)
{
    const int parts[4] = {rectangle.x, rectangle.y, rectangle.z, rectangle.w};
    for (int i = 0; i < 4; ++i)
        settings->Set(g_window_pos_settings[i], parts[i]);
}

void GameManager::Exit()
{
    if (!running)
        return;
    running = false;
    // A quit before the first update (a signal or a closed window while
    // starting) reads the files first: what is written back is then what
    // they held, never the defaults over a player's mappings and scores.
    if (first_update)
        ReadSavedFiles();
    input.SaveInputTriggersToSettings();
    settings->Save();
    LeaderboardsXML writer(leaderboards);
    writer.Save();
    EnableScreenSaver(true);
}

}  // namespace QM
