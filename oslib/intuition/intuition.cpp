/*
 * Runs windows, screens and input on top of SDL. AcquireVideo starts SDL for the first user and
 * registers PumpEvents, which turns host events into messages on a window's port and puts changed
 * frames on the display. Blits write into a window's frame under its lock and mark it dirty; the
 * main thread shows it at once, other threads leave it to the next pump. While input handlers are
 * installed, raw mouse motion goes through a thread of its own and returns to the pump for
 * posting. Open screens, open windows and public-screen locks each hold one use of the video.
 */
#include "oslib/intuition/intuition.h"

#include <SDL.h>
#include <signal.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <thread>

#include "oslib/devices/inputevent.h"
#include "oslib/host/FixedStep.h"
#include "oslib/host/Video.h"
#include "oslib/keymap/keymap.h"
#include "oslib/picasso96/picasso96.h"
#include "oslib/tinygl/tinygl.h"

// The host side of a window: the SDL window, the frame it shows (0xAARRGGBB,
// written by blits from any task under the lock, put on the display by the
// main task) and the raw keys the host reports held.
struct HostWindow {
    SDL_Window* sdl = nullptr;
    uint32 id = 0;
    struct RastPort rast_port;
    std::mutex lock;
    std::vector<uint32> frame;
    int frame_width = 0;
    int frame_height = 0;
    // Set when the frame has to be shown again and cleared by Flush, so a pump spends no copying
    // on unchanged windows.
    bool dirty = false;
    // Counts the blits made into the frame by BlitToWindow; fills and expose events do not add to
    // it.
    unsigned long presents = 0;
    bool fullscreen = false;
    // Raw codes pressed and not yet released. PumpEvents passes a release on when its code is
    // found here.
    std::set<uint8> held_keys;
    // Drawn by tinygl.library: the GL shows the frames, not the frame above.
    bool gl = false;
};

namespace {

// Number of AcquireVideo calls not yet given back. SDL's video starts when it leaves zero and
// stops when it returns there.
int l_video_users = 0;
bool l_gl_windows = false;
Screen l_public;
// The open windows in the order they were opened. Besides lookup by id, the list tells whether a
// window pointer that was kept for a while still stands for an open window.
std::vector<Window*> l_windows;

Window* FindWindow(uint32 id)
{
    for (Window* w : l_windows) {
        if (w->osl_host->id == id)
            return w;
    }
    return nullptr;
}

void FreeIntuiMessage(Message* m);

// One allocation for a message and its wheel data, so the address put in IAddress lives as long as
// the message. The message must stay the first member: FreeIntuiMessage gets a Message pointer and
// casts it back to this type to delete it.
struct HostIntuiMessage {
    IntuiMessage msg;
    IntuiWheelData wheel;
};

void FreeIntuiMessage(Message* m)
{
    delete reinterpret_cast<HostIntuiMessage*>(m);
}

// Returns null without queuing anything when the window has not asked for this class or has no
// port, so callers post without checking first. Otherwise the message is already in the port on
// return, and the port's side owns it; it is deleted through osl_free.
HostIntuiMessage* Post(Window* w, uint32 cls, uint16 code, uint16 qualifier, int x, int y)
{
    if ((w->IDCMPFlags & cls) == 0 || w->UserPort == nullptr)
        return nullptr;
    HostIntuiMessage* m = new HostIntuiMessage();
    m->msg.ExecMessage.osl_free = FreeIntuiMessage;
    m->msg.ExecMessage.mn_Length = uint16(sizeof(IntuiMessage));
    m->msg.Class = cls;
    m->msg.Code = code;
    m->msg.Qualifier = qualifier;
    m->msg.MouseX = int16(x);
    m->msg.MouseY = int16(y);
    m->msg.IDCMPWindow = w;
    uint32 ticks = SDL_GetTicks();
    // Milliseconds since SDL started are split in two: 12345 ticks become 12 seconds and 345000
    // microseconds.
    m->msg.Seconds = ticks / 1000;
    m->msg.Micros = (ticks % 1000) * 1000;
    PutMsg(w->UserPort, &m->msg.ExecMessage);
    return m;
}

uint16 KeyQualifier(uint16 mod, bool repeat)
{
    uint16 q = 0;
    if (mod & KMOD_LSHIFT) q |= IEQUALIFIER_LSHIFT;
    if (mod & KMOD_RSHIFT) q |= IEQUALIFIER_RSHIFT;
    if (mod & KMOD_CAPS) q |= IEQUALIFIER_CAPSLOCK;
    if (mod & KMOD_CTRL) q |= IEQUALIFIER_CONTROL;
    if (mod & KMOD_LALT) q |= IEQUALIFIER_LALT;
    if (mod & KMOD_RALT) q |= IEQUALIFIER_RALT;
    if (mod & KMOD_LGUI) q |= IEQUALIFIER_LCOMMAND;
    if (mod & KMOD_RGUI) q |= IEQUALIFIER_RCOMMAND;
    if (repeat) q |= IEQUALIFIER_REPEAT;
    return q;
}

// Takes SDL's mask of buttons held, as SDL_GetMouseState or a motion event gives it, not the
// number of one button.
uint16 ButtonQualifier(uint32 buttons)
{
    uint16 q = 0;
    if (buttons & SDL_BUTTON_LMASK) q |= IEQUALIFIER_LEFTBUTTON;
    if (buttons & SDL_BUTTON_RMASK) q |= IEQUALIFIER_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) q |= IEQUALIFIER_MIDBUTTON;
    return q;
}

// input.device's task: the handlers added with IND_ADDHANDLER, called on a
// thread of their own for every raw mouse motion the host reports. What a
// handler leaves of a motion goes back to the main task, which posts it as
// a mouse-move message to a window that takes movements.
struct RawMotion {
    Window* window;
    int16 dx, dy;
};

