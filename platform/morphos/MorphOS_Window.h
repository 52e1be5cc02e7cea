#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "oslib/exec/types.h"
#include "platform/PadRepeat.h"

// zephyrant-mos's platform layer: MorphOS_Main opens the nine libraries and
// runs the loop; MorphOS_Window is its OS4Window (window, own screen, buffer
// swap with "SOFT_VSYNC", events, game ports). The input handler sums raw
// motion into one 64-bit atomic pair (relative_sums, x high, y low) that the
// main task takes with one exchange per frame (TakeRelativeSums). Layout items
// with a model are drawn in a perspective of the layout's coordinate
// rectangle; texts line by line (LayoutRender.cpp, LayoutMedia.cpp, under
// QM_TARGET_MOS).

struct Hook;
struct InputEvent;
struct Interrupt;
struct IntuiMessage;
struct IORequest;
struct IEPointerPixel;
struct MsgPort;
struct Screen;
struct Window;

namespace QM {
class GameManager;
class Input;
}  // namespace QM

// A tool type of the program's icon: its text (empty until read) and its
// number, the text read by atoi (0 until read).
struct ToolTypeInfo {
    ToolTypeInfo() = default;
    QM::TString text;
    int32 value = 0;
};

enum ToolTypeIndex : uint32 {
    ToolType_FullscreenName = 0,
    ToolType_LQTextures = 1,
    ToolType_FixGLClamp = 2,
    ToolType_SoftVSync = 3,
};

// One of lowlevel.library's four game ports.
class OS4Joystick {
public:
    OS4Joystick(class OS4Joysticks* owner, uint32 port);
    // Queues the port's active elements; the last special command, 0 for none.
    uint32 Update(QM::Input& input);

    uint32 port;
};

// The four game ports, always all four.
class OS4Joysticks {
public:
    OS4Joysticks();
    OS4Joysticks(const OS4Joysticks&) = delete;
    OS4Joysticks& operator=(const OS4Joysticks&) = delete;

    void RefreshList();
    // Polls all four; the first non-zero command, a held direction repeated
    // at a held key's pace (QM::PadCommandRepeat).
    uint32 Update(QM::Input& input);

    QM::Array<OS4Joystick*, QM::DeletePolicy_Delete, QM::UniquePolicy_UniqueDontCare,
              QM::AllocPolicy_Malloc<OS4Joystick*, 32u> >
        joysticks;
    QM::PadCommandRepeat menu_repeat;
};

// The platform window of zephyrant-mos: the game window on the desktop or on
// an own screen with the render layer's GL context, presentation by buffer
// swap, the window's events, the input handler for relative pointer motion
// and the game ports. main keeps it on its stack; the render layer holds a
// pointer to it from InitRAL on.
class OS4Window {
public:
    OS4Window();
    ~OS4Window();
    OS4Window(const OS4Window&) = delete;
    OS4Window& operator=(const OS4Window&) = delete;

    // Reads the four tool types from the icons of a Workbench start (argc 0,
    // argv the start-up message); a shell start reads none.
    void GetToolTypes(int argc, char** argv);

    // Window and screens. Create opens the window (outer size width x
    // height) on the default public screen, or fills the given own screen;
    // false with everything closed when anything is missing.
    bool Create(const char* title, int32 width, int32 height, struct Screen* screen, bool flag);
    void Destroy();
    // A new public screen of that name, or (null) a custom screen in the
    // mode fields; null when it cannot be opened.
    struct Screen* OpenMyScreen(const char* public_name);
    void UpdateScreenInfo(struct Screen* screen);
    bool ChooseScreenMode(bool fullscreen);
    void Resize(int32 x, int32 y, int32 width, int32 height, bool move);
    void RestoreWindowSize(int32 width, int32 height);
    void WarpMouse(int32 x, int32 y);

    // Presentation: the buffer swap, then the pending requests.
    void SwapRenderBuffers();
    void ChangeVSync(int& request) { vsync_request = &request; }
    // The render layer's pointer: 0 the normal pointer, 2 none; with
    // delta_move the mouse-move messages carry movements.
    void SetPointerMode(uint32 type, bool delta_move);

    // Events. HandleEvents is false when the program must end.
    bool HandleEvents();
    int32 HandleKeyEvent(struct IntuiMessage* message, int32 command);
    void HandleMouseEvent(struct IntuiMessage* message, int32 phase);
    // Called by the input handler on input.device's task.
    void InjectRelMouseMovement(int32 dx, int32 dy);
    // Takes both relative sums and resets them in one step (x in the high
    // word, y in the low word of the pair).
    void TakeRelativeSums(int32& x, int32& y);

    struct Window* window = nullptr;  // null while closed
    uint32 window_signal = 0;
    QM::GameManager* game_manager = nullptr;
    int32 window_width = 0;
    int32 window_height = 0;
    int32 inner_width = 0;
    int32 inner_height = 0;
    int32 display_width = 0;
    int32 display_height = 0;
    struct IORequest* input_request = nullptr;
    struct MsgPort* input_port = nullptr;
    struct InputEvent* pointer_event = nullptr;
    struct Interrupt* input_handler = nullptr;
    struct IEPointerPixel* pointer_position = nullptr;
    // One byte per raw key code, 1 while held.
    uint8* key_states = nullptr;
    bool running = true;
    // Set by the render layer to the address of its fullscreen value; null
    // when nothing is pending.
    int* fullscreen_request = nullptr;
    uint32 screen_mode_id = 0;
    uint32 screen_width = 0;
    uint32 screen_height = 0;
    uint32 screen_depth = 0;
    struct Screen* own_screen = nullptr;  // null in a window on the desktop
    float pixel_aspect = 1.0f;
    // Raw pointer motion summed by the input handler, both sums in one word
    // so that the main task takes a pair the handler wrote whole.
    std::atomic<uint64_t> relative_sums{0};
    std::atomic<uint8> relative_active{0};
    std::atomic<uint8> relative_arming{0};
    int* vsync_request = nullptr;  // null when nothing is pending
    int32 last_pointer_x = 0;
    int32 last_pointer_y = 0;
    OS4Joysticks joysticks;
    // "FULLSCREENNAME", "LQ_TEXTURES", "FIX_GL_CLAMP", "SOFT_VSYNC".
    ToolTypeInfo tool_types[4];
};

// The requester's filter: modes of at least 320 x 200 pixels and 15 bits.
uint32 AslScreenModeFilterFunc(struct Hook* hook, APTR requester, APTR mode_id);

// The input handler's work, on input.device's task: raw mouse motion of the
// active window in the relative pointer mode goes to the window's sums and
// is taken from the chain, which is passed on.
struct InputEvent* myinputhandler_real(struct InputEvent* events, OS4Window* window);
