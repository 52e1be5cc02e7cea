/*
 * Opens the game's window on the desktop or on an own screen, and from then until Destroy ties
 * together the window, the GL context and an input handler. Create always starts from a closed
 * state and Destroy undoes it in a fixed order, so a change between desktop and own screen is a
 * Destroy followed by a Create. Each frame, HandleEvents turns window messages, game ports and
 * summed raw motion into queued input and one special command, and SwapRenderBuffers shows the
 * picture and then carries out pending requests. The input handler runs on input.device's task and
 * shares only atomics with the main task for the motion it collects.
 */
#include "platform/morphos/MorphOS_Window.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Settings.h"
#include "engine/core/Vector.h"
#include "engine/media/RAL.h"
#include "oslib/asl/asl.h"
#include "oslib/devices/inputevent.h"
#include "oslib/dos/dos.h"
#include "oslib/exec/exec.h"
#include "oslib/graphics/gfx.h"
#include "oslib/icon/icon.h"
#include "oslib/intuition/intuition.h"
#include "oslib/lowlevel/lowlevel.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/KeyTable.h"
#include "platform/PlatformShared.h"
#include "platform/morphos/RAL_TinyGL.h"

namespace {

using namespace PlatformShared;

// Screen tags of the system whose names are not in our headers; each is passed as 1.
constexpr Tag kScreenTag9F = 0x8000009F;
constexpr Tag kScreenTagA0 = 0x800000A0;

// The raw key codes of the wheel.
constexpr uint32 kWheelUp = 0x7A;
// Also the upper end of the key range that HandleKeyEvent searches for commands.
constexpr uint32 kWheelDown = 0x7B;

// The order must match ToolTypeIndex, because GetToolTypes stores the entry found under name t in
// tool_types[t].
const char* const l_tool_type_names[4] = {"FULLSCREENNAME", "LQ_TEXTURES", "FIX_GL_CLAMP", "SOFT_VSYNC"};

// The handler's entry as input.device calls it.
struct InputEvent* myinputhandler(struct InputEvent* events, APTR data)
{
    // The data pointer is the is_Data that Create put into the Interrupt, so it is the window that
    // installed the handler.
    return myinputhandler_real(events, static_cast<OS4Window*>(data));
}

// Joystick elements: the port state's bit, the element's name and its
// special command, element n at index n - 1.
const uint32 l_digital_buttons[11] = {JPF_JOY_UP,          JPF_JOY_DOWN,       JPF_JOY_LEFT,
                                      JPF_JOY_RIGHT,       JPF_BUTTON_BLUE,    JPF_BUTTON_RED,
                                      JPF_BUTTON_YELLOW,   JPF_BUTTON_GREEN,   JPF_BUTTON_FORWARD,
                                      JPF_BUTTON_REVERSE,  JPF_BUTTON_PLAY};
const char* const l_desc[11] = {"Up",     "Down",   "Left",   "Right",  "Btn. 1", "Btn. 2",
                                "Btn. 3", "Btn. 4", "Btn. 5", "Btn. 6", "Play"};
// Directions have commands of their own, while the six buttons share command 3, so any of them
// does the same in a menu.
const uint32 l_associated_command[11] = {4, 5, 6, 7, 3, 3, 3, 3, 3, 3, 1};
// An element number, counted from 1, not an index into the tables above.
constexpr uint32 kPlayElement = 11;

}  // namespace

// Game ports.

OS4Joystick::OS4Joystick(OS4Joysticks* /*owner*/, uint32 port_number) : port(port_number) {}

// The command returned is that of the highest active element, since each one overwrites the last.
// With Up (element 1, command 4) and Btn. 1 (element 5, command 3) held together, both are queued
// but 3 is returned.
uint32 OS4Joystick::Update(QM::Input& input)
{
    uint32 state = ReadJoyPort(port);
    uint32 type = state & JP_TYPE_MASK;
    // Other port types, such as a mouse, use the state bits differently, so their bits must not be
    // looked up in the element table.
    if (type != JP_TYPE_GAMECTLR && type != JP_TYPE_JOYSTK)
        return 0;
    const bool configuring = input.trigger_under_configuration != nullptr;
    uint32 command = 0;
    for (uint32 element = 1; element <= 11; ++element) {
        if ((state & l_digital_buttons[element - 1]) == 0)
            continue;
        QM::InputTriggerMappingInfo control;
        control.Clear();
        control.code = element;
        // Ports are numbered from 1 in the mapping and in the text: element 5 of port 1 has device
        // 2 and reads "Joy 2 Btn. 1".
        control.device[1] = port + 1;
        // Set before the test for "Play", so that button still gives its command while a control
        // is being configured, although it is not queued.
        command = l_associated_command[element - 1];
        if (configuring) {
            // "Play" is the menu's own button: it is never taken as a control.
            if (element == kPlayElement)
                continue;
            char text[32];
            std::snprintf(text, sizeof text, "Joy %u %s", unsigned(port + 1), l_desc[element - 1]);
            control.SetText(text);
        }
        input.QueueTriggerInput(control);
    }
    return command;
}

