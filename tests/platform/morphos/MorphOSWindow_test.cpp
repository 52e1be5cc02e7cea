// zephyrant-mos's window on SDL's offscreen display: its GL context, keys
// (one command and one character per press), the wheel as keys, relative
// pointer motion through the input handler on input.device's task, the
// game ports as SDL's virtual game controllers, focus loss and tool types.
#include "platform/morphos/MorphOS_Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Settings.h"
#include "engine/media/RAL.h"
#include "oslib/asl/asl.h"
#include "oslib/exec/exec.h"
#include "oslib/icon/icon.h"
#include "oslib/intuition/intuition.h"
#include "oslib/lowlevel/lowlevel.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/morphos/MorphOS_Main.h"
#include "platform/morphos/RAL_TinyGL.h"
#include "tests/support/EngineHost.h"
#include "tests/support/HostEvents.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualPad.h"

namespace {

QM::Input& TheInput()
{
    return QM::GameManager::Access().input;
}

QM::InputTrigger* Trigger(unsigned int id, uint32 code, uint32 d0, uint32 d1, uint32 d2)
{
    QM::InputTrigger* t = TheInput().RegisterInputTrigger(new QM::InputTrigger(id, nullptr, nullptr));
    t->mapping.Clear();
    t->mapping.code = code;
    t->mapping.device[0] = d0;
    t->mapping.device[1] = d1;
    t->mapping.device[2] = d2;
    return t;
}

void FreshStart()
{
    zeph_test::PrivateVolumes();
    QM::GameManager& m = QM::GameManager::Access();
    zeph_test::ResetGameManager(m);
    for (int i = 0; QM::g_window_pos_settings[i] != nullptr; ++i)
        m.settings->Set(QM::g_window_pos_settings[i], "");
    QM::RAL::fullscreen = -1;
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Shown);
}

class MorphOSWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitApp());
        FreshStart();
        ASSERT_TRUE(w.Create(QM::application_name, 640, 480, nullptr, false));
        w.HandleEvents();
        id = osl::HostWindowID(w.window);
    }
    void TearDown() override
    {
        QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Shown);
        w.Destroy();
        UnInitApp();
    }
    void Key(SDL_Scancode s, bool down, bool repeat = false, uint16 mod = 0)
    {
        zeph_test::PushKey(s, down, id, mod, repeat);
    }
    QM::SpecialCommand Frame()
    {
        EXPECT_TRUE(w.HandleEvents());
        return TheInput().special_command;
    }

    OS4Window w;
    uint32 id = 0;
};

TEST_F(MorphOSWindow, OpensWithAGLContextAndHandsTheInnerSizeOn)
{
    ASSERT_NE(w.window, nullptr);
    EXPECT_NE(__tglContext, nullptr);
    EXPECT_EQ(w.display_width, 640);
    EXPECT_EQ(w.display_height, 480);
    EXPECT_NE(w.input_handler, nullptr);
    EXPECT_STREQ(w.input_handler->is_Node.ln_Name, "QM input handler");
    EXPECT_EQ(w.input_handler->is_Node.ln_Pri, 100);

    // A size that is no multiple of 8 is handed on as it is.
    w.Resize(0, 0, 1017, 600, false);
    EXPECT_EQ(w.display_width, 1017);

    // A frame drawn and swapped; the picture is the GL's.
    QM::RAL::ClearColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    QM::RAL::Clear(QM::RAL::ClearBuffer_Color);
    int width = 0, height = 0;
    std::vector<uint32> pixels = osl::ReadGLPicture(__tglContext, width, height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[pixels.size() / 2] & 0xFFFFFFu, 0xFF0000u);
    w.SwapRenderBuffers();

    w.Destroy();
    EXPECT_EQ(__tglContext, nullptr);
    EXPECT_EQ(w.window, nullptr);
    EXPECT_FALSE(w.HandleEvents());
}

// Keyboard repeat gives a held key's command once; another key while it is
// held gives its own; a release and a new press give it again.
TEST_F(MorphOSWindow, OneCommandPerPressNotOnRepeat)
{
    Key(SDL_SCANCODE_UP, true);
    EXPECT_EQ(Frame(), QM::SpecialCommand_Up);
    Key(SDL_SCANCODE_UP, true, true);
    Key(SDL_SCANCODE_UP, true, true);
    EXPECT_EQ(Frame(), QM::SpecialCommand_None);
    Key(SDL_SCANCODE_DOWN, true);
    EXPECT_EQ(Frame(), QM::SpecialCommand_Down);
    Key(SDL_SCANCODE_DOWN, false);
    Key(SDL_SCANCODE_UP, false);
    EXPECT_EQ(Frame(), QM::SpecialCommand_None);
    Key(SDL_SCANCODE_UP, true);
    EXPECT_EQ(Frame(), QM::SpecialCommand_Up);
    Key(SDL_SCANCODE_UP, false);
    Frame();
}

