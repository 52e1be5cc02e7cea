#pragma once

#include "oslib/exec/types.h"

struct BitMap;
struct Window;

// The platform window object: owner of the render buffers and of the values
// the engine reads from the platform.
class OS4Window {
public:
    OS4Window() = default;
    ~OS4Window();
    OS4Window(const OS4Window&) = delete;
    OS4Window& operator=(const OS4Window&) = delete;

    // The id under which the program registered with the application registry;
    // 0 when registration failed or has not happened.
    static uint32 appID;

    // Sets QM::old_gfx_card when the screen's graphics card is one of the
    // older models recognised here. No host card counts as one.
    void CheckForOldRadeon();

    // The bitmap the frame is drawn into; null without buffers.
    struct BitMap* GetCurrentRenderBuffer();
    // Fills the buffer-sized area of the bitmap with a 0xAARRGGBB colour;
    // nothing for null.
    void ClearBitmap(struct BitMap* bitmap, uint32 colour);
    // Makes count buffers of buffer_width x buffer_height at screen_depth
    // (R5G6B5 for 16, A8R8G8B8 otherwise), cleared to 0; 0 frees them. A slot
    // stays null when its allocation fails or the size is 0.
    void CreateRenderBuffers(uint32 count);

    // The system window; null while none is open.
    struct Window* window = nullptr;
    struct BitMap** render_buffers = nullptr;
    uint32 buffer_count = 0;
    uint32 current_buffer = 0;
    // The render-buffer size: the inner window size cut down to a multiple of 8.
    int32 buffer_width = 0;
    int32 buffer_height = 0;
    // Also the depth of the render buffers.
    uint32 screen_depth = 0;
    // Set by the render layer to the address of its fullscreen value to ask
    // for a switch at the next present; cleared once carried out.
    int* fullscreen_request = nullptr;
};
