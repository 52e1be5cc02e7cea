/*
 * Owns the game's window or full screen, its render buffers and the way finished frames reach the
 * display, and feeds window, keyboard, mouse and joystick input to the game manager. Drawing goes
 * into the current buffer; SwapRenderBuffers then flips it on an own screen, copies it into the
 * window, or hands it to a render task that copies after the vertical blank. Create, Destroy and
 * Resize rebuild these parts in a fixed order, because the task and the display may still be using
 * a buffer. State shared with the task is touched between Forbid and Permit.
 */
#include "platform/amigaos4/OS4_Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Settings.h"
#include "engine/core/Util.h"
#include "engine/core/Vector.h"
#include "engine/media/RAL.h"
#include "oslib/application/application.h"
#include "oslib/asl/asl.h"
#include "oslib/exec/exec.h"
#include "oslib/graphics/gfx.h"
#include "oslib/intuition/intuition.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/KeyTable.h"
#include "platform/PlatformShared.h"
#include "platform/amigaos4/RAL_Composite.h"

// Lets a window with vertical sync present through the render task. It has no effect on an own
// screen.
uint8 USE_RENDER_TASK = 0;

// A reference, so storing the id here also sets the engine's application id.
uint32& OS4Window::appID = QM::application_id;
struct MsgPort* OS4Window::app_lib_notification_port = nullptr;
uint32 OS4Window::app_lib_signal = 0;
// The window the render task works for; the task's entry function takes no argument, so it finds
// the window here.
OS4Window* OS4Window::these = nullptr;

namespace {

using namespace PlatformShared;

// Texts in display-mode names of graphics cards too old for the full effects.
const char* const l_old_cards[] = {"deon 7000", "deon 7200", "deon 7500", "deon 8500", "deon 9000",
                                   "deon 9100", "deon 9200", "deon 9250", "deon 9500", "deon 9550",
                                   "deon 9600", "R100",      "R200"};

// Locking a bitmap waits until the drawing into it is done, so the blit or
// page flip that follows shows the whole frame.
void FinishDrawing(struct BitMap* bitmap)
{
    uint8 info[sizeof(RenderInfo)];
    p96UnlockBitMap(bitmap, p96LockBitMap(bitmap, info, sizeof info));
}

}  // namespace

OS4Window::OS4Window()
{
    game_manager = &QM::GameManager::Access();
    // The parentheses zero the table, so no key counts as held at the start.
    key_states = new uint8[256]();
    tool_types = new QM::TString[2];
}

OS4Window::~OS4Window()
{
    Destroy();
    // Destroy frees the buffers only while a window is open; this call catches any left without
    // one and returns at once when there are none.
    CreateRenderBuffers(0);
    delete[] key_states;
    delete[] tool_types;
}

// Window and screens.

