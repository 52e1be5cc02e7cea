// The game window of zephyrant-os4 on SDL's offscreen display: opening,
// sizes, the stored rectangle, fullscreen and back, presentation modes and
// the render task.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/Vector.h"
#include "oslib/asl/asl.h"
#include "oslib/exec/exec.h"
#include "oslib/picasso96/picasso96.h"
#include "tests/platform/amigaos4/OS4TestSupport.h"

namespace {

// Fetches the manager afresh on each call, so the tests read and write the same object whose
// settings FreshWindowStart clears.
QM::GameManager& Manager()
{
    return QM::GameManager::Access();
}

// Takes edges, not sizes: 40, 30, 840, 630 stands for an 800 x 600 window at 40, 30. The arguments
// must keep the order of the names in g_window_pos_settings. Call it after FreshWindowStart, which
// empties these settings, and before Create, which reads them.
void StoreRectangle(const char* left, const char* top, const char* right, const char* bottom)
{
    const char* values[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        Manager().settings->Set(QM::g_window_pos_settings[i], values[i]);
}

// Runs host events through the window's handling until nothing is left.
void Settle(OS4Window& w, int rounds = 3)
{
    // The number of rounds is fixed, and a later round picks up events that an earlier one queued.
    // The result of HandleEvents is dropped, so a test that cares whether the game goes on calls
    // it directly.
    for (int i = 0; i < rounds; ++i)
        w.HandleEvents();
}

}  // namespace

TEST(OS4Window, OpensTheGameWindowAt1024x768WithBuffersOfTheInnerSize)
{
    FreshWindowStart();
    OS4Window w;
    ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
    EXPECT_FALSE(w.fullscreen);
    EXPECT_EQ(w.window_width, 1024);
    EXPECT_EQ(w.window_height, 768);
    EXPECT_EQ(w.buffer_width, 1024);
    EXPECT_EQ(w.buffer_height, 768);
    EXPECT_EQ(w.buffer_count, 1u);
    ASSERT_NE(w.GetCurrentRenderBuffer(), nullptr);
    EXPECT_EQ(QM::window_width, 1024);
    EXPECT_EQ(QM::window_height, 768);
    // QM::RAL::Fullscreen takes no window, yet in a later test it leaves a request in w, so the
    // engine side has to know the open window.
    EXPECT_EQ(QM::RAL::os4_window, &w);

    // An inside 1017 pixels wide gives buffers 1016 wide.
    w.Resize(0, 0, 1017, 700, false);
    // The inside keeps its exact size while the buffers are rounded down to a multiple of 8: 1017
    // becomes 1016 and 700 becomes 696. The engine's own width follows the buffer, not the inside.
    EXPECT_EQ(w.inner_width, 1017);
    EXPECT_EQ(w.buffer_width, 1016);
    EXPECT_EQ(w.buffer_height, 696);
    EXPECT_EQ(QM::window_width, 1016);

    // The same size again changes nothing.
    BitMap* before = w.GetCurrentRenderBuffer();
    // Comparing the pointers shows that a resize to the same size keeps the buffer, along with
    // whatever has been drawn in it.
    w.Resize(0, 0, 1017, 700, false);
    EXPECT_EQ(w.GetCurrentRenderBuffer(), before);

    // Destroy has to leave the object reusable, with no window and no buffers, because the same
    // object is opened again below.
    w.Destroy();
    EXPECT_EQ(w.window, nullptr);
    EXPECT_EQ(w.buffer_count, 0u);
    EXPECT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
}

TEST(OS4Window, TheStoredRectangleIsUsedOnlyWhenWholeAndOfAUsableSize)
{
    // The first four values are the stored edges and the rest is the expected result. An x of -1
    // means that the position isn't checked, since the window then opens wherever the default puts
    // it. The fourth row is only 150 - 100 = 50 pixels wide.
    struct Case {
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
        int width, height, x, y;
    } cases[] = {
        {"40", "30", "840", "630", 800, 600, 40, 30},
        {"40", "30", "", "630", 1024, 768, -1, -1},     // partial: ignored
        {"", "", "", "", 1024, 768, -1, -1},            // none
        {"100", "100", "150", "900", 1024, 768, -1, -1},  // narrower than a window can be
        {"0", "0", "90000", "700", 1024, 768, -1, -1},  // wider than a window can be
    };
    for (const Case& c : cases) {
        // The settings outlive each window, so every case starts by clearing what the one before
        // it stored.
        FreshWindowStart();
        StoreRectangle(c.left, c.top, c.right, c.bottom);
        OS4Window w;
        ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false)) << c.right;
        Settle(w);
        EXPECT_EQ(w.window_width, c.width) << c.left << "," << c.right;
        EXPECT_EQ(w.window_height, c.height) << c.left << "," << c.right;
        EXPECT_EQ(w.window->Width, c.width);
        if (c.x >= 0) {
            EXPECT_EQ(w.window->LeftEdge, c.x);
            EXPECT_EQ(w.window->TopEdge, c.y);
        }
    }
}

