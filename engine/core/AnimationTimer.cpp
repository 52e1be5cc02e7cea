/*
 * Each update measures the time since the one before and adds it to a frame-rate window; Reset
 * supplies the first last_time, so the constructor runs it.
 */
#include "engine/core/AnimationTimer.h"

#include "engine/core/Util.h"

namespace QM {

InternalAnimationTimer::InternalAnimationTimer()
{
    Reset();
}

void InternalAnimationTimer::Reset()
{
    delta = 1.0 / 60.0;
    frame_number = 1;
    last_time = current_time = GetTimeSinceBoot();
    window_frames = 0;
    // The first window starts with one nominal frame of 1/60 s already in its time.
    window_time = delta;
    rate = float(1.0 / delta);
}

void InternalAnimationTimer::Update()
{
    if (++frame_number == 0)
        frame_number = 1;
    double now = GetTimeSinceBoot();
    current_time = now;
    ++window_frames;
    delta = (now - last_time) * 1000.0 * 0.001;
    window_time += delta;
    if (window_frames > window_length) {
        rate = float(window_frames) / float(window_time) + 0.05f;
        window_frames = 0;
        window_time = 0.0;
    }
    last_time = current_time;
}

}  // namespace QM
