/*
 * Runs the game core as one state of the front end. Enter chooses the renderer and creates the
 * Manager, and Exit deletes it. Update turns presses into ScreenTouched and paces the game's ticks
 * by elapsed time; with the polygon renderer on, Render runs the tick instead. The Manager is
 * reached through the global HandleManager, which is null outside a game, so the methods test it
 * first.
 */
#include "game/frontend/AmigaGameState.h"

#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/frontend/GameCoreLinks.h"
#include "game/frontend/Menu.h"
#include "game/frontend/Pointer.h"
#include "game/frontend/StartStates.h"

namespace Zephyrant {

namespace {

// Where the picture sits in the free width beside it, by "zoom1"/"zoom2":
// centred, at a quarter, at the left edge.
constexpr float l_zoom_factor[3] = {1.0f, 0.5f, 0.0f};
// The game picture is 1.125 times as wide as it is high (288 x 256).
constexpr float l_picture_aspect = 1.125f;

}  // namespace

int AmigaGameState::QualitySetting()
{
    return int(SettingIndex("highquality", 3, 1));
}

// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class as well.
constexpr float AmigaGameState::default_picture_rect[4];

AmigaGameState::AmigaGameState(int id) : QM::GameState(id)
{
    flags |= QM::GameStateFlag_FullViewport;
    for (auto& rect : picture_rect)
        for (int i = 0; i < 4; ++i)
            rect[i] = default_picture_rect[i];
}

AmigaGameState::~AmigaGameState()
{
    // A game interrupted by the end of the program still gives its Manager back.
    delete MORVANE::HandleManager;
    MORVANE::HandleManager = nullptr;
}

bool AmigaGameState::Enter()
{
    ConnectScoreSeams();
    HidePointer();
    ApplyQualityChange(false);
    // Has to follow ApplyQualityChange, which may have set use_256_texture to 1.
    if (keep_full_width_screen)
        use_256_texture = 0;
    delete MORVANE::HandleManager;
    MORVANE::HandleManager = new MORVANE::Manager(*game_manager, id);
    // Needs the new Manager, because the display settings are written into it.
    RefreshSettings();
    tick_accumulator = 0.0f;
    game_manager->max_frame_step = 1.0f;
    for (auto& rect : picture_rect)
        for (int i = 0; i < 4; ++i)
            rect[i] = default_picture_rect[i];
    leave_target = 2;
    last_frame_kind = 0;
    // A press still held from the previous screen does not count until it has been released once.
    press_released = false;
    tick_skipped = false;
    frame_kind_changed = false;
    return true;
}

void AmigaGameState::Exit()
{
    ShowPointer();
    delete MORVANE::HandleManager;
    // Null keeps the destructor from deleting it a second time.
    MORVANE::HandleManager = nullptr;
    QM::GameState::Exit();
}

void AmigaGameState::RefreshSettings()
{
    if (MORVANE::Manager* manager = MORVANE::HandleManager) {
        manager->scanline = settings->Get("scanline").ToBool();
        manager->shadows = settings->Get("shadows").ToBool();
        manager->gfxfilter = QM::ReadLeadingInteger(settings->Get("gfxfilter").c_str());
        manager->showfps = settings->Get("showfps").ToBool();
        manager->skip = settings->Get("skip").ToBool();
    }
    switch (SettingIndex("hertz", 3, 0)) {
    // At 1000 the tick is shorter than an ordinary frame, so in practice every Update runs one.
    case 1: tick_rate = 50.0f; break;
    case 2: tick_rate = 1000.0f; break;
    default: tick_rate = 60.0f; break;
    }
    tick_accumulator = 0.0f;
}

void AmigaGameState::ApplyQualityChange(bool live)
{
    // No quality matches -1, so entering a game applies the setting even if it is unchanged and
    // gets past the tests for 2 below.
    if (!live)
        quality_in_use = -1;
    const int q = QualitySetting();
    if (q == quality_in_use)
        return;
    switch (q) {
    case 1:
        // A running game keeps the polygon renderer; switching away from it waits for the next
        // Enter.
        if (quality_in_use == 2)
            return;
        use_256_texture = 0;
        EnablePolygonRenderer(false);
        break;
    case 2:
        // The polygon renderer is switched on only when a game is entered.
        if (live)
            return;
        EnablePolygonRenderer(true);
        quality_in_use = 2;
        return;
    default:
        if (quality_in_use == 2)
            return;
        use_256_texture = 1;
        EnablePolygonRenderer(false);
        break;
    }
    quality_in_use = q;
    // Only for a live change. During Enter the new Manager does not exist yet.
    if (live && MORVANE::HandleManager != nullptr)
        MORVANE::HandleManager->ChangeQuality();
}

float AmigaGameState::CalcSidePanelPos(unsigned int screen)
{
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    if (main == nullptr)
        return 0.0f;
    main->CalcViewMatrices();
    const float left = main->visible[0];
    const float width = main->visible[2] - main->visible[0];
    const float height = main->visible[3] - main->visible[1];
    // The factor becomes a half, a quarter or zero of the free width. For a visible area of 480 x
    // 256 from 0, the picture is 288 wide and 192 is free, which gives 96, 48 or 0.
    const float f = l_zoom_factor[SettingIndex(screen == 0 ? "zoom1" : "zoom2", 3, 0)] * 0.5f;
    return left + f * (width - height * l_picture_aspect);
}

void AmigaGameState::ApplyZoomToLayout()
{
    QM::Layout* main = layouts[QM::GameStateLayoutID_Main];
    if (main == nullptr)
        return;
    scratch.Printf("%f", double(CalcSidePanelPos(0)));
    SetLayoutVariable(main, "z1", scratch.c_str());
    scratch.Printf("%f", double(CalcSidePanelPos(1)));
    SetLayoutVariable(main, "z2", scratch.c_str());
}

bool AmigaGameState::FrameRunsTick() const
{
    // With the polygon renderer Update marks each tick as skipped, but Render runs it, so the
    // frame still counts.
    return !tick_skipped || IsPolygonRendererOn();
}

void AmigaGameState::OnFrameCallTypeChange() {}

void AmigaGameState::DoBeforeZYUpdate() {}

void AmigaGameState::Update()
{
    // A press seen in a frame without a tick survives until a tick has taken it.
    if (tick_skipped)
        tick_skipped = false;
    else
        ScreenTouched = 0;
    MORVANE::Manager* manager = MORVANE::HandleManager;
    if (manager != nullptr)
        manager->fps = game_manager->presentation_timer.Rate();

    if (FrameCallType != last_frame_kind) {
        // Enter starts last_frame_kind at 0, so the first kind of a game is noted without
        // reporting a change.
        if (last_frame_kind != 0) {
            frame_kind_changed = true;
            OnFrameCallTypeChange();
        }
        last_frame_kind = FrameCallType;
    } else {
        frame_kind_changed = false;
    }

    // Once a state change is pending, input is ignored and no second change is requested.
    if (!game_manager->states.change_pending) {
        const bool held = IsPressHeld(*input);
        if (!held) {
            // One touch per press: holding on gives no further touches until a release is seen.
            press_released = true;
        } else if (press_released) {
            press_released = false;
            ScreenTouched = 1;
        }
        const bool back_or_confirm = input->special_command == QM::SpecialCommand_Back ||
                                     input->special_command == QM::SpecialCommand_Confirm;
        bool kind_left = false;
        if (watched_frame_kind != 0) {
            if (back_or_confirm)
                ScreenTouched = 1;
            if (FrameCallType != watched_frame_kind) {
                kind_left = true;
                game_manager->ChangeToState(leave_target);
            }
        }
        // Here a held press is enough, without a release first. kind_left prevents a second
        // request in the same frame.
        if (!kind_left && leave_on_press && (held || back_or_confirm))
            game_manager->ChangeToState(leave_target);
    }

    QM::GameState::Update();

    // At 50 Hz with frames of 8 ms the balance goes from 0 to -8, so a tick runs and adds 20,
    // leaving 12; the next frame leaves 4 and is skipped. At most one tick runs per Update, so
    // after a slow frame the balance stays negative and the following frames catch up.
    tick_accumulator -= frame_step;
    if (IsPolygonRendererOn() || tick_accumulator > 0.0f) {
        tick_skipped = true;
        DoBeforeZYUpdate();
        return;
    }
    tick_skipped = false;
    tick_accumulator += 1.0f / tick_rate;
    DoBeforeZYUpdate();
    if (MORVANE::HandleManager != nullptr)
        MORVANE::HandleManager->FrameCallFuncMain();
}

void AmigaGameState::Render()
{
    if (QM::Layout* main = layouts[QM::GameStateLayoutID_Main])
        main->ApplyViewMatrices();
    MORVANE::Manager* manager = MORVANE::HandleManager;
    if (manager != nullptr) {
        // Copied each frame and before any tick below, so a changed picture_rect takes effect at
        // once.
        for (int screen = 0; screen < 2; ++screen)
            for (int i = 0; i < 4; ++i)
                manager->screenRect[screen][i] = picture_rect[screen][i];
        // With the polygon renderer the game ticks once per rendered frame.
        if (IsPolygonRendererOn())
            manager->FrameCallFuncMain();
        manager->SetupStates();
        manager->MakeFrameBufferReadyForPrinting();
    }
    QM::GameState::Render();
}

void AmigaGameState::Sleep()
{
    if (MORVANE::Manager* manager = MORVANE::HandleManager) {
        // Textures go before the Manager sleeps, and WakeUp generates them again only after the
        // Manager is awake.
        manager->ReleaseAllTextures();
        manager->GoSleep();
        manager->GoSleep2();
    }
    QM::GameState::Sleep();
}

void AmigaGameState::WakeUp()
{
    if (MORVANE::Manager* manager = MORVANE::HandleManager) {
        manager->WakeUp();
        manager->GenerateAllTextures();
    }
    QM::GameState::WakeUp();
}

}  // namespace Zephyrant
