// zephyrant-mos as a player starts it: on SDL's offscreen display and under
// an X server of its own, driven by real key events, read by screenshots,
// ended by SIGTERM with its files saved.
#include <gtest/gtest.h>

#include "engine/core/FileIO.h"
#include "tests/support/Picture.h"
#include "tests/support/ProgramRun.h"

#ifdef ZEPH_MOS_PROGRAM

namespace {

using zeph_test::Child;
using zeph_test::LooksLikeSettings;
using zeph_test::ProgramVolumes;

constexpr double kQuitSeconds = 10.0;

TEST(MorphOSProgram, RunsUntilSignalledAndSaves)
{
    ProgramVolumes volumes;
    std::vector<std::string> env = volumes.Env();
    env.push_back("SDL_VIDEODRIVER=offscreen");
    Child game({ZEPH_MOS_PROGRAM}, env);
    EXPECT_EQ(game.Wait(0.7), -1) << "the program keeps running";
    game.Signal(SIGTERM);
    // The software GL finishes the frames it has queued when the context
    // goes, which on a busy machine takes seconds.
    EXPECT_EQ(game.Wait(kQuitSeconds), 0);
    EXPECT_TRUE(LooksLikeSettings(volumes.Saved("settings.dat")));
    EXPECT_FALSE(volumes.Saved("leaderboards.dat").empty());

    // A display that cannot be had: no window, still 0 and saved.
    ProgramVolumes other;
    std::vector<std::string> no_display = other.Env();
    no_display.push_back("SDL_VIDEODRIVER=no-such-driver");
    Child none({ZEPH_MOS_PROGRAM}, no_display);
    EXPECT_EQ(none.Wait(5.0), 0);
    EXPECT_TRUE(LooksLikeSettings(other.Saved("settings.dat")));
}

// The real program under its own X server: its 1024 x 768 GL window (or the
// whole screen) shows a picture, takes keys, and the program ends with 0
// within two seconds of SIGTERM with its files readable. The menu's
// language change and a started game join this once the menu exists.
TEST(MorphOSProgram, PlaysUnderAnXServer)
{
    if (!zeph_test::HaveProgram("Xvfb") || !zeph_test::HaveProgram("xdotool") || !zeph_test::HaveProgram("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    ProgramVolumes volumes;
    zeph_test::XServer x;
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    std::string with_display = "DISPLAY=" + x.display + " ";
    std::vector<std::string> env = volumes.Env();
    env.push_back("DISPLAY=" + x.display);
    {
        Child game({ZEPH_MOS_PROGRAM}, env);
        int status = 0;
        std::string id = zeph_test::RunCommand(with_display + "timeout 10 xdotool search --sync --onlyvisible --name " +
                                                   zeph_test::ShellQuote(QM::application_name) + " | head -1",
                                               &status);
        id = id.substr(0, id.find('\n'));
        ASSERT_FALSE(id.empty()) << "no window appeared";
        std::string geometry = zeph_test::RunCommand(with_display + "xdotool getwindowgeometry " + id);
        int width = 0, height = 0;
        size_t at = geometry.find("Geometry: ");
        ASSERT_NE(at, std::string::npos) << geometry;
        ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &width, &height), 2) << geometry;
        EXPECT_TRUE((width == 1024 && height == 768) || (width == 1280 && height == 1024)) << geometry;

        for (const char* key : {"Return", "Down", "Up", "space", "Left", "Right", "Escape"}) {
            zeph_test::RunCommand(with_display + "xdotool key --window " + id + " " + key);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(game.Wait(0.0), -1) << "the keys did not end the game";

        std::string shot = volumes.dir / "window.png";
        zeph_test::RunCommand(with_display + "import -window " + id + " " + zeph_test::ShellQuote(shot));
        zeph_test::Picture picture;
        ASSERT_TRUE(zeph_test::ReadPNG(shot, picture));
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);

        auto start = std::chrono::steady_clock::now();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(kQuitSeconds), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    EXPECT_TRUE(LooksLikeSettings(volumes.Saved("settings.dat")));
    EXPECT_FALSE(volumes.Saved("leaderboards.dat").empty());
}

}  // namespace

#endif