OS4Joysticks::OS4Joysticks()
{
    RefreshList();
}

void OS4Joysticks::RefreshList()
{
    // Clearing first also makes a repeated call valid: the list owns its entries and ends with
    // four again.
    joysticks.Clear();  // last first
    for (uint32 port = 0; port < 4; ++port)
        joysticks.Add(new OS4Joystick(this, port));
}

uint32 OS4Joysticks::Update(QM::Input& input)
{
    return menu_repeat.Next(FirstCommandOf(*this, input));
}

// Window object.

OS4Window::OS4Window()
{
    game_manager = &QM::GameManager::Access();
    // The parentheses zero the array, so no key counts as held at the start.
    key_states = new uint8[256]();
}

OS4Window::~OS4Window()
{
    // Must come first: the installed input handler holds a pointer to this object and has to be
    // removed before the object goes.
    Destroy();
    delete[] key_states;
}

void OS4Window::GetToolTypes(int argc, char** argv)
{
    bool old_system = false;
    if (const Resident* module = FindResident("MorphOS")) {
        // rt_Revision is only valid when RTF_EXTENDED is set, hence the test of the flag first.
        // Version 3 with revision 4 counts as old; 3.5 and 2.x do not.
        old_system = (module->rt_Flags & RTF_EXTENDED) != 0 && module->rt_Version == 3 &&
                     module->rt_Revision <= 4;
    }
    if (argc != 0 || argv == nullptr)
        return;
    // With argc 0, argv is really the Workbench start-up message. If the callback runs for several
    // icons, a later one overwrites only the entries it has itself. Text that does not begin with
    // a number gives the value 0.
    ForEachIconToolTypes(reinterpret_cast<const WBStartup*>(argv), [this](STRPTR* icon_tool_types) {
        for (int t = 0; t < 4; ++t) {
            if (const char* value = FindToolType(icon_tool_types, l_tool_type_names[t])) {
                tool_types[t].text = value;
                tool_types[t].value = std::atoi(value);
            }
        }
    });
    // Older systems clamp wrongly: there the fix is on unless the icon says 1.
    if (old_system)
        tool_types[ToolType_FixGLClamp].value = 1 - tool_types[ToolType_FixGLClamp].value;
}