struct InputTask {
    // Guards the fields of this struct. SetActive takes it as well, for the window flags that
    // handlers read.
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    // Sorted by falling priority, which is the order the handlers are called in.
    std::vector<Interrupt*> handlers;
    std::deque<RawMotion> pending;
    // Motions the handlers let through, waiting for PostReturnedMotion on the pump's side.
    std::deque<RawMotion> returned;
    bool busy = false;
    bool quit = false;
    std::thread thread;
};

InputTask& Input()
{
    static InputTask l_input;
    return l_input;
}

// Takes one motion at a time off the queue and sends it down the handler chain. The wait gives the
// lock up while sleeping, but handlers run with it held, so a handler must not add or remove
// handlers itself: the mutex is not recursive and the thread would block on itself.
void InputTaskLoop()
{
    InputTask& in = Input();
    std::unique_lock<std::mutex> hold(in.lock);
    for (;;) {
        in.wake.wait(hold, [&] { return in.quit || !in.pending.empty(); });
        // Quitting goes before queued work, so the thread ends even with motions still waiting.
        if (in.quit)
            break;
        RawMotion motion = in.pending.front();
        in.pending.pop_front();
        in.busy = true;
        InputEvent event;
        event.ie_Class = IECLASS_RAWMOUSE;
        event.ie_Code = IECODE_NOBUTTON;
        event.ie_X = motion.dx;
        event.ie_Y = motion.dy;
        InputEvent* chain = &event;
        // Handlers run under the task's lock: a handler being removed is not
        // running, and what they read of a window the main task changes under it.
        for (Interrupt* handler : in.handlers) {
            if (chain == nullptr)
                break;
            chain = reinterpret_cast<InputHandlerCode>(handler->is_Code)(chain, handler->is_Data);
        }
        // A handler swallows a motion by returning null or by zeroing both deltas. The values are
        // read back from the event made here, so changes to it count: (5, -2) with ie_X set to 0
        // goes back as (0, -2).
        if (chain != nullptr && (event.ie_X != 0 || event.ie_Y != 0))
            in.returned.push_back(RawMotion{motion.window, event.ie_X, event.ie_Y});
        in.busy = false;
        if (in.pending.empty())
            in.idle.notify_all();
    }
}

// Adding a handler twice has no effect. The first handler also starts the thread, which waits for
// the lock held here and so first looks at the queue after this call is done.
void AddInputHandler(Interrupt* handler)
{
    InputTask& in = Input();
    std::lock_guard<std::mutex> hold(in.lock);
    if (std::find(in.handlers.begin(), in.handlers.end(), handler) != in.handlers.end())
        return;
    // Finds the first handler of lower priority and inserts before it, so equal priorities keep
    // the order they were added in: adding a second 20 to 50, 20, 10 puts it between the 20 and
    // the 10.
    auto at = std::find_if(in.handlers.begin(), in.handlers.end(),
                           [&](const Interrupt* h) { return h->is_Node.ln_Pri < handler->is_Node.ln_Pri; });
    in.handlers.insert(at, handler);
    if (!in.thread.joinable()) {
        // An earlier RemoveInputHandler may have left this set, and a new thread would then end at
        // once.
        in.quit = false;
        in.thread = std::thread(InputTaskLoop);
    }
}

// Waits for the lock and so for a running handler chain; after the return the handler is not
// called again and its data may be freed. Removing the last handler ends the thread too.
void RemoveInputHandler(Interrupt* handler)
{
    InputTask& in = Input();
    // The thread object is moved out under the lock and joined after it is released. Joining with
    // the lock held would deadlock, since the loop needs it to wake up and see quit.
    std::thread ending;
    {
        std::lock_guard<std::mutex> hold(in.lock);
        in.handlers.erase(std::remove(in.handlers.begin(), in.handlers.end(), handler), in.handlers.end());
        if (!in.handlers.empty())
            return;
        // Motions that no handler has seen yet are dropped here rather than posted unfiltered.
        in.pending.clear();
        in.quit = true;
        ending.swap(in.thread);
    }
    in.wake.notify_all();
    if (ending.joinable())
        ending.join();
}

bool TakesMovements(const Window* w)
{
    return (w->IDCMPFlags & IDCMP_DELTAMOVE) != 0;
}

// A host motion: through the handlers when there are any; a window that
// takes movements gets what they leave, others their position at once.
void RawMouseMotion(Window* w, int dx, int dy)
{
    InputTask& in = Input();
    bool handled = false;
    {
        // The lock covers just the queuing; it is free again before the thread is woken. A motion
        // of (0, 0) is neither queued nor posted.
        std::lock_guard<std::mutex> hold(in.lock);
        if (!in.handlers.empty() && (dx != 0 || dy != 0)) {
            in.pending.push_back(RawMotion{w, int16(dx), int16(dy)});
            handled = true;
        }
    }
    if (handled)
        in.wake.notify_all();
    else if (TakesMovements(w) && (dx != 0 || dy != 0))
        Post(w, IDCMP_MOUSEMOVE, IECODE_NOBUTTON, ButtonQualifier(SDL_GetMouseState(nullptr, nullptr)), dx, dy);
}

// Runs at the end of a pump. Swapping the queue out under the lock lets the input thread go on
// while the messages are posted.
void PostReturnedMotion()
{
    InputTask& in = Input();
    std::deque<RawMotion> returned;
    {
        std::lock_guard<std::mutex> hold(in.lock);
        returned.swap(in.returned);
    }
    for (const RawMotion& m : returned) {
        // The window may have been closed while its motion was with the handlers, so its pointer
        // is looked up among the open windows before TakesMovements follows it. The order of the
        // two tests matters.
        if (std::find(l_windows.begin(), l_windows.end(), m.window) != l_windows.end() && TakesMovements(m.window))
            Post(m.window, IDCMP_MOUSEMOVE, IECODE_NOBUTTON, ButtonQualifier(SDL_GetMouseState(nullptr, nullptr)),
                 m.dx, m.dy);
    }
}

