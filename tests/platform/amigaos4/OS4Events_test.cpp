// Keys, mouse and window messages of zephyrant-os4, sent as host events on
// SDL's offscreen display and taken in by the window's event handling.
#include <gtest/gtest.h>

#include "engine/core/FileIO.h"
#include "engine/core/Keyboard.h"
#include "engine/media/Movie.h"
#include "oslib/application/application.h"
#include "oslib/keymap/keymap.h"
#include "platform/KeyTable.h"
#include "tests/platform/amigaos4/OS4TestSupport.h"

namespace {

// The input object that the window's event handling fills, so tests can read trigger counts,
// touches and commands from it after a frame.
QM::Input& TheInput()
{
    return QM::GameManager::Access().input;
}

// A trigger on a keyboard key; its press count tells how often the key was queued.
QM::InputTrigger* KeyTrigger(unsigned int id, uint32 code)
{
    QM::InputTrigger* t = TheInput().RegisterInputTrigger(new QM::InputTrigger(id, nullptr, nullptr));
    t->mapping.Clear();
    t->mapping.code = code;
    // A mapping names its device by three words besides the key code. All three are set to the
    // keyboard's, so that key events from the window match this trigger.
    for (int i = 0; i < 3; ++i)
        t->mapping.device[i] = QM::keyboard_identity[i];
    return t;
}

// Opens a window for each test. The helpers only queue host events, stamped with the window's id;
// nothing reaches the input until Frame or HandleEvents runs. Several events queued before one
// call therefore belong to the same frame.
class OS4Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshWindowStart();
        ASSERT_TRUE(w.Create(QM::application_name, 640, 480, nullptr, false));
        // Events the window's opening left behind.
        w.HandleEvents();
        id = osl::HostWindowID(w.window);
    }
    void Key(SDL_Scancode s, bool down, uint16 mod = 0) { zeph_test::PushKey(s, down, id, mod); }
    void Mouse(uint8 button, bool down, int x, int y) { zeph_test::PushMouseButton(button, down, x, y, id); }
    void Motion(int x, int y, uint32 state) { zeph_test::PushMouseMotion(x, y, state, id); }
    void Wheel(int y) { zeph_test::PushWheel(y, id); }
    // Runs one pass of event handling and returns the command it left. It expects the program to
    // go on, so tests of quitting call HandleEvents directly.
    QM::SpecialCommand Frame()
    {
        EXPECT_TRUE(w.HandleEvents());
        return TheInput().special_command;
    }

    OS4Window w;
    uint32 id = 0;
};

}  // namespace

TEST(KeyTable, NamesAndCommandsOfRawKeys)
{
    // Codes without a name of their own read "Key" and two hex digits, as 0x30 gives "Key 30".
    // Only some keys carry a menu command; the others give None.
    struct Case {
        unsigned int code;
        const char* name;
        QM::SpecialCommand command;
    } cases[] = {
        {0x00, "~", QM::SpecialCommand_None},          {0x20, "A", QM::SpecialCommand_None},
        {0x30, "Key 30", QM::SpecialCommand_None},     {0x40, "Space", QM::SpecialCommand_Confirm},
        {0x43, "Return", QM::SpecialCommand_Confirm},  {0x44, "Enter", QM::SpecialCommand_Confirm},
        {0x45, "Esc", QM::SpecialCommand_Back},        {0x4C, "Cursor Up", QM::SpecialCommand_Up},
        {0x4D, "Cursor Down", QM::SpecialCommand_Down}, {0x4E, "Cursor Right", QM::SpecialCommand_Right},
        {0x4F, "Cursor Left", QM::SpecialCommand_Left}, {0x50, "F1", QM::SpecialCommand_None},
        {0x5F, "Help", QM::SpecialCommand_Pause},      {0x6E, "Pause", QM::SpecialCommand_Pause},
        {0x6A, "Middle Mouse Button", QM::SpecialCommand_None}, {0x7F, "Key 7F", QM::SpecialCommand_None},
        {0xFF, "Key FF", QM::SpecialCommand_None},
    };
    for (const Case& c : cases) {
        char name[32];
        // The returned pointer is what counts here, not the contents of the buffer.
        EXPECT_STREQ(QM::KeyName(c.code, name, sizeof name), c.name) << c.code;
        EXPECT_EQ(QM::SpecialCommandOfKey(c.code), c.command) << c.code;
    }
}

