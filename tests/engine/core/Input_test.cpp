/*
 * Plays the part of the platform and the frame loop: controls, touches and special commands go in,
 * Update closes the frame, and the hub's state is then checked. Touches and a running key
 * configuration take effect as soon as they are queued, whereas trigger states are settled by
 * Update. The InputHub fixture supplies a known viewport, three triggers and the Settings object
 * through which mappings are saved and loaded. Mapping strings are tested without a hub.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/Settings.h"
#include "engine/media/OpenGLES.h"
#include "oslib/clib/time.h"
#include "tests/support/FailingRealloc.h"

using QM::Input;
using QM::InputTrigger;
using QM::InputTriggerMappingInfo;
using QM::TouchInput;

namespace {

// Builds a keyboard control: the code plus the three device words that mark the keyboard. The text
// is for display and plays no part in matching.
InputTriggerMappingInfo Key(uint32_t code, const char* name = "")
{
    InputTriggerMappingInfo key;
    key.code = code;
    std::copy(QM::keyboard_identity, QM::keyboard_identity + 3, key.device);
    key.SetText(name);
    return key;
}

// Puts all fields into one string, so a single comparison covers the mapping and a failure shows
// all of it.
std::string Words(const InputTriggerMappingInfo& m)
{
    return std::to_string(m.code) + " " + std::to_string(m.device[0]) + " " + std::to_string(m.device[1]) + " " +
           std::to_string(m.device[2]) + " [" + m.text + "]";
}

// The game's default keys: trigger 0 is cursor up, 1 cursor down, 6 has none.
constexpr uint32_t kCursorUp = 0x4C;
constexpr uint32_t kCursorDown = 0x4D;
// None of the fixture's triggers is mapped to this key.
constexpr uint32_t kSpace = 0x40;

class InputHub : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The viewport is a global that other code shares, so it is saved here and put back in
        // TearDown.
        std::copy(QM::viewport, QM::viewport + 4, saved_viewport);
        // Left, top, width and height. The top of 75 makes an offset error visible: y = 300 is
        // (300 - 75) / 450 = 0.5.
        const int view[4] = {0, 75, 800, 450};
        std::copy(view, view + 4, QM::viewport);
        // The ids leave gaps, so a lookup that took the id for a position would fail.
        for (unsigned int id : {0u, 1u, 6u})
            input.RegisterInputTrigger(new InputTrigger(id, ("key_" + std::to_string(id)).c_str(), "action"));
    }
    void TearDown() override { std::copy(saved_viewport, saved_viewport + 4, QM::viewport); }

    // One frame: the platform queues, the game manager updates.
    void Frame(std::initializer_list<uint32_t> keys, QM::SpecialCommand command = QM::SpecialCommand_None)
    {
        for (uint32_t k : keys)
            input.QueueTriggerInput(Key(k, "Some Key"));
        // Set in each frame, with None when the caller gives no command, so a command from an
        // earlier frame cannot count here.
        input.SetSpecialCommand(command);
        input.Update();
    }
    // A negative time asks the hub to stamp the touch with its own clock; other times are kept as
    // given.
    TouchInput Touch(float x, float y, int phase, int id, double time = -1.0)
    {
        TouchInput t;
        t.x = x;
        t.y = y;
        t.phase = phase;
        t.touch_id = id;
        t.time = time;
        return t;
    }

    int saved_viewport[4];
    // Declared before input, which takes its address. Members are destroyed in reverse order, so
    // the settings outlive the hub.
    QM::Settings settings;
    Input input{&settings};
};

}  // namespace

TEST(InputMapping, StringsReadAndWrittenAsTheSettingsKeepThem)
{
    struct Case {
        const char* text;
        const char* words;   // after SetFromString on the default cursor-up mapping
        const char* string;  // GetAsString then
    };
    // Four numbers, each closed by a dash, then the text. Later dashes belong to the text, as in
    // "Joy Fire - 2", and "1-2-3-4" is malformed because the fourth dash is absent. The text is
    // cut to 31 characters. A mapping of zeros without text is written as the empty string.
    const Case cases[] = {
        {"76-4278255360-16711935-4278255360-Cursor Up", "76 4278255360 16711935 4278255360 [Cursor Up]",
         "76-4278255360-16711935-4278255360-Cursor Up"},
        {"5-6-7-8-Joy Fire - 2", "5 6 7 8 [Joy Fire - 2]", "5-6-7-8-Joy Fire - 2"},
        {"1-2-3-4-", "1 2 3 4 []", "1-2-3-4-"},
        {"4294967295-0-0-0-Max", "4294967295 0 0 0 [Max]", "4294967295-0-0-0-Max"},
        {"1-2-3-4-A name far longer than thirty-one characters", "1 2 3 4 [A name far longer than thirty-o]",
         "1-2-3-4-A name far longer than thirty-o"},
        {"0-0-0-0-", "0 0 0 0 []", ""},
        {"0-0-0-0-x", "0 0 0 0 [x]", "0-0-0-0-x"},
        // Empty keeps the mapping.
        {"", "76 4278255360 16711935 4278255360 [Cursor Up]", "76-4278255360-16711935-4278255360-Cursor Up"},
        // Malformed ones clear it.
        {"1-2-3", "0 0 0 0 []", ""},
        {"1-2-3-4", "0 0 0 0 []", ""},
        {"1-2-x-4-Key", "0 0 0 0 []", ""},
        {"1 -2-3-4-Key", "0 0 0 0 []", ""},
        {"a-b-c-d-e", "0 0 0 0 []", ""},
        {"-", "0 0 0 0 []", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a filled mapping, so keeping it and clearing it give different
        // results.
        InputTriggerMappingInfo m = Key(kCursorUp, "Cursor Up");
        m.SetFromString(c.text);
        EXPECT_EQ(Words(m), c.words);
        EXPECT_STREQ(m.GetAsString().c_str(), c.string);
    }
    InputTriggerMappingInfo m = Key(kCursorUp, "Up");
    // Null keeps the mapping, as the empty string does.
    m.SetFromString(nullptr);
    EXPECT_EQ(m.code, kCursorUp);
}

TEST_F(InputHub, TriggersGetTheGameDefaultsAndSettingsKeys)
{
    // Registering a trigger fills in its default mapping; the constructor was given no key.
    EXPECT_EQ(input.GetInputTriggerByID(0)->mapping.code, kCursorUp);
    EXPECT_STREQ(input.GetInputTriggerByID(0)->mapping.text, "Cursor Up");
    EXPECT_TRUE(input.GetInputTriggerByID(6)->mapping.IsClear());
    EXPECT_EQ(input.GetInputTriggerByID(2), nullptr);
    // Asking for an id that was never registered is allowed and gives false.
    EXPECT_FALSE(input.IsTriggered(2));
    EXPECT_EQ(input.RegisterInputTrigger(nullptr), nullptr);
    // Ids the game has no defaults for come out unmapped.
    InputTrigger* high = input.RegisterInputTrigger(new InputTrigger(4000000000u, "key_high", nullptr));
    ASSERT_NE(high, nullptr);
    EXPECT_TRUE(high->mapping.IsClear());
    // The id is above the largest signed 32-bit value, so it must be handled as unsigned all the
    // way.
    EXPECT_EQ(input.GetInputTriggerByID(4000000000u), high);
    EXPECT_TRUE(high->description.IsEmpty());
    // The settings keys exist, empty, so loading keeps the defaults.
    unsigned int registered = 0;
    // Each matching name adds 1, so the total of 2 also rules out a key registered twice.
    for (unsigned int i = 0; i < settings.Count(); ++i)
        registered += settings.Value(i)->name.Equals("key_0") || settings.Value(i)->name.Equals("key_high");
    EXPECT_EQ(registered, 2u);
    EXPECT_TRUE(settings.Get("key_0").IsEmpty());
}

#if !defined(ZEPH_SANITIZED)
TEST_F(InputHub, TriggerThatCannotBeStoredIsNotRegistered)
{
    // A hub without triggers, so storing the first one has to allocate.
    Input fresh(&settings);
    zeph_test::failing_reallocs = 1;
    InputTrigger* stored = fresh.RegisterInputTrigger(new InputTrigger(3, "key_unstored", "action"));
    // Reset before the checks, so later allocations are not affected.
    zeph_test::failing_reallocs = 0;
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(fresh.triggers.Count(), 0u);
    EXPECT_EQ(fresh.GetInputTriggerByID(3), nullptr);
    EXPECT_STREQ(settings.Get("key_unstored").c_str(), "");
    // The failed attempt leaves the id free, and a second registration succeeds.
    EXPECT_NE(fresh.RegisterInputTrigger(new InputTrigger(3, "key_stored", "action")), nullptr);
}
#endif

TEST_F(InputHub, KeysTriggerTheirActionsOnlyWhileQueued)
{
    // Puts trigger 6 on the same key as trigger 0.
    input.GetInputTriggerByID(6)->mapping = Key(kCursorUp);
    for (unsigned int frame = 1; frame <= 3; ++frame) {
        Frame({kCursorUp});
        EXPECT_TRUE(input.IsTriggered(0));
        // Two actions on one key are both triggered.
        EXPECT_TRUE(input.IsTriggered(6));
        // The count grows by one for each frame in which the key is held, and a frame without the
        // key sets it back to 0.
        EXPECT_EQ(input.GetInputTriggerByID(0)->press_count, frame);
        EXPECT_FALSE(input.IsTriggered(1));
    }
    Frame({});
    EXPECT_FALSE(input.IsTriggered(0));
    EXPECT_EQ(input.GetInputTriggerByID(0)->press_count, 0u);
    // The text does not take part in matching; a clear control is ignored.
    input.QueueTriggerInput(Key(kCursorDown, "Another Name"));
    input.QueueTriggerInput(InputTriggerMappingInfo());
    // Two controls were queued, but only the one that is not clear counts as an event.
    EXPECT_EQ(input.input_events, 1u);
    input.Update();
    EXPECT_TRUE(input.IsTriggered(1));
}

TEST_F(InputHub, ConfigurationTakesTheNextKeyAfterAQuietFrame)
{
    // The key that opened the menu entry is still held for two frames.
    Frame({kSpace}, QM::SpecialCommand_Confirm);
    // Clears the old mapping at once, so the action has no key until a new one is taken.
    input.ConfigureTrigger(0);
    EXPECT_EQ(input.trigger_under_configuration, input.GetInputTriggerByID(0));
    EXPECT_TRUE(input.GetInputTriggerByID(0)->mapping.IsClear());
    input.ConfigureTrigger(1);  // ignored while one runs
    EXPECT_EQ(input.trigger_under_configuration, input.GetInputTriggerByID(0));
    // The held key arrives while the configuration is not armed, so it is not taken as the new
    // mapping.
    Frame({kSpace}, QM::SpecialCommand_Confirm);
    Frame({kSpace}, QM::SpecialCommand_Confirm);
    EXPECT_FALSE(input.configuration_armed);
    EXPECT_TRUE(input.GetInputTriggerByID(0)->mapping.IsClear());
    // Released for a frame (the special command does not count): armed.
    Frame({}, QM::SpecialCommand_Confirm);
    EXPECT_TRUE(input.configuration_armed);

    // Once armed, the key is taken while it is being queued; no Update is needed.
    input.QueueTriggerInput(Key(0x45, "Esc Key"));
    EXPECT_EQ(input.trigger_under_configuration, nullptr);
    EXPECT_TRUE(input.configuration_ended);
    EXPECT_EQ(Words(input.GetInputTriggerByID(0)->mapping), Words(Key(0x45, "Esc Key")));
    // The press that chose the key must not also trigger the action.
    EXPECT_FALSE(input.IsTriggered(0));
    input.Update();
    EXPECT_EQ(input.GetInputTriggerByID(0)->mapping.code, 0x45u);
    // Arming does not carry over: the next configuration has to wait for a quiet frame of its own.
    EXPECT_FALSE(input.configuration_armed);
}

TEST_F(InputHub, BackAndCancelLeaveTheActionUnmapped)
{
    input.ConfigureTrigger(1);
    // The quiet frame that arms the configuration.
    Frame({});
    input.QueueTriggerInput(Key(0x45, "Esc"));
    // One key press can arrive both as a key and as the Back command. The key is stored first, and
    // Update clears it again because Back came in the same frame.
    input.SetSpecialCommand(QM::SpecialCommand_Back);
    EXPECT_EQ(input.GetInputTriggerByID(1)->mapping.code, 0x45u);
    input.Update();
    EXPECT_TRUE(input.GetInputTriggerByID(1)->mapping.IsClear());

    // The flag stays set from the first configuration, so it is reset here to make the next check
    // meaningful.
    input.configuration_ended = false;
    input.ConfigureTrigger(0);
    input.CancelConfigureTrigger();
    EXPECT_EQ(input.trigger_under_configuration, nullptr);
    EXPECT_TRUE(input.configuration_ended);
    EXPECT_TRUE(input.GetInputTriggerByID(0)->mapping.IsClear());

    // Unknown ids and a cancel with nothing running change nothing.
    input.configuration_ended = false;
    // No trigger has the id 9, so no configuration starts.
    input.ConfigureTrigger(9);
    EXPECT_EQ(input.trigger_under_configuration, nullptr);
    input.CancelConfigureTrigger();
    EXPECT_FALSE(input.configuration_ended);
}

TEST_F(InputHub, SpecialCommandsHaveAnEdge)
{
    // Confirm is held for two frames and is new only in the first. Up followed directly by Down is
    // new both times: a change of command is enough, without None in between.
    const QM::SpecialCommand frames[] = {QM::SpecialCommand_Confirm, QM::SpecialCommand_Confirm,
                                         QM::SpecialCommand_None, QM::SpecialCommand_Up, QM::SpecialCommand_Down};
    const QM::SpecialCommand edges[] = {QM::SpecialCommand_Confirm, QM::SpecialCommand_None,
                                        QM::SpecialCommand_None, QM::SpecialCommand_Up, QM::SpecialCommand_Down};
    for (unsigned int i = 0; i < std::size(frames); ++i) {
        input.SetSpecialCommand(frames[i]);
        EXPECT_EQ(input.special_command, frames[i]) << i;
        EXPECT_EQ(input.new_special_command, edges[i]) << i;
        input.Update();
    }
}

TEST_F(InputHub, TouchesAreTrackedInViewportFractions)
{
    // The fraction .75 shows that the hub's own stamp is in whole seconds: 1234.0 is expected
    // below.
    osl::DriveClock(1234.75);
    input.QueueTouchInput(Touch(400, 300, QM::TouchPhase_Pressed, 1));
    QM::TouchHandler* left = input.GetByID(1);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->active);
    EXPECT_FLOAT_EQ(left->x, 0.5f);
    EXPECT_FLOAT_EQ(left->y, 0.5f);
    EXPECT_DOUBLE_EQ(left->latest[QM::TouchPhase_Pressed].time, 1234.0);
    // The far corner: (525 - 75) / 450 = 1. This touch brings its own time, 7.5, which is kept.
    input.QueueTouchInput(Touch(800, 525, QM::TouchPhase_Moved, 1, 7.5));
    EXPECT_EQ(input.GetByID(1), left);
    EXPECT_FLOAT_EQ(left->x, 1.0f);
    EXPECT_FLOAT_EQ(left->y, 1.0f);
    EXPECT_DOUBLE_EQ(left->latest[QM::TouchPhase_Moved].time, 7.5);
    // Each phase has its own history. This was the first movement, so no previous one is recorded,
    // although a press came before it.
    EXPECT_EQ(left->previous[QM::TouchPhase_Moved].phase, QM::TouchPhase_None);
    input.Update();
    EXPECT_EQ(input.pressed_touches, 1u);

    // A relative movement is scaled, not placed in the viewport.
    input.QueueTouchInput(Touch(100, 50, QM::TouchPhase_Relative, -1));
    // The id -1 is looked up as its unsigned value.
    QM::TouchHandler* relative = input.GetByID(0xFFFFFFFFu);
    ASSERT_NE(relative, nullptr);
    // Relative movement is divided by 1000, whatever the viewport: 100 gives 0.1 and 50 gives
    // 0.05.
    EXPECT_FLOAT_EQ(relative->x, 0.1f);
    EXPECT_FLOAT_EQ(relative->y, 0.05f);
    // A relative movement does not count as a finger held down.
    EXPECT_FALSE(relative->active);

    input.QueueTouchInput(Touch(0, 75, QM::TouchPhase_Released, 1));
    EXPECT_FALSE(left->active);
    EXPECT_FLOAT_EQ(left->x, 0.0f);
    input.Update();
    EXPECT_EQ(input.pressed_touches, 0u);
    // Phases outside 0 to 4 are not input.
    input.QueueTouchInput(Touch(1, 1, 5, 1));
    input.QueueTouchInput(Touch(1, 1, -1, 1));
    EXPECT_EQ(input.input_events, 0u);
    osl::ReleaseClock();
}

TEST_F(InputHub, MoreTouchesThanHandlersStartOver)
{
    // Ten touches fill the ten handlers in order, id 1 in handler 0 up to id 10 in handler 9.
    for (int id = 1; id <= 10; ++id)
        input.QueueTouchInput(Touch(float(id), 0, QM::TouchPhase_Pressed, id));
    EXPECT_EQ(input.GetByID(10), &input.touch_handlers[9]);
    input.QueueTouchInput(Touch(11, 0, QM::TouchPhase_Pressed, 11));
    // With no handler free, all touches are dropped and the new one takes handler 0. That is why
    // id 5 is no longer found below.
    EXPECT_EQ(input.GetByID(11), &input.touch_handlers[0]);
    EXPECT_EQ(input.GetByID(5), nullptr);
    EXPECT_FALSE(input.touch_handlers[1].active);

    // No handlers at all would leave a touch nowhere to go.
    input.SetMaxSimultanTouches(0);
    // The request for 0 is ignored and the old count stays.
    EXPECT_EQ(input.touch_handler_count, 10u);
    input.SetMaxSimultanTouches(2);
    EXPECT_EQ(input.touch_handler_count, 2u);
    // Setting a new count also forgets the touches tracked so far.
    EXPECT_EQ(input.GetByID(11), nullptr);
    input.QueueTouchInput(Touch(1, 0, QM::TouchPhase_Pressed, 1));
    input.QueueTouchInput(Touch(1, 0, QM::TouchPhase_Pressed, 2));
    // The third touch is one too many for two handlers, so it starts over at handler 0.
    input.QueueTouchInput(Touch(1, 0, QM::TouchPhase_Pressed, 3));
    EXPECT_EQ(input.GetByID(3), &input.touch_handlers[0]);
}

TEST_F(InputHub, IdleOnlyAfterAFrameWithoutInput)
{
    // Idle looks at the frame that has just ended as well as at the current input, so the test
    // begins with empty frames.
    Frame({});
    Frame({});
    EXPECT_TRUE(input.IsIdle());
    Frame({kCursorUp});
    EXPECT_FALSE(input.IsIdle());  // this frame's input, counted as the previous one
    Frame({});
    EXPECT_TRUE(input.IsIdle());

    input.QueueTouchInput(Touch(10, 100, QM::TouchPhase_Pressed, 1));
    // A queued touch ends the idle state at once, before any Update.
    EXPECT_FALSE(input.IsIdle());
    Frame({});
    Frame({});
    EXPECT_FALSE(input.IsIdle());  // the button is still down
    input.QueueTouchInput(Touch(10, 100, QM::TouchPhase_Released, 1));
    Frame({});
    // The release is itself input, so one more quiet frame must pass.
    EXPECT_FALSE(input.IsIdle());
    Frame({});
    EXPECT_TRUE(input.IsIdle());
    input.SetSpecialCommand(QM::SpecialCommand_Back);
    EXPECT_FALSE(input.IsIdle());
}

TEST_F(InputHub, MappingsGoToTheSettingsAndBack)
{
    input.GetInputTriggerByID(1)->mapping = Key(0x21, "S");
    // Writes each mapping under its trigger's name; the clear mapping of trigger 6 becomes an
    // empty string.
    input.SaveInputTriggersToSettings();
    EXPECT_STREQ(settings.Get("key_0").c_str(), "76-4278255360-16711935-4278255360-Cursor Up");
    EXPECT_STREQ(settings.Get("key_1").c_str(), "33-4278255360-16711935-4278255360-S");
    EXPECT_STREQ(settings.Get("key_6").c_str(), "");

    // One setting for each outcome of a load: empty keeps the current mapping, a malformed text
    // clears it and a valid one replaces it.
    settings.Set("key_0", "");
    settings.Set("key_1", "garbage");
    settings.Set("key_6", "7-1-2-3-Pad Up");
    // Changed after the save, so finding 0x11 again shows that the empty setting left the mapping
    // alone.
    input.GetInputTriggerByID(0)->mapping = Key(0x11, "W");
    input.LoadInputTriggersFromSettings();
    EXPECT_EQ(input.GetInputTriggerByID(0)->mapping.code, 0x11u);
    EXPECT_TRUE(input.GetInputTriggerByID(1)->mapping.IsClear());
    EXPECT_EQ(Words(input.GetInputTriggerByID(6)->mapping), "7 1 2 3 [Pad Up]");

    // Without a Settings object, loading and saving have no effect, and the trigger keeps its
    // default key.
    Input unstored(nullptr);
    unstored.RegisterInputTrigger(new InputTrigger(0, "key_0", "up"));
    unstored.LoadInputTriggersFromSettings();
    unstored.SaveInputTriggersToSettings();
    EXPECT_EQ(unstored.GetInputTriggerByID(0)->mapping.code, kCursorUp);
}