bool OS4Window::Create(const char* title, int32 width, int32 height, struct Screen* screen, bool /*flag*/)
{
    // Has to run before own_screen is set, or it would close the very screen that was passed in.
    // From the next line on the window owns that screen, so every failure below closes it through
    // Destroy.
    Destroy();
    own_screen = screen;
    const uint32 common_idcmp = IDCMP_NEWSIZE | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_CLOSEWINDOW |
                                IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW;
    if (screen != nullptr) {
        window = OpenWindowTags(nullptr, WA_Title, static_cast<const char*>(nullptr), WA_NoCareRefresh, TRUE,
                                WA_SimpleRefresh, TRUE, WA_MinWidth, 128, WA_MinHeight, 128, WA_MaxWidth, 4096,
                                WA_MaxHeight, 4096, WA_Width, width, WA_Height, height, WA_Left, 0, WA_Top, 0,
                                WA_PubScreen, screen, WA_AutoAdjust, TRUE, WA_PointerType, 0, WA_RMBTrap, TRUE,
                                WA_Activate, TRUE, WA_BackFill, LAYERS_NOBACKFILL, WA_Flags,
                                WFLG_BORDERLESS | WFLG_REPORTMOUSE | WFLG_ACTIVATE | WFLG_RMBTRAP, WA_IDCMP,
                                common_idcmp, TAG_DONE);
    } else {
        pixel_aspect = 1.0f;
        // The lock keeps the default public screen from closing before the window is on it. Once
        // open, the window holds the screen itself and the lock can go.
        struct Screen* locked = LockPubScreen(nullptr);
        // Left, top, right and bottom, not a size: a stored {100, 50, 1124, 818} opens at 100, 50
        // with 1024 x 768. Without a stored rectangle the window opens at 0, 0 in the size asked
        // for.
        QM::Vector4D<int> rect{0, 0, width, height};
        if (RestoreRectangle(game_manager, rect)) {
            width = rect.z - rect.x;
            height = rect.w - rect.y;
        }
        window = OpenWindowTags(nullptr, WA_Title, title, WA_NoCareRefresh, TRUE, WA_SimpleRefresh, TRUE,
                                WA_MinWidth, 128, WA_MinHeight, 128, WA_MaxWidth, 4096, WA_MaxHeight, 4096,
                                WA_Width, width, WA_Height, height, WA_Left, rect.x, WA_Top, rect.y, WA_PubScreen,
                                locked, WA_AutoAdjust, TRUE, WA_PointerType, 0, WA_RMBTrap, TRUE, WA_Activate, TRUE,
                                WA_BackFill, LAYERS_NOBACKFILL, WA_Flags,
                                WFLG_SIZEGADGET | WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_CLOSEGADGET |
                                    WFLG_REPORTMOUSE | WFLG_ACTIVATE | WFLG_RMBTRAP,
                                WA_IDCMP, common_idcmp | IDCMP_GADGETDOWN | IDCMP_GADGETUP | IDCMP_CHANGEWINDOW,
                                TAG_DONE);
        if (locked != nullptr)
            UnlockPubScreen(nullptr, locked);
    }
    if (window == nullptr) {
        Destroy();
        return false;
    }
    // mp_SigBit is a bit number, while SetSignal in HandleEvents takes a mask: bit 20 becomes
    // 0x100000.
    window_signal = 1u << window->UserPort->mp_SigBit;
    if (!OpenInputDevice(*this)) {
        Destroy();
        return false;
    }
    // The system links this node into its handler chain, so it must stay allocated until Destroy
    // has removed it. Priority 100 is above Intuition's own handler at 50, which lets raw motion
    // be taken out before the system pointer moves.
    input_handler = new Interrupt();
    input_handler->is_Node.ln_Type = NT_INTERRUPT;
    input_handler->is_Node.ln_Pri = 100;
    input_handler->is_Node.ln_Name = "QM input handler";
    input_handler->is_Data = this;
    input_handler->is_Code = reinterpret_cast<void (*)()>(&myinputhandler);
    IOStdReq* io = reinterpret_cast<IOStdReq*>(input_request);
    io->io_Data = input_handler;
    input_request->io_Command = IND_ADDHANDLER;
    // Once this returns, myinputhandler can run on input.device's task at any moment, in parallel
    // with the rest of the class.
    DoIO(input_request);
    // Needs the open window or screen to attach to. Its result is not tested: without a GL context
    // the render layer draws nothing, and Create still succeeds.
    QM::RAL::InitRAL(this);
    // A new window knows nothing of the current pointer mode; Reapply sends it the kept mode
    // without changing it.
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Reapply);
    RestoreWindowSize(width, height);
    return true;
}

void OS4Window::Destroy()
{
    // The requests below undo Create from the newest part to the oldest: the GL context goes while
    // its window still exists, the handler leaves the chain before its device is closed, and the
    // window closes before its screen. Each step tests its own pointer, so a half-finished Create
    // and a second call are both fine.
    vsync_request = nullptr;
    if (QM::RAL::morphos_window == this)
        QM::RAL::DestroyRAL();
    if (window != nullptr) {
        if (input_request != nullptr && input_handler != nullptr) {
            IOStdReq* io = reinterpret_cast<IOStdReq*>(input_request);
            io->io_Data = input_handler;
            input_request->io_Command = IND_REMHANDLER;
            DoIO(input_request);
        }
        CloseInputDevice(*this);
        CloseWindow(window);
        window = nullptr;
        window_signal = 0;
        // With the sizes at 0, the next Resize sees a change even when the new window is as large
        // as the old one, and so sets up the display again.
        window_width = window_height = inner_width = inner_height = display_width = display_height = 0;
    }
    if (own_screen != nullptr) {
        CloseScreen(own_screen);
        own_screen = nullptr;
    }
    // Only now is the node out of the chain, so input.device can no longer reach it.
    delete input_handler;
    input_handler = nullptr;
    relative_active.store(0);
}

