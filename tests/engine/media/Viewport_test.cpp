/*
 * Checks how a frame's drawing area is fitted into the window, and how touch positions and scissor
 * boxes are mapped through it. Window size, application size and pixel adjustment are globals, so
 * a test sets them before it calls BeginFrame. That call leaves the same rectangle in QM::viewport
 * and in the RAL's view_port, and the later touch and scissor calls depend on it.
 */
#include <gtest/gtest.h>

#include "engine/core/Display.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"

namespace {

class Viewport : public ::testing::Test {
protected:
    void SetUp() override { QM::RAL::InitRAL(nullptr); }
    void TearDown() override
    {
        // These globals outlive the fixture, so a size set by one test would otherwise reach the
        // next.
        QM::window_width = 1024;
        QM::window_height = 768;
        QM::application_width = 1024;
        QM::application_height = 768;
        QM::square_pixel_adjust = 1;
    }
    void Display(int ww, int wh, float aw, float ah, float spa)
    {
        QM::window_width = ww;
        QM::window_height = wh;
        QM::application_width = aw;
        QM::application_height = ah;
        QM::square_pixel_adjust = spa;
    }
};

TEST_F(Viewport, BeginFrameCentresTheLargestAreaOfTheShape)
{
    struct Case {
        int ww, wh;
        float aw, ah, spa;
        double ratio;
        bool full;
        // In the order x, y, width, height. For 16:9 in 800x600, 800 / (16/9) = 450 rows, with
        // (600 - 450) / 2 = 75 above. A pixel adjustment of 1.2 widens 600 to 720.
        int expected[4];
    } cases[] = {
        {800, 600, 800, 600, 1, 4.0 / 3.0, false, {0, 0, 800, 600}},
        {800, 600, 800, 600, 1, 16.0 / 9.0, false, {0, 75, 800, 450}},
        {800, 600, 800, 600, 1, 0, false, {399, 0, 1, 600}},
        {800, 600, 640, 480, 1, -1, false, {80, 60, 640, 480}},
        {800, 600, 600, 600, 1.2f, 1, true, {40, 0, 720, 600}},
        {800, 600, 600, 600, 1.2f, 1, false, {40, 0, 720, 600}},
        {801, 601, 800, 600, 1, 16.0 / 9.0, false, {0, 75, 800, 450}},
    };
    for (const Case& c : cases) {
        Display(c.ww, c.wh, c.aw, c.ah, c.spa);
        QM::BeginFrame(c.ratio, c.full);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(QM::viewport[i], c.expected[i]) << "ratio " << c.ratio << " field " << i;
            EXPECT_EQ(QM::RAL::view_port[i], c.expected[i]);
        }
        int w, h;
        QM::GetScreenSize(w, h);
        EXPECT_EQ(w, int(c.aw));
        EXPECT_EQ(h, int(c.ah));
        QM::GetViewportSize(w, h);
        EXPECT_EQ(w, c.expected[2]);
        EXPECT_EQ(h, c.expected[3]);
    }
    // Only the RAL's copy changes here; 450 comes back from the last case's QM::viewport.
    QM::RAL::Viewport(1, 2, 3, 4);
    QM::RestoreViewport();
    EXPECT_EQ(QM::RAL::view_port[3], 450);
}

TEST_F(Viewport, TouchesAndScissorsUseViewportFractions)
{
    Display(800, 600, 800, 600, 1);
    QM::BeginFrame(16.0 / 9.0, false);
    float x = 400, y = 300;
    QM::NormalizeTouchCoordinates(x, y, false);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    x = 400, y = 300;
    // With true the 75 rows above the viewport are not subtracted: 300 / 450, not (300 - 75) /
    // 450.
    QM::NormalizeTouchCoordinates(x, y, true);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 300.0f / 450.0f);

    // The box is given from the top but stored from the window's bottom: 600 - 75 - 225 = 300.
    QM::glsNormalizedScissor(0, 0, 1, 0.5f);
    const int upper_half[4] = {0, 300, 800, 225};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QM::RAL::scissor_rect[i], upper_half[i]);
    // With one spare row more below the viewport than above, the box moves up
    // with the viewport's bottom edge.
    Display(800, 601, 800, 600, 1);
    QM::BeginFrame(16.0 / 9.0, false);
    QM::glsNormalizedScissor(0, 0, 1, 0.5f);
    EXPECT_EQ(QM::viewport[1], 75);
    EXPECT_EQ(QM::RAL::scissor_rect[1], 301);
}

}  // namespace