TEST(OS4Window, AWindowMovedOrSizedOnTheDesktopStoresItsRectangle)
{
    FreshWindowStart();
    OS4Window w;
    ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
    // The arguments are left, top, width and height. The window's own fields and the stored
    // rectangle are read only after Settle has run the resulting events through HandleEvents.
    ChangeWindowBox(w.window, 20, 10, 640, 480);
    Settle(w);
    EXPECT_EQ(w.window_width, 640);
    EXPECT_EQ(w.buffer_height, 480);
    QM::Vector4D<int> rect;
    ASSERT_TRUE(Manager().RestoreWindowSize(rect));
    // The rectangle comes back as edges, so z is 20 + 640 = 660 and w is 10 + 480 = 490.
    EXPECT_EQ(rect.x, 20);
    EXPECT_EQ(rect.y, 10);
    EXPECT_EQ(rect.z, 660);
    EXPECT_EQ(rect.w, 490);
}

// Fullscreen takes the desktop's mode (the requester answers with it) and
// the window comes back with the rectangle it had on the desktop: the
// fullscreen window's own size is never stored.
TEST(OS4Window, FullscreenAndBackKeepsTheDesktopRectangle)
{
    FreshWindowStart();
    StoreRectangle("40", "30", "840", "630");
    OS4Window w;
    ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
    Settle(w);
    // Taken as a starting value, since requesters shown before this point count too; only the
    // difference matters.
    unsigned int shows = osl::ScreenModeRequesterShows();

    // This only leaves a request. The switch itself happens in the next SwapRenderBuffers, which
    // also clears the request.
    QM::RAL::Fullscreen(true);
    ASSERT_NE(w.fullscreen_request, nullptr);
    w.SwapRenderBuffers();
    ASSERT_TRUE(w.fullscreen);
    ASSERT_NE(w.own_screen, nullptr);
    EXPECT_TRUE(osl::IsHostFullscreen(w.window));
    EXPECT_EQ(osl::ScreenModeRequesterShows(), shows + 1);
    EXPECT_EQ(w.fullscreen_request, nullptr);
    EXPECT_STREQ(Manager().settings->Get("fullscreen").c_str(), "1");
    // FreshWindowStart set this to "0", so any other value shows that the chosen mode was stored.
    EXPECT_STRNE(Manager().settings->Get("display_mode_id").c_str(), "0");
    EXPECT_EQ(w.window_width, w.window->WScreen->Width);
    EXPECT_EQ(w.pixel_aspect, 1.0f);

    // Size and move messages of the fullscreen window leave the stored rectangle alone.
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, osl::HostWindowID(w.window), 1600, 1200);
    zeph_test::PushWindowEvent(SDL_WINDOWEVENT_MOVED, osl::HostWindowID(w.window), 0, 0);
    // Had these events been taken as a desktop change, the stored size would now be 1600 x 1200
    // instead of 800 x 600.
    Settle(w);
    QM::Vector4D<int> rect;
    ASSERT_TRUE(Manager().RestoreWindowSize(rect));
    EXPECT_EQ(rect.z - rect.x, 800);
    EXPECT_EQ(rect.w - rect.y, 600);

    // Asking again while fullscreen changes nothing.
    Screen* screen = w.own_screen;
    EXPECT_TRUE(w.ChooseScreenMode(true));
    EXPECT_EQ(w.own_screen, screen);

    // The way back is also a request carried out by the swap. Settle then handles the events of
    // the change before the window's size and place are compared with the stored rectangle.
    QM::RAL::Fullscreen(false);
    w.SwapRenderBuffers();
    Settle(w);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_EQ(w.own_screen, nullptr);
    EXPECT_FALSE(osl::IsHostFullscreen(w.window));
    EXPECT_EQ(w.window_width, 800);
    EXPECT_EQ(w.window_height, 600);
    EXPECT_EQ(w.window->LeftEdge, 40);
}

