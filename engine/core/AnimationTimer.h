#pragma once

namespace QM {

// Measures the time between updates and estimates the frame rate over
// windows of 61 updates.
class InternalAnimationTimer {
public:
    InternalAnimationTimer();

    void Reset();
    void Update();

    double Delta() const { return delta; }
    float Rate() const { return rate; }
    unsigned int FrameNumber() const { return frame_number; }

    double delta;
    double last_time;
    double current_time;
    unsigned int frame_number;  // never 0: skips it when wrapping
    unsigned int window_frames;
    unsigned int window_length = 60;
    double window_time;
    float rate;
};

}  // namespace QM
