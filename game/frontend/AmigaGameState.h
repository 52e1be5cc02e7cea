#pragma once

#include <cstdint>

#include "engine/core/GameState.h"

namespace Zephyrant {

// The base of the states that run the converted game (story, demo, in-game).
// It owns the one MORVANE::Manager while it is current (published in
// MORVANE::HandleManager), runs the game at a fixed tick rate of its own
// ("hertz": 50, 60 or 1000 a second, at most one tick an engine frame),
// places the game picture, applies the graphics settings, and leaves when
// the game core's frame kind leaves the watched one or, where asked, on a press.
class AmigaGameState : public QM::GameState {
public:
    explicit AmigaGameState(int id);
    ~AmigaGameState() override;

    bool Enter() override;
    void Exit() override;
    void Update() override;
    void Render() override;
    void Sleep() override;
    void WakeUp() override;

    // Once when the game core's frame kind changes between two non-zero kinds.
    virtual void OnFrameCallTypeChange();
    // Once every engine frame, before the game tick when one runs.
    virtual void DoBeforeZYUpdate();

    // The display settings into the Manager, and the tick rate.
    void RefreshSettings();
    // "highquality" (0 the 256-wide screen, 1 the 288-wide one, 2 the polygon
    // renderer); live while a game runs, when only 0 and 1 switch at once.
    void ApplyQualityChange(bool live);
    // The left edge of screen 0 or 1's game picture in layout units ("zoom1", "zoom2").
    float CalcSidePanelPos(unsigned int screen);
    // Both left edges into the main layout's "z1" and "z2".
    void ApplyZoomToLayout();
    // "highquality" as 0 to 2; a stored value out of range is the default, 1.
    static int QualitySetting();
    // This frame runs a game tick: Update ran one, or the polygon renderer
    // runs one from Render in every frame.
    bool FrameRunsTick() const;

    // 0: none; else the state is left as soon as FrameCallType differs from it.
    uint8_t watched_frame_kind = 0;
    bool leave_on_press = false;
    // Seconds until the next game tick.
    float tick_accumulator = 0.0f;
    // No press is held; a press counts when it starts after one was released.
    bool press_released = false;
    // The last Update ran no game tick.
    bool tick_skipped = false;
    int32_t quality_in_use = -1;
    int32_t leave_target = 2;
    // Always the 288-wide screen (the story's slides).
    bool keep_full_width_screen = false;
    // Set in the frame in which OnFrameCallTypeChange was called.
    bool frame_kind_changed = false;
    uint8_t last_frame_kind = 0;
    // Left, top, right, bottom of the game picture of screens 1 and 2, layout units.
    float picture_rect[2][4];
    float tick_rate = 60.0f;

    // The layout's 1280 x 720 and the game picture's default place in it:
    // 792 x 720 in the middle.
    static constexpr float layout_width = 1280.0f;
    static constexpr float default_picture_rect[4] = {244.0f, 0.0f, 1036.0f, 720.0f};
};

}  // namespace Zephyrant