TEST_F(MorphOSWindow, EveryWheelNotchIsACommand)
{
    for (int y : {1, 1, -1}) {
        zeph_test::PushWheel(y, id);
        EXPECT_EQ(Frame(), y > 0 ? QM::SpecialCommand_Up : QM::SpecialCommand_Down);
    }
}

TEST_F(MorphOSWindow, ATypedCharacterComesOncePerPress)
{
    QM::ShowKeyboard(1);
    Key(SDL_SCANCODE_G, true, false, KMOD_LSHIFT);
    Frame();
    EXPECT_EQ(QM::keyboard_char, 'G');
    Key(SDL_SCANCODE_G, true, true, KMOD_LSHIFT);
    Frame();
    EXPECT_EQ(QM::keyboard_char, 0) << "not again on repeat";
    Frame();
    EXPECT_EQ(QM::keyboard_char, 0) << "nothing in a frame without a new one";
    Key(SDL_SCANCODE_G, false);
    Key(SDL_SCANCODE_G, true, false, KMOD_LSHIFT);
    Frame();
    EXPECT_EQ(QM::keyboard_char, 'G');
    Key(SDL_SCANCODE_G, false);
    Frame();
    QM::ShowKeyboard(0);
}

// Keys held when the window loses the focus are released: they are not
// queued as held in later frames.
TEST_F(MorphOSWindow, KeysHeldOnFocusLossAreReleased)
{
    QM::InputTrigger* fire = Trigger(901, 0x40, QM::keyboard_identity[0], QM::keyboard_identity[1],
                                     QM::keyboard_identity[2]);
    Key(SDL_SCANCODE_SPACE, true);
    Frame();
    Frame();
    uint32 held = fire->press_count;
    EXPECT_GE(held, 2u);
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
    Frame();
    Frame();
    Frame();
    EXPECT_LE(fire->press_count, held + 1) << "the key is not held after the focus went";
    EXPECT_EQ(w.key_states[0x40], 0);
}

// Raw motion on input.device's task, ten events of (+4, -2) in one frame:
// the first arms the mode (the main task centres the pointer), the rest are
// summed and handed over once, times 1.5.
TEST_F(MorphOSWindow, RelativeMotionFromTheInputHandlerIsSummedPerFrame)
{
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Relative);
    osl::PostRawMouseMotion(w.window, 1, 1);
    osl::SettleInputHandlers();
    EXPECT_EQ(w.relative_active.load(), 1);
    EXPECT_EQ(w.relative_arming.load(), 1);
    Frame();  // centres the pointer
    unsigned int events = TheInput().input_events;
    for (int i = 0; i < 11; ++i)
        osl::PostRawMouseMotion(w.window, 4, -2);
    osl::SettleInputHandlers();
    Frame();
    QM::TouchHandler* relative = TheInput().GetByID(0xFFFFFFFFu);
    ASSERT_NE(relative, nullptr);
    // The first of the eleven ends the arming and is not counted.
    EXPECT_FLOAT_EQ(relative->latest[QM::TouchPhase_Relative].x, 60.0f * 0.001f);
    EXPECT_FLOAT_EQ(relative->latest[QM::TouchPhase_Relative].y, -30.0f * 0.001f);
    EXPECT_EQ(TheInput().input_events, events + 1) << "one touch for the frame";
    int32 x = 1, y = 1;
    w.TakeRelativeSums(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // The handler took the motion: no mouse-move message reached the window.
    Frame();
    EXPECT_EQ(TheInput().input_events, events + 1);

    // Leaving the mode: the next motion switches the handler's side off.
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Shown);
    osl::PostRawMouseMotion(w.window, 4, -2);
    osl::SettleInputHandlers();
    EXPECT_EQ(w.relative_active.load(), 1) << "a shown pointer's motion does not reach the handler's work";
    w.InjectRelMouseMovement(4, -2);
    EXPECT_EQ(w.relative_active.load(), 0);
}

// The main task takes the sums while the handler adds to them: nothing is
// lost and no pair is torn (run under ThreadSanitizer too).
TEST_F(MorphOSWindow, SumsTakenWhileTheHandlerAddsLoseNothing)
{
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Relative);
    w.InjectRelMouseMovement(0, 0);  // arms
    w.InjectRelMouseMovement(0, 0);  // summing from now on
    constexpr int kMotions = 4000;
    for (int i = 0; i < kMotions; ++i)
        osl::PostRawMouseMotion(w.window, 3, -1);
    long total_x = 0, total_y = 0;
    for (int i = 0; i < 200 && total_x < 3L * kMotions; ++i) {
        int32 x = 0, y = 0;
        w.TakeRelativeSums(x, y);
        EXPECT_EQ(x, -3 * y) << "a pair as the handler wrote it";
        total_x += x;
        total_y += y;
        SDL_Delay(1);
    }
    osl::SettleInputHandlers();
    int32 x = 0, y = 0;
    w.TakeRelativeSums(x, y);
    total_x += x;
    total_y += y;
    EXPECT_EQ(total_x, 3L * kMotions);
    EXPECT_EQ(total_y, -1L * kMotions);
}