// Host keys arrive as the raw key codes of the same keys on the target
// systems' keyboards, which stored mappings hold.
TEST(KeyTable, HostKeysBecomeTheTargetSystemsRawKeyCodes)
{
    // Several host keys may share one raw code: both Ctrl keys give 0x63. A key with no
    // counterpart, such as Mute, gives 0xFF. The main Return key is 0x44 and the keypad's Enter
    // 0x43.
    struct Case {
        SDL_Scancode scancode;
        uint8 raw;
    } cases[] = {
        {SDL_SCANCODE_A, 0x20}, {SDL_SCANCODE_W, 0x11},      {SDL_SCANCODE_SPACE, 0x40},
        {SDL_SCANCODE_ESCAPE, 0x45}, {SDL_SCANCODE_RETURN, 0x44}, {SDL_SCANCODE_KP_ENTER, 0x43},
        {SDL_SCANCODE_UP, 0x4C}, {SDL_SCANCODE_LEFT, 0x4F},  {SDL_SCANCODE_F1, 0x50},
        {SDL_SCANCODE_LCTRL, 0x63}, {SDL_SCANCODE_RCTRL, 0x63}, {SDL_SCANCODE_RSHIFT, 0x61},
        {SDL_SCANCODE_RALT, 0x65}, {SDL_SCANCODE_LGUI, 0x66}, {SDL_SCANCODE_PAUSE, 0x6E},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x30}, {SDL_SCANCODE_KP_7, 0x3D}, {SDL_SCANCODE_MUTE, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(osl::RawKeyOfScancode(c.scancode), c.raw) << SDL_GetScancodeName(c.scancode);

    InputEvent e;
    e.ie_Class = IECLASS_RAWKEY;
    char out[8];
    // The count is the number of characters a key produces. Shift changes the character through
    // the qualifier alone. Cursor Up and a shift key by itself produce none, and neither does
    // 0xA0, which is the release of A: 0x20 with the release bit 0x80.
    struct Typed {
        uint16 code;
        uint16 qualifier;
        int16 count;
        char c;
    } typed[] = {{0x20, 0, 1, 'a'}, {0x20, IEQUALIFIER_LSHIFT, 1, 'A'}, {0x01, IEQUALIFIER_RSHIFT, 1, '!'},
                 {0x40, 0, 1, ' '}, {0x41, 0, 1, 8}, {0x4C, 0, 0, 0}, {0x60, 0, 0, 0}, {0xA0, 0, 0, 0}};
    for (const Typed& t : typed) {
        e.ie_Code = t.code;
        e.ie_Qualifier = t.qualifier;
        // Cleared so that a character from the previous case cannot pass for this one's.
        out[0] = 0;
        EXPECT_EQ(MapRawKey(&e, out, sizeof out, nullptr), t.count) << t.code;
        if (t.count == 1) {
            EXPECT_EQ(out[0], t.c) << t.code;
        }
    }
}

// A key pressed in a frame is queued for the press and again by the held
// pass; from the next frame on once per frame until released.
TEST_F(OS4Events, KeysBecomeTriggersAndHeldKeysRepeatEveryFrame)
{
    QM::InputTrigger* a = KeyTrigger(100, 0x20);
    Key(SDL_SCANCODE_A, true);
    Frame();
    // One count for the press and one for the held pass of the same frame. The next frame adds
    // one, giving 3, and the release frame adds none because the key's state is cleared before the
    // held pass.
    EXPECT_EQ(a->press_count, 2u);
    EXPECT_EQ(w.key_states[0x20], 1);
    Frame();
    EXPECT_EQ(a->press_count, 3u);
    Key(SDL_SCANCODE_A, false);
    Frame();
    EXPECT_EQ(a->press_count, 3u);
    EXPECT_EQ(w.key_states[0x20], 0);
}

TEST_F(OS4Events, TheFirstKeyOfAFrameGivesItsCommandAndTheWheelReplacesIt)
{
    // Keys are taken in the order listed. A has no command, so with A and Down the command is
    // Down's: the first key that has one decides. A wheel step overrides even that, as Space, Esc
    // and wheel 1 end in Up rather than Confirm.
    struct Case {
        std::vector<SDL_Scancode> keys;
        int wheel;
        QM::SpecialCommand command;
    } cases[] = {
        {{SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}, 0, QM::SpecialCommand_Confirm},
        {{SDL_SCANCODE_ESCAPE}, 0, QM::SpecialCommand_Back},
        {{SDL_SCANCODE_A, SDL_SCANCODE_DOWN}, 0, QM::SpecialCommand_Down},
        {{SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}, 1, QM::SpecialCommand_Up},
        {{}, -1, QM::SpecialCommand_Down},
        {{SDL_SCANCODE_PAUSE}, 0, QM::SpecialCommand_Pause},
        {{SDL_SCANCODE_A}, 0, QM::SpecialCommand_None},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode s : c.keys)
            Key(s, true);
        if (c.wheel != 0)
            Wheel(c.wheel);
        EXPECT_EQ(Frame(), c.command) << c.keys.size() << " keys, wheel " << c.wheel;
        // Held keys would be queued again in the next case, so all are released and one frame is
        // spent on taking the releases in.
        for (SDL_Scancode s : c.keys)
            Key(s, false);
        Frame();
    }
}