struct Screen* OS4Window::OpenMyScreen(const char* public_name)
{
    // A named screen gets no mode or size here, so the caller must read them back with
    // UpdateScreenInfo. The other branch relies on the mode fields being filled beforehand.
    if (public_name != nullptr)
        return OpenScreenTags(nullptr, SA_PubName, public_name, SA_Type, PUBLICSCREEN, SA_ShowTitle, FALSE,
                              kScreenTag9F, 1, SA_Quiet, TRUE, kScreenTagA0, 1, TAG_DONE);
    return OpenScreenTags(nullptr, SA_DisplayID, screen_mode_id, SA_Width, screen_width, SA_Height, screen_height,
                          SA_Depth, screen_depth, SA_Type, CUSTOMSCREEN, SA_ShowTitle, FALSE, kScreenTag9F, 1,
                          SA_Quiet, TRUE, kScreenTagA0, 1, TAG_DONE);
}

void OS4Window::UpdateScreenInfo(struct Screen* screen)
{
    if (screen == nullptr)
        return;
    // The four fields change together or not at all: when the mode or its dimensions cannot be
    // read, they keep their earlier values.
    uint32 mode = GetVPModeID(&screen->ViewPort);
    DimensionInfo dims;
    if (mode == INVALID_ID || GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, mode) == 0)
        return;
    screen_mode_id = mode;
    screen_width = NominalWidth(dims);
    screen_height = NominalHeight(dims);
    screen_depth = dims.MaxDepth;
}

uint32 AslScreenModeFilterFunc(struct Hook* /*hook*/, APTR /*requester*/, APTR mode_id)
{
    DimensionInfo dims;
    uint32 mode = uint32(reinterpret_cast<uintptr_t>(mode_id));
    if (GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, mode) == 0)
        return 0;
    // Nominal holds inclusive edges, so a width is MaxX - MinX + 1. A mode from 0 to 319 is 320
    // wide, gives 319 and passes; 0 to 198 is 199 high, gives 198 and is refused.
    if (dims.MaxDepth < 15 || dims.Nominal.MaxX - dims.Nominal.MinX < 319 ||
        dims.Nominal.MaxY - dims.Nominal.MinY < 199)
        return 0;
    return 1;
}

bool OS4Window::ChooseScreenMode(bool want_fullscreen)
{
    if (own_screen != nullptr) {
        if (want_fullscreen)
            return true;
        game_manager->Sleep();
        Destroy();
        return Create(QM::application_name, 1024, 768, nullptr, false);
    }
    uint32 desktop_width = 0, desktop_height = 0;
    if (struct Screen* pub = LockPubScreen(nullptr)) {
        // The mode fields serve as scratch space here. The desktop's size is copied out at once,
        // because the chosen screen's size replaces it below.
        UpdateScreenInfo(pub);
        desktop_width = screen_width;
        desktop_height = screen_height;
        UnlockPubScreen(nullptr, pub);
    }
    game_manager->Sleep();
    Destroy();
    struct Screen* screen = nullptr;
    // A screen name from the icon comes before the requester, which appears only when no name is
    // given or that screen cannot be opened.
    if (!tool_types[ToolType_FullscreenName].text.IsEmpty()) {
        screen = OpenMyScreen(tool_types[ToolType_FullscreenName].text.c_str());
        if (screen != nullptr)
            UpdateScreenInfo(screen);
    }
    if (screen == nullptr) {
        uint32 initial = uint32(std::strtoul(game_manager->settings->Get("display_mode_id").c_str(), nullptr, 10));
        // Lives on the stack, which is enough because the requester that uses it is freed before
        // this block ends.
        Hook filter;
        filter.h_Entry = AslScreenModeFilterFunc;
        APTR requester = AllocAslRequestTags(ASL_ScreenModeRequest, ASLSM_TitleText, "Choose a screenmode",
                                             ASLSM_MinWidth, 320, ASLSM_MinHeight, 200, ASLSM_MinDepth, 15,
                                             ASLSM_InitialDisplayID, initial, ASLSM_FilterFunc, &filter, TAG_DONE);
        if (requester != nullptr) {
            if (AslRequestTags(requester, ASLSM_DoDepth, TRUE, TAG_DONE)) {
                const ScreenModeRequester* chosen = static_cast<const ScreenModeRequester*>(requester);
                if (ReadChosenMode(chosen, screen_mode_id, screen_width, screen_height, screen_depth)) {
                    screen = OpenMyScreen(nullptr);
                    if (screen != nullptr)
                        game_manager->settings->Set("display_mode_id", unsigned(chosen->sm_DisplayID));
                }
            }
            FreeAslRequest(requester);
        }
    }
    if (screen != nullptr) {
        // The screen's proportions divided by the desktop's: from a 1920 x 1080 desktop (1.778) to
        // a 1024 x 768 screen (1.333) this gives 0.75. It is set before Create because Resize
        // passes it on to SetDisplay; a desktop window resets it to 1.
        if (desktop_height == 0 || screen_height == 0)
            pixel_aspect = 1.0f;
        else
            pixel_aspect = 1.0f / ((float(desktop_width) / float(desktop_height)) /
                                   (float(screen_width) / float(screen_height)));
        if (Create(QM::application_name, int32(screen_width), int32(screen_height), screen, false))
            return true;
        Destroy();
    }
    // The way back to the desktop after a failure or a cancelled requester. False only says there
    // is no own screen; if this window fails too, HandleEvents finds none and ends the program.
    Create(QM::application_name, 1024, 768, nullptr, false);
    return false;
}

