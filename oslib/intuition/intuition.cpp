#include "oslib/intuition/intuition.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "oslib/devices/inputevent.h"
#include "oslib/host/Video.h"
#include "oslib/keymap/keymap.h"
#include "oslib/picasso96/picasso96.h"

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
    bool dirty = false;
    unsigned long presents = 0;
    bool fullscreen = false;
    std::set<uint8> held_keys;
};

namespace {

int l_video_users = 0;
Screen l_public;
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

struct HostIntuiMessage {
    IntuiMessage msg;
    IntuiWheelData wheel;
};

void FreeIntuiMessage(Message* m)
{
    delete reinterpret_cast<HostIntuiMessage*>(m);
}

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

uint16 ButtonQualifier(uint32 buttons)
{
    uint16 q = 0;
    if (buttons & SDL_BUTTON_LMASK) q |= IEQUALIFIER_LEFTBUTTON;
    if (buttons & SDL_BUTTON_RMASK) q |= IEQUALIFIER_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) q |= IEQUALIFIER_MIDBUTTON;
    return q;
}

void Flush(Window* w)
{
    HostWindow* h = w->osl_host;
    std::lock_guard<std::mutex> hold(h->lock);
    if (!h->dirty)
        return;
    h->dirty = false;
    SDL_Surface* surface = SDL_GetWindowSurface(h->sdl);
    if (surface == nullptr)
        return;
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

void ResizeFrame(HostWindow* h, int width, int height)
{
    std::lock_guard<std::mutex> hold(h->lock);
    if (width == h->frame_width && height == h->frame_height)
        return;
    std::vector<uint32> frame(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0xFF000000u);
    for (int y = 0; y < std::min(height, h->frame_height); ++y)
        std::memcpy(&frame[size_t(y) * width], &h->frame[size_t(y) * h->frame_width],
                    size_t(std::min(width, h->frame_width)) * 4);
    h->frame.swap(frame);
    h->frame_width = width;
    h->frame_height = height;
    h->dirty = true;
}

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
        Post(w, IDCMP_CLOSEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (e.data1 == w->Width && e.data2 == w->Height)
            break;
        w->Width = int16(e.data1);
        w->Height = int16(e.data2);
        ResizeFrame(w->osl_host, e.data1, e.data2);
        Post(w, IDCMP_NEWSIZE, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (w->osl_host->fullscreen || (e.data1 == w->LeftEdge && e.data2 == w->TopEdge))
            break;
        w->LeftEdge = int16(e.data1);
        w->TopEdge = int16(e.data2);
        Post(w, IDCMP_CHANGEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(w, IDCMP_ACTIVEWINDOW, 0, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The host sends no key releases to a window without focus.
        ReleaseKeys(w);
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
            if (w == nullptr && l_windows.size() == 1)
                w = l_windows.front();
            uint8 raw = osl::RawKeyOfScancode(e.key.keysym.scancode);
            if (w == nullptr || raw == 0xFF)
                break;
            bool down = e.type == SDL_KEYDOWN;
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
            if (code == 0)
                break;
            if (e.type == SDL_MOUSEBUTTONUP)
                code |= IECODE_UP_PREFIX;
            Post(w, IDCMP_MOUSEBUTTONS, code, ButtonQualifier(SDL_GetMouseState(nullptr, nullptr)),
                 e.button.x + w->BorderLeft, e.button.y + w->BorderTop);
            break;
        }
        case SDL_MOUSEMOTION: {
            Window* w = FindWindow(e.motion.windowID);
            if (w == nullptr)
                break;
            Post(w, IDCMP_MOUSEMOVE, IECODE_NOBUTTON, ButtonQualifier(e.motion.state), e.motion.x + w->BorderLeft,
                 e.motion.y + w->BorderTop);
            break;
        }
        case SDL_MOUSEWHEEL: {
            Window* w = FindWindow(e.wheel.windowID);
            if (w == nullptr)
                break;
            int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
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
    for (Window* w : l_windows)
        Flush(w);
}

int8 InputDevice(IORequest* request)
{
    IOStdReq* io = reinterpret_cast<IOStdReq*>(request);
    if (request->io_Command != IND_WRITEEVENT || io->io_Data == nullptr)
        return IOERR_NOCMD;
    const InputEvent* event = static_cast<const InputEvent*>(io->io_Data);
    if (event->ie_Class != IECLASS_NEWPOINTERPOS || event->ie_SubClass != IESUBCLASS_PIXEL ||
        event->ie_EventAddress == nullptr)
        return 0;
    const IEPointerPixel* pp = static_cast<const IEPointerPixel*>(event->ie_EventAddress);
    for (Window* w : l_windows) {
        if (w->WScreen != pp->iepp_Screen)
            continue;
        int x = pp->iepp_Position.X - w->LeftEdge, y = pp->iepp_Position.Y - w->TopEdge;
        if (x >= 0 && y >= 0 && x < w->Width && y < w->Height) {
            SDL_WarpMouseInWindow(w->osl_host->sdl, x, y);
            break;
        }
    }
    return 0;
}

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
    l_public.osl_depth = SDL_BITSPERPIXEL(mode.format) == 16 ? 16 : 32;
    l_public.osl_mode_id = osl::MakeModeID(mode.w, mode.h, int(l_public.osl_depth));
    l_public.osl_public = true;
    l_public.ViewPort.osl_screen = &l_public;
}

}  // namespace

namespace osl {

bool AcquireVideo()
{
    if (l_video_users == 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Windows show their frames through the host's own framebuffer
        // (shared memory on X11), not through a GL renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        AddHostPump(PumpEvents);
        SetDeviceHandler("input.device", InputDevice);
    }
    ++l_video_users;
    return true;
}

void ReleaseVideo()
{
    if (l_video_users > 0 && --l_video_users == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last part of SDL in use also takes its desktop-bus link along.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
}

void BlitToWindow(struct Window* window, const struct BitMap* source, int sx, int sy, int dx, int dy, int w, int h)
{
    if (window == nullptr || window->osl_host == nullptr || source == nullptr)
        return;
    HostWindow* host = window->osl_host;
    {
        std::lock_guard<std::mutex> hold(host->lock);
        if (sx < 0) { dx -= sx; w += sx; sx = 0; }
        if (sy < 0) { dy -= sy; h += sy; sy = 0; }
        if (dx < 0) { sx -= dx; w += dx; dx = 0; }
        if (dy < 0) { sy -= dy; h += dy; dy = 0; }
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
    if (IsMainThread())
        Flush(window);
}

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

struct Window* WindowOfScreen(const struct Screen* screen)
{
    for (Window* w : l_windows) {
        if (w->WScreen == screen)
            return w;
    }
    return nullptr;
}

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

}  // namespace osl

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
    if (screen != &l_public || l_public.osl_locks == 0)
        return;
    --l_public.osl_locks;
    osl::ReleaseVideo();
}

enum : uint32 { SA_DepthAttr = SA_Depth, SA_DisplayIDAttr = SA_DisplayID };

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

struct Screen* OpenScreenTagList(const void*, const struct TagItem* tags)
{
    uint32 mode = uint32(GetTagData(SA_DisplayID, INVALID_ID, tags));
    int width = 0, height = 0, depth = 0;
    if (!osl::DecodeModeID(mode, &width, &height, &depth))
        return nullptr;
    if (!osl::AcquireVideo())
        return nullptr;
    if (!osl::IsDisplayMode(mode)) {
        osl::ReleaseVideo();
        return nullptr;
    }
    Screen* screen = new Screen();
    screen->Width = int16(GetTagData(SA_Width, uintptr_t(width), tags));
    screen->Height = int16(GetTagData(SA_Height, uintptr_t(height), tags));
    screen->osl_depth = GetTagData(SA_Depth, uintptr_t(depth), tags) == 16 ? 16 : 32;
    screen->osl_mode_id = mode;
    screen->ViewPort.osl_screen = screen;
    return screen;
}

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
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, width, height, sdl_flags);
    if (sdl == nullptr) {
        osl::ReleaseVideo();
        return nullptr;
    }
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
    InitRastPort(&w->osl_host->rast_port);
    w->osl_host->rast_port.osl_window = w;
    w->RPort = &w->osl_host->rast_port;
    w->WScreen = screen;
    w->Flags = flags;
    w->IDCMPFlags = uint32(GetTagData(WA_IDCMP, 0, tags));
    w->UserPort = CreateMsgPort();
    int actual_w = width, actual_h = height, actual_x = 0, actual_y = 0;
    SDL_GetWindowSize(sdl, &actual_w, &actual_h);
    if (!fullscreen)
        SDL_GetWindowPosition(sdl, &actual_x, &actual_y);
    w->Width = int16(actual_w);
    w->Height = int16(actual_h);
    w->LeftEdge = int16(actual_x);
    w->TopEdge = int16(actual_y);
    ResizeFrame(w->osl_host, actual_w, actual_h);
    l_windows.push_back(w);
    return w;
}

void CloseWindow(struct Window* window)
{
    // Only windows this library opened are closed (tests hand in their own records).
    if (window == nullptr || window->osl_host == nullptr)
        return;
    auto it = std::find(l_windows.begin(), l_windows.end(), window);
    if (it != l_windows.end())
        l_windows.erase(it);
    SDL_DestroyWindow(window->osl_host->sdl);
    delete window->osl_host;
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
    if (w != window->Width || h != window->Height) {
        window->Width = int16(w);
        window->Height = int16(h);
        ResizeFrame(window->osl_host, w, h);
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

void ActivateWindow(struct Window* window)
{
    WindowToFront(window);
}

struct ViewPort* ViewPortAddress(const struct Window* window)
{
    return window != nullptr && window->WScreen != nullptr ? &window->WScreen->ViewPort : nullptr;
}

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