bool OS4Window::Create(const char* title, int32 width, int32 height, struct Screen* screen, bool /*flag*/)
{
    // From here on the object owns the given screen: Destroy closes it, also when creation fails
    // below, so a caller must not close it or use it again after a failure.
    Destroy();
    own_screen = screen;
    // Needs own_screen already set, since that decides which display is measured.
    UpdateScreenInfo();
    struct Screen* target = nullptr;
    struct Screen* locked = nullptr;
    int32 left = 0, top = 0;
    uint32 flags, idcmp;
    QM::Vector4D<int> rect{0, 0, width, height};
    bool restored = false;
    if (screen != nullptr) {
        fullscreen = true;
        flags = WFLG_BACKDROP | WFLG_REPORTMOUSE | WFLG_BORDERLESS | WFLG_ACTIVATE | WFLG_RMBTRAP;
        idcmp = IDCMP_NEWSIZE | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY |
                IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_EXTENDEDMOUSE;
        target = screen;
    } else {
        fullscreen = false;
        // The lock keeps the default public screen from closing between the queries and the
        // opening of the window. The open window then holds the screen itself, so the lock can go.
        locked = LockPubScreen(nullptr);
        restored = RestoreRectangle(game_manager, rect);
        // The rectangle holds two corners, not a size: (100, 50, 1124, 818) means 1024 by 768 at
        // 100, 50.
        if (restored) {
            left = rect.x;
            top = rect.y;
            width = rect.z - rect.x;
            height = rect.w - rect.y;
        }
        flags = WFLG_SIZEGADGET | WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_CLOSEGADGET | WFLG_REPORTMOUSE |
                WFLG_ACTIVATE | WFLG_RMBTRAP;
        idcmp = IDCMP_NEWSIZE | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY |
                IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_EXTENDEDMOUSE | IDCMP_GADGETDOWN |
                IDCMP_GADGETUP | IDCMP_CHANGEWINDOW;
        target = locked;
    }
    if (target != nullptr)
        GetScreenAttr(target, SA_Depth, &screen_depth, 4);
    CheckForOldRadeon(target);
    // Refresh messages are declined because each frame repaints the contents. Width and height
    // here are outer sizes, borders included.
    window = OpenWindowTags(nullptr, WA_Title, screen != nullptr ? nullptr : title, WA_NoCareRefresh, TRUE,
                            WA_SimpleRefresh, TRUE, WA_MinWidth, 128, WA_MinHeight, 128, WA_MaxWidth, 4096,
                            WA_MaxHeight, 4096, WA_Width, width, WA_Height, height, WA_Left, left, WA_Top, top,
                            WA_PubScreen, target, WA_AutoAdjust, TRUE, WA_Opaqueness, 0, WA_BackFill,
                            LAYERS_NOBACKFILL, WA_Flags, flags, WA_IDCMP, idcmp, TAG_DONE);
    if (locked != nullptr)
        UnlockPubScreen(nullptr, locked);
    if (window == nullptr) {
        Destroy();
        return false;
    }
    // Going through the shown state makes hiding a real change, rather than a repeat of the state
    // that was already set.
    if (!QM::RAL::IsMousePointerVisible()) {
        QM::RAL::ShowMousePointer(true);
        QM::RAL::ShowMousePointer(false);
    }
    rast_port = window->RPort;
    window_signal = 1u << window->UserPort->mp_SigBit;
    view_port = ViewPortAddress(window);
    if (rast_port != nullptr && view_port != nullptr) {
        // Forced, because an unforced call on a full screen would close everything and call Create
        // again from within itself. The buffer size is still 0 here, so this sets up only the
        // buffer slots; the Resize below fills them with bitmaps.
        UpdateVSync(QM::RAL::IsVSyncEnabled(), true);
        rast_port = window->RPort;
        view_port = ViewPortAddress(window);
    }
    if (!OpenInputDevice(*this)) {
        // The window is already open at this point, so Destroy also calls CloseInputDevice after
        // the failed opening.
        Destroy();
        return false;
    }
    QM::RAL::InitRAL(this);
    // The stored size is 0 after Destroy, so each of these calls counts as a size change and
    // allocates the bitmaps. Only a restored rectangle also moves the window.
    if (screen != nullptr)
        Resize(0, 0, width, height, false);
    else if (restored)
        Resize(rect.x, rect.y, rect.z - rect.x, rect.w - rect.y, true);
    else
        Resize(0, 0, width, height, false);
    return true;
}

void OS4Window::Destroy()
{
    // The task has to end first, as it copies into the window that is closed below.
    DestroyRenderTask();
    if (QM::RAL::os4_window == this)
        QM::RAL::DestroyRAL();
    if (window != nullptr) {
        CloseInputDevice(*this);
        // Waits for outstanding flip messages, so the display is done with the bitmaps before the
        // next line frees them.
        DestroyVSyncInfo();
        CreateRenderBuffers(0);
        ClearPointer(window);
        CloseWindow(window);
        window = nullptr;
        rast_port = nullptr;
        view_port = nullptr;
        window_signal = 0;
        // Clearing the sizes matters: a new window of the same size would otherwise look unchanged
        // to Resize and get no bitmaps.
        window_width = window_height = inner_width = inner_height = buffer_width = buffer_height = 0;
    }
    // The screen goes last, since Intuition does not close a screen that still has a window on it.
    if (own_screen != nullptr) {
        CloseScreen(own_screen);
        own_screen = nullptr;
    }
}

struct Screen* OS4Window::OpenScreen()
{
    // A pen list holding just its end mark asks Intuition for its default pens with the
    // three-dimensional look.
    static const uint16 l_pens[] = {0xFFFF};
    return OpenScreenTags(nullptr, SA_DisplayID, screen_mode_id, SA_Width, screen_width, SA_Height, screen_height,
                          SA_Depth, screen_depth, SA_Type, screen_type, SA_ShowTitle, FALSE, SA_Pens, l_pens,
                          TAG_DONE);
}

