#pragma once

#include "oslib/exec/types.h"

// lowlevel.library's game ports: the host's game controllers (SDL), the
// first four in the order the host lists them, port 0 the first. ReadJoyPort
// reads them (pad or left stick, A red, B blue, X green, Y yellow, shoulders
// reverse/forward, start play) whichever window has the focus; call
// osl::RescanJoyPorts after attaching virtual ones.

extern struct Library* LowLevelBase;

// The port's state: its type in the top four bits, then buttons and directions.
enum : uint32 {
    JP_TYPE_MASK = 0xF0000000u,
    JP_TYPE_NOTAVAIL = 0x00000000u,
    JP_TYPE_GAMECTLR = 0x10000000u,
    JP_TYPE_MOUSE = 0x20000000u,
    JP_TYPE_JOYSTK = 0x30000000u,
    JPF_BUTTON_BLUE = 0x00800000u,
    JPF_BUTTON_RED = 0x00400000u,
    JPF_BUTTON_YELLOW = 0x00200000u,
    JPF_BUTTON_GREEN = 0x00100000u,
    JPF_BUTTON_FORWARD = 0x00080000u,
    JPF_BUTTON_REVERSE = 0x00040000u,
    JPF_BUTTON_PLAY = 0x00020000u,
    JPF_JOY_UP = 0x00000008u,
    JPF_JOY_DOWN = 0x00000004u,
    JPF_JOY_LEFT = 0x00000002u,
    JPF_JOY_RIGHT = 0x00000001u,
};

// A controller's pad and left stick give the directions; its south, east,
// west and north buttons red, blue, green and yellow, the shoulders reverse
// and forward, start play. JP_TYPE_NOTAVAIL for a port without a controller.
uint32 ReadJoyPort(uint32 port);

namespace osl {

// Controllers attached or removed since are seen at the next ReadJoyPort
// after this (tests that attach virtual controllers call it).
void RescanJoyPorts();

}  // namespace osl
