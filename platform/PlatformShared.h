#pragma once

// The window, event and start-up code both platform layers share (namespace
// PlatformShared): the input.device pointer, the window's message loop, keys
// and touches, the fullscreen request, icon tool types, the frame loop and
// the exit status. Header only, like KeyTable.h: neither platform folder
// compiles the other's sources. Each program has its own `OS4Window`; the
// templates take it as `Window` and use the members both classes have under
// the same names.

#include <cstdio>
#include <cstring>

#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Settings.h"
#include "engine/core/Vector.h"
#include "engine/media/Movie.h"
#include "oslib/asl/asl.h"
#include "oslib/devices/inputevent.h"
#include "oslib/dos/dos.h"
#include "oslib/exec/exec.h"
#include "oslib/exec/memory.h"
#include "oslib/graphics/gfx.h"
#include "oslib/host/FixedStep.h"
#include "oslib/icon/icon.h"
#include "oslib/intuition/intuition.h"
#include "oslib/keymap/keymap.h"
#include "platform/KeyTable.h"

namespace PlatformShared {

// Sizes of the records handed to the system.
constexpr uint32 kInputRequestSize = 48;
constexpr uint32 kPointerEventSize = sizeof(InputEvent);
constexpr uint32 kPointerPositionSize = sizeof(IEPointerPixel);

// A stored window rectangle is used only when its size is one the window can have.
constexpr int32 kMinWindowSize = 128;
constexpr int32 kMaxWindowSize = 4096;

// "Ctrl+C": the C key and the control key held together end the program.
constexpr uint32 kKeyC = 0x33;
constexpr uint32 kKeyControl = 0x63;

inline bool RestoreRectangle(QM::GameManager* manager, QM::Vector4D<int>& rect)
{
    if (manager == nullptr || !manager->RestoreWindowSize(rect))
        return false;
    int32 w = rect.z - rect.x, h = rect.w - rect.y;
    return w >= kMinWindowSize && h >= kMinWindowSize && w <= kMaxWindowSize && h <= kMaxWindowSize;
}

// A window on the desktop takes the stored rectangle when it is usable;
// otherwise (and on an own screen) the window is width x height where it is.
template <class Window>
void ResizeToStoredRectangle(Window& w, int32 width, int32 height)
{
    QM::Vector4D<int> rect;
    if (w.own_screen == nullptr && RestoreRectangle(w.game_manager, rect))
        w.Resize(rect.x, rect.y, rect.z - rect.x, rect.w - rect.y, true);
    else
        w.Resize(0, 0, width, height, false);
}

inline uint32 NominalWidth(const DimensionInfo& dims)
{
    return uint32(dims.Nominal.MaxX - dims.Nominal.MinX + 1);
}

inline uint32 NominalHeight(const DimensionInfo& dims)
{
    return uint32(dims.Nominal.MaxY - dims.Nominal.MinY + 1);
}

// The mode the requester's user chose, when the display database knows it.
inline bool ReadChosenMode(const ScreenModeRequester* chosen, uint32& mode_id, uint32& width, uint32& height,
                           uint32& depth)
{
    DisplayInfo disp;
    DimensionInfo dims;
    if (GetDisplayInfoData(nullptr, &disp, sizeof disp, DTAG_DISP, chosen->sm_DisplayID) == 0 ||
        GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, chosen->sm_DisplayID) == 0)
        return false;
    width = NominalWidth(dims);
    height = NominalHeight(dims);
    depth = chosen->sm_DisplayDepth;
    mode_id = chosen->sm_DisplayID;
    return true;
}

// Calls f with the tool types of every icon of a Workbench start.
template <class F>
void ForEachIconToolTypes(const WBStartup* startup, F f)
{
    for (int32 i = 0; startup != nullptr && i < startup->sm_NumArgs; ++i) {
        const WBArg& arg = startup->sm_ArgList[i];
        if (arg.wa_Name == nullptr || arg.wa_Name[0] == 0)
            continue;
        BPTR previous = 0;
        if (arg.wa_Lock != 0)
            previous = CurrentDir(arg.wa_Lock);
        if (DiskObject* icon = GetDiskObject(arg.wa_Name)) {
            if (icon->do_ToolTypes != nullptr)
                f(icon->do_ToolTypes);
            FreeDiskObject(icon);
        }
        if (arg.wa_Lock != 0)
            CurrentDir(previous);
    }
}