// With the window's movement messages (the IDCMP path) a move of (3, 1) is
// queued doubled.
TEST_F(MorphOSWindow, MovementMessagesAreQueuedDoubled)
{
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Relative);
    EXPECT_NE(w.window->IDCMPFlags & IDCMP_DELTAMOVE, 0u);
    EXPECT_EQ(osl::WindowPointerType(w.window), uint32(POINTERTYPE_NONE));
    IntuiMessage m;
    m.Class = IDCMP_MOUSEMOVE;
    m.MouseX = 3;
    m.MouseY = 1;
    w.HandleMouseEvent(&m, QM::TouchPhase_Moved);
    TheInput().Update();
    QM::TouchHandler* relative = TheInput().GetByID(0xFFFFFFFFu);
    ASSERT_NE(relative, nullptr);
    EXPECT_FLOAT_EQ(relative->latest[QM::TouchPhase_Relative].x, 6.0f * 0.001f);
    EXPECT_FLOAT_EQ(relative->latest[QM::TouchPhase_Relative].y, 2.0f * 0.001f);
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Shown);
    EXPECT_EQ(w.window->IDCMPFlags & IDCMP_DELTAMOVE, 0u);
    EXPECT_EQ(osl::WindowPointerType(w.window), uint32(POINTERTYPE_NORMAL));
}