void OS4Window::UpdateScreenInfo()
{
    // Defaults that stay in force wherever a query below fails. For a window only the depth is
    // looked up, and the pixels count as square.
    display_depth = 32;
    pixel_aspect = 1.0f;
    DimensionInfo dims;
    if (own_screen == nullptr) {
        struct Screen* pub = LockPubScreen(nullptr);
        if (pub == nullptr)
            return;
        uint32 mode = GetVPModeID(&pub->ViewPort);
        if (mode != INVALID_ID && GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, mode) != 0)
            display_depth = dims.MaxDepth;
        UnlockPubScreen(nullptr, pub);
        return;
    }
    uint32 mode = GetVPModeID(&own_screen->ViewPort);
    if (mode == INVALID_ID || GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, mode) == 0)
        return;
    display_depth = dims.MaxDepth;
    // Read out now, because dims is overwritten with the public screen's data below.
    float own_w = float(NominalWidth(dims));
    float own_h = float(NominalHeight(dims));
    struct Screen* pub = LockPubScreen(nullptr);
    if (pub == nullptr)
        return;
    uint32 pub_mode = GetVPModeID(&pub->ViewPort);
    if (pub_mode != INVALID_ID && GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, pub_mode) != 0) {
        float pub_w = float(NominalWidth(dims));
        float pub_h = float(NominalHeight(dims));
        // Compares the shapes of the two modes, taking the public one as the monitor's true shape.
        // Public 1920 by 1080 against own 1024 by 768 gives 1.778 / 1.333 = 1.333, so the aspect
        // becomes 0.75.
        pixel_aspect = 1.0f / ((pub_w / pub_h) / (own_w / own_h));
    }
    UnlockPubScreen(nullptr, pub);
}

bool OS4Window::ChooseScreenMode(bool want_fullscreen)
{
    // On an own screen there is nothing to choose: either it stays, or it is replaced by a default
    // window whose success is the result.
    if (own_screen != nullptr) {
        if (want_fullscreen)
            return true;
        Destroy();
        return Create(QM::application_name, 1024, 768, nullptr, false);
    }
    uint32 public_mode = 0;
    if (struct Screen* pub = LockPubScreen(nullptr)) {
        GetScreenAttr(pub, SA_DisplayID, &public_mode, 4);
        UnlockPubScreen(nullptr, pub);
    }
    struct Screen* screen = nullptr;
    // The named public screen serves as a model: its mode, size and depth are copied and an own
    // screen is opened with them.
    struct Screen* named = tool_types[0].IsEmpty() ? nullptr : LockPubScreen(tool_types[0].c_str());
    DimensionInfo dims;
    if (named != nullptr) {
        GetScreenAttr(named, SA_DisplayID, &screen_mode_id, 4);
        if (GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, screen_mode_id) != 0) {
            screen_width = NominalWidth(dims);
            screen_height = NominalHeight(dims);
            GetScreenAttr(named, SA_Depth, &screen_depth, 4);
            screen_type = CUSTOMSCREEN;
        }
        UnlockPubScreen(nullptr, named);
        screen = OpenScreen();
    } else {
        // Text that is missing or not a number converts to 0, and the requester then starts at the
        // public screen's mode.
        uint32 initial = uint32(std::strtoul(game_manager->settings->Get("display_mode_id").c_str(), nullptr, 10));
        if (initial == 0)
            initial = public_mode;
        APTR requester = AllocAslRequestTags(ASL_ScreenModeRequest, ASLSM_TitleText, "Choose a screenmode",
                                             ASLSM_MinWidth, 640, ASLSM_MinHeight, 480, ASLSM_MinDepth, 16,
                                             ASLSM_InitialDisplayID, initial, TAG_DONE);
        if (requester != nullptr) {
            game_manager->Sleep();
            if (!AslRequestTags(requester, ASLSM_DoDepth, TRUE, TAG_DONE)) {
                // Cancelling also withdraws the stored wish for a full screen.
                game_manager->settings->Set("fullscreen", false);
            } else {
                const ScreenModeRequester* chosen = static_cast<const ScreenModeRequester*>(requester);
                if (ReadChosenMode(chosen, screen_mode_id, screen_width, screen_height, screen_depth)) {
                    screen_type = CUSTOMSCREEN;
                    screen = OpenScreen();
                    // Stored only after the screen has opened, so a mode that cannot be opened
                    // does not become the next starting choice.
                    if (screen != nullptr)
                        game_manager->settings->Set("display_mode_id", unsigned(chosen->sm_DisplayID));
                }
            }
            FreeAslRequest(requester);
        }
    }
    // Up to here the present window is untouched, so a cancelled or failed choice leaves the game
    // running in it.
    if (screen == nullptr)
        return false;
    Destroy();
    if (Create(QM::application_name, int32(screen_width), int32(screen_height), screen, false))
        return true;
    // The failed Create has closed the new screen. The game falls back to a default window, and
    // false reports that full screen was not reached.
    Destroy();
    Create(QM::application_name, 1024, 768, nullptr, false);
    return false;
}

