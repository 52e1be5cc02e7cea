#pragma once

#include "oslib/exec/types.h"

struct Screen;
struct Window;

// A tool type of the program's icon: its text and its number (0 when the
// text is no number).
struct ToolTypeInfo {
    STRPTR text = nullptr;
    int32 value = 0;
};

enum ToolTypeIndex : uint32 {
    ToolType_FullscreenName = 0,
    ToolType_LQTextures = 1,
    ToolType_FixGLClamp = 2,
    ToolType_SoftVSync = 3,
};

// The platform window of zephyrant-mos, as far as the render layer meets it:
// the render layer attaches its GL context to the Intuition window or to the
// own screen, hands over fullscreen and vertical-sync requests (pointers to
// its own state, carried out at the next presentation) and sets the pointer.
class OS4Window {
public:
    struct Window* window = nullptr;      // null while closed
    struct Screen* own_screen = nullptr;  // null in a window on the Workbench screen
    int* fullscreen_request = nullptr;    // null when nothing is pending
    int* vsync_request = nullptr;         // null when nothing is pending
    // "FULLSCREENNAME", "LQ_TEXTURES", "FIX_GL_CLAMP", "SOFT_VSYNC".
    ToolTypeInfo tool_types[4];

    // The pointer of the Intuition window: 0 the normal pointer, 2 none;
    // with delta_move the mouse-move messages carry movements.
    uint32 pointer_type = 0;
    bool delta_move = false;

    void ChangeVSync(int& request) { vsync_request = &request; }
    void SetPointerMode(uint32 type, bool deltas)
    {
        pointer_type = type;
        delta_move = deltas;
    }
};