template <class Window>
void CloseInputDevice(Window& w)
{
    if (w.input_request != nullptr) {
        CloseDevice(w.input_request);
        DeleteIORequest(w.input_request);
        w.input_request = nullptr;
    }
    FreeMem(w.pointer_position, kPointerPositionSize);
    FreeMem(w.pointer_event, kPointerEventSize);
    w.pointer_position = nullptr;
    w.pointer_event = nullptr;
    DeleteMsgPort(w.input_port);
    w.input_port = nullptr;
}

// input.device, through which the pointer is moved: the window's port,
// request and the two records of a pointer event. False with all of them
// freed (null) when any is missing.
template <class Window>
bool OpenInputDevice(Window& w)
{
    w.input_port = CreateMsgPort();
    w.pointer_event = static_cast<InputEvent*>(AllocMem(kPointerEventSize, MEMF_PUBLIC | MEMF_CLEAR));
    w.pointer_position = static_cast<IEPointerPixel*>(AllocMem(kPointerPositionSize, MEMF_PUBLIC | MEMF_CLEAR));
    w.input_request = w.input_port != nullptr ? CreateIORequest(w.input_port, kInputRequestSize) : nullptr;
    bool device_open = w.input_request != nullptr && OpenDevice("input.device", 0, w.input_request, 0) == 0;
    if (device_open && w.pointer_event != nullptr && w.pointer_position != nullptr)
        return true;
    if (!device_open) {
        // A request whose device did not open is not closed.
        DeleteIORequest(w.input_request);
        w.input_request = nullptr;
    }
    CloseInputDevice(w);
    return false;
}

// Puts the pointer at (x, y) of the window's screen; nothing without the
// device or the window.
template <class Window>
void WarpPointer(Window& w, int32 x, int32 y)
{
    if (w.input_request == nullptr || w.pointer_event == nullptr || w.pointer_position == nullptr ||
        w.window == nullptr)
        return;
    w.pointer_position->iepp_Screen = w.window->WScreen;
    w.pointer_position->iepp_Position.X = int16(x);
    w.pointer_position->iepp_Position.Y = int16(y);
    w.pointer_event->ie_NextEvent = nullptr;
    w.pointer_event->ie_Class = IECLASS_NEWPOINTERPOS;
    w.pointer_event->ie_SubClass = IESUBCLASS_PIXEL;
    w.pointer_event->ie_Code = IECODE_NOBUTTON;
    w.pointer_event->ie_Qualifier = 0;
    w.pointer_event->ie_EventAddress = w.pointer_position;
    IOStdReq* io = reinterpret_cast<IOStdReq*>(w.input_request);
    io->io_Data = w.pointer_event;
    io->io_Length = kPointerEventSize;
    w.input_request->io_Command = IND_WRITEEVENT;
    DoIO(w.input_request);
}

// Takes every message waiting at the window's port: closing, buttons,
// movement, size changes, keys and losing the focus; other classes go to
// other(message, command). Gives the special command of the frame so far.
template <class Window, class Other>
int32 TakeWindowMessages(Window& w, int32 command, Other other)
{
    while (IntuiMessage* m = reinterpret_cast<IntuiMessage*>(GetMsg(w.window->UserPort))) {
        switch (m->Class) {
        case IDCMP_CLOSEWINDOW:
            w.running = false;
            break;
        case IDCMP_MOUSEBUTTONS:
            w.HandleMouseEvent(m, (m->Code & IECODE_UP_PREFIX) != 0 ? QM::TouchPhase_Released
                                                                   : QM::TouchPhase_Pressed);
            break;
        case IDCMP_MOUSEMOVE:
            w.HandleMouseEvent(m, QM::TouchPhase_Moved);
            break;
        case IDCMP_NEWSIZE:
        case IDCMP_CHANGEWINDOW:
            if (m->Class == IDCMP_NEWSIZE)
                w.Resize(0, 0, w.window->Width, w.window->Height, false);
            // Only a window on the desktop has a rectangle worth keeping:
            // the fullscreen one would make the next windowed start fill the screen.
            if (w.own_screen == nullptr) {
                QM::Vector4D<int> rect{w.window->LeftEdge, w.window->TopEdge, w.window->LeftEdge + w.window->Width,
                                       w.window->TopEdge + w.window->Height};
                w.game_manager->StoreWindowSize(rect);
            }
            break;
        case IDCMP_RAWKEY:
            command = w.HandleKeyEvent(m, command);
            break;
        case IDCMP_INACTIVEWINDOW:
            // The releases of keys held now go to another window.
            std::memset(w.key_states, 0, 256);
            break;
        default:
            command = other(m, command);
            break;
        }
        ReplyMsg(&m->ExecMessage);
    }
    return command;
}

