/*
 * Checks the values that the animation timer, the keyboard and the display code derive from state
 * set by the tests. The timer runs on a driven clock, the keyboard gets one character before each
 * query, and the display functions read global sizes. These globals outlive a test, so the display
 * test restores the ones it saved.
 */
#include <gtest/gtest.h>

#include "engine/core/AnimationTimer.h"
#include "engine/core/Display.h"
#include "engine/core/Keyboard.h"
#include "oslib/clib/time.h"

namespace {

TEST(InternalAnimationTimer, RateAfterTheFirstWindowAndAfter)
{
    // The clock is taken over before the timer is constructed, so its starting time is the driven
    // one as well.
    osl::DriveClock(1000.0);
    QM::InternalAnimationTimer timer;
    EXPECT_FLOAT_EQ(timer.Rate(), 60.0f);
    EXPECT_EQ(timer.FrameNumber(), 1u);
    for (int i = 0; i < 60; ++i) {
        osl::AdvanceClock(1.0 / 60.0);
        timer.Update();
        EXPECT_NEAR(timer.Delta(), 1.0 / 60.0, 2e-6);
    }
    EXPECT_FLOAT_EQ(timer.Rate(), 60.0f) << "no estimate before the 61st update";
    osl::AdvanceClock(1.0 / 60.0);
    timer.Update();
    // The first window counts 61 updates over 62 frame times: 61 / (62 / 60) + 0.05 is about
    // 59.08.
    EXPECT_NEAR(timer.Rate(), 61.0 / (62.0 / 60.0) + 0.05, 1e-3);
    for (int i = 0; i < 61; ++i) {
        osl::AdvanceClock(1.0 / 60.0);
        timer.Update();
    }
    // Later windows count 61 updates over 61 frame times, which gives 60 + 0.05.
    EXPECT_NEAR(timer.Rate(), 60.05, 1e-3);
    osl::ReleaseClock();
}

TEST(InternalAnimationTimer, FrameNumberSkipsZero)
{
    QM::InternalAnimationTimer timer;
    // The next increment wraps to 0, which is skipped in favour of 1.
    timer.frame_number = 0xFFFFFFFFu;
    timer.Update();
    EXPECT_EQ(timer.FrameNumber(), 1u);
}

TEST(Keyboard, EditsOnlyWhileActive)
{
    QM::TString out;
    QM::SetKeyboardText(QM::TString());
    QM::ShowKeyboard(1);
    int returned[4];
    // Two letters, a backspace (8) and a return (13). The backspace removes the b, and the return
    // is reported but not added, which leaves "a".
    const char typed[4] = {'a', 'b', 8, 13};
    for (int i = 0; i < 4; ++i) {
        QM::keyboard_char = typed[i];
        returned[i] = QM::GetKeyboardState(out);
    }
    EXPECT_EQ(returned[0], 97);
    EXPECT_EQ(returned[1], 98);
    EXPECT_EQ(returned[2], 8);
    EXPECT_EQ(returned[3], 13);
    EXPECT_STREQ(out.c_str(), "a");
    // Each query consumes the character, so another one without new input returns 0.
    EXPECT_EQ(QM::GetKeyboardState(out), 0);

    QM::keyboard_char = char(0xE9);
    QM::GetKeyboardState(out);
    EXPECT_STREQ(out.c_str(), "a") << "bytes above 127 are not taken";

    QM::ShowKeyboard(-1);
    EXPECT_TRUE(QM::IsKeyboardActive()) << "negative values are ignored";
    QM::ShowKeyboard(0);
    QM::keyboard_char = 'z';
    QM::GetKeyboardState(out);
    EXPECT_STREQ(out.c_str(), "a");
    EXPECT_EQ(QM::keyboard_char, 0) << "consumed while hidden";
}

TEST(Display, BestMatchingAspectAndScreenSize)
{
    struct Case {
        float w, h;
        // 1366 by 768 is about 1.779, not exactly 16:9 (1.778), so the nearest ratio must be
        // picked.
        QM::CommonAspectRatio ratio;
    } cases[] = {{1024, 768, QM::AspectRatio_4_3},
                 {1280, 720, QM::AspectRatio_16_9},
                 {1280, 800, QM::AspectRatio_16_10},
                 {1366, 768, QM::AspectRatio_16_9},
                 {720, 480, QM::AspectRatio_3_2}};
    for (const Case& c : cases) {
        QM::aspect_determine_width = c.w;
        QM::aspect_determine_height = c.h;
        EXPECT_EQ(QM::DetermineBestMatchingAspectRatio(), c.ratio) << c.w << "x" << c.h;
    }
    QM::application_design_orientation = 0;
    QM::aspect_determine_width = 768;
    QM::aspect_determine_height = 1024;
    EXPECT_EQ(QM::DetermineBestMatchingAspectRatio(), QM::AspectRatio_3_4);
    QM::application_design_orientation = 1;
    float saved = QM::application_height;
    // With orientation 1 and no application height, the same 768 by 1024 gives the wide ratio 4:3
    // instead of 3:4.
    QM::application_height = 0;
    EXPECT_EQ(QM::DetermineBestMatchingAspectRatio(), QM::AspectRatio_4_3);
    QM::application_height = saved;
    QM::aspect_determine_width = 1024;
    QM::aspect_determine_height = 768;

    struct Size {
        // The upper bounds belong to the smaller class: 480 is still class 0 and 481 is class 1.
        int largest, size_class;
    } sizes[] = {{480, 0}, {481, 1}, {800, 1}, {801, 2}, {1024, 2}, {1025, 3}};
    int saved_largest = QM::screen_largest_size;
    for (const Size& s : sizes) {
        QM::screen_largest_size = s.largest;
        EXPECT_EQ(QM::DetermineCommonScreenSize(), s.size_class) << s.largest;
    }
    QM::screen_largest_size = saved_largest;
    EXPECT_FLOAT_EQ(QM::GetAspectRatioAsFloat(QM::AspectRatio_16_10), 1.6f);
}

}  // namespace
