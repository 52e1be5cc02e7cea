#pragma once

#include "oslib/exec/types.h"

// A system window. The stand-in keeps what the calls below change; the host
// window behind it belongs to the platform layer.
struct Window {
    // The image set by SetPointer; null while the system's pointer is shown.
    const uint16* pointer_image = nullptr;
    int16 pointer_width = 0;
    int16 pointer_height = 0;
    // Test seam: how often each call reached this window.
    uint32 set_pointer_calls = 0;
    uint32 clear_pointer_calls = 0;
};

// Replaces the window's pointer by an image of width x height pixels (chip
// memory owned by the caller) with its hot spot at the offsets.
void SetPointer(struct Window* window, const uint16* image, int16 height, int16 width,
                int16 x_offset, int16 y_offset);
// Gives the window the system's pointer again.
void ClearPointer(struct Window* window);
