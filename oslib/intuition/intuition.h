#pragma once

#include <string>
#include <vector>

#include "oslib/exec/exec.h"
#include "oslib/exec/types.h"
#include "oslib/graphics/gfx.h"
#include "oslib/utility/tagitem.h"

// intuition.library: screens, windows and their messages. A window is an SDL
// window with borders of 0 (the host frames it); an own screen is a fullscreen
// SDL window in its display mode; the default public screen ("Workbench") is
// the desktop. Mode ids (osl::MakeModeID) encode size and depth and are stored
// as "display_mode_id": never change the encoding. A window keeps the frame it
// shows (osl::WindowPixels); blits from the render task land there and the
// main thread puts them on the display. SDL's offscreen and dummy drivers
// count as a display only when SDL_VIDEODRIVER names them; without a display
// windows and screens do not open.
//
// zephyrant-mos: opening "tinygl.library" makes windows GL drawables
// (osl::UseGLWindows: an SDL GL window, else an OSMesa buffer of the window's
// size) and turns SIGINT and SIGTERM into close-window messages (that program
// has no application registration). WA_PointerType / SetWindowPointer, the
// wheel as raw keys 0x7A/0x7B for windows without IDCMP_EXTENDEDMOUSE, and
// WaitBOVP are that program's too. What input handlers leave of a raw mouse
// motion goes back as a mouse-move message to a window with IDCMP_DELTAMOVE
// (osl::PostRawMouseMotion; SettleInputHandlers for tests).

struct HostWindow;

struct Screen {
    int16 LeftEdge = 0;
    int16 TopEdge = 0;
    int16 Width = 0;
    int16 Height = 0;
    struct ViewPort ViewPort;
    // Stand-in: how the screen was opened.
    uint32 osl_mode_id = 0;
    std::string osl_name;
    uint32 osl_depth = 32;
    bool osl_public = false;
    uint32 osl_locks = 0;
};

// A system window. Besides the system's fields the stand-in keeps what the
// pointer calls change; the host window behind it is the stand-in's.
struct Window {
    int16 LeftEdge = 0;
    int16 TopEdge = 0;
    int16 Width = 0;
    int16 Height = 0;
    int8 BorderLeft = 0;
    int8 BorderTop = 0;
    int8 BorderRight = 0;
    int8 BorderBottom = 0;
    struct RastPort* RPort = nullptr;
    struct MsgPort* UserPort = nullptr;
    struct Screen* WScreen = nullptr;
    uint32 Flags = 0;
    uint32 IDCMPFlags = 0;
    // The image set by SetPointer; null while the system's pointer is shown.
    const uint16* pointer_image = nullptr;
    int16 pointer_width = 0;
    int16 pointer_height = 0;
    // Test seam: how often each call reached this window.
    uint32 set_pointer_calls = 0;
    uint32 clear_pointer_calls = 0;
    uint32 pointer_type = 0;
    struct HostWindow* osl_host = nullptr;
};

struct IntuiMessage {
    struct Message ExecMessage;
    uint32 Class = 0;
    uint16 Code = 0;
    uint16 Qualifier = 0;
    APTR IAddress = nullptr;
    int16 MouseX = 0;
    int16 MouseY = 0;
    uint32 Seconds = 0;
    uint32 Micros = 0;
    struct Window* IDCMPWindow = nullptr;
};

// What an EXTENDEDMOUSE message with the wheel code points to. A turn away
// from the player (up) is positive.
struct IntuiWheelData {
    uint16 Version;
    uint16 Reserved;
    int16 WheelX;
    int16 WheelY;
};
enum : uint16 { IMSGCODE_INTUIWHEELDATA = 0x8000, INTUIWHEELDATA_VERSION = 1 };

