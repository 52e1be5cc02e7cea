#pragma once

// The pad-flick run both programs' tests share: the program's whole entry
// with an SDL virtual pad, as a player uses it. On the main page a short
// flick of the stick down moves the frame one item, to two pilots, and the
// pad's button starts a game for two. A flick that moved the frame on every
// frame it was held took it past two pilots (to the options).

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "tests/support/InProcessProgram.h"
#include "tests/support/VirtualPad.h"

namespace zeph_test {

inline void ExpectAPadFlickToPickTwoPilots(int (*entry)(int, char**))
{
    if (!InProgramProcess()) {
        EXPECT_EQ(RunAsProgramProcess(), 0) << "the run in a process of its own failed";
        return;
    }
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    const int status = RunInProcess(entry, [&](StepControl& control) {
        auto press = [&] {
            pad.Button(0, true);
            control.Run(4);
            pad.Button(0, false);
            control.Run(30);
        };
        control.Run(60);
        press();  // through the intro
        control.Run(120);
        pad.Axis(1, 30000);  // a tenth of a second
        control.Run(6);
        pad.Axis(1, 0);
        control.Run(20);
        press();
        control.Run(30);
        EXPECT_GE(control.frame, 0) << "the program is still running";
    });
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(QM::Settings::Access().Get("mode").c_str(), "1") << "two pilots were chosen";
}

}  // namespace zeph_test