void OS4Window::CheckForOldRadeon(struct Screen* screen)
{
    // The flag falls back to false whenever the screen or its mode name is unavailable.
    QM::old_gfx_card = false;
    if (screen == nullptr)
        return;
    NameInfo name;
    if (GetDisplayInfoData(nullptr, &name, sizeof name, DTAG_NAME, GetVPModeID(&screen->ViewPort)) == 0)
        return;
    name.Name[sizeof name.Name - 1] = 0;
    for (const char* card : l_old_cards) {
        // The texts match anywhere in the name, and the first match ends the search. A name that
        // also contains "HD" or "RV73" belongs to a newer card and clears the flag again.
        if (std::strstr(name.Name, card) != nullptr) {
            QM::old_gfx_card = true;
            if (std::strstr(name.Name, "HD") != nullptr || std::strstr(name.Name, "RV73") != nullptr)
                QM::old_gfx_card = false;
            break;
        }
    }
}

void OS4Window::ClearInside()
{
    if (rast_port == nullptr || window == nullptr)
        return;
    // The fill includes both corners, hence the -1: a left border of 4 and an inner width of 800
    // fill columns 4 to 803. It also blanks the strip that the rounded-down buffers do not cover.
    p96RectFill(rast_port, int16(window->BorderLeft), int16(window->BorderTop),
                int16(window->BorderLeft + inner_width - 1), int16(window->BorderTop + inner_height - 1), 0);
}

void OS4Window::AllocateBufferBitmaps()
{
    // Slots are overwritten without being freed, so callers release old bitmaps first. Both
    // callers hold Forbid, which keeps the render task out.
    if (render_buffers == nullptr || buffer_width <= 0 || buffer_height <= 0)
        return;
    // Depths other than 16 get 32-bit buffers, so a 24-bit screen does too.
    uint32 depth = screen_depth == 16 ? 16 : 32;
    RGBFTYPE format = depth == 16 ? RGBFB_R5G6B5 : RGBFB_A8R8G8B8;
    for (uint32 i = 0; i < buffer_count; ++i) {
        // A failed allocation leaves a null slot; ClearBitmap accepts it, and presentation skips
        // the frame.
        render_buffers[i] = p96AllocBitMap(uint32(buffer_width), uint32(buffer_height), depth, BMF_DISPLAYABLE,
                                           nullptr, format);
        ClearBitmap(render_buffers[i], 0);
    }
}

void OS4Window::Resize(int32 x, int32 y, int32 width, int32 height, bool move)
{
    if (width != window_width || height != window_height) {
        // Both flip messages must be back before any bitmap is freed, or the display could still
        // be reading one of them.
        WaitUntilSafe(0);
        WaitUntilSafe(1);
        // The render task must not be blitting a buffer that is about to go.
        Forbid();
        pending_buffer = nullptr;
        for (uint32 i = 0; i < buffer_count; ++i) {
            p96FreeBitMap(render_buffers[i]);
            render_buffers[i] = nullptr;
        }
        window_width = inner_width = buffer_width = width;
        window_height = inner_height = buffer_height = height;
        if (width != 0 && height != 0) {
            if (window != nullptr) {
                inner_width = width - window->BorderRight - window->BorderLeft;
                inner_height = height - window->BorderBottom - window->BorderTop;
                // Rounded down to a multiple of 8: an inner width of 1003 gives a buffer width of
                // 1000, leaving 3 columns uncovered.
                buffer_width = inner_width & ~7;
                buffer_height = inner_height & ~7;
            }
            AllocateBufferBitmaps();
        }
        Permit();
        if (width != 0 && height != 0) {
            ClearInside();
            // The game is told the buffer size rather than the window size, so it lays out its
            // picture for the area that is really copied.
            game_manager->SetDisplay(buffer_width, buffer_height, QM::application_aspect_ratio, 1.0f, pixel_aspect);
            if (own_screen == nullptr && window != nullptr)
                RefreshWindowFrame(window);
        }
    }
    // Runs for an unchanged size too, so a plain move keeps the bitmaps.
    if (move && window != nullptr) {
        ChangeWindowBox(window, int16(x), int16(y), int16(width), int16(height));
        ClearInside();
    }
}