TEST_F(OS4Events, HeldKeysAreReleasedWhenTheWindowLosesFocus)
{
    QM::InputTrigger* left = KeyTrigger(101, 0x4F);
    Key(SDL_SCANCODE_LEFT, true);
    Frame();
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
    Frame();
    EXPECT_EQ(w.key_states[0x4F], 0);
    // Read after the frame that took in the focus loss, so whatever that frame queued is not
    // counted against the two that follow. No release of the key was sent by the test.
    uint32 count = left->press_count;
    Frame();
    Frame();
    EXPECT_EQ(left->press_count, count) << "a key held while the focus went stays released";

    // The target system's own message alone clears them too.
    w.key_states[0x20] = 1;
    // A was set as held by hand and never pressed on the host, so no host key release can be what
    // clears it.
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
    Frame();
    EXPECT_EQ(w.key_states[0x20], 0);
}

TEST_F(OS4Events, AKeyPressedToConfigureATriggerCarriesItsNameAndIsNotHeld)
{
    struct Case {
        SDL_Scancode scancode;
        uint32 code;
        const char* text;
    } cases[] = {{SDL_SCANCODE_F1, 0x50, "F1"}, {SDL_SCANCODE_NONUSBACKSLASH, 0x30, "Key 30"},
                 {SDL_SCANCODE_RSHIFT, 0x61, "Right Shift"}};
    unsigned int id_next = 200;
    for (const Case& c : cases) {
        // Starts with code 0, so the code found later must come from the key press. The same id is
        // then chosen for configuration, and only after that does it move on to the next case.
        QM::InputTrigger* t = KeyTrigger(id_next, 0);
        TheInput().ConfigureTrigger(id_next++);
        TheInput().configuration_armed = true;
        Key(c.scancode, true);
        Frame();
        EXPECT_EQ(t->mapping.code, c.code);
        EXPECT_EQ(t->mapping.device[0], QM::keyboard_identity[0]);
        EXPECT_STREQ(t->mapping.text, c.text);
        // The key that sets up a trigger is not recorded as held; otherwise the held pass would go
        // on queueing it in later frames.
        EXPECT_EQ(w.key_states[c.code], 0) << c.text;
        Key(c.scancode, false);
        Frame();
    }
}

TEST_F(OS4Events, CtrlAndCEndTheProgramAtTheEndOfTheFrame)
{
    Key(SDL_SCANCODE_LCTRL, true);
    Key(SDL_SCANCODE_C, true);
    // The answer comes from the held states and not from a message, so it stays false for as long
    // as both keys are down.
    EXPECT_FALSE(w.HandleEvents());
    EXPECT_FALSE(w.HandleEvents()) << "still held, without a new message";
    Key(SDL_SCANCODE_C, false);
    w.HandleEvents();  // the release itself still sees both held
    EXPECT_TRUE(w.HandleEvents());
}

TEST_F(OS4Events, TheCloseButtonAndAQuitMessageEndTheLoop)
{
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
    EXPECT_FALSE(w.HandleEvents());
    // A close request counts for one call only: with no new event the next call returns true
    // again.
    EXPECT_TRUE(w.HandleEvents());

    uint32 app = RegisterApplication("ZephyrantEventsTest", TAG_DONE);
    ASSERT_NE(app, 0u);
    OS4Window::appID = app;
    GetApplicationAttrs(app, APPATTR_Port, &OS4Window::app_lib_notification_port, TAG_DONE);
    ASSERT_NE(OS4Window::app_lib_notification_port, nullptr);
    // The port holds a signal's bit number while the window wants a mask: bit 20, for instance,
    // becomes 0x100000.
    OS4Window::app_lib_signal = 1u << OS4Window::app_lib_notification_port->mp_SigBit;
    osl::SendApplicationMessage(app, APPLIBMT_ToFront);
    // A message other than Quit is taken in without ending the loop.
    EXPECT_TRUE(w.HandleEvents());
    osl::SendApplicationMessage(app, APPLIBMT_Quit);
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
    EXPECT_FALSE(w.HandleEvents());
    UnregisterApplication(app, TAG_DONE);
    // These members are static and outlive this window. They are reset so that later tests do not
    // use the port of an application that is no longer registered.
    OS4Window::appID = 0;
    OS4Window::app_lib_notification_port = nullptr;
    OS4Window::app_lib_signal = 0;
}