void OS4Window::Resize(int32 x, int32 y, int32 width, int32 height, bool move)
{
    // Width and height are outer sizes. With side borders of 4 each, 20 on top and 10 below, 1032
    // x 798 leaves 1024 x 768 to draw in. A size of 0 is recorded but does not reach the GL or the
    // display.
    if (width != window_width || height != window_height) {
        window_width = inner_width = display_width = width;
        window_height = inner_height = display_height = height;
        if (width != 0 && height != 0) {
            if (window != nullptr) {
                inner_width = width - window->BorderRight - window->BorderLeft;
                inner_height = height - window->BorderBottom - window->BorderTop;
                display_width = inner_width;
                display_height = inner_height;
            }
            if (__tglContext != nullptr && own_screen == nullptr)
                GLResizeContext(__tglContext, window);
            game_manager->SetDisplay(display_width, display_height, QM::application_aspect_ratio, 1.0f,
                                     pixel_aspect);
            if (own_screen == nullptr && window != nullptr)
                RefreshWindowFrame(window);
        }
    }
    // Independent of the size test above, so a pure change of position also moves the window.
    if (move && window != nullptr)
        ChangeWindowBox(window, int16(x), int16(y), int16(width), int16(height));
}

void OS4Window::RestoreWindowSize(int32 width, int32 height)
{
    ResizeToStoredRectangle(*this, width, height);
}

void OS4Window::WarpMouse(int32 x, int32 y)
{
    WarpPointer(*this, x, y);
}

void OS4Window::SetPointerMode(uint32 type, bool delta_move)
{
    if (window == nullptr)
        return;
    SetWindowPointer(window, WA_PointerType, type, TAG_DONE);
    // The flag is cleared first and the others are kept, so calls may repeat in any order.
    // HandleMouseEvent relies on it: with the flag set, message positions are movements.
    uint32 idcmp = window->IDCMPFlags & ~uint32(IDCMP_DELTAMOVE);
    ModifyIDCMP(window, delta_move ? idcmp | IDCMP_DELTAMOVE : idcmp);
}

// Presentation.