void OS4Window::RestoreWindowSize(int32 width, int32 height)
{
    ResizeToStoredRectangle(*this, width, height);
}

void OS4Window::WarpMouse(int32 x, int32 y)
{
    WarpPointer(*this, x, y);
}

// Presentation.

void OS4Window::WaitUntilSafe(int port_index)
{
    // Index 0 is about drawing into the buffer that was last on display, index 1 about requesting
    // another flip. A flag of 0 means one reply is outstanding.
    uint8& flag = port_index == 0 ? safe_to_write : safe_to_change;
    struct MsgPort* port = port_index == 0 ? safe_port : display_port;
    if (flag == 0 && port != nullptr) {
        // The port is checked before waiting because the reply may be there already, and checked
        // again afterwards because a signal alone does not prove that a message came.
        while (GetMsg(port) == nullptr)
            Wait(1u << port->mp_SigBit);
    }
    // Without a port no flip can be pending, so the flag is simply set.
    flag = 1;
}

void OS4Window::ClearMessages(int port_index)
{
    struct MsgPort* port = port_index == 0 ? safe_port : display_port;
    if (port == nullptr)
        return;
    // Leaves the port empty, as it has to be before it is deleted.
    while (GetMsg(port) != nullptr) {
    }
}

struct BitMap* OS4Window::GetCurrentRenderBuffer()
{
    // The caller is about to draw, so the display must have let go of this buffer first. The
    // result is null when there are no buffers or the bitmap could not be allocated.
    WaitUntilSafe(0);
    if (render_buffers == nullptr || current_buffer >= buffer_count)
        return nullptr;
    return render_buffers[current_buffer];
}

void OS4Window::ClearBitmap(struct BitMap* bitmap, uint32 colour)
{
    if (bitmap == nullptr)
        return;
    // A temporary rast port without a layer does no clipping, so the bitmap must be at least as
    // large as the current buffer size.
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bitmap;
    p96RectFill(&rp, 0, 0, int16(buffer_width - 1), int16(buffer_height - 1), colour);
}

void OS4Window::CreateRenderBuffers(uint32 count)
{
    // An unchanged count keeps the existing bitmaps and their contents.
    if (count == buffer_count)
        return;
    Forbid();
    pending_buffer = nullptr;
    for (uint32 i = 0; i < buffer_count; ++i)
        p96FreeBitMap(render_buffers[i]);
    delete[] render_buffers;
    render_buffers = nullptr;
    buffer_count = 0;
    current_buffer = 0;
    if (count != 0) {
        // Slots start as null because AllocateBufferBitmaps leaves them alone while the size is 0.
        // If this array cannot be had, the count stays 0 and frames are not presented.
        render_buffers = new (std::nothrow) BitMap*[count]();
        if (render_buffers != nullptr) {
            buffer_count = count;
            AllocateBufferBitmaps();
        }
    }
    Permit();
}

void OS4Window::TickShownFrames()
{
    // Reading and zeroing must happen in one step, or a frame counted by the render task in
    // between would be lost. The timer itself is updated afterwards on the calling task, once per
    // shown frame.
    Forbid();
    uint32 frames = shown_frames;
    shown_frames = 0;
    Permit();
    for (uint32 i = 0; i < frames; ++i)
        game_manager->presentation_timer.Update();
}

struct BitMap* OS4Window::TakeFrameToShow()
{
    // Callers make sure that there is at least one buffer, since the slot is read without a check.
    game_manager->presentation_timer.Update();
    WaitUntilSafe(0);
    struct BitMap* bitmap = render_buffers[current_buffer];
    if (bitmap != nullptr)
        FinishDrawing(bitmap);
    return bitmap;
}