// Changes the flag under the input task's lock, so a handler sees one state for the whole of its
// run.
void SetActive(Window* w, bool active)
{
    std::lock_guard<std::mutex> hold(Input().lock);
    if (active)
        w->Flags |= WFLG_WINDOWACTIVE;
    else
        w->Flags &= ~uint32(WFLG_WINDOWACTIVE);
}

// Converts the frame to the surface's pixel format and shows it. It takes the window's lock
// itself, so callers must have let go of it.
void Flush(Window* w)
{
    HostWindow* h = w->osl_host;
    std::lock_guard<std::mutex> hold(h->lock);
    if (!h->dirty || h->gl)
        return;
    h->dirty = false;
    SDL_Surface* surface = SDL_GetWindowSurface(h->sdl);
    if (surface == nullptr)
        return;
    // Frame and surface can differ in size for a while around a resize; the part common to both is
    // copied.
    int cw = std::min(surface->w, h->frame_width);
    int ch = std::min(surface->h, h->frame_height);
    if (cw > 0 && ch > 0) {
        SDL_LockSurface(surface);
        SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, h->frame.data(), h->frame_width * 4,
                          surface->format->format, surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(h->sdl);
}

// Replaces the frame under the lock, because a blit from another task may be writing to it. The
// old picture stays at the top left: going from 640x480 to 800x400 copies 640 pixels of each of
// the first 400 rows.
void ResizeFrame(HostWindow* h, int width, int height)
{
    std::lock_guard<std::mutex> hold(h->lock);
    if (width == h->frame_width && height == h->frame_height)
        return;
    // New area starts as opaque black, and negative sizes count as zero.
    std::vector<uint32> frame(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0xFF000000u);
    for (int y = 0; y < std::min(height, h->frame_height); ++y)
        std::memcpy(&frame[size_t(y) * width], &h->frame[size_t(y) * h->frame_width],
                    size_t(std::min(width, h->frame_width)) * 4);
    h->frame.swap(frame);
    h->frame_width = width;
    h->frame_height = height;
    h->dirty = true;
}

// A window of a program that opened tinygl.library: its GL context draws
// into the host window's own GL surface, or, where the host window has none,
// into an off-screen buffer of the window's size. An own screen is the same
// drawable as the window that fills it.
void DeclareGLDrawable(Window* w)
{
    HostWindow* h = w->osl_host;
    if (!l_gl_windows)
        return;
    void* host = h->gl ? static_cast<void*>(h->sdl) : nullptr;
    // The size is handed over along with the drawable, so this has to run again after a size
    // change, as it does in HandleWindowEvent and ChangeWindowBox.
    osl::SetGLDrawable(w, host, w->Width, w->Height);
    // A public screen is shared between windows and so does not stand for one of them.
    if (w->WScreen != nullptr && !w->WScreen->osl_public)
        osl::SetGLDrawable(w->WScreen, host, w->Width, w->Height);
}

// Posts a release for each key still held, so that the program does not see it stuck. With the set
// cleared, a real release arriving later finds no entry and is dropped by PumpEvents.
void ReleaseKeys(Window* w)
{
    for (uint8 key : w->osl_host->held_keys)
        Post(w, IDCMP_RAWKEY, uint16(key | IECODE_UP_PREFIX), 0, 0, 0);
    w->osl_host->held_keys.clear();
}

void HandleWindowEvent(Window* w, const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // Just a request: the window stays open until the program calls CloseWindow.
        Post(w, IDCMP_CLOSEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // ChangeWindowBox may already have taken over this size and posted its message, so a late
        // report of the same values is ignored.
        if (e.data1 == w->Width && e.data2 == w->Height)
            break;
        // The size, the frame and the GL drawable are brought up to date before the message goes
        // out, so its reader finds them matching.
        w->Width = int16(e.data1);
        w->Height = int16(e.data2);
        ResizeFrame(w->osl_host, e.data1, e.data2);
        DeclareGLDrawable(w);
        Post(w, IDCMP_NEWSIZE, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        // A fullscreen window keeps its edges at 0, 0, whatever position the host reports.
        if (w->osl_host->fullscreen || (e.data1 == w->LeftEdge && e.data2 == w->TopEdge))
            break;
        w->LeftEdge = int16(e.data1);
        w->TopEdge = int16(e.data2);
        Post(w, IDCMP_CHANGEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetActive(w, true);
        Post(w, IDCMP_ACTIVEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The host sends no key releases to a window without focus.
        ReleaseKeys(w);
        SetActive(w, false);
        Post(w, IDCMP_INACTIVEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED: {
        std::lock_guard<std::mutex> hold(w->osl_host->lock);
        w->osl_host->dirty = true;
        break;
    }
    default:
        break;
    }
}

// Empties SDL's event queue, then posts the motions that came back from the handlers and shows the
// frames that changed. With no window open it returns before polling and leaves the events in the
// queue.
void PumpEvents()
{
    if (l_windows.empty())
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (Window* w = FindWindow(e.window.windowID))
                HandleWindowEvent(w, e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Window* w = FindWindow(e.key.windowID);
            // A key event that names no known window goes to the open window if there is exactly
            // one; with several it is dropped.
            if (w == nullptr && l_windows.size() == 1)
                w = l_windows.front();
            uint8 raw = osl::RawKeyOfScancode(e.key.keysym.scancode);
            // RawKeyOfScancode's 0xFF counts as a key without a raw code.
            if (w == nullptr || raw == 0xFF)
                break;
            bool down = e.type == SDL_KEYDOWN;
            // Repeated presses leave the set as it is and are still posted, marked as repeats. A
            // release whose press was not recorded, or was already made up for by ReleaseKeys,
            // goes no further.
            if (down)
                w->osl_host->held_keys.insert(raw);
            else if (w->osl_host->held_keys.erase(raw) == 0)
                break;
            Post(w, IDCMP_RAWKEY, uint16(raw | (down ? 0 : IECODE_UP_PREFIX)),
                 KeyQualifier(e.key.keysym.mod, e.key.repeat != 0), 0, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Window* w = FindWindow(e.button.windowID);
            if (w == nullptr)
                break;
            uint16 code = e.button.button == SDL_BUTTON_LEFT    ? SELECTDOWN
                          : e.button.button == SDL_BUTTON_RIGHT ? MENUDOWN
                          : e.button.button == SDL_BUTTON_MIDDLE ? MIDDLEDOWN
                                                                 : 0;
            // Buttons other than left, right and middle have no code here and are ignored.
            if (code == 0)
                break;
            if (e.type == SDL_MOUSEBUTTONUP)
                code |= IECODE_UP_PREFIX;
            // SDL counts from the corner of the drawing area; adding the borders makes the
            // position relative to the window with its frame.
            Post(w, IDCMP_MOUSEBUTTONS, code, ButtonQualifier(SDL_GetMouseState(nullptr, nullptr)),
                 e.button.x + w->BorderLeft, e.button.y + w->BorderTop);
            break;
        }
        case SDL_MOUSEMOTION: {
            Window* w = FindWindow(e.motion.windowID);
            if (w == nullptr)
                break;
            // Handlers see the motion whatever kind of messages the window takes. A window that
            // takes movements is finished with here, since it gets deltas; another one gets its
            // absolute position below.
            RawMouseMotion(w, e.motion.xrel, e.motion.yrel);
            if (TakesMovements(w))
                break;
            Post(w, IDCMP_MOUSEMOVE, IECODE_NOBUTTON, ButtonQualifier(e.motion.state), e.motion.x + w->BorderLeft,
                 e.motion.y + w->BorderTop);
            break;
        }
        case SDL_MOUSEWHEEL: {
            Window* w = FindWindow(e.wheel.windowID);
            if (w == nullptr)
                break;
            // With a flipped wheel direction SDL reports the opposite signs; the factor turns them
            // back.
            int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // A window without wheel messages gets each notch as a raw key.
            if ((w->IDCMPFlags & IDCMP_EXTENDEDMOUSE) == 0) {
                // The vertical wheel goes first and the horizontal one counts when that is 0. A y
                // of -2 gives two presses of the wheel-down key, each followed by its release.
                int steps = sign * (e.wheel.y != 0 ? e.wheel.y : e.wheel.x);
                uint16 key = steps > 0 ? RAWKEY_NM_WHEEL_UP : RAWKEY_NM_WHEEL_DOWN;
                for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
                    Post(w, IDCMP_RAWKEY, key, 0, 0, 0);
                    Post(w, IDCMP_RAWKEY, uint16(key | IECODE_UP_PREFIX), 0, 0, 0);
                }
                break;
            }
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            if (HostIntuiMessage* m = Post(w, IDCMP_EXTENDEDMOUSE, IMSGCODE_INTUIWHEELDATA, 0, x, y)) {
                m->wheel.Version = INTUIWHEELDATA_VERSION;
                m->wheel.WheelX = int16(sign * e.wheel.x);
                m->wheel.WheelY = int16(sign * e.wheel.y);
                m->msg.IAddress = &m->wheel;
            }
            break;
        }
        default:
            break;
        }
    }
    // Motions the input thread has not finished by now are posted by a later pump.
    PostReturnedMotion();
    for (Window* w : l_windows)
        Flush(w);
}

// Handles requests to input.device: adding and removing handlers, and writing an event that moves
// the pointer. A handler to be added must have code, or the request is refused with IOERR_NOCMD.
int8 InputDevice(IORequest* request)
{
    IOStdReq* io = reinterpret_cast<IOStdReq*>(request);
    if ((request->io_Command == IND_ADDHANDLER || request->io_Command == IND_REMHANDLER) && io->io_Data != nullptr) {
        Interrupt* handler = static_cast<Interrupt*>(io->io_Data);
        if (request->io_Command == IND_REMHANDLER)
            RemoveInputHandler(handler);
        else if (handler->is_Code != nullptr)
            AddInputHandler(handler);
        else
            return IOERR_NOCMD;
        return 0;
    }
    if (request->io_Command != IND_WRITEEVENT || io->io_Data == nullptr)
        return IOERR_NOCMD;
    const InputEvent* event = static_cast<const InputEvent*>(io->io_Data);
    // Events other than a pointer position in pixels are accepted without effect, so the sender
    // sees no error.
    if (event->ie_Class != IECLASS_NEWPOINTERPOS || event->ie_SubClass != IESUBCLASS_PIXEL ||
        event->ie_EventAddress == nullptr)
        return 0;
    const IEPointerPixel* pp = static_cast<const IEPointerPixel*>(event->ie_EventAddress);
    for (Window* w : l_windows) {
        if (w->WScreen != pp->iepp_Screen)
            continue;
        // The position is on the screen and SDL wants it within the window: 300, 200 over a window
        // at 100, 50 becomes 200, 150. The first window of that screen containing the point gets
        // the pointer.
        int x = pp->iepp_Position.X - w->LeftEdge, y = pp->iepp_Position.Y - w->TopEdge;
        if (x >= 0 && y >= 0 && x < w->Width && y < w->Height) {
            SDL_WarpMouseInWindow(w->osl_host->sdl, x, y);
            break;
        }
    }
    return 0;
}


// SDL's drivers that open no window anyone sees count only when
// SDL_VIDEODRIVER (a name or a comma-separated list) asks for them.
bool IsChosenDriver(const char* driver)
{
    if (driver == nullptr)
        return false;
    // A driver other than these two is accepted whether or not it was asked for.
    if (strcasecmp(driver, "offscreen") != 0 && strcasecmp(driver, "dummy") != 0)
        return true;
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const size_t length = std::strlen(driver);
    // Walks the comma-separated names. Lengths must agree too, so that "dum" is not taken for
    // "dummy"; with "x11,dummy" the second round finds the match. Without a hint the loop does not
    // run.
    for (const char* p = wanted; p != nullptr && *p != 0;) {
        const char* end = std::strchr(p, ',');
        size_t n = end != nullptr ? size_t(end - p) : std::strlen(p);
        if (n == length && strncasecmp(p, driver, n) == 0)
            return true;
        p = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

// Describes the desktop as it is now, so a changed display mode shows up at the next call. If SDL
// cannot tell, 1024x768 in 32 bits is assumed.
void FillPublicScreen()
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        mode.w = 1024;
        mode.h = 768;
        mode.format = SDL_PIXELFORMAT_ARGB8888;
    }
    l_public.Width = int16(mode.w);
    l_public.Height = int16(mode.h);
    // Depth is kept as 16 or 32, the two layouts BlitToWindow reads; a 24-bit desktop counts as
    // 32.
    l_public.osl_depth = SDL_BITSPERPIXEL(mode.format) == 16 ? 16 : 32;
    l_public.osl_mode_id = osl::MakeModeID(mode.w, mode.h, int(l_public.osl_depth));
    l_public.osl_public = true;
    l_public.ViewPort.osl_screen = &l_public;
}

void QuitHostVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last part of SDL in use also takes its desktop-bus link along.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

}  // namespace

namespace osl {

// On failure the count is left alone, so a caller that got false must not call ReleaseVideo.
bool AcquireVideo()
{
    if (l_video_users == 0) {
        // Hints are set before SDL starts, since the one for signal handlers is read during
        // start-up. SDL would otherwise turn SIGINT and SIGTERM into quit events, which PumpEvents
        // does not handle.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Windows show their frames through the host's own framebuffer
        // (shared memory on X11), not through a GL renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        if (!IsChosenDriver(SDL_GetCurrentVideoDriver())) {
            // Without a display SDL falls back to a driver that shows
            // nothing: the program would play on where no one can see it.
            QuitHostVideo();
            return false;
        }
        AddHostPump(PumpEvents);
        SetDeviceHandler("input.device", InputDevice);
    }
    ++l_video_users;
    return true;
}

// Pairs with a successful AcquireVideo; a call at count zero does nothing. The last release shuts
// SDL's video down, so windows have to be destroyed before it.
void ReleaseVideo()
{
    if (l_video_users > 0 && --l_video_users == 0)
        QuitHostVideo();
}

// Copies a rectangle of a bitmap into the window's frame, widening 16-bit pixels on the way. Parts
// outside the source or the frame are cut off.
void BlitToWindow(struct Window* window, const struct BitMap* source, int sx, int sy, int dx, int dy, int w, int h)
{
    if (window == nullptr || window->osl_host == nullptr || source == nullptr)
        return;
    HostWindow* host = window->osl_host;
    FixedStepPresenting();
    {
        std::lock_guard<std::mutex> hold(host->lock);
        // Cutting one side moves the other along, so the remaining pixels land where they would
        // have without it: dx -10, sx 0 and w 100 become dx 0, sx 10 and w 90.
        if (sx < 0) { dx -= sx; w += sx; sx = 0; }
        if (sy < 0) { dy -= sy; h += sy; sy = 0; }
        if (dx < 0) { sx -= dx; w += dx; dx = 0; }
        if (dy < 0) { sy -= dy; h += dy; dy = 0; }
        // Either size may end up zero or negative when nothing overlaps. The row loop then does
        // not run, or its pixel copies are skipped; the test of w before memcpy matters because a
        // negative w would turn into a huge size_t.
        w = std::min({w, int(source->width) - sx, host->frame_width - dx});
        h = std::min({h, int(source->height) - sy, host->frame_height - dy});
        for (int y = 0; y < h; ++y) {
            const uint8* row = source->memory + size_t(sy + y) * source->bytes_per_row;
            uint32* out = &host->frame[size_t(dy + y) * host->frame_width + dx];
            if (source->depth == 16) {
                const uint16* in = reinterpret_cast<const uint16*>(row) + sx;
                for (int x = 0; x < w; ++x)
                    out[x] = ExpandRGB565(in[x]);
            } else if (w > 0) {
                std::memcpy(out, reinterpret_cast<const uint32*>(row) + sx, size_t(w) * 4);
            }
        }
        host->dirty = true;
        ++host->presents;
    }
    // Stands outside the block above because Flush takes the same lock. On another thread the
    // dirty mark is enough and PumpEvents shows the frame.
    if (IsMainThread()) {
        Flush(window);
        FixedStepShown();
    }
}

// Both corners belong to the rectangle: x0 0 and x1 9 fill ten pixels a row, hence the 1 added to
// the end pointer.
void FillWindow(struct Window* window, int x0, int y0, int x1, int y1, uint32 colour)
{
    if (window == nullptr || window->osl_host == nullptr)
        return;
    HostWindow* host = window->osl_host;
    {
        std::lock_guard<std::mutex> hold(host->lock);
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, host->frame_width - 1);
        y1 = std::min(y1, host->frame_height - 1);
        for (int y = y0; y <= y1; ++y)
            std::fill(&host->frame[size_t(y) * host->frame_width + x0],
                      &host->frame[size_t(y) * host->frame_width + x1] + 1, colour);
        host->dirty = true;
    }
    if (IsMainThread())
        Flush(window);
}

// With several windows on a screen the one opened first is returned. CloseScreen relies on null
// meaning that no window uses the screen.
struct Window* WindowOfScreen(const struct Screen* screen)
{
    for (Window* w : l_windows) {
        if (w->WScreen == screen)
            return w;
    }
    return nullptr;
}

// Copies the frame and its size under one lock, so the two agree even while another task is
// drawing or the window is being resized.
std::vector<uint32> WindowPixels(const struct Window* window, int* width, int* height)
{
    if (window == nullptr || window->osl_host == nullptr)
        return {};
    std::lock_guard<std::mutex> hold(window->osl_host->lock);
    if (width != nullptr)
        *width = window->osl_host->frame_width;
    if (height != nullptr)
        *height = window->osl_host->frame_height;
    return window->osl_host->frame;
}

unsigned long WindowPresents(const struct Window* window)
{
    if (window == nullptr || window->osl_host == nullptr)
        return 0;
    std::lock_guard<std::mutex> hold(window->osl_host->lock);
    return window->osl_host->presents;
}

bool IsHostFullscreen(const struct Window* window)
{
    return window != nullptr && window->osl_host != nullptr && window->osl_host->fullscreen;
}

uint32 HostWindowID(const struct Window* window)
{
    return window != nullptr && window->osl_host != nullptr ? window->osl_host->id : 0;
}

void PumpHostEvents()
{
    PumpEvents();
}

uint32 WindowPointerType(const struct Window* window)
{
    return window != nullptr ? window->pointer_type : 0;
}

// Feeds a motion in at the same point as one from the host, handlers included.
void PostRawMouseMotion(struct Window* window, int dx, int dy)
{
    if (window != nullptr)
        RawMouseMotion(window, dx, dy);
}

// Blocks until the queued motions have been through the handlers, or returns at once when there is
// no input thread. What the handlers let through still needs a pump to become messages.
void SettleInputHandlers()
{
    InputTask& in = Input();
    std::unique_lock<std::mutex> hold(in.lock);
    in.idle.wait(hold, [&] { return (in.pending.empty() && !in.busy) || !in.thread.joinable(); });
}

// A program of tinygl.library has no application registration: the host's
// quit signals close its windows (a close message at the next pump; kept
// while no window is open).
static volatile sig_atomic_t l_close_signals = 0;
static struct sigaction l_old_int, l_old_term;
static bool l_signals_installed = false;
// Kept apart from the signal state because the pump stays registered when the handlers are taken
// out, and must not be added again the next time.
static bool l_signal_pump_added = false;

// A signal can interrupt the program at nearly any point, so this just counts; messages and locks
// are left to PumpCloseSignals.
static void OnCloseSignal(int)
{
    l_close_signals = l_close_signals + 1;
}

// One signal sends one close message to each open window. Signals that arrive without a window
// stay counted until one is open.
static void PumpCloseSignals()
{
    while (l_close_signals > 0 && !l_windows.empty()) {
        l_close_signals = l_close_signals - 1;
        for (Window* w : l_windows)
            Post(w, IDCMP_CLOSEWINDOW, 0, 0, 0, 0);
    }
}

// Decides what kind of window later OpenWindowTagList calls make. Windows already open keep
// theirs.
void UseGLWindows(bool on)
{
    l_gl_windows = on;
    // Installing twice would save OnCloseSignal as the old handler, and switching off could then
    // not restore the program's own.
    if (on && !l_signals_installed) {
        struct sigaction quit{};
        quit.sa_handler = OnCloseSignal;
        sigemptyset(&quit.sa_mask);
        sigaction(SIGINT, &quit, &l_old_int);
        sigaction(SIGTERM, &quit, &l_old_term);
        l_signals_installed = true;
        if (!l_signal_pump_added) {
            AddHostPump(PumpCloseSignals);
            l_signal_pump_added = true;
        }
    } else if (!on && l_signals_installed) {
        sigaction(SIGINT, &l_old_int, nullptr);
        sigaction(SIGTERM, &l_old_term, nullptr);
        l_signals_installed = false;
    }
}

bool IsGLWindow(const struct Window* window)
{
    return window != nullptr && window->osl_host != nullptr && window->osl_host->gl;
}

}  // namespace osl