TEST(OS4Window, ACancelledScreenModeChoiceKeepsTheWindowAndReportsWindowed)
{
    FreshWindowStart();
    OS4Window w;
    ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
    // Scripts the requester's answer as a cancel, so the fullscreen request below fails without
    // anyone at the screen.
    osl::ScriptScreenModeRequester(0);
    QM::RAL::Fullscreen(true);
    w.SwapRenderBuffers();
    EXPECT_FALSE(w.fullscreen);
    EXPECT_NE(w.window, nullptr);
    // FreshWindowStart left this at -1, so 0 is a value written since then and tells the engine it
    // is windowed.
    EXPECT_EQ(QM::RAL::fullscreen, 0);
    EXPECT_STREQ(Manager().settings->Get("fullscreen").c_str(), "0");
}

TEST(OS4Window, ANamedPublicScreenGivesItsModeWithoutARequester)
{
    FreshWindowStart();
    OS4Window w;
    // Slot 0 is the one ReadToolTypes fills from FULLSCREENNAME; setting it directly spares the
    // test a tool types file.
    w.tool_types[0] = "Workbench";
    ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
    unsigned int shows = osl::ScreenModeRequesterShows();
    ASSERT_TRUE(w.ChooseScreenMode(true));
    EXPECT_TRUE(w.fullscreen);
    EXPECT_EQ(osl::ScreenModeRequesterShows(), shows);
    // A null name locks the default public screen, which keeps it from closing while its mode is
    // compared. Each lock needs its own UnlockPubScreen.
    Screen* desktop = LockPubScreen(nullptr);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(w.screen_mode_id, desktop->osl_mode_id);
    UnlockPubScreen(nullptr, desktop);

    // A name no screen has falls back to the requester.
    ASSERT_TRUE(w.ChooseScreenMode(false));
    // The window has left fullscreen by now, which matters because asking while already fullscreen
    // changes nothing and would never look up this name.
    w.tool_types[0] = "NoSuchScreen";
    ASSERT_TRUE(w.ChooseScreenMode(true));
    EXPECT_EQ(osl::ScreenModeRequesterShows(), shows + 1);
}

TEST(OS4Window, OldGraphicsCardsAreRecognisedByTheirModeNames)
{
    // The near misses matter here: "Radeon 9200" is old but "Radeon 9200 HD" is not, and "RV730
    // R200" is not old although it contains R200. Finding a model number in the name is therefore
    // not enough.
    struct Case {
        const char* card;
        bool old;
    } cases[] = {
        {"Radeon 9200", true}, {"Radeon 9200 HD", false}, {"RV730 R200", false}, {"Radeon R100", true},
        {"Radeon 9800", false}, {"Host", false},
    };
    FreshWindowStart();
    OS4Window w;
    Screen* desktop = LockPubScreen(nullptr);
    ASSERT_NE(desktop, nullptr);
    for (const Case& c : cases) {
        osl::SetGraphicsCardName(c.card);
        w.CheckForOldRadeon(desktop);
        EXPECT_EQ(QM::old_gfx_card, c.old) << c.card;
    }
    w.CheckForOldRadeon(nullptr);
    EXPECT_FALSE(QM::old_gfx_card);
    UnlockPubScreen(nullptr, desktop);
    osl::SetGraphicsCardName("Host");
}

TEST(OS4Window, PresentationShowsTheRenderBufferInTheWindow)
{
    FreshWindowStart();
    OS4Window w;
    ASSERT_TRUE(w.Create(QM::application_name, 256, 128, nullptr, false));
    w.ClearBitmap(w.GetCurrentRenderBuffer(), 0xFF336699u);
    // A null bitmap must be ignored; the white passed here must not turn up in the pixels compared
    // below.
    w.ClearBitmap(nullptr, 0xFFFFFFFFu);
    w.SwapRenderBuffers();
    int width = 0, height = 0;
    std::vector<uint32> shown = osl::WindowPixels(w.window, &width, &height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 128);
    // Setting the alpha bits on the shown pixel leaves only red, green and blue to compare. The
    // first and the last pixel, index 256 * 128 - 1 = 32767, lie in opposite corners, so both ends
    // of the picture are covered.
    EXPECT_EQ(shown[0] | 0xFF000000u, 0xFF336699u);
    EXPECT_EQ(shown[size_t(width) * height - 1] | 0xFF000000u, 0xFF336699u);
}