void OS4Window::SwapRenderBuffers()
{
    if (buffer_count != 0) {
        if (own_screen != nullptr) {
            // An own screen flips or copies directly, so a task left from a windowed phase is
            // ended first.
            DestroyRenderTask();
            struct BitMap* bitmap = TakeFrameToShow();
            if (bitmap == nullptr)
                return;
            // Without flip support there is a single buffer to copy, and it stays the current one.
            if (double_buffer_info == nullptr) {
                BltBitMapRastPort(bitmap, 0, 0, rast_port, 0, 0, int16(buffer_width), int16(buffer_height), 0xC0);
            } else {
                // Marks the buffer now leaving the display as busy; the next WaitUntilSafe(0)
                // waits for its release. The wait for index 1 makes sure the previous flip has
                // appeared before another is requested.
                safe_to_write = 0;
                WaitUntilSafe(1);
                ChangeVPBitMap(view_port, bitmap, double_buffer_info);
                safe_to_change = 0;
                // With two buffers the index alternates between 0 and 1, so drawing continues in
                // the one not being shown.
                current_buffer = (current_buffer + 1) % buffer_count;
            }
        } else if (!USE_RENDER_TASK || !QM::RAL::IsVSyncEnabled()) {
            struct BitMap* bitmap = TakeFrameToShow();
            if (bitmap == nullptr)
                return;
            if (QM::RAL::IsVSyncEnabled())
                WaitTOF();
            BltBitMapRastPort(bitmap, 0, 0, rast_port, int16(window->BorderLeft), int16(window->BorderTop),
                              int16(buffer_width), int16(buffer_height), 0xC0);
        } else {
            // Creates the task on the first such frame and returns at once on later ones.
            CreateRenderTask();
            WaitUntilSafe(0);
            // Frames that the task has copied since the last call are credited to the timer here,
            // so dropped frames do not count.
            TickShownFrames();
            // The slot is shared with the render task: a frame it has not
            // taken yet is replaced (dropped).
            Forbid();
            pending_buffer = render_buffers[current_buffer];
            current_buffer = (current_buffer + 1) % buffer_count;
            Permit();
        }
        // Picks up a changed vertical sync setting between frames. On a full screen this can
        // replace screen, window and buffers, so pointers taken earlier are no longer valid after
        // it.
        UpdateVSync(QM::RAL::IsVSyncEnabled(), false);
    }
    if (CarryOutFullscreenRequest(*this)) {
        // The window may be a new one, so the pointer is switched to the opposite state and back
        // to apply its setting again.
        bool visible = QM::RAL::IsMousePointerVisible();
        QM::RAL::ShowMousePointer(!visible);
        QM::RAL::ShowMousePointer(visible);
    }
}

void OS4Window::UpdateVSync(bool wanted, bool force)
{
    // The state is read from the objects in use. A synchronised window without the render task has
    // neither, so each frame gets past the test below, but the buffer count then already fits and
    // nothing is rebuilt.
    bool current = double_buffer_info != nullptr || render_task != nullptr;
    if (current == wanted && !force)
        return;
    DestroyRenderTask();
    if (current)
        DestroyVSyncInfo();
    // On a full screen the change is made by reopening everything; the nested Create calls back
    // here with force set and builds the matching buffers.
    if (!force && fullscreen) {
        Destroy();
        struct Screen* screen = OpenScreen();
        // Without the screen (a failed Create has closed it) the game goes
        // back to a window rather than to nothing.
        if (screen == nullptr || !Create(QM::application_name, int32(screen_width), int32(screen_height), screen,
                                         true))
            Create(QM::application_name, 1024, 768, nullptr, false);
        return;
    }
    uint32 count = 1;
    // Flipping needs two buffers. The render task gets three, so that drawing can move on while a
    // frame waits in the slot. A direct copy needs just one.
    if (wanted)
        count = fullscreen ? 2 : (USE_RENDER_TASK ? 3 : 1);
    CreateRenderBuffers(count);
    if (double_buffer_info == nullptr && buffer_count == 2)
        CreateVSyncInfo();
}

bool OS4Window::CreateVSyncInfo()
{
    if (double_buffer_info != nullptr || buffer_count != 2)
        return true;
    double_buffer_info = AllocDBufInfo(view_port);
    if (double_buffer_info == nullptr)
        return false;
    // Both flags start as safe because no flip is under way. This also lets the clean-up after a
    // failed port creation run without waiting for a reply that would not come.
    safe_to_write = 1;
    safe_port = CreateMsgPort();
    safe_to_change = 1;
    display_port = CreateMsgPort();
    if (safe_port == nullptr || display_port == nullptr) {
        DestroyVSyncInfo();
        return false;
    }
    // The system replies to these two messages after a flip, and WaitUntilSafe collects the
    // replies from these ports.
    double_buffer_info->dbi_SafeMessage.mn_ReplyPort = safe_port;
    double_buffer_info->dbi_DispMessage.mn_ReplyPort = display_port;
    return true;
}