// Knows one public screen, under the name "Workbench" in any case or null for the default. Each
// lock holds a use of the video until UnlockPubScreen gives it back.
struct Screen* LockPubScreen(CONST_STRPTR name)
{
    if (name != nullptr && strcasecmp(name, "Workbench") != 0)
        return nullptr;
    if (!osl::AcquireVideo())
        return nullptr;
    FillPublicScreen();
    ++l_public.osl_locks;
    return &l_public;
}

void UnlockPubScreen(CONST_STRPTR, struct Screen* screen)
{
    // Another screen, or an unlock too many, is ignored; releasing the video for it would take
    // away a use that belongs to someone else.
    if (screen != &l_public || l_public.osl_locks == 0)
        return;
    --l_public.osl_locks;
    osl::ReleaseVideo();
}

enum : uint32 { SA_DepthAttr = SA_Depth, SA_DisplayIDAttr = SA_DisplayID };

// Returns the number of bytes written: 4 on success, 0 for an unknown attribute, a null pointer or
// storage that is too small.
uint32 GetScreenAttr(struct Screen* screen, uint32 attribute, APTR storage, uint32 size)
{
    if (screen == nullptr || storage == nullptr || size < 4)
        return 0;
    uint32 value;
    if (attribute == SA_DepthAttr)
        value = screen->osl_depth;
    else if (attribute == SA_DisplayIDAttr)
        value = screen->osl_mode_id;
    else
        return 0;
    std::memcpy(storage, &value, 4);
    return 4;
}