// Port 1's red button queues element 6 of port 2 and gives command 3; Play
// gives 1 and is not taken while a trigger is being configured.
TEST_F(MorphOSWindow, GamePortsAreTheHostsControllers)
{
    {
        zeph_test::VirtualPad first(SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        zeph_test::VirtualPad second(SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_NE(first.joystick, nullptr) << SDL_GetError();
        ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
        osl::RescanJoyPorts();
        EXPECT_EQ(ReadJoyPort(0) & JP_TYPE_MASK, uint32(JP_TYPE_GAMECTLR));
        EXPECT_EQ(ReadJoyPort(3), uint32(JP_TYPE_NOTAVAIL));

        QM::InputTrigger* red = Trigger(902, 6, 0, 2, 0);
        second.Button(SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_EQ(w.joysticks.Update(TheInput()), 3u);
        TheInput().Update();
        EXPECT_GE(red->press_count, 1u);
        second.Button(SDL_CONTROLLER_BUTTON_A, false);
        second.Button(SDL_CONTROLLER_BUTTON_START, true);
        EXPECT_EQ(Frame(), QM::SpecialCommand(1));
        second.Button(SDL_CONTROLLER_BUTTON_START, false);
        EXPECT_EQ(w.joysticks.Update(TheInput()), 0u);
    }
    osl::RescanJoyPorts();
}

// Fullscreen is asked for through the render layer and carried out at the
// next presentation: a requester that is cancelled leaves the game in a
// 1024 x 768 window with "fullscreen" off.
TEST_F(MorphOSWindow, ACancelledRequesterLeavesAWindowAndTheSettingOff)
{
    QM::RAL::Fullscreen(true);
    ASSERT_NE(w.fullscreen_request, nullptr);
    osl::ScriptScreenModeRequester(0);
    w.SwapRenderBuffers();
    EXPECT_EQ(w.fullscreen_request, nullptr);
    EXPECT_EQ(w.own_screen, nullptr);
    ASSERT_NE(w.window, nullptr);
    EXPECT_EQ(w.window_width, 1024);
    EXPECT_EQ(w.window_height, 768);
    EXPECT_STREQ(QM::Settings::Access().Get("fullscreen").c_str(), "0");
    EXPECT_EQ(QM::RAL::fullscreen, 0);
}

// With vertical sync on every frame shown waits for the display's blank, in
// a window ("SOFT_VSYNC" or not) and on the own screen; a window with it
// off runs free. Turned off and on again on the own screen, the GL context
// moves between screen and window and keeps what it had: the render layer
// sends the clear colour it sent before not again.
TEST_F(MorphOSWindow, VerticalSyncPacesTheFramesAndAMoveKeepsTheContext)
{
    auto waits_of = [&](int frames) {
        unsigned long before = osl::VerticalBlankWaits();
        for (int i = 0; i < frames; ++i)
            w.SwapRenderBuffers();
        return osl::VerticalBlankWaits() - before;
    };
    QM::RAL::VSync(false);
    w.SwapRenderBuffers();
    EXPECT_EQ(waits_of(3), 0u) << "a window without vertical sync";
    QM::RAL::VSync(true);
    w.SwapRenderBuffers();
    EXPECT_EQ(waits_of(3), 3u) << "a window with vertical sync";

    QM::RAL::Fullscreen(true);
    w.SwapRenderBuffers();
    ASSERT_NE(w.own_screen, nullptr) << "the requester offered no mode";
    EXPECT_EQ(waits_of(3), 3u) << "the own screen with vertical sync";
    QM::RAL::ClearColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    QM::RAL::Clear(QM::RAL::ClearBuffer_Color);
    QM::RAL::VSync(false);
    w.SwapRenderBuffers();
    EXPECT_EQ(waits_of(3), 0u) << "the own screen without vertical sync";
    QM::RAL::VSync(true);
    w.SwapRenderBuffers();
    EXPECT_EQ(waits_of(3), 3u) << "the own screen with vertical sync again";
    QM::RAL::ClearColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    QM::RAL::Clear(QM::RAL::ClearBuffer_Color);
    int width = 0, height = 0;
    std::vector<uint32> pixels = osl::ReadGLPicture(__tglContext, width, height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[pixels.size() / 2] & 0xFFFFFFu, 0x00FF00u) << "the context lost its clear colour";
}

TEST(MorphOSToolTypes, OldSystemsTurnTheClampFixAround)
{
    zeph_test::TempDir dir;
    const struct {
        uint8 flags, version;
        uint16 revision;
        const char* tool_type;  // null: none
        bool workbench;
        int32 clamp;
    } cases[] = {
        {RTF_EXTENDED, 3, 4, nullptr, true, 1}, {RTF_EXTENDED, 3, 4, "1", true, 0},
        {RTF_EXTENDED, 3, 4, "1", false, 0},    {RTF_EXTENDED, 3, 5, nullptr, true, 0},
        {RTF_EXTENDED, 3, 5, "1", true, 1},     {0, 3, 4, "1", true, 1},
        {RTF_EXTENDED, 2, 4, nullptr, true, 0},
    };
    for (const auto& c : cases) {
        osl::SetResident("MorphOS", c.flags, c.version, c.revision);
        std::string arg = std::string("FIX_GL_CLAMP=") + (c.tool_type != nullptr ? c.tool_type : "");
        std::vector<char*> argv = {const_cast<char*>("zephyrant-mos"), const_cast<char*>("SOFT_VSYNC=yes"),
                                   const_cast<char*>("LQ_TEXTURES=2"), const_cast<char*>("FULLSCREENNAME=Game")};
        if (c.tool_type != nullptr)
            argv.push_back(const_cast<char*>(arg.c_str()));
        OS4Window w;
        if (c.workbench)
            w.GetToolTypes(0, reinterpret_cast<char**>(osl::StartupFromShell(int(argv.size()), argv.data())));
        else
            w.GetToolTypes(int(argv.size()), argv.data());
        EXPECT_EQ(w.tool_types[ToolType_FixGLClamp].value, c.clamp) << int(c.version) << "." << c.revision;
        if (c.workbench) {
            EXPECT_EQ(w.tool_types[ToolType_SoftVSync].value, 0) << "yes reads as 0";
            EXPECT_STREQ(w.tool_types[ToolType_SoftVSync].text.c_str(), "yes");
            EXPECT_EQ(w.tool_types[ToolType_LQTextures].value, 2);
            EXPECT_STREQ(w.tool_types[ToolType_FullscreenName].text.c_str(), "Game");
        } else {
            EXPECT_TRUE(w.tool_types[ToolType_FullscreenName].text.IsEmpty()) << "a shell start reads none";
        }
    }
    osl::SetResident("MorphOS", 0, 0, 0);
}

TEST(MorphOSMain, AMissingLibraryEndsTheProgramAtOnceWithoutAWindow)
{
    osl::SetLibraryAvailable("tinygl.library", false);
    EXPECT_FALSE(InitApp());
    EXPECT_EQ(TinyGLBase, nullptr);
    EXPECT_NE(IntuitionBase, nullptr) << "every library is tried";
    EXPECT_NE(IconBase, nullptr);
    UnInitApp();
    EXPECT_EQ(IntuitionBase, nullptr);
    char name[] = "zephyrant-mos";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(MorphOSMain(1, argv), 0);
    EXPECT_EQ(__tglContext, nullptr) << "no window, no GL";
    osl::SetLibraryAvailable("tinygl.library", true);
}

}  // namespace
