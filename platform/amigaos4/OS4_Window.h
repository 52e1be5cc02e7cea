#pragma once

#include "oslib/exec/types.h"

struct Window;

// The platform window object: owner of the render buffers and of the values
// the engine reads from the platform.
class OS4Window {
public:
    // The id under which the program registered with the application registry;
    // 0 when registration failed or has not happened.
    static uint32 appID;

    // Sets QM::old_gfx_card when the screen's graphics card is one of the
    // older models recognised here. No host card counts as one.
    void CheckForOldRadeon();

    // The system window; null while none is open.
    struct Window* window = nullptr;
    // Set by the render layer to the address of its fullscreen value to ask
    // for a switch at the next present; cleared once carried out.
    int* fullscreen_request = nullptr;
};