// Makes a record of the screen without showing anything. The display changes when
// OpenWindowTagList puts a window on it, which then fills the screen.
struct Screen* OpenScreenTagList(const void*, const struct TagItem* tags)
{
    uint32 mode = uint32(GetTagData(SA_DisplayID, INVALID_ID, tags));
    const char* pub_name = reinterpret_cast<const char*>(GetTagData(SA_PubName, 0, tags));
    if (!osl::AcquireVideo())
        return nullptr;
    // A new public screen without a mode of its own opens in the desktop's.
    if (mode == INVALID_ID && pub_name != nullptr) {
        FillPublicScreen();
        mode = l_public.osl_mode_id;
    }
    int width = 0, height = 0, depth = 0;
    // From here on a failure has to give back the video use taken above. On success the screen
    // keeps it until CloseScreen.
    if (!osl::DecodeModeID(mode, &width, &height, &depth)) {
        osl::ReleaseVideo();
        return nullptr;
    }
    if (!osl::IsDisplayMode(mode)) {
        osl::ReleaseVideo();
        return nullptr;
    }
    Screen* screen = new Screen();
    // The mode supplies the defaults; size and depth tags override them, with the depth again
    // reduced to 16 or 32.
    screen->Width = int16(GetTagData(SA_Width, uintptr_t(width), tags));
    screen->Height = int16(GetTagData(SA_Height, uintptr_t(height), tags));
    screen->osl_depth = GetTagData(SA_Depth, uintptr_t(depth), tags) == 16 ? 16 : 32;
    screen->osl_mode_id = mode;
    if (pub_name != nullptr)
        screen->osl_name = pub_name;
    screen->ViewPort.osl_screen = screen;
    return screen;
}