void OS4Window::DestroyVSyncInfo()
{
    if (double_buffer_info == nullptr)
        return;
    for (int i = 0; i < 2; ++i) {
        // A reference to the member itself, so setting it to null below clears the real pointer.
        // Ports that were not created are skipped.
        struct MsgPort*& port = i == 0 ? safe_port : display_port;
        if (port == nullptr)
            continue;
        // A reply still on its way must arrive before its port is deleted.
        WaitUntilSafe(i);
        ClearMessages(i);
        DeleteMsgPort(port);
        port = nullptr;
    }
    FreeDBufInfo(double_buffer_info);
    double_buffer_info = nullptr;
}

void OS4Window::CreateRenderTask()
{
    if (!USE_RENDER_TASK || render_task != nullptr)
        return;
    // Has to be set before the task starts, as the task reads it first thing.
    these = this;
    Forbid();
    render_task_quit = 0;
    pending_buffer = nullptr;
    Permit();
    // If the task cannot be created the pointer stays null, and the next frame tries again.
    render_task = CreateTaskTags("RenderTask", 0, RenderTask, 4096, TAG_DONE);
}

void OS4Window::DestroyRenderTask()
{
    if (!USE_RENDER_TASK || render_task == nullptr)
        return;
    Forbid();
    // Set together with emptying the slot, so the task cannot start copying another frame after
    // this block.
    render_task_quit = 1;
    pending_buffer = nullptr;
    Permit();
    // Waiting for the task's end, not for three vertical blanks, keeps the
    // window and its buffers valid for as long as the task can reach them.
    osl::JoinTask(render_task);
    render_task = nullptr;
    // Credits the frames copied since the last count; with the task gone, no more can be added.
    TickShownFrames();
}

void OS4Window::RenderTask()
{
    OS4Window* self = these;
    for (;;) {
        Forbid();
        bool quit = self->render_task_quit != 0;
        Permit();
        if (quit)
            break;
        // Stays outside Forbid, because waiting would let other tasks run and so break the
        // protection.
        WaitTOF();
        Forbid();
        struct BitMap* bitmap = self->pending_buffer;
        // The quit flag is tested again since it may have been set during the wait for the
        // vertical blank.
        if (bitmap != nullptr && self->render_task_quit == 0) {
            self->pending_buffer = nullptr;
            // This counter is emptied by TickShownFrames, while the one below just keeps growing
            // here.
            ++self->shown_frames;
            ++self->handed_off_frames;
            // Copying under Forbid keeps Resize and CreateRenderBuffers from freeing the bitmap in
            // the meantime.
            FinishDrawing(bitmap);
            BltBitMapRastPort(bitmap, 0, 0, self->rast_port, int16(self->window->BorderLeft),
                              int16(self->window->BorderTop), int16(self->buffer_width),
                              int16(self->buffer_height), 0xC0);
        }
        Permit();
    }
    // A null argument ends the calling task itself.
    DeleteTask(nullptr);
}

// Events.

