#pragma once

#include <string>

// Used by the whole game's walks (tests/walk): "ZEPH_FIXED_STEP=1" drives the
// clock one 60 Hz period per frame shown and the vertical-blank wait does not
// sleep; "ZEPH_STEP_CONTROL=<fd>" stops the program between frames, waits for
// the key events the test sent, reports the frame times and, on "state",
// answers with the game's records the scripted pilot reads (PilotRecordsText
// in game/core/PilotView.h). A walk is then a function of its keys and frame
// counts.

// Test-only: a run of a program as a function of its key events and its
// frame count, for the whole-program walks that compare pictures exactly.
//
// ZEPH_FIXED_STEP=1 in the environment drives the C library's clock: it
// starts at a fixed moment (2026-01-01 00:00:00 UTC) and every frame shown
// moves it on by exactly one 60 Hz frame period; the vertical-blank wait
// does not sleep, so the program runs as fast as it can.
//
// ZEPH_STEP_CONTROL=<fd> as well (a descriptor the program inherits, one
// end of a socket pair) lets the test stop the program between frames. The
// program stops after the first frame it shows and says "frame <n>" (frames
// shown so far); then it reads lines:
//   "run <frames> [<keys>]"  wait until <keys> key events of the host have
//                            arrived (they wait for the next frame's event
//                            handling), then run <frames> frames and stop again;
//   "stats"                  answer "stats <figures>": median and 99th
//                            percentile of the frames' update, compose,
//                            present and total times so far;
//   "state"                  answer "state <text>", the text the program's
//                            state function gives (SetFixedStepState), or
//                            "state" alone without one;
// A closed descriptor lets the program run on freely. Without the switch
// nothing here changes what a program does.
namespace osl {

bool FixedStep();
// The seconds the driven clock starts at.
constexpr double kFixedStepStart = 1767225600.0;
constexpr double kFixedStepPeriod = 1.0 / 60.0;

// Called by the platform's loop once a frame's update is done, and by the
// presentations of the main task around showing a frame.
void FixedStepUpdated();
void FixedStepPresenting();
void FixedStepShown();

// The figures "stats" answers with.
std::string FixedStepFigures();

// What "state" answers with: the program's function, called between frames
// on the main task.
void SetFixedStepState(std::string (*state)());

}  // namespace osl