// Refuses the shared public screen, which is not allocated, and a screen with an open window,
// whose WScreen would be left dangling.
BOOL CloseScreen(struct Screen* screen)
{
    if (screen == nullptr || screen == &l_public)
        return FALSE;
    if (osl::WindowOfScreen(screen) != nullptr)
        return FALSE;
    delete screen;
    osl::ReleaseVideo();
    return TRUE;
}

void ScreenToFront(struct Screen* screen)
{
    if (Window* w = osl::WindowOfScreen(screen))
        SDL_RaiseWindow(w->osl_host->sdl);
}

// Creates the SDL window first and then the Window record around it, filled with what the host
// really made. A window on the public screen is an ordinary one; on an own screen it covers the
// display, and the tags for its size and position have no say.
struct Window* OpenWindowTagList(const void*, const struct TagItem* tags)
{
    if (!osl::AcquireVideo())
        return nullptr;
    Screen* screen = reinterpret_cast<Screen*>(GetTagData(WA_PubScreen, 0, tags));
    if (screen == nullptr) {
        FillPublicScreen();
        screen = &l_public;
    }
    int width = int(GetTagData(WA_Width, 640, tags));
    int height = int(GetTagData(WA_Height, 480, tags));
    int left = int(GetTagData(WA_Left, 0, tags));
    int top = int(GetTagData(WA_Top, 0, tags));
    uint32 flags = uint32(GetTagData(WA_Flags, 0, tags));
    const char* title = reinterpret_cast<const char*>(GetTagData(WA_Title, 0, tags));
    bool fullscreen = !screen->osl_public;
    uint32 sdl_flags = SDL_WINDOW_SHOWN;
    if (fullscreen) {
        SDL_DisplayMode desktop;
        // When the screen has the desktop's size no change of display mode is needed, so the
        // desktop kind of fullscreen is used. Other sizes take the kind that switches modes.
        bool desktop_size = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w == screen->Width &&
                            desktop.h == screen->Height;
        sdl_flags |= desktop_size ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        width = screen->Width;
        height = screen->Height;
        left = top = 0;
    } else if ((flags & WFLG_SIZEGADGET) != 0) {
        sdl_flags |= SDL_WINDOW_RESIZABLE;
    }
    // A window at the screen's corner is left to the desktop to place.
    int x = left == 0 && top == 0 && !fullscreen ? int(SDL_WINDOWPOS_CENTERED) : left;
    int y = left == 0 && top == 0 && !fullscreen ? int(SDL_WINDOWPOS_CENTERED) : top;
    // A window without a title (the backdrop window of an own screen) is
    // named after the program, so that the host's task lists and tools can
    // find it.
    if (title == nullptr || title[0] == 0)
        title = program_invocation_short_name;
    SDL_Window* sdl = nullptr;
    bool gl = false;
    // If no window with a GL surface can be had, a plain one is tried next, and gl stays false so
    // that Flush shows its frame.
    if (l_gl_windows) {
        sdl = SDL_CreateWindow(title, x, y, width, height, sdl_flags | SDL_WINDOW_OPENGL);
        gl = sdl != nullptr;
    }
    if (sdl == nullptr)
        sdl = SDL_CreateWindow(title, x, y, width, height, sdl_flags);
    if (sdl == nullptr) {
        osl::ReleaseVideo();
        return nullptr;
    }
    // SDL's desktop flag contains the plain fullscreen bit, so the whole value is compared;
    // testing for a nonzero result would take both kinds for the desktop one. For a real mode
    // switch, the closest mode the display offers is chosen.
    if (fullscreen && (sdl_flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_DisplayMode wanted{}, got{};
        wanted.w = width;
        wanted.h = height;
        if (SDL_GetClosestDisplayMode(0, &wanted, &got) != nullptr)
            SDL_SetWindowDisplayMode(sdl, &got);
    }
    if (!fullscreen) {
        SDL_SetWindowMinimumSize(sdl, int(GetTagData(WA_MinWidth, 1, tags)), int(GetTagData(WA_MinHeight, 1, tags)));
        SDL_SetWindowMaximumSize(sdl, int(GetTagData(WA_MaxWidth, 16384, tags)),
                                 int(GetTagData(WA_MaxHeight, 16384, tags)));
    }
    Window* w = new Window();
    w->osl_host = new HostWindow();
    w->osl_host->sdl = sdl;
    w->osl_host->id = SDL_GetWindowID(sdl);
    w->osl_host->fullscreen = fullscreen;
    w->osl_host->gl = gl;
    InitRastPort(&w->osl_host->rast_port);
    w->osl_host->rast_port.osl_window = w;
    w->RPort = &w->osl_host->rast_port;
    w->WScreen = screen;
    w->Flags = flags;
    w->IDCMPFlags = uint32(GetTagData(WA_IDCMP, 0, tags));
    if ((flags & WFLG_ACTIVATE) != 0 || GetTagData(WA_Activate, 0, tags) != 0)
        w->Flags |= WFLG_WINDOWACTIVE;
    w->pointer_type = uint32(GetTagData(WA_PointerType, POINTERTYPE_NORMAL, tags));
    w->UserPort = CreateMsgPort();
    // The host may grant another size or place than requested. The record and the frame take the
    // real values, with the request as the starting point.
    int actual_w = width, actual_h = height, actual_x = 0, actual_y = 0;
    SDL_GetWindowSize(sdl, &actual_w, &actual_h);
    if (!fullscreen)
        SDL_GetWindowPosition(sdl, &actual_x, &actual_y);
    w->Width = int16(actual_w);
    w->Height = int16(actual_h);
    w->LeftEdge = int16(actual_x);
    w->TopEdge = int16(actual_y);
    ResizeFrame(w->osl_host, actual_w, actual_h);
    DeclareGLDrawable(w);
    // Joins the list last, when host data, port and frame exist, since the pump uses them for the
    // windows it finds there.
    l_windows.push_back(w);
    return w;
}

void CloseWindow(struct Window* window)
{
    // Only windows this library opened are closed (tests hand in their own records).
    if (window == nullptr || window->osl_host == nullptr)
        return;
    // Leaving the list first keeps the pump and returned motions away from the window while it is
    // taken apart.
    auto it = std::find(l_windows.begin(), l_windows.end(), window);
    if (it != l_windows.end())
        l_windows.erase(it);
    // The GL side lets go of its drawables while the SDL window behind them still exists. An own
    // screen was declared as the same drawable and is dropped with it.
    osl::ForgetGLDrawable(window);
    if (window->WScreen != nullptr && !window->WScreen->osl_public)
        osl::ForgetGLDrawable(window->WScreen);
    SDL_DestroyWindow(window->osl_host->sdl);
    delete window->osl_host;
    // Follows SDL_DestroyWindow because this may be the last use and shut SDL's video down.
    osl::ReleaseVideo();
    DeleteMsgPort(window->UserPort);
    delete window;
}

void ChangeWindowBox(struct Window* window, int16 left, int16 top, int16 width, int16 height)
{
    if (window == nullptr || window->osl_host == nullptr || window->osl_host->fullscreen)
        return;
    SDL_Window* sdl = window->osl_host->sdl;
    SDL_SetWindowPosition(sdl, left, top);
    SDL_SetWindowSize(sdl, width, height);
    // As on the target system, the change arrives as messages; some hosts
    // report it later (the same values are then not reported again), some never.
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    SDL_GetWindowPosition(sdl, &x, &y);
    // What the host reports counts, not what was asked for. If 640 becomes 800, Width is set and
    // one message posted here; the host's own report of 800 then finds nothing changed in
    // HandleWindowEvent.
    if (w != window->Width || h != window->Height) {
        window->Width = int16(w);
        window->Height = int16(h);
        ResizeFrame(window->osl_host, w, h);
        DeclareGLDrawable(window);
        Post(window, IDCMP_NEWSIZE, 0, 0, 0, 0);
    }
    if (x != window->LeftEdge || y != window->TopEdge) {
        window->LeftEdge = int16(x);
        window->TopEdge = int16(y);
        Post(window, IDCMP_CHANGEWINDOW, 0, 0, 0, 0);
    }
}

void RefreshWindowFrame(struct Window*) {}

void WindowToFront(struct Window* window)
{
    if (window != nullptr && window->osl_host != nullptr)
        SDL_RaiseWindow(window->osl_host->sdl);
}

// Raises the window and leaves WFLG_WINDOWACTIVE alone; the flag and the message follow when the
// host reports the focus.
void ActivateWindow(struct Window* window)
{
    WindowToFront(window);
}

struct ViewPort* ViewPortAddress(const struct Window* window)
{
    return window != nullptr && window->WScreen != nullptr ? &window->WScreen->ViewPort : nullptr;
}

// Notes the image without drawing it and hides the host's cursor. The pointer is stored, not a
// copy, so the image data must stay valid while it is set.
void SetPointer(struct Window* window, const uint16* image, int16 height, int16 width,
                int16 /*x_offset*/, int16 /*y_offset*/)
{
    if (window == nullptr)
        return;
    window->pointer_image = image;
    window->pointer_width = width;
    window->pointer_height = height;
    ++window->set_pointer_calls;
    if (window->osl_host != nullptr)
        SDL_ShowCursor(SDL_DISABLE);
}

void SetWindowPointerA(struct Window* window, const struct TagItem* tags)
{
    if (window == nullptr)
        return;
    // Without the tag the current type stays as it is.
    window->pointer_type = uint32(GetTagData(WA_PointerType, window->pointer_type, tags));
    if (window->osl_host != nullptr)
        SDL_ShowCursor(window->pointer_type == POINTERTYPE_NONE ? SDL_DISABLE : SDL_ENABLE);
}

BOOL ModifyIDCMP(struct Window* window, uint32 flags)
{
    if (window == nullptr)
        return FALSE;
    // Applies to messages posted from now on; those already in the port stay there.
    window->IDCMPFlags = flags;
    // Movements are the host's relative motion: the pointer stays put and
    // the motion is not cut at the window's edge.
    if (window->osl_host != nullptr)
        SDL_SetRelativeMouseMode((flags & IDCMP_DELTAMOVE) != 0 ? SDL_TRUE : SDL_FALSE);
    return TRUE;
}

// Undoes SetPointer: the image is forgotten and the host's cursor shown again, whatever
// pointer_type says.
void ClearPointer(struct Window* window)
{
    if (window == nullptr)
        return;
    window->pointer_image = nullptr;
    window->pointer_width = 0;
    window->pointer_height = 0;
    ++window->clear_pointer_calls;
    if (window->osl_host != nullptr)
        SDL_ShowCursor(SDL_ENABLE);
}
