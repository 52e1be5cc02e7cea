#pragma once

#include "engine/core/Input.h"
#include "engine/core/QM2String.h"
#include "oslib/exec/types.h"
#include "platform/amigaos4/OS4_Joystick.h"

struct BitMap;
struct DBufInfo;
struct IntuiMessage;
struct IORequest;
struct InputEvent;
struct IEPointerPixel;
struct MsgPort;
struct RastPort;
struct Screen;
struct Task;
struct ViewPort;
struct Window;

namespace QM {
class GameManager;
}

// Set when the tool type "FASTWINDOW" is exactly "1": windowed presentation
// with vertical sync then goes through the render task and three buffers.
extern uint8 USE_RENDER_TASK;

// The one platform window object of zephyrant-os4: the game window on the
// desktop or on an own screen, its render buffers and presentation, its
// events and the joysticks. main keeps it on its stack; the render layer
// holds a pointer to it from InitRAL on.
class OS4Window {
public:
    OS4Window();
    ~OS4Window();
    OS4Window(const OS4Window&) = delete;
    OS4Window& operator=(const OS4Window&) = delete;

    // The id under which the program registered with the application
    // registry; 0 when registration failed or has not happened. It is the
    // engine's QM::application_id, which the screen-saver switch reads.
    static uint32& appID;
    static struct MsgPort* app_lib_notification_port;
    static uint32 app_lib_signal;
    // The window the render task serves.
    static OS4Window* these;

    // Window and screens. Create opens the window (width x height outer
    // size) on the default public screen, or fills the given own screen;
    // false with everything closed when anything is missing.
    bool Create(const char* title, int32 width, int32 height, struct Screen* screen, bool flag);
    void Destroy();
    struct Screen* OpenScreen();
    bool ChooseScreenMode(bool fullscreen);
    void UpdateScreenInfo();
    // Sets QM::old_gfx_card when the screen's graphics card is one of the
    // older models recognised here.
    void CheckForOldRadeon(struct Screen* screen = nullptr);
    void Resize(int32 x, int32 y, int32 width, int32 height, bool move);
    void RestoreWindowSize(int32 width, int32 height);
    void WarpMouse(int32 x, int32 y);

    // Presentation.
    // The bitmap the frame is drawn into; null without buffers.
    struct BitMap* GetCurrentRenderBuffer();
    // Fills the buffer-sized area of the bitmap with a 0xAARRGGBB colour;
    // nothing for null.
    void ClearBitmap(struct BitMap* bitmap, uint32 colour);
    void SwapRenderBuffers();
    void UpdateVSync(bool wanted, bool force);
    // Makes count buffers of buffer_width x buffer_height at screen_depth
    // (R5G6B5 for 16, A8R8G8B8 otherwise), cleared to 0; 0 frees them. A slot
    // stays null when its allocation fails or the size is 0.
    void CreateRenderBuffers(uint32 count);
    bool CreateVSyncInfo();
    void DestroyVSyncInfo();
    void WaitUntilSafe(int port_index);
    void ClearMessages(int port_index);
    void CreateRenderTask();
    void DestroyRenderTask();
    static void RenderTask();

    // Events. HandleEvents is false when the program must end.
    bool HandleEvents();
    int32 HandleKeyEvent(struct IntuiMessage* message, int32 command);
    void HandleMouseEvent(struct IntuiMessage* message, int32 phase);

    // The system window; null while none is open.
    struct Window* window = nullptr;
    struct RastPort* rast_port = nullptr;
    struct ViewPort* view_port = nullptr;
    struct DBufInfo* double_buffer_info = nullptr;
    uint32 window_signal = 0;
    struct MsgPort* safe_port = nullptr;
    struct MsgPort* display_port = nullptr;
    uint8 safe_to_write = 1;
    uint8 safe_to_change = 1;
    struct BitMap** render_buffers = nullptr;
    uint32 buffer_count = 0;
    uint32 current_buffer = 0;
    QM::GameManager* game_manager = nullptr;
    int32 window_width = 0;
    int32 window_height = 0;
    int32 inner_width = 0;
    int32 inner_height = 0;
    // The render-buffer size: the inner window size cut down to a multiple of 8.
    int32 buffer_width = 0;
    int32 buffer_height = 0;
    struct IORequest* input_request = nullptr;
    struct MsgPort* input_port = nullptr;
    struct InputEvent* pointer_event = nullptr;
    struct IEPointerPixel* pointer_position = nullptr;
    OS4Joysticks joysticks;
    // One byte per raw key code, 1 while held.
    uint8* key_states = nullptr;
    struct Screen* own_screen = nullptr;
    float pixel_aspect = 1.0f;
    uint32 display_depth = 32;
    bool fullscreen = false;
    bool running = true;
    uint32 screen_mode_id = 0;
    uint32 screen_width = 0;
    uint32 screen_height = 0;
    // Also the depth of the render buffers.
    uint32 screen_depth = 0;
    uint32 screen_type = 0;
    // Set by the render layer to the address of its fullscreen value to ask
    // for a switch at the next present; cleared once carried out.
    int* fullscreen_request = nullptr;
    // Shared with the render task; read and written only inside Forbid.
    uint8 render_task_quit = 0;
    struct BitMap* pending_buffer = nullptr;
    struct Task* render_task = nullptr;
    int32 last_pointer_x = 0;
    int32 last_pointer_y = 0;
    // "FULLSCREENNAME" (0) and "FASTWINDOW" (1).
    QM::TString* tool_types = nullptr;
    // Frames the render task has shown since the main task last looked
    // (inside Forbid); the main task ticks the frame timer for them.
    uint32 shown_frames = 0;
    // Test seam: pending buffers the render task has taken.
    uint32 handed_off_frames = 0;

private:
    // The buffer to show now, with its drawing finished; null without one.
    struct BitMap* TakeFrameToShow();
    void ClearInside();
    void AllocateBufferBitmaps();
    void TickShownFrames();
};
