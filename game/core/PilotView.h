#pragma once

#include <string>

// The game's records a scripted pilot reads (tools/pilot/ScriptedPilot.h),
// as one line of text, so that a test can steer a running program from
// outside it: the program writes the line under the test-only step control
// (oslib/host/FixedStep.h, "state"), the test reads it into its own copy of
// the records and asks its pilot. Both ends are the same build, so the
// records go over as their bytes.
struct PilotView {
    int frameCall = 0;      // FrameCallType
    int activeScreen = 0;   // ActiveScreenNum: 0 when the next tick is half-frame A
    int stage = 0;          // Stagen
    int complete = 0;       // Complt
    int line = 0;           // YCoord
    int paused = 0;         // GamePauseOn
    int scoreList = 0;      // 1 while the high-score list is shown
    int lives[2] = {0, 0};
    int states[2] = {0, 0};
};

// "<values> <hex of the records>"; the program's side.
std::string PilotRecordsText();
// Reads a line of PilotRecordsText into this process's records and the view;
// false (nothing written) for a line of another build or a broken one.
bool ReadPilotRecordsText(const std::string& text, PilotView& view);