inline QM::InputTriggerMappingInfo KeyControl(uint32 code)
{
    QM::InputTriggerMappingInfo control;
    control.Clear();
    control.code = code;
    for (int i = 0; i < 3; ++i)
        control.device[i] = QM::keyboard_identity[i];
    return control;
}

// The held keys again, once a frame (key_states: a byte per raw key code).
inline void QueueHeldKeys(const uint8* key_states, QM::Input& input)
{
    for (uint32 code = 0; code < 256; ++code) {
        if (key_states[code] != 0)
            input.QueueTriggerInput(KeyControl(code));
    }
}

// A key just pressed: held from now on, and queued.
inline void QueuePressedKey(uint8* key_states, QM::Input& input, uint32 key)
{
    key_states[key] = 1;
    QM::InputTriggerMappingInfo control = KeyControl(key);
    if (input.trigger_under_configuration != nullptr) {
        // A key pressed to configure a trigger is not taken as held.
        key_states[key] = 0;
        char name[32];
        control.SetText(QM::KeyName(key, name, sizeof name));
    }
    input.QueueTriggerInput(control);
}

// The character a key message types while the keyboard takes text.
inline bool TypedChar(const IntuiMessage* message, char& typed)
{
    if (!QM::IsKeyboardActive())
        return false;
    InputEvent event;
    event.ie_Class = IECLASS_RAWKEY;
    event.ie_Code = uint16(message->Code & 0xFF7F);
    event.ie_Qualifier = message->Qualifier;
    event.ie_EventAddress = message->IAddress;
    char buffer[8];
    if (MapRawKey(&event, buffer, sizeof buffer, nullptr) != 1)
        return false;
    typed = buffer[0];
    return true;
}

inline QM::TouchInput MakeTouch(float x, float y, int32 phase, int32 touch_id)
{
    QM::TouchInput touch;
    touch.time = -1.0;
    touch.x = x;
    touch.y = y;
    touch.phase = phase;
    touch.touch_id = touch_id;
    return touch;
}

// A press or release of the left (touch 1) or right (touch 2) button at
// the window's inner position (x, y); any press cancels a movie.
inline void QueueButtonTouch(QM::Input& input, const IntuiMessage* message, float x, float y, int32 phase)
{
    if (phase == QM::TouchPhase_Pressed)
        QM::Movie::cancel_movie = true;
    uint32 code = message->Code & 0xFF7F;
    if (code != SELECTDOWN && code != MENUDOWN)
        return;
    input.QueueTouchInput(MakeTouch(x, y, phase, code == SELECTDOWN ? 1 : 2));
}

// The shown pointer moved to (x, y): a drag of touch 1 while the left
// button is held.
inline void QueuePointerDrag(QM::Input& input, const IntuiMessage* message, float x, float y)
{
    if ((message->Qualifier & IEQUALIFIER_LEFTBUTTON) != 0)
        input.QueueTouchInput(MakeTouch(x, y, QM::TouchPhase_Moved, 1));
}

// Carries out a switch the render layer asked for (fullscreen_request) and
// stores the outcome in "fullscreen"; false when none was pending.
template <class Window>
bool CarryOutFullscreenRequest(Window& w)
{
    if (w.fullscreen_request == nullptr)
        return false;
    int* request = w.fullscreen_request;
    bool ok = w.ChooseScreenMode(*request != 0);
    if (!ok) {
        *request = 0;
        w.game_manager->settings->Set("fullscreen", false);
    } else if (*request != 0) {
        w.game_manager->settings->Set("fullscreen", true);
    }
    w.fullscreen_request = nullptr;
    return true;
}

// Polls every game port; the first non-zero special command.
template <class Joysticks>
uint32 FirstCommandOf(Joysticks& list, QM::Input& input)
{
    uint32 command = 0;
    for (auto* joystick : list.joysticks) {
        uint32 c = joystick->Update(input);
        if (command == 0)
            command = c;
    }
    return command;
}

// The program's exit status once its window is gone: 1, with a line on
// standard error, when no display could be opened.
inline int NoDisplayStatus(bool opened)
{
    if (opened)
        return 0;
    std::fprintf(stderr, "%s: no display could be opened\n", QM::application_name);
    return 1;
}

// The program's loop: a frame as long as the window runs and the game
// manager does, then the manager's end and the window closed.
template <class Window>
void RunFrames(QM::GameManager& manager, Window& window)
{
    while (window.HandleEvents()) {
        manager.Update();
        osl::FixedStepUpdated();
        manager.Render();
        if (!manager.running)
            break;
        window.SwapRenderBuffers();
    }
    manager.Exit();
    manager.Sleep();
    window.Destroy();
}

}  // namespace PlatformShared