// Message classes.
enum : uint32 {
    IDCMP_NEWSIZE = 0x00000002,
    IDCMP_MOUSEBUTTONS = 0x00000008,
    IDCMP_MOUSEMOVE = 0x00000010,
    IDCMP_GADGETDOWN = 0x00000020,
    IDCMP_GADGETUP = 0x00000040,
    IDCMP_CLOSEWINDOW = 0x00000200,
    IDCMP_RAWKEY = 0x00000400,
    IDCMP_ACTIVEWINDOW = 0x00040000,
    IDCMP_INACTIVEWINDOW = 0x00080000,
    // Not a message: mouse-move messages then carry the movement, not the position.
    IDCMP_DELTAMOVE = 0x00100000,
    IDCMP_CHANGEWINDOW = 0x02000000,
    IDCMP_EXTENDEDMOUSE = 0x08000000,
};

// Mouse button codes (with IECODE_UP_PREFIX when released) and qualifiers.
enum : uint16 {
    IECODE_UP_PREFIX = 0x80,
    SELECTDOWN = 0x68,
    MENUDOWN = 0x69,
    MIDDLEDOWN = 0x6A,
    SELECTUP = SELECTDOWN | IECODE_UP_PREFIX,
    MENUUP = MENUDOWN | IECODE_UP_PREFIX,
    MIDDLEUP = MIDDLEDOWN | IECODE_UP_PREFIX,
};
enum : uint16 {
    IEQUALIFIER_LSHIFT = 0x0001,
    IEQUALIFIER_RSHIFT = 0x0002,
    IEQUALIFIER_CAPSLOCK = 0x0004,
    IEQUALIFIER_CONTROL = 0x0008,
    IEQUALIFIER_LALT = 0x0010,
    IEQUALIFIER_RALT = 0x0020,
    IEQUALIFIER_LCOMMAND = 0x0040,
    IEQUALIFIER_RCOMMAND = 0x0080,
    IEQUALIFIER_REPEAT = 0x0200,
    IEQUALIFIER_MIDBUTTON = 0x1000,
    IEQUALIFIER_RBUTTON = 0x2000,
    IEQUALIFIER_LEFTBUTTON = 0x4000,
};

// The raw keys of the wheel's notches (windows without IDCMP_EXTENDEDMOUSE).
enum : uint16 { RAWKEY_NM_WHEEL_UP = 0x7A, RAWKEY_NM_WHEEL_DOWN = 0x7B };
// Window flags.
enum : uint32 {
    WFLG_SIZEGADGET = 0x00000001,
    WFLG_DRAGBAR = 0x00000002,
    WFLG_DEPTHGADGET = 0x00000004,
    WFLG_CLOSEGADGET = 0x00000008,
    WFLG_REPORTMOUSE = 0x00000200,
    WFLG_BACKDROP = 0x00000100,
    WFLG_BORDERLESS = 0x00000800,
    WFLG_ACTIVATE = 0x00001000,
    // Set by the system while the window has the input focus.
    WFLG_WINDOWACTIVE = 0x00002000,
    WFLG_RMBTRAP = 0x00010000,
};

enum : Tag {
    WA_Left = TAG_USER + 100,
    WA_Top,
    WA_Width,
    WA_Height,
    WA_IDCMP,
    WA_Flags,
    WA_Title,
    WA_MinWidth,
    WA_MinHeight,
    WA_MaxWidth,
    WA_MaxHeight,
    WA_PubScreen,
    WA_SimpleRefresh,
    WA_NoCareRefresh,
    WA_AutoAdjust,
    WA_BackFill,
    WA_Activate,
    WA_RMBTrap,
    // The window's pointer: POINTERTYPE_NORMAL or POINTERTYPE_NONE.
    WA_PointerType = TAG_USER + 263,
    // The window's opacity on a compositing screen; 0 is the system's default.
    WA_Opaqueness = 0x8000009F,
};
enum : uint32 { POINTERTYPE_NORMAL = 0, POINTERTYPE_NONE = 2 };
// WA_BackFill: no backfill.
enum : uintptr_t { LAYERS_NOBACKFILL = 1 };

