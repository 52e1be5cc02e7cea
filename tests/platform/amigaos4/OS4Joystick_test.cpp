// Game controllers through AmigaInput on SDL's virtual joysticks: axes,
// hats and buttons with their control codes, commands and display names.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "oslib/clib/time.h"
#include "platform/amigaos4/OS4_Joystick.h"
#include "tests/support/VirtualPad.h"

namespace {

using zeph_test::VirtualPad;

class Joysticks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

    // A trigger on one control of a joystick; its press count is how often
    // the control was queued.
    QM::InputTrigger* Control(QM::Input& input, const OS4Joystick* j, uint32 kind, uint32 code)
    {
        QM::InputTrigger* t = input.RegisterInputTrigger(new QM::InputTrigger(next_id++, nullptr, nullptr));
        t->mapping.Clear();
        t->mapping.code = code;
        t->mapping.device[0] = kind * 256;
        t->mapping.device[1] = j->identity;
        return t;
    }
    unsigned int next_id = 100;
};

}  // namespace

TEST_F(Joysticks, AxesBeyondTheThresholdGiveTheirCodesAndDirections)
{
    VirtualPad pad(2, 2, 1);
    ASSERT_NE(pad.joystick, nullptr);
    OS4Joysticks list;
    ASSERT_EQ(list.joysticks.Count(), 1u);
    OS4Joystick* j = list.joysticks[0];
    EXPECT_EQ(j->number, 1u);
    EXPECT_EQ(j->identity, QM::GenerateHashFromString(j->name.c_str()) + j->device_id);
    EXPECT_EQ(j->counts[OS4Joystick::Kind_Axes], 2u);

    struct Case {
        int axis;
        int16 value;
        uint32 code;  // 0: nothing
        uint32 command;
    } cases[] = {
        {0, -4096, 0, 0}, {0, 4096, 0, 0},  {0, -4097, 1, 6},   {0, 4097, 2, 7},
        {1, -5000, 257, 4}, {1, 32767, 258, 5}, {1, -32768, 257, 4},
    };
    for (const Case& c : cases) {
        QM::Input input(nullptr);
        QM::InputTrigger* minus = Control(input, j, 0, uint32(c.axis) * 256 + 1);
        QM::InputTrigger* plus = Control(input, j, 0, uint32(c.axis) * 256 + 2);
        pad.Axis(0, 0);
        pad.Axis(1, 0);
        pad.Axis(c.axis, c.value);
        EXPECT_EQ(list.Update(input), c.command) << c.axis << " " << c.value;
        EXPECT_EQ(minus->press_count + plus->press_count, c.code != 0 ? 1u : 0u);
        if (c.code != 0) {
            EXPECT_EQ((c.code & 0xFF) == 1 ? minus->press_count : plus->press_count, 1u);
        }
        // Level-triggered: held, it is queued again next frame.
        list.Update(input);
        EXPECT_EQ(minus->press_count + plus->press_count, c.code != 0 ? 2u : 0u);
    }

    // Up-left on the stick: both codes, the last command (axis 1's up),
    // pushed afresh from the centre.
    QM::Input input(nullptr);
    pad.Axis(0, 0);
    pad.Axis(1, 0);
    list.Update(input);
    QM::InputTrigger* left = Control(input, j, 0, 1);
    QM::InputTrigger* up = Control(input, j, 0, 257);
    pad.Axis(0, -20000);
    pad.Axis(1, -20000);
    EXPECT_EQ(list.Update(input), 4u);
    EXPECT_EQ(left->press_count, 1u);
    EXPECT_EQ(up->press_count, 1u);
}

TEST_F(Joysticks, TriggersRestingAtOneEndAreHalfAxesFromRest)
{
    VirtualPad pad(3, 1, 0);
    ASSERT_NE(pad.joystick, nullptr);
    // Axis 2 is a trigger: it rests at -32768 when the device is first read.
    pad.Axis(2, -32768);
    OS4Joysticks list;
    ASSERT_EQ(list.joysticks.Count(), 1u);
    OS4Joystick* j = list.joysticks[0];
    QM::Input input(nullptr);
    QM::InputTrigger* minus = Control(input, j, 0, 2 * 256 + 1);
    QM::InputTrigger* plus = Control(input, j, 0, 2 * 256 + 2);
    EXPECT_EQ(list.Update(input), 0u) << "an untouched trigger is no direction";
    EXPECT_EQ(minus->press_count + plus->press_count, 0u);
    pad.Axis(2, 32767);
    list.Update(input);
    EXPECT_EQ(minus->press_count, 0u);
    EXPECT_EQ(plus->press_count, 1u) << "a pressed trigger is its axis's plus side";
    // A stick axis resting in the middle still has both sides.
    QM::InputTrigger* left = Control(input, j, 0, 1);
    pad.Axis(2, -32768);
    pad.Axis(0, -20000);
    list.Update(input);
    EXPECT_EQ(left->press_count, 1u);
    EXPECT_EQ(plus->press_count, 1u);
}