void OS4Window::SwapRenderBuffers()
{
    if (__tglContext != nullptr) {
        // A window's swap does not wait for the display by itself: with
        // vertical sync on, the frames follow the display through the beam
        // wait, "SOFT_VSYNC" or not. On an own screen the context's swap does.
        if (own_screen == nullptr && QM::RAL::IsVSyncEnabled() && window != nullptr) {
            if (struct ViewPort* view_port = ViewPortAddress(window))
                WaitBOVP(view_port);
        }
        GLSwapBuffers(__tglContext);
    }
    // Done after the swap, so the context is never re-attached in the middle of a frame. On an own
    // screen, 0 attaches it to the window and a positive value to the screen, whose swap waits for
    // the display. A desktop window needs no change, since the beam wait above asks for the
    // setting at each swap.
    if (vsync_request != nullptr) {
        if (__tglContext != nullptr && own_screen != nullptr) {
            int wanted = *vsync_request;
            if (wanted == 0) {
                GLDetach(__tglContext);
                QM::RAL::custom_screen_context =
                    GLAttachTags(__tglContext, TGL_CONTEXT_WINDOW, window, TGL_CONTEXT_DEPTH_STENCIL, 1, TAG_DONE)
                        ? 0
                        : QM::RAL::custom_screen_context;
            } else if (wanted > 0) {
                GLDetach(__tglContext);
                if (GLAttachTags(__tglContext, TGL_CONTEXT_SCREEN, own_screen, TGL_CONTEXT_DEPTH_STENCIL, 1,
                                 TAG_DONE))
                    QM::RAL::custom_screen_context = 1;
            }
        }
        vsync_request = nullptr;
    }
    // Comes last because a change between desktop and own screen replaces the window and context
    // used above.
    if (CarryOutFullscreenRequest(*this))
        QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Reapply);
}

// Events.

void OS4Window::TakeRelativeSums(int32& x, int32& y)
{
    // Reading and clearing in one exchange loses no motion added in between. A pair of -3 and 5 is
    // held as 0xFFFFFFFD00000005 and the casts bring both signs back.
    uint64_t sums = relative_sums.exchange(0);
    x = int32(uint32(sums >> 32));
    y = int32(uint32(sums));
}

bool OS4Window::HandleEvents()
{
    if (window == nullptr)
        return false;
    running = true;
    // A typed character lasts for one frame.
    QM::keyboard_char = 0;
    int32 command = 0;
    // Polls without waiting. The signal is cleared before the messages are taken, so one that
    // arrives meanwhile sets it again for the next frame.
    if ((SetSignal(0, window_signal) & window_signal) != 0) {
        // The wheel comes as raw keys: this window takes no extended mouse messages.
        command = TakeWindowMessages(*this, command, [](IntuiMessage*, int32 taken) { return taken; });
    }
    // Polled even when a key or the wheel has already given a command, so that the port's elements
    // are still queued; that earlier command wins.
    int32 joystick_command = int32(joysticks.Update(game_manager->input));
    if (command == 0)
        command = joystick_command;
    game_manager->SetSpecialCommand(QM::SpecialCommand(command));
    // The call without a message queues the keys still held, once per frame.
    HandleKeyEvent(nullptr, 0);
    if (relative_active.load() != 0) {
        // Until the handler's next motion ends the arming, each frame centres the pointer again
        // and discards what was summed. Afterwards the sums are scaled by 1.5 and cut towards
        // zero: 3 becomes 4, -3 becomes -4.
        if (relative_arming.load() != 0) {
            WarpMouse(window->LeftEdge + window_width / 2, window->TopEdge + window_height / 2);
            relative_sums.store(0);
            return running;
        }
        int32 x = 0, y = 0;
        TakeRelativeSums(x, y);
        if (x != 0 || y != 0)
            game_manager->input.QueueTouchInput(MakeTouch(float(int32(float(x) * 1.5f)), float(int32(float(y) * 1.5f)),
                                                          QM::TouchPhase_Relative, -1));
    }
    return running;
}

int32 OS4Window::HandleKeyEvent(struct IntuiMessage* message, int32 command)
{
    // Both values outlast the call to suppress key repeat, and the release of any key clears them.
    static int32 l_prev_cmd = 0;
    static uint8 l_prev_key = 0;
    // Looks at the keys as they stood before this message. A combination completed by it is
    // noticed by the next call, at the latest by the one without a message in the same frame.
    if (key_states[kKeyC] != 0 && key_states[kKeyControl] != 0)
        running = false;
    QM::Input& input = game_manager->input;
    if (message == nullptr) {
        QueueHeldKeys(key_states, input);
        return 0;
    }
    // The low seven bits name the key and the prefix bit marks a release: 0xC5 is key 0x45 going
    // up.
    uint32 key = message->Code & 0x7F;
    if ((message->Code & IECODE_UP_PREFIX) != 0) {
        key_states[key] = 0;
        l_prev_cmd = 0;
        l_prev_key = 0;
        return command;
    }
    // The first command of a frame stays; later keys are still queued as input but do not replace
    // it.
    if (command == 0 && key >= 0x40 && key <= kWheelDown) {
        if (key == kWheelUp || key == kWheelDown) {
            // Every notch counts, also several in a row.
            l_prev_cmd = 0;
            command = key == kWheelUp ? QM::SpecialCommand_Up : QM::SpecialCommand_Down;
            l_prev_cmd = command;
        } else {
            int32 key_command = int32(QM::SpecialCommandOfKey(key));
            // The keyboard's repeat of a held key gives its command only once.
            if (key_command != 0 && key_command != l_prev_cmd) {
                l_prev_cmd = key_command;
                command = key_command;
            }
        }
    }
    QueuePressedKey(key_states, input, key);
    char typed = 0;
    // Compared as unsigned bytes, because a signed char of 0xE9 would be -23 and never equal the
    // stored 233.
    if (TypedChar(message, typed) && uint8(typed) != l_prev_key) {
        l_prev_key = uint8(typed);
        QM::keyboard_char = typed;
    }
    return command;
}