enum : Tag {
    SA_Left = TAG_USER + 200,
    SA_Top,
    SA_Width,
    SA_Height,
    SA_Depth,
    SA_DisplayID,
    SA_Type,
    SA_ShowTitle,
    SA_Pens,
    SA_PubName,
    SA_Quiet,
};
enum : uint32 { PUBLICSCREEN = 2, CUSTOMSCREEN = 15 };

// The default public screen for a null name; "Workbench" is its name. Null
// when the host has no display.
struct Screen* LockPubScreen(CONST_STRPTR name);
void UnlockPubScreen(CONST_STRPTR name, struct Screen* screen);
// SA_Depth and SA_DisplayID into the 4-byte storage; the bytes stored, 0 for
// another attribute.
uint32 GetScreenAttr(struct Screen* screen, uint32 attribute, APTR storage, uint32 size);
struct Screen* OpenScreenTagList(const void* new_screen, const struct TagItem* tags);
template <typename... Args>
struct Screen* OpenScreenTags(const void* new_screen, Args... tags)
{
    return OpenScreenTagList(new_screen, osl::MakeTagList(tags...).data());
}
BOOL CloseScreen(struct Screen* screen);
void ScreenToFront(struct Screen* screen);

struct Window* OpenWindowTagList(const void* new_window, const struct TagItem* tags);
template <typename... Args>
struct Window* OpenWindowTags(const void* new_window, Args... tags)
{
    return OpenWindowTagList(new_window, osl::MakeTagList(tags...).data());
}
// Messages still queued at the window's port are dropped.
void CloseWindow(struct Window* window);
void ChangeWindowBox(struct Window* window, int16 left, int16 top, int16 width, int16 height);
void RefreshWindowFrame(struct Window* window);
void WindowToFront(struct Window* window);
void ActivateWindow(struct Window* window);
struct ViewPort* ViewPortAddress(const struct Window* window);

// Replaces the window's pointer by an image of width x height pixels (chip
// memory owned by the caller) with its hot spot at the offsets.
void SetPointer(struct Window* window, const uint16* image, int16 height, int16 width,
                int16 x_offset, int16 y_offset);
// Gives the window the system's pointer again.
void ClearPointer(struct Window* window);
// WA_PointerType: the pointer shown over the window.
void SetWindowPointerA(struct Window* window, const struct TagItem* tags);
template <typename... Args>
void SetWindowPointer(struct Window* window, Args... tags)
{
    SetWindowPointerA(window, osl::MakeTagList(tags...).data());
}
// The window's message classes (IDCMP_DELTAMOVE among them) from now on.
BOOL ModifyIDCMP(struct Window* window, uint32 flags);

namespace osl {

// What the window shows now, as 0xAARRGGBB words, rows from the top, with its
// size; empty without a host window.
std::vector<uint32> WindowPixels(const struct Window* window, int* width = nullptr, int* height = nullptr);
// Frames shown in the window so far.
unsigned long WindowPresents(const struct Window* window);
// Whether the window is a fullscreen host window.
bool IsHostFullscreen(const struct Window* window);
// The host window's id (SDL), so tests can address events to it; 0 without one.
uint32 HostWindowID(const struct Window* window);
// Windows opened from now on are tinygl.library's drawables (opening that
// library turns this on): an SDL window with a GL surface, else an
// off-screen GL buffer of the window's size.
void UseGLWindows(bool on);
bool IsGLWindow(const struct Window* window);
// The window's pointer type as last set (WA_PointerType).
uint32 WindowPointerType(const struct Window* window);
// Test seam: a raw mouse motion as the host reports it, through the input
// handlers (on input.device's task) as every host motion goes.
void PostRawMouseMotion(struct Window* window, int dx, int dy);
// Waits until input.device's task has passed on every motion posted so far.
void SettleInputHandlers();
// Takes in the host's pending events now (the main task's signal calls do
// this themselves).
void PumpHostEvents();

}  // namespace osl