// The presentation mode follows vertical sync, fullscreen and "FASTWINDOW".
TEST(OS4Window, PresentationModesFollowVerticalSyncFullscreenAndTheRenderTask)
{
    FreshWindowStart();
    {
        OS4Window w;
        ASSERT_TRUE(w.Create(QM::application_name, 256, 128, nullptr, false));
        unsigned long waits = osl::VerticalBlankWaits();
        w.SwapRenderBuffers();
        EXPECT_EQ(w.buffer_count, 1u);
        EXPECT_EQ(osl::VerticalBlankWaits(), waits) << "no wait with vertical sync off";

        QM::RAL::VSync(true);
        // This swap is the first with vertical sync on. The counter is read after it, so that the
        // next swap measures one ordinary frame.
        w.SwapRenderBuffers();
        waits = osl::VerticalBlankWaits();
        w.SwapRenderBuffers();
        EXPECT_EQ(w.buffer_count, 1u);
        EXPECT_EQ(osl::VerticalBlankWaits(), waits + 1) << "one wait before each blit";
        EXPECT_EQ(w.render_task, nullptr);

        // Fullscreen with vertical sync: two buffers and page flipping.
        ASSERT_TRUE(w.ChooseScreenMode(true));
        EXPECT_EQ(w.buffer_count, 2u);
        EXPECT_NE(w.double_buffer_info, nullptr);
        unsigned long shown = osl::WindowPresents(w.window);
        w.SwapRenderBuffers();
        w.SwapRenderBuffers();
        EXPECT_EQ(osl::WindowPresents(w.window), shown + 2);
        // With two buffers the index goes from 0 to 1 and back to 0 over the two swaps.
        EXPECT_EQ(w.current_buffer, 0u);

        // Vertical sync off re-opens the screen with one buffer.
        QM::RAL::VSync(false);
        w.SwapRenderBuffers();
        EXPECT_TRUE(w.fullscreen);
        EXPECT_EQ(w.buffer_count, 1u);
        EXPECT_EQ(w.double_buffer_info, nullptr);
    }

    FreshWindowStart();
    // Has to follow FreshWindowStart, which clears the flag, and come before Create, which already
    // allocates the three buffers. The inner block also ends the window's life before the flag is
    // cleared again.
    USE_RENDER_TASK = 1;
    {
        OS4Window w;
        QM::RAL::VSync(true);
        ASSERT_TRUE(w.Create(QM::application_name, 256, 128, nullptr, false));
        EXPECT_EQ(w.buffer_count, 3u);
        w.SwapRenderBuffers();
        ASSERT_NE(w.render_task, nullptr);
        EXPECT_STREQ(osl::TaskName(w.render_task), "RenderTask");
        EXPECT_EQ(FindTask("RenderTask"), w.render_task);

        QM::RAL::VSync(false);
        w.SwapRenderBuffers();
        EXPECT_EQ(w.render_task, nullptr);
        EXPECT_EQ(w.buffer_count, 1u);
        EXPECT_EQ(FindTask("RenderTask"), nullptr);
    }
    USE_RENDER_TASK = 0;
}

// The main task hands frames to the render task through the pending slot a
// thousand times while the task blits; every frame the task shows ticks
// the frame timer once.
TEST(OS4Window, ARenderTaskTakesAThousandHandOffs)
{
    FreshWindowStart();
    // Has to come after FreshWindowStart, which sets the rate to 2000. The faster blank keeps a
    // thousand shown frames short.
    osl::SetVerticalBlankRate(8000.0);
    USE_RENDER_TASK = 1;
    QM::RAL::VSync(true);
    {
        OS4Window w;
        ASSERT_TRUE(w.Create(QM::application_name, 128, 128, nullptr, false));
        unsigned int frames_before = Manager().presentation_timer.frame_number;
        // Bounds the loop, so a render task that stops taking frames fails the count below instead
        // of hanging the test.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        uint32 taken = 0;
        uint32 colour = 0;
        while (taken < 1000 && std::chrono::steady_clock::now() < deadline) {
            // The buffer is asked for again in each round because a swap can make another one
            // current.
            w.ClearBitmap(w.GetCurrentRenderBuffer(), 0xFF000000u | ++colour);
            w.SwapRenderBuffers();
            // The render task changes this counter, so task switching is held off while it is
            // read. Permit must follow at once, or the render task could not run.
            Forbid();
            taken = w.handed_off_frames;
            Permit();
        }
        EXPECT_GE(taken, 1000u);
        // The task is stopped first, since a frame shown between reading the two counters would
        // make them differ.
        w.DestroyRenderTask();
        EXPECT_EQ(Manager().presentation_timer.frame_number - frames_before, w.handed_off_frames);
        EXPECT_EQ(osl::RunningTasks(), 0u);
    }
    USE_RENDER_TASK = 0;
}