bool OS4Window::HandleEvents()
{
    if (window == nullptr)
        return false;
    // Assumed afresh on each call; a quit message or Control with C turns it off while the input
    // is handled.
    running = true;
    int32 command = 0;
    // Reads and clears the signals without waiting, so the frame loop is not held up. Clearing
    // comes before the messages are fetched: one that arrives later raises the signal again and is
    // seen next time.
    uint32 signals = SetSignal(0, window_signal | app_lib_signal) & (window_signal | app_lib_signal);
    if ((signals & window_signal) != 0) {
        command = TakeWindowMessages(*this, command, [](IntuiMessage* m, int32 taken) {
            if (m->Class != IDCMP_EXTENDEDMOUSE || m->Code != IMSGCODE_INTUIWHEELDATA || m->IAddress == nullptr)
                return taken;
            const IntuiWheelData* wheel = static_cast<const IntuiWheelData*>(m->IAddress);
            if (wheel->Version != INTUIWHEELDATA_VERSION)
                return taken;
            // Horizontal movement takes precedence over vertical. WheelX 0 with WheelY -1 gives
            // Down, and a positive value gives Up.
            int32 d = wheel->WheelX != 0 ? wheel->WheelX : wheel->WheelY;
            if (d > 0)
                return int32(QM::SpecialCommand_Up);
            if (d < 0)
                return int32(QM::SpecialCommand_Down);
            return taken;
        });
    }
    if ((signals & app_lib_signal) != 0 && app_lib_notification_port != nullptr) {
        while (struct Message* m = GetMsg(app_lib_notification_port)) {
            uint32 type = reinterpret_cast<const ApplicationMsg*>(m)->type;
            if (type == APPLIBMT_Quit || type == APPLIBMT_ForceQuit) {
                // The loop goes on after a quit request, so the remaining messages are still
                // answered.
                running = false;
            } else if ((type == APPLIBMT_ToFront || type == APPLIBMT_Unhide) && window != nullptr) {
                if (own_screen == nullptr)
                    WindowToFront(window);
                else
                    ScreenToFront(own_screen);
                ActivateWindow(window);
            }
            // The type was copied out above, because a message belongs to its sender again once it
            // is replied to.
            ReplyMsg(m);
        }
    }
    // Polled even when a key or the wheel already gave a command, since polling also queues the
    // game's controls. The joystick's command counts only if there was no other.
    int32 joystick_command = joysticks.joysticks.Count() != 0 ? int32(joysticks.Update(game_manager->input)) : 0;
    if (command == 0)
        command = joystick_command;
    game_manager->SetSpecialCommand(QM::SpecialCommand(command));
    // The null message comes after all real ones, so the held keys are queued from the final key
    // table of this call.
    HandleKeyEvent(nullptr, 0);
    return running;
}

int32 OS4Window::HandleKeyEvent(struct IntuiMessage* message, int32 command)
{
    // Looks at the table before this message changes it. A press that completes the combination is
    // therefore noticed by a later call, at the latest the one with a null message that ends
    // HandleEvents.
    if (key_states[kKeyC] != 0 && key_states[kKeyControl] != 0)
        running = false;
    QM::Input& input = game_manager->input;
    if (message == nullptr) {
        QueueHeldKeys(key_states, input);
        return 0;
    }
    // The top bit of the code marks a release: 0xC5 is key 0x45 going up.
    uint32 key = message->Code & 0x7F;
    if ((message->Code & IECODE_UP_PREFIX) != 0) {
        key_states[key] = 0;
        return command;
    }
    // The first command found is kept, so a later key in the same batch does not replace it.
    if (command == 0)
        command = QM::SpecialCommandOfKey(key);
    QueuePressedKey(key_states, input, key);
    char typed = 0;
    if (TypedChar(message, typed))
        QM::keyboard_char = typed;
    return command;
}

void OS4Window::HandleMouseEvent(struct IntuiMessage* message, int32 phase)
{
    // Positions are taken from inside the borders, so 0, 0 is the top left of the drawn area.
    float x = float(message->MouseX - window->BorderLeft);
    float y = float(message->MouseY - window->BorderTop);
    if (phase == QM::TouchPhase_Pressed || phase == QM::TouchPhase_Released) {
        QueueButtonTouch(game_manager->input, message, x, y, phase);
        return;
    }
    if (QM::RAL::IsMousePointerVisible()) {
        // Remembered so that movement after hiding the pointer starts from its last visible place
        // rather than with a jump.
        last_pointer_x = int32(x);
        last_pointer_y = int32(y);
        QueuePointerDrag(game_manager->input, message, x, y);
        return;
    }
    // With a hidden pointer just the movement since the last known place counts, queued as a
    // relative touch.
    int32 dx = int32(x) - last_pointer_x, dy = int32(y) - last_pointer_y;
    if (dx == 0 && dy == 0)
        return;
    game_manager->input.QueueTouchInput(MakeTouch(float(dx), float(dy), QM::TouchPhase_Relative, -1));
    // The pointer returns to the middle so that it cannot run into a screen edge and stop giving
    // movement.
    WarpMouse(window->LeftEdge + window_width / 2, window->TopEdge + window_height / 2);
    // Set to where the warp lands, so its own move message yields no difference. With a width of
    // 800 and a left border of 4, the pointer lands at 400 and both values are 396.
    last_pointer_x = window_width / 2 - window->BorderLeft;
    last_pointer_y = window_height / 2 - window->BorderTop;
}
