// zephyrant-mos as a player starts it: on SDL's offscreen display and under
// an X server of its own, driven by real key events, read by screenshots,
// ended by SIGTERM with its files saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/FileIO.h"
#include "platform/morphos/MorphOS_Main.h"
#include "tests/support/NoDisplayRun.h"
#include "tests/support/PadFlick.h"
#include "tests/support/Picture.h"
#include "tests/support/PlayerFiles.h"
#include "tests/support/ProgramRun.h"

#ifdef ZEPH_MOS_PROGRAM

namespace {

using zeph_test::Child;
using zeph_test::LooksLikeSettings;
using zeph_test::ProgramVolumes;

constexpr double kQuitSeconds = 10.0;
// How soon the program ends after a signal on a busy machine; a sanitized
// program also scans its whole memory for leaks on the way out.
#if ZEPH_SANITIZED
constexpr double kBusyQuitSeconds = 5.0;
#else
constexpr double kBusyQuitSeconds = 2.0;
#endif

TEST(MorphOSProgram, RunsUntilSignalledAndSaves)
{
    ProgramVolumes volumes;
    std::vector<std::string> env = volumes.Env();
    env.push_back("SDL_VIDEODRIVER=offscreen");
    Child game({ZEPH_MOS_PROGRAM}, env);
    ASSERT_TRUE(game.Catches(SIGTERM, 30.0)) << "the program did not get under way";
    EXPECT_EQ(game.Wait(0.7), -1) << "the program keeps running";
    game.Signal(SIGTERM);
    // How soon it ends on a busy machine is MorphOSProgramUnderLoad's.
    EXPECT_EQ(game.Wait(kQuitSeconds), 0);
    EXPECT_TRUE(LooksLikeSettings(volumes.Saved("settings.dat")));
    EXPECT_FALSE(volumes.Saved("leaderboards.dat").empty());

}

// On a machine busy with twice as many processes as it has cores, the
// program ends within 2 s of SIGTERM or SIGINT (Ctrl+C in the shell), its
// files saved: the host GL is never more than a frame behind, so nothing
// long is left to finish.
TEST(MorphOSProgramUnderLoad, EndsSoonAfterASignal)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        ProgramVolumes volumes;
        std::vector<std::string> env = volumes.Env();
        env.push_back("SDL_VIDEODRIVER=offscreen");
        Child game({ZEPH_MOS_PROGRAM}, env);
        ASSERT_TRUE(game.Catches(signal, 60.0)) << "the program did not get under way";
        // Its title runs a while, then the machine gets busy under it.
        EXPECT_EQ(game.Wait(2.0), -1) << "the program keeps running";
        zeph_test::MachineLoad load(20.0);
        EXPECT_EQ(game.Wait(4.0), -1) << "the program keeps running";
        const auto signalled = std::chrono::steady_clock::now();
        game.Signal(signal);
        EXPECT_EQ(game.Wait(kQuitSeconds), 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        EXPECT_LT(took, kBusyQuitSeconds) << "ended " << took << " s after the signal";
        EXPECT_TRUE(LooksLikeSettings(volumes.Saved("settings.dat")));
    }
}

// Without a display the program says so in one line and ends with 1 after
// its shutdown steps, instead of playing on unseen.
TEST(MorphOSProgram, WithoutADisplayItSaysSoAndEndsWithAnError)
{
    zeph_test::ExpectTheProgramToRefuseToRunWithoutADisplay(ZEPH_MOS_PROGRAM);
}

// Under an X server of its own, as a player starts it with the stored
// settings fullscreen and vertical sync on (the first start's).
class MorphOSOwnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!zeph_test::XServerRun::Available())
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
        run = std::make_unique<zeph_test::XServerRun>();
        ASSERT_FALSE(run->x.display.empty()) << "Xvfb did not start";
        game = std::make_unique<Child>(std::vector<std::string>{ZEPH_MOS_PROGRAM}, run->env);
        reader = {run->x.display, run->volumes.dir.Path(), "own_screen_", 500, 60};
    }
    // Whether the program's window comes to fill the whole screen.
    bool TakesTheScreen(double seconds)
    {
        return zeph_test::WindowBecomes(run->x.display, "--name " + zeph_test::ShellQuote(QM::application_name), 1280,
                                        1024, seconds, game.get(), 10.0, 300);
    }
    bool Ends()
    {
        game->Signal(SIGTERM);
        return game->Wait(kQuitSeconds) == 0;
    }

    // Started in SetUp once the tools are known to be there.
    std::unique_ptr<zeph_test::XServerRun> run;
    std::unique_ptr<Child> game;
    zeph_test::ScreenReader reader;
};