// A vertical-sync change on an own screen opens the screen again; when its
// mode is gone the game goes on in the 1024 x 768 window instead of ending.
TEST(OS4Window, AScreenThatCannotBeReopenedFallsBackToTheWindow)
{
    FreshWindowStart();
    OS4Window w;
    ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
    ASSERT_TRUE(w.ChooseScreenMode(true));
    ASSERT_TRUE(w.fullscreen);
    // Replaces the mode with one that cannot be opened. Turning vertical sync on then forces the
    // reopening, because the screen was opened with it off and has one buffer where page flipping
    // needs two.
    w.screen_mode_id = osl::MakeModeID(4000, 3000, 32);
    QM::RAL::VSync(true);
    w.SwapRenderBuffers();
    ASSERT_NE(w.window, nullptr);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_EQ(w.own_screen, nullptr);
    EXPECT_EQ(w.window_width, 1024);
    EXPECT_TRUE(w.HandleEvents());
}

// On a real X server with one fixed mode (Xvfb): going to the own screen
// with vertical sync on page-flips frame after frame without stalling, the
// screen's window covers the display, and the window comes back.
TEST(OS4Window, FullscreenAndBackOnAnXServerWithOneMode)
{
    if (!zeph_test::XServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool missing";
    zeph_test::XServer x;
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    FreshWindowStart();
    // Only this test's process: the host display is chosen when video starts.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // Both variables must be set before Create starts video. The final 1 overwrites a value that
    // is already there.
    setenv("DISPLAY", x.display.c_str(), 1);
    {
        OS4Window w;
        ASSERT_TRUE(w.Create(QM::application_name, 1024, 768, nullptr, false));
        QM::RAL::VSync(true);
        QM::RAL::Fullscreen(true);
        // One swap takes up both changes, so the screen should open with two buffers straight
        // away.
        w.SwapRenderBuffers();
        ASSERT_TRUE(w.fullscreen);
        EXPECT_TRUE(osl::IsHostFullscreen(w.window));
        EXPECT_EQ(w.window_width, 1280);
        EXPECT_EQ(w.window_height, 1024);

        auto start = std::chrono::steady_clock::now();
        // Events are handled in each frame as in a running game. Twenty seconds for 30 frames is a
        // loose bound, meant to catch a stall and not to measure speed.
        for (int frame = 0; frame < 30; ++frame) {
            ASSERT_TRUE(w.HandleEvents());
            w.ClearBitmap(w.GetCurrentRenderBuffer(), 0xFF2040A0u);
            w.SwapRenderBuffers();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the flips stall";
        EXPECT_EQ(w.buffer_count, 2u);
        EXPECT_NE(w.double_buffer_info, nullptr);
        int width = 0, height = 0;
        std::vector<uint32> shown = osl::WindowPixels(w.window, &width, &height);
        ASSERT_EQ(width, 1280);
        // The pixel in the middle: row 512 times 1280 plus 640 gives index 656000.
        EXPECT_EQ(shown[size_t(height / 2) * width + width / 2], 0xFF2040A0u);
        int shown_width = 0, shown_height = 0;
        // Asks the X server rather than the window object, searching by this process's own id
        // because the window belongs to the test program itself.
        std::string id = zeph_test::ShownWindow(x.display, "--pid " + std::to_string(getpid()), shown_width,
                                                shown_height, 20.0);
        ASSERT_FALSE(id.empty()) << "the screen's window is not shown";
        EXPECT_EQ(shown_width, 1280);
        EXPECT_EQ(shown_height, 1024);

        QM::RAL::Fullscreen(false);
        w.SwapRenderBuffers();
        EXPECT_FALSE(w.fullscreen);
        EXPECT_FALSE(osl::IsHostFullscreen(w.window));
        EXPECT_EQ(w.window_width, 1024);
        EXPECT_EQ(w.window_height, 768);
        // Vertical sync is still on here, but a window on the desktop waits and blits instead of
        // flipping, so one buffer is enough.
        EXPECT_EQ(w.buffer_count, 1u);
        QM::RAL::VSync(false);
        // Closes the window while the X server is still running and DISPLAY still names it.
        w.Destroy();
    }
    unsetenv("DISPLAY");
    // The environment belongs to the whole process, so the offscreen driver is put back for tests
    // that run afterwards.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}