TEST_F(Joysticks, HatsAndButtons)
{
    VirtualPad pad(2, 3, 1);
    ASSERT_NE(pad.joystick, nullptr);
    OS4Joysticks list;
    ASSERT_EQ(list.joysticks.Count(), 1u);
    OS4Joystick* j = list.joysticks[0];

    struct HatCase {
        uint8 hat;
        std::vector<uint32> codes;
        uint32 command;
    } hats[] = {
        {SDL_HAT_CENTERED, {}, 0},   {SDL_HAT_UP, {1}, 4},      {SDL_HAT_RIGHT, {2}, 7},
        {SDL_HAT_RIGHTDOWN, {2, 4}, 5}, {SDL_HAT_LEFTUP, {1, 8}, 6}, {SDL_HAT_LEFTDOWN, {4, 8}, 6},
    };
    for (const HatCase& c : hats) {
        QM::Input input(nullptr);
        std::vector<QM::InputTrigger*> triggers;
        for (uint32 bit : {1u, 2u, 4u, 8u})
            triggers.push_back(Control(input, j, 1, bit));
        // Each direction pushed afresh from the centre.
        pad.Hat(0, SDL_HAT_CENTERED);
        list.Update(input);
        pad.Hat(0, c.hat);
        EXPECT_EQ(list.Update(input), c.command) << int(c.hat);
        for (int b = 0; b < 4; ++b) {
            bool wanted = false;
            for (uint32 code : c.codes)
                wanted = wanted || code == (1u << b);
            EXPECT_EQ(triggers[size_t(b)]->press_count, wanted ? 1u : 0u) << int(c.hat) << " bit " << b;
        }
    }
    pad.Hat(0, SDL_HAT_CENTERED);

    QM::Input input(nullptr);
    QM::InputTrigger* third = Control(input, j, 2, 2);
    pad.Button(2, true);
    EXPECT_EQ(list.Update(input), 3u);
    EXPECT_EQ(third->press_count, 1u);
    pad.Button(2, false);
    EXPECT_EQ(list.Update(input), 0u);
}

TEST_F(Joysticks, ControlsCarryDisplayNamesWhileATriggerIsConfigured)
{
    VirtualPad pad(2, 2, 0);
    ASSERT_NE(pad.joystick, nullptr);
    OS4Joysticks list;
    ASSERT_EQ(list.joysticks.Count(), 1u);
    struct Case {
        int button;
        int16 axis0;
        const char* text;
        uint32 code;
        uint32 kind;
    } cases[] = {{0, 0, "Joy 1 Btn. 1", 0, 512}, {-1, 9000, "Joy 1 Right", 2, 0}, {1, 0, "Joy 1 Btn. 2", 1, 512}};
    for (const Case& c : cases) {
        QM::Input input(nullptr);
        QM::InputTrigger* t = input.RegisterInputTrigger(new QM::InputTrigger(150, nullptr, nullptr));
        input.ConfigureTrigger(150);
        input.configuration_armed = true;
        pad.Axis(0, c.axis0);
        pad.Button(0, c.button == 0);
        pad.Button(1, c.button == 1);
        list.Update(input);
        EXPECT_STREQ(t->mapping.text, c.text);
        EXPECT_EQ(t->mapping.code, c.code);
        EXPECT_EQ(t->mapping.device[0], c.kind);
        EXPECT_EQ(t->mapping.device[1], list.joysticks[0]->identity);
        EXPECT_EQ(t->mapping.device[2], 0u);
    }
}

TEST_F(Joysticks, TheFirstJoystickWithACommandWinsAndAllArePolled)
{
    VirtualPad one(2, 2, 0);
    VirtualPad two(2, 2, 0);
    VirtualPad no_buttons(2, 0, 0);  // not a usable joystick
    ASSERT_NE(two.joystick, nullptr);
    OS4Joysticks list;
    ASSERT_EQ(list.joysticks.Count(), 2u);
    EXPECT_EQ(list.joysticks[1]->number, 2u);
    QM::Input input(nullptr);
    QM::InputTrigger* second_button = Control(input, list.joysticks[1], 2, 0);

    two.Button(0, true);
    EXPECT_EQ(list.Update(input), 3u);
    one.Axis(0, -30000);
    EXPECT_EQ(list.Update(input), 6u) << "the first joystick's command";
    EXPECT_EQ(second_button->press_count, 2u) << "the second is still polled";
}

// The menus take a held direction as a key: once when it is pushed, then
// from 0.66 s on 25 times a second; a new direction counts at once. The
// stick's control is queued in every frame all the while: the ship's
// steering stays level-triggered.
TEST_F(Joysticks, AHeldDirectionRepeatsAtAHeldKeysPaceWhileItsControlIsQueuedEveryFrame)
{
    VirtualPad pad(2, 2, 0);
    ASSERT_NE(pad.joystick, nullptr);
    OS4Joysticks list;
    ASSERT_EQ(list.joysticks.Count(), 1u);
    QM::Input input(nullptr);
    QM::InputTrigger* down = Control(input, list.joysticks[0], 0, 256 + 2);
    osl::DriveClock(1000.0);
    struct Release {
        ~Release() { osl::ReleaseClock(); }
    } release;
    const double frame = 1.0 / 120.0;
    pad.Axis(1, 30000);
    std::vector<double> commands;  // when Down came, from the push
    const int frames = 240;        // two seconds
    for (int i = 0; i < frames; ++i) {
        if (list.Update(input) == QM::SpecialCommand_Down)
            commands.push_back(i * frame);
        osl::AdvanceClock(frame);
    }
    EXPECT_EQ(down->press_count, unsigned(frames));
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], 0.0);
    EXPECT_NEAR(commands[1], 0.66, frame);
    for (size_t i = 2; i < commands.size(); ++i)
        EXPECT_NEAR(commands[i] - commands[i - 1], 0.04, frame) << i;
    EXPECT_NEAR(double(commands.size()), 35.0, 1.0);

    // Another direction at once, then nothing more until its own repeat.
    pad.Axis(1, 0);
    pad.Axis(0, -30000);
    EXPECT_EQ(list.Update(input), uint32(QM::SpecialCommand_Left));
    osl::AdvanceClock(0.5);
    EXPECT_EQ(list.Update(input), 0u);
    // Let go and pushed again: at once.
    pad.Axis(0, 0);
    EXPECT_EQ(list.Update(input), 0u);
    pad.Axis(0, -30000);
    EXPECT_EQ(list.Update(input), uint32(QM::SpecialCommand_Left));
}