// The first start asks for fullscreen: the screen-mode requester offers the
// display's modes (the game window was closed for it), the game fills the
// screen, and "fullscreen" stays on.
TEST_F(MorphOSOwnScreen, TheFirstStartTakesTheWholeScreen)
{
    EXPECT_TRUE(TakesTheScreen(60.0)) << "the game stayed in a window";
    ASSERT_TRUE(Ends());
    EXPECT_NE(run->volumes.Saved("settings.dat").find("<fullscreen value=\"1\"/>"), std::string::npos)
        << run->volumes.Saved("settings.dat");
}

// Vertical sync turned off on the own screen moves the GL context from the
// screen to the window: the page looks as it did before.
TEST_F(MorphOSOwnScreen, VerticalSyncChangedKeepsThePicture)
{
    ASSERT_TRUE(TakesTheScreen(60.0)) << "the game stayed in a window";
    // Title, main page, options, graphics; down to vertical sync, turned off,
    // and down and left to Keep.
    zeph_test::Picture page, before, after;
    ASSERT_TRUE(reader.Press({"Return"}, "main", page));
    ASSERT_TRUE(reader.Press({"Down", "Down", "Return"}, "options", page));
    ASSERT_TRUE(reader.Press({"Down", "Return"}, "graphics", page));
    ASSERT_TRUE(reader.Press(
        {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return", "Down", "Down", "Down", "Left"}, "before",
        before));
    reader.Keys({"Return"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(reader.Settled("after", after));
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    // The page is the same (the GL's pictures differ by a little at most),
    // and not a dark one: the sky and the texts are there.
    zeph_test::PictureDifference d = zeph_test::ComparePictures(before, after, 24, false);
    EXPECT_LT(d.pixels_over, before.width * before.height / 50) << "the picture changed";
    int dark = 0;
    for (uint32_t p : after.pixels)
        dark += (p & 0xF0F0F0u) == 0;
    EXPECT_LT(dark, int(after.pixels.size()) / 2) << "the picture went dark";
    ASSERT_TRUE(Ends());
    EXPECT_NE(run->volumes.Saved("settings.dat").find("<vsync value=\"0\"/>"), std::string::npos)
        << run->volumes.Saved("settings.dat");
}

// The real program's own event handling with a pad (zeph_test's shared
// run): a short flick of the stick moves the menu's frame one item.
TEST(MorphOSProgram, APadFlickMovesTheMenuFrameOneItem)
{
    zeph_test::ExpectAPadFlickToPickTwoPilots(MorphOSMain);
}

// SIGTERM while the program starts: the player's scores, name and keys of
// the last run are all still there.
TEST(MorphOSProgram, AQuitWhileStartingKeepsTheScoresAndTheKeys)
{
    zeph_test::ExpectAQuitWhileStartingToKeepThePlayersFiles(ZEPH_MOS_PROGRAM);
}

// The real program under its own X server: its 1024 x 768 GL window (or the
// whole screen) shows a picture and takes keys. On the options page the
// language button turns the texts German (the picture changes where they
// are, and only there); then a game starts, and the program ends with 0
// after SIGTERM with its files readable and the language kept.
TEST(MorphOSProgram, PlaysUnderAnXServer)
{
    if (!zeph_test::XServerRun::Available())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    zeph_test::XServerRun run;
    ASSERT_FALSE(run.x.display.empty()) << "Xvfb did not start";
    std::string with_display = run.x.Prefix();
    {
        Child game({ZEPH_MOS_PROGRAM}, run.env);
        int width = 0, height = 0;
        std::string id = zeph_test::ShownWindow(run.x.display, "--name " + zeph_test::ShellQuote(QM::application_name),
                                                width, height);
        ASSERT_FALSE(id.empty()) << "no window appeared";
        EXPECT_TRUE((width == 1024 && height == 768) || (width == 1280 && height == 1024)) << width << "x" << height;

        // The keys go to the focused window, which is replaced when the
        // program takes its own screen.
        const zeph_test::ScreenReader reader{run.x.display, run.volumes.dir.Path(), "xserver_", 700, 60};
        // Return on the title; on the main page (focus on one pilot) down to
        // the options; there down to Back and right to the language button.
        zeph_test::Picture english, german, page;
        ASSERT_TRUE(reader.Press({"Return"}, "main", page));
        ASSERT_TRUE(reader.Press({"Down", "Down", "Return"}, "options", page));
        ASSERT_TRUE(reader.Press({"Down", "Down", "Down", "Down", "Right"}, "english", english));
        ASSERT_TRUE(reader.Press({"Return"}, "german", german));
        ASSERT_EQ(english.width, german.width);
        ASSERT_EQ(english.height, german.height);
        // The texts change (and the focus frame moves), the sky behind them
        // does not: the changed pixels lie in bands of text from the heading
        // down to the buttons.
        int changed = 0, top = german.height, bottom = -1;
        for (int y = 0; y < german.height; ++y) {
            for (int x = 0; x < german.width; ++x) {
                if (english.At(x, y) != german.At(x, y)) {
                    ++changed;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const int all = german.width * german.height;
        EXPECT_GT(changed, all / 2000) << "the texts did not change";
        EXPECT_LT(changed, all / 10) << "more than the texts changed";
        EXPECT_GT(bottom - top, german.height / 4) << "from the heading down to the buttons";

        // Back to the main page, still German, and into a one-player game:
        // steering and fire.
        ASSERT_TRUE(reader.Press({"Escape"}, "main_german", page));
        reader.Keys({"Return", "Left", "Right", "space"});
        EXPECT_EQ(game.Wait(0.0), -1) << "the keys did not end the game";

        std::string shot = run.volumes.dir / "window.png";
        // The whole screen: the window may have moved to an own screen since.
        zeph_test::RunCommand(with_display + "timeout 20 import -window root " + zeph_test::ShellQuote(shot));
        zeph_test::Picture picture;
        ASSERT_TRUE(zeph_test::ReadPNG(shot, picture));
        EXPECT_EQ(picture.width, 1280);
        EXPECT_EQ(picture.height, 1024);

        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(kQuitSeconds), 0);
    }
    const std::string settings = run.volumes.Saved("settings.dat");
    EXPECT_TRUE(LooksLikeSettings(settings));
    EXPECT_NE(settings.find("<language value=\"de\"/>"), std::string::npos) << settings;
    EXPECT_FALSE(run.volumes.Saved("leaderboards.dat").empty());
}

// The graphics page's Display row as a player uses it: whichever way the
// program shows itself at start (a 1024 x 768 window, or its own screen, as
// "fullscreen" says), the row turned and kept shows it the other way, and
// the choice is saved.
TEST(MorphOSProgram, TheGraphicsPageSwitchesBetweenWindowAndScreen)
{
    if (!zeph_test::XServerRun::Available())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    zeph_test::XServerRun run;
    ASSERT_FALSE(run.x.display.empty()) << "Xvfb did not start";
    bool started_on_screen = false;
    {
        // Its screen is the desktop's public one ("FULLSCREENNAME").
        Child game({ZEPH_MOS_PROGRAM, "FULLSCREENNAME=Workbench"}, run.env);
        // Found by its process: the window on an own screen has no title.
        const std::string search = "--pid " + std::to_string(game.pid);
        const std::string shot = run.volumes.dir / "screen.png";
        ASSERT_TRUE(zeph_test::ScreenShowsAPicture(run.x.display, shot));
        int width = 0, height = 0;
        ASSERT_FALSE(zeph_test::ShownWindow(run.x.display, search, width, height).empty()) << "no window appeared";
        started_on_screen = width == 1280;
        ASSERT_TRUE((width == 1024 && height == 768) || (width == 1280 && height == 1024)) << width << "x" << height;
        ASSERT_EQ(zeph_test::TurnTheDisplayRowAndKeep(run.x.display, shot), 0) << "the step whose page did not come";
        EXPECT_TRUE(zeph_test::WindowBecomes(run.x.display, search, started_on_screen ? 1024 : 1280,
                                             started_on_screen ? 768 : 1024))
            << "not shown the other way";
        EXPECT_EQ(game.Wait(0.0), -1) << "the program ended";
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(kQuitSeconds), 0);
    }
    const std::string settings = run.volumes.Saved("settings.dat");
    EXPECT_NE(settings.find(started_on_screen ? "<fullscreen value=\"0\"/>" : "<fullscreen value=\"1\"/>"),
              std::string::npos)
        << settings;
}

}  // namespace

#endif