void OS4Window::HandleMouseEvent(struct IntuiMessage* message, int32 phase)
{
    // Message positions count from the window's outer corner, touches from the drawing area: 104
    // with a left border of 4 becomes 100.
    float x = float(message->MouseX - window->BorderLeft);
    float y = float(message->MouseY - window->BorderTop);
    if (phase == QM::TouchPhase_Pressed || phase == QM::TouchPhase_Released) {
        QueueButtonTouch(game_manager->input, message, x, y, phase);
        return;
    }
    if (QM::RAL::GetMousePointerMode() == QM::RAL::MousePointerMode_Relative) {
        // The window asked for movements: the message's position is one.
        int32 dx = message->MouseX, dy = message->MouseY;
        if (dx == 0 && dy == 0)
            return;
        game_manager->input.QueueTouchInput(MakeTouch(float(int32(2.0f * float(dx))), float(int32(2.0f * float(dy))),
                                                      QM::TouchPhase_Relative, -1));
        return;
    }
    last_pointer_x = int32(x);
    last_pointer_y = int32(y);
    QueuePointerDrag(game_manager->input, message, x, y);
}

void OS4Window::InjectRelMouseMovement(int32 dx, int32 dy)
{
    if (relative_active.load() == 0) {
        // The first motion only arms the mode: the main task centres the pointer.
        relative_sums.store(0);
        // Arming is set before active, because the main task tests active first and must not see
        // it without the arming.
        relative_arming.store(1);
        relative_active.store(1);
        return;
    }
    // The main task can change the mode after the handler has tested it, so it is tested again
    // here.
    if (QM::RAL::GetMousePointerMode() != QM::RAL::MousePointerMode_Relative) {
        relative_active.store(0);
        return;
    }
    // A motion during the arming only ends it and is not counted. Of (5, 0), (3, 1) and (2, -1),
    // the first arms, the second ends the arming and only the third is summed.
    if (relative_arming.load() == 0) {
        uint64_t old = relative_sums.load();
        uint64_t sum;
        // If the main task takes the sums in between, the exchange fails, reloads old and the
        // addition is done afresh. Adding the halves separately keeps a carry in y out of x: 2
        // plus -5 gives 0xFFFFFFFD and leaves x alone.
        do {
            // Summed as unsigned words: a sum that passes the range wraps.
            uint32 x = uint32(old >> 32) + uint32(dx);
            uint32 y = uint32(old) + uint32(dy);
            sum = uint64_t(x) << 32 | y;
        } while (!relative_sums.compare_exchange_weak(old, sum));
    }
    relative_arming.store(0);
}

struct InputEvent* myinputhandler_real(struct InputEvent* events, OS4Window* window)
{
    // In every other state the events pass unchanged, so the system pointer behaves normally when
    // the window is inactive or the mode is not relative.
    if (window == nullptr || window->window == nullptr ||
        QM::RAL::GetMousePointerMode() != QM::RAL::MousePointerMode_Relative ||
        (window->window->Flags & WFLG_WINDOWACTIVE) == 0)
        return events;
    for (InputEvent* e = events; e != nullptr; e = e->ie_NextEvent) {
        if (e->ie_Class != IECLASS_RAWMOUSE)
            continue;
        window->InjectRelMouseMovement(e->ie_X, e->ie_Y);
        // The system pointer stays where it is.
        e->ie_X = 0;
        // Only the motion is removed. The event stays in the chain with its code, so button
        // presses still reach the window.
        e->ie_Y = 0;
    }
    return events;
}