TEST_F(OS4Events, MouseButtonsAndDragsBecomeTouches)
{
    QM::Movie::cancel_movie = false;
    Mouse(SDL_BUTTON_RIGHT, true, 100, 50);
    Frame();
    // Touches are found by button: the left one has id 1, the right one id 2.
    QM::TouchHandler* right = TheInput().GetByID(2);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->latest[QM::TouchPhase_Pressed].phase, QM::TouchPhase_Pressed);
    EXPECT_TRUE(QM::Movie::cancel_movie);

    QM::Movie::cancel_movie = false;
    // The middle button still cancels a movie, so the event count is what shows that no touch came
    // of it.
    unsigned int events = TheInput().input_events;
    Mouse(SDL_BUTTON_MIDDLE, true, 10, 10);
    Frame();
    EXPECT_TRUE(QM::Movie::cancel_movie);
    EXPECT_EQ(TheInput().input_events, events) << "the middle button queues no touch";

    // Press, move and release fall into one frame. Each phase has its own slot in latest, so the
    // later ones do not overwrite the earlier, and all three can be checked afterwards.
    Mouse(SDL_BUTTON_LEFT, true, 320, 240);
    Motion(330, 250, SDL_BUTTON_LMASK);
    Mouse(SDL_BUTTON_LEFT, false, 330, 250);
    Frame();
    QM::TouchHandler* left = TheInput().GetByID(1);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->latest[QM::TouchPhase_Pressed].phase, QM::TouchPhase_Pressed);
    EXPECT_EQ(left->latest[QM::TouchPhase_Moved].phase, QM::TouchPhase_Moved);
    EXPECT_EQ(left->latest[QM::TouchPhase_Released].phase, QM::TouchPhase_Released);
    EXPECT_EQ(w.last_pointer_x, 330);
    EXPECT_EQ(w.last_pointer_y, 250);
}

TEST_F(OS4Events, WithTheHiddenPointerMovesAreRelativeAndThePointerIsRecentred)
{
    QM::RAL::ShowMousePointer(false);
    // The last position is set to the middle of the 640 by 480 window, which makes the next move's
    // distance known: 325 - 320 = 5 and 237 - 240 = -3, each scaled by 0.001. Relative moves have
    // a touch id of their own, 0xFFFFFFFF.
    w.last_pointer_x = 320;
    w.last_pointer_y = 240;
    Motion(325, 237, 0);
    Frame();
    QM::TouchHandler* relative = TheInput().GetByID(0xFFFFFFFFu);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->latest[QM::TouchPhase_Relative].phase, QM::TouchPhase_Relative);
    EXPECT_FLOAT_EQ(relative->latest[QM::TouchPhase_Relative].x, 5.0f * 0.001f);
    EXPECT_FLOAT_EQ(relative->latest[QM::TouchPhase_Relative].y, -3.0f * 0.001f);
    EXPECT_EQ(w.last_pointer_x, 320);
    EXPECT_EQ(w.last_pointer_y, 240);

    // A message that reports the centre again queues nothing.
    unsigned int events = TheInput().input_events;
    // Moving the pointer back to the centre can itself be reported as motion. Its distance from
    // the stored position is zero, so it must not count as a move.
    Motion(320, 240, 0);
    Frame();
    EXPECT_EQ(TheInput().input_events, events);
    // Pointer visibility is not part of the window object, so it is put back for the tests that
    // follow.
    QM::RAL::ShowMousePointer(true);
}

TEST_F(OS4Events, TypingWithTheKeyboardOpenStoresTheCharacter)
{
    QM::ShowKeyboard(1);
    QM::keyboard_char = 0;
    // No shift key is pressed here; the modifier sent along with the key is enough to make the
    // letter a capital.
    Key(SDL_SCANCODE_G, true, KMOD_LSHIFT);
    Frame();
    EXPECT_EQ(QM::keyboard_char, 'G');
    // Cleared again so that the G from before cannot hide what Cursor Up does.
    QM::keyboard_char = 0;
    Key(SDL_SCANCODE_UP, true);
    Frame();
    EXPECT_EQ(QM::keyboard_char, 0) << "a key without a character stores nothing";
    QM::ShowKeyboard(0);
}
