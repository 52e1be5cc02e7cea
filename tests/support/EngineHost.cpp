/*
 * Runs the engine without a screen, one frame at a time, for a test's frame driver. The
 * constructor resets the process-wide manager and then brings up settings, window, render layer
 * and display in that order; the destructor takes them down again. In between, HandleEvents turns
 * host events into queued input and one command, Frame updates and renders, and Present makes the
 * picture ready for RenderBuffer. The two Window variants offer the same calls, so apart from
 * Present the host's methods need no platform switch.
 */
#include "tests/support/EngineHost.h"

#include <cstdio>
#include <new>

#include "engine/core/Display.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "engine/media/RAL.h"
#if QM_TARGET_OS4
#include "platform/amigaos4/OS4_Window.h"
#else
#include <cstring>

#include "oslib/intuition/intuition.h"
#include "oslib/lowlevel/lowlevel.h"
#include "oslib/picasso96/picasso96.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/morphos/MorphOS_Window.h"
#endif

namespace zeph_test {

#if QM_TARGET_OS4
struct EngineHost::Window {
    OS4Window os4;
    int depth = 32;
    void Make(int width, int height, int buffer_depth)
    {
        depth = buffer_depth;
        os4.CreateRenderBuffers(0);
        // Rounds down to a multiple of 8, so 325 becomes 320. Callers must read Width() back
        // rather than reuse the width they asked for.
        os4.buffer_width = width & ~7;
        os4.buffer_height = height;
        os4.screen_depth = uint32(buffer_depth);
        os4.CreateRenderBuffers(1);
    }
    void* Handle() { return &os4; }
    const BitMap* Buffer() { return os4.GetCurrentRenderBuffer(); }
    void FindJoysticks() { os4.joysticks.RefreshList(); }
    uint32 PollJoysticks(QM::Input& input)
    {
        // With no joystick in the list, Update is not called and the command is 0.
        return os4.joysticks.joysticks.Count() != 0 ? os4.joysticks.Update(input) : 0;
    }
    int Width() const { return os4.buffer_width; }
    int Height() const { return os4.buffer_height; }
};
#else
// The GL context draws into an off-screen buffer of the window's size; each
// presented frame is copied into a bitmap for the frame driver's picture.
struct EngineHost::Window {
    ::Window intuition;
    OS4Window mos;
    BitMap* shown = nullptr;
    int width = 0, height = 0, depth = 32;
    ~Window()
    {
        // The drawable is registered under the address of the intuition member, so it has to be
        // forgotten before that member goes.
        osl::ForgetGLDrawable(&intuition);
        p96FreeBitMap(shown);
    }
    void Make(int w, int h, int d)
    {
        width = w & ~7;
        height = h;
        depth = d;
        osl::SetGLDrawable(&intuition, nullptr, width, height);
        mos.window = &intuition;
        // A new size: the context follows the window, as on a real resize.
        GLResizeContext(__tglContext, &intuition);
        // Each Make replaces the bitmap, so a pointer obtained from Buffer() or RenderBuffer() is
        // good only until the next resize.
        p96FreeBitMap(shown);
        shown = p96AllocBitMap(uint32(width), uint32(height), 32, BMF_DISPLAYABLE, nullptr, RGBFB_A8R8G8B8);
    }
    void Present()
    {
        int w = 0, h = 0;
        std::vector<uint32> picture = osl::ReadGLPicture(__tglContext, w, h);
        // The copy below trusts w and h, so a picture of another size would overrun the bitmap or
        // misplace rows. In that case the bitmap keeps what it held.
        if (shown == nullptr || w != width || h != height)
            return;
        // Goes row by row because the bitmap's rows may be padded, while the picture's rows follow
        // each other directly: at width 320, row 2 starts at pixel 640 of the picture.
        for (int y = 0; y < h; ++y)
            std::memcpy(shown->memory + size_t(y) * shown->bytes_per_row, picture.data() + size_t(y) * w,
                        size_t(w) * 4);
    }
    void FindJoysticks() { osl::RescanJoyPorts(); }
    uint32 PollJoysticks(QM::Input& input) { return mos.joysticks.Update(input); }
    void* Handle() { return &mos; }
    const BitMap* Buffer() { return shown; }
    int Width() const { return width; }
    int Height() const { return height; }
};
#endif

namespace {

// Keys that give the frame's special command, as the platform maps them.
QM::SpecialCommand CommandOfKey(uint32 code)
{
    switch (code) {
    case 0x5F: case 0x6E: return QM::SpecialCommand_Pause;
    case 0x45: return QM::SpecialCommand_Back;
    case 0x40: case 0x43: case 0x44: return QM::SpecialCommand_Confirm;
    case 0x4C: return QM::SpecialCommand_Up;
    case 0x4D: return QM::SpecialCommand_Down;
    case 0x4F: return QM::SpecialCommand_Left;
    case 0x4E: return QM::SpecialCommand_Right;
    default: return QM::SpecialCommand_None;
    }
}

// Presses and held keys both go through here, so a key carries the same code and device identity
// either way.
QM::InputTriggerMappingInfo KeyControl(uint32 code)
{
    QM::InputTriggerMappingInfo control;
    control.code = code;
    for (int i = 0; i < 3; ++i)
        control.device[i] = QM::keyboard_identity[i];
    return control;
}

}  // namespace

// The manager object itself is kept, because others hold references to it; only its contents go
// back. States are cleared first, while the input, leaderboards and resources are still whole.
void ResetGameManager(QM::GameManager& m)
{
    m.states.Clear();
    m.InstallAd(nullptr);
    delete m.wakeup_layout;
    // Without the null, the next reset would delete the same layout twice.
    m.wakeup_layout = nullptr;
    // Destroyed and rebuilt in the same storage, so the member's address stays the same. The two
    // lines belong together: nothing may use the input between them. The leaderboards are treated
    // likewise.
    m.input.~Input();
    new (&m.input) QM::Input(m.settings);
    m.leaderboards.~Leaderboards();
    new (&m.leaderboards) QM::Leaderboards(m.settings);
    m.resources->Clear();
    m.settings->loaded = false;
    m.running = true;
    m.max_frame_step = 1.0f / 60.0f;
    m.display_factor = 7.0f;
    m.aspect = -1.0f;
    m.width = m.height = 0;
    m.sleep_state = 0;
    m.rendered_frames = 0;
    m.clear_hint = 0xFFFFFFFFu;
    m.first_update = true;
    m.SlowFrame();
}

EngineHost::EngineHost(int width, int height, const std::function<void(QM::GameManager&)>& register_states,
                       int depth)
    : manager(QM::GameManager::Access()), window(new Window())
{
    ResetGameManager(manager);
    register_states(manager);
    manager.settings->Load();
    Zephyrant::ApplyDataKey();
    window->Make(width, height, depth);
    QM::RAL::InitRAL(window->Handle());
    // Passes the window's own size, which may be narrower than the requested one because of the
    // rounding in Make.
    manager.SetDisplay(window->Width(), window->Height(), QM::application_aspect_ratio, 1.0f, 1.0f);
}

EngineHost::~EngineHost()
{
    manager.Exit();
    manager.Sleep();
    // The states' layouts give their textures back while the layer still exists.
    manager.states.Clear();
    QM::RAL::DestroyRAL();
    // The window is deleted after this body, as a member, so the layer is set up last with no
    // pointer to it.
    QM::RAL::InitRAL(nullptr);
}

void EngineHost::UseJoysticks()
{
    window->FindJoysticks();
    poll_joysticks = true;
}

bool EngineHost::HandleEvents(const std::vector<osl::HostEvent>& events, const std::vector<uint32>& held_keys)
{
    // The first command found in a frame wins: codes 0x45 and 0x4C pressed in one batch give Back,
    // though both keys are still queued as triggers.
    QM::SpecialCommand command = QM::SpecialCommand_None;
    bool running = true;
    for (const osl::HostEvent& event : events) {
        switch (event.type) {
        case osl::HostEvent::Key: {
            // Releases queue nothing; a key that is let go simply stops appearing in held_keys.
            if (!event.down)
                break;
            if (command == QM::SpecialCommand_None)
                command = CommandOfKey(event.code);
            QM::InputTriggerMappingInfo control = KeyControl(event.code);
            if (manager.input.trigger_under_configuration != nullptr) {
                char name[16];
                // The label is set only while a trigger is being configured: code 0x45 gives "Key
                // 45". Even eight hex digits need just 13 bytes with the terminator.
                std::snprintf(name, sizeof name, "Key %02X", unsigned(event.code));
                control.SetText(name);
            }
            manager.input.QueueTriggerInput(control);
            break;
        }
        case osl::HostEvent::Pointer: {
            QM::TouchInput touch;
            touch.x = event.x;
            touch.y = event.y;
            touch.phase = event.phase;
            touch.time = -1.0;
            touch.touch_id = event.touch_id;
            manager.input.QueueTouchInput(touch);
            break;
        }
        case osl::HostEvent::Command:
            if (command == QM::SpecialCommand_None)
                command = QM::SpecialCommand(event.command);
            break;
        case osl::HostEvent::Resize:
            // Takes effect at once, in the middle of the batch, and keeps the present depth. The
            // display is then told the rounded size, as at start-up.
            window->Make(event.width, event.height, window->depth);
            manager.SetDisplay(window->Width(), window->Height(), QM::application_aspect_ratio, 1.0f, 1.0f);
            break;
        case osl::HostEvent::Quit:
            // Does not leave the loop: the remaining events, the joysticks and the command are
            // still handled before false is returned.
            running = false;
            break;
        }
    }
    if (poll_joysticks) {
        const uint32 joystick_command = window->PollJoysticks(manager.input);
        if (command == QM::SpecialCommand_None)
            command = QM::SpecialCommand(joystick_command);
    }
    // Set on every call, even to None, so that a command from an earlier frame is not left
    // standing.
    manager.SetSpecialCommand(command);
    // While a trigger is being configured, only fresh presses count; a key still held from before
    // would otherwise be offered again each frame.
    if (manager.input.trigger_under_configuration == nullptr) {
        for (uint32 code : held_keys)
            manager.input.QueueTriggerInput(KeyControl(code));
    }
    return running;
}

bool EngineHost::Frame()
{
    manager.Update();
    manager.Render();
    // A run can end from either side: here when the engine clears running, or through HandleEvents
    // on a Quit event.
    return manager.running;
}

void EngineHost::Present()
{
#if QM_TARGET_OS4
    // The MorphOS build's manager counts its shown frames itself.
    manager.presentation_timer.Update();
#else
    window->Present();
#endif
}

const BitMap* EngineHost::RenderBuffer() const
{
    return window->Buffer();
}

}  // namespace zeph_test
