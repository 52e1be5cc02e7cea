#pragma once

// The joysticks' menu command, shared by the platform layers of both
// programs (header only, like KeyTable.h). A pad reports its direction in
// every frame it is held, while a page takes a command as one step and then
// clears it: passed on as read, a short flick moved the menu's frame several
// items. So a direction counts when it is first pushed, and while it stays
// held it comes again at the pace of a held key's repeat under the X
// servers the programs run on (their default: after 660 ms, then 25 times a
// second). Buttons and the controls queued for the game's triggers (the
// ship's steering) stay as they are: level-triggered, every frame.

#include <cstdint>

#include "engine/core/Input.h"
#include "engine/core/Util.h"

namespace QM {

class PadCommandRepeat {
public:
    static constexpr double first_repeat = 0.66;
    static constexpr double repeat_interval = 0.04;

    // The command of a frame's joysticks as the menus should see it, at the
    // given time in seconds.
    uint32_t Next(uint32_t command, double now)
    {
        const bool direction = command >= uint32_t(SpecialCommand_Up) && command <= uint32_t(SpecialCommand_Right);
        if (!direction) {
            held = 0;
            return command;
        }
        if (command != held) {
            held = command;
            next_repeat = now + first_repeat;
            return command;
        }
        if (now < next_repeat)
            return 0;
        // Frames longer than the interval give one repeat each, not a burst.
        next_repeat += repeat_interval;
        if (next_repeat <= now)
            next_repeat = now + repeat_interval;
        return command;
    }
    // At the C library's clock, which tests and fixed-step runs drive.
    uint32_t Next(uint32_t command) { return Next(command, GetTimeSinceBoot()); }

    uint32_t held = 0;  // the direction held since it was first pushed, 0 for none
    double next_repeat = 0.0;
};

}  // namespace QM
