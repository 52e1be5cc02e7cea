// zephyrant-os4's entry: registration names, the update tool's variable,
// tool types, and the program itself started as a player starts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FileIO.h"
#include "oslib/dos/dos.h"
#include "oslib/dos/volumes.h"
#include "oslib/exec/exec.h"
#include "oslib/icon/icon.h"
#include "platform/amigaos4/OS4_Main.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/platform/amigaos4/OS4TestSupport.h"
#include "tests/support/NoDisplayRun.h"
#include "tests/support/PadFlick.h"
#include "tests/support/Picture.h"
#include "tests/support/PlayerFiles.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

using zeph_test::Child;
using zeph_test::LooksLikeSettings;
using zeph_test::ProgramVolumes;

}  // namespace

TEST(OS4Main, RegistrationNamesReplaceBlanksAndChooseTheEnding)
{
    struct Case {
        const char* application;
        const char* company;
        const char* name;
        const char* url;
    } cases[] = {
        {"Zephyrant", "Quillmark", "Zephyrant", "quillmark.eu"},
        {"Zephyrant", "QUILLMARK", "Zephyrant", "quillmark.eu"},
        {"Zephyrant Deluxe", "Blue Sky Games", "Zephyrant_Deluxe", "blue_sky_games.com"},
        {"Z", "Quillmark Ltd", "Z", "quillmark_ltd.com"},
    };
    for (const Case& c : cases) {
        QM::TString name, url;
        MakeRegistrationNames(c.application, c.company, name, url);
        EXPECT_STREQ(name.c_str(), c.name);
        EXPECT_STREQ(url.c_str(), c.url);
    }
}

TEST(OS4Main, TheUpdateToolsVariableIsWrittenOnOlderSystemsOnly)
{
    zeph_test::PrivateVolumes();
    struct Case {
        uint16 version, revision;
        bool written;
    } cases[] = {{53, 5, true}, {52, 20, true}, {54, 12, false}, {53, 12, false}, {54, 11, true}};
    char program[2048];
    ASSERT_TRUE(DevNameFromLock(GetProgramDir(), program, sizeof program, DN_FULLPATH));
    for (const Case& c : cases) {
        std::remove((std::string(osl::VolumeFolder("ENVARC:")) + "AppPaths/Zephyrant Test").c_str());
        std::remove((std::string(osl::VolumeFolder("ENV:")) + "AppPaths/Zephyrant Test").c_str());
        osl::SetExecVersion(c.version, c.revision);
        SetAmiUpdateENVVariable("Zephyrant Test");
        char value[2048] = "";
        int32 length = GetVar("AppPaths/Zephyrant Test", value, sizeof value, GVF_GLOBAL_ONLY | GVF_SAVE_VAR);
        EXPECT_EQ(length >= 0, c.written) << c.version << "." << c.revision;
        if (c.written) {
            EXPECT_STREQ(value, program);
        }
    }
    osl::SetExecVersion(54, 0);
    EXPECT_FALSE(SetVar("AppPaths/../escape", "x", -1, GVF_GLOBAL_ONLY | GVF_SAVE_VAR));
}

// The tool types come from "<program>.tooltypes" beside the program and
// from KEY=VALUE arguments, which win.
TEST(OS4Main, ToolTypesFromTheFileAndTheArguments)
{
    std::string progdir = zeph_test::PrivateVolumes() + "/PROGDIR";
    struct Case {
        const char* file;  // null: no file
        std::vector<std::string> args;
        const char* fullscreen_name;
        const char* fast_window;
        uint8 render_task;
    } cases[] = {
        {nullptr, {}, "", "", 0},
        {"FASTWINDOW=1\n", {}, "", "1", 1},
        {"FASTWINDOW=01\n", {}, "", "01", 0},
        {"fastwindow=yes\nFULLSCREENNAME=Workbench\n", {}, "Workbench", "yes", 0},
        {"FASTWINDOW\n", {}, "", "", 0},
        {"FASTWINDOW=1\n", {"FASTWINDOW=0"}, "", "0", 0},
        {nullptr, {"FULLSCREENNAME=", "FASTWINDOW=1", "--verbose"}, "", "1", 1},
        {"# a comment\nFULLSCREENNAME=My Screen\r\n", {}, "My Screen", "", 0},
    };
    for (const Case& c : cases) {
        std::string file = progdir + "/zephyrant-os4.tooltypes";
        std::remove(file.c_str());
        if (c.file != nullptr)
            zeph_test::WriteFile(file, c.file);
        std::vector<std::string> args = {"/somewhere/zephyrant-os4"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        USE_RENDER_TASK = 0;
        OS4Window w;
        ReadToolTypes(w, osl::StartupFromShell(int(argv.size()), argv.data()));
        EXPECT_STREQ(w.tool_types[0].c_str(), c.fullscreen_name) << (c.file ? c.file : "-");
        EXPECT_STREQ(w.tool_types[1].c_str(), c.fast_window) << (c.file ? c.file : "-");
        EXPECT_EQ(USE_RENDER_TASK, c.render_task) << (c.file ? c.file : "-");
    }
    USE_RENDER_TASK = 0;
}

#ifdef ZEPH_OS4_PROGRAM

// The real program's own event handling with a pad (zeph_test's shared
// run): a short flick of the stick moves the menu's frame one item.
TEST(OS4Program, APadFlickMovesTheMenuFrameOneItem)
{
    zeph_test::ExpectAPadFlickToPickTwoPilots(OS4Main);
}

// The program on SDL's offscreen display: it runs until SIGTERM, then saves
// and ends with 0 at once; a second start meanwhile ends at once with 0.
TEST(OS4Program, RunsUntilSignalledSavesAndRefusesASecondStart)
{
    ProgramVolumes volumes;
    std::vector<std::string> env = volumes.Env();
    env.push_back("SDL_VIDEODRIVER=offscreen");
    Child first({ZEPH_OS4_PROGRAM}, env);
    ASSERT_TRUE(first.Catches(SIGTERM, 30.0)) << "the program did not get under way";
    EXPECT_EQ(first.Wait(0.7), -1) << "the program keeps running";

    Child second({ZEPH_OS4_PROGRAM}, env);
    EXPECT_EQ(second.Wait(10.0), 0) << "a second start ends at once with 0";
    EXPECT_EQ(first.Wait(0.1), -1) << "the first goes on";

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(10.0), 0);
    EXPECT_TRUE(LooksLikeSettings(volumes.Saved("settings.dat")));
    EXPECT_FALSE(volumes.Saved("leaderboards.dat").empty());

    // Registered no more: the next start runs again; Ctrl+C in the shell ends it too.
    Child third({ZEPH_OS4_PROGRAM}, env);
    ASSERT_TRUE(third.Catches(SIGINT, 30.0)) << "the program did not get under way";
    EXPECT_EQ(third.Wait(0.5), -1);
    third.Signal(SIGINT);
    EXPECT_EQ(third.Wait(10.0), 0);
}

// SIGTERM while the program starts: the player's scores, name and keys of
// the last run are all still there.
TEST(OS4Program, AQuitWhileStartingKeepsTheScoresAndTheKeys)
{
    zeph_test::ExpectAQuitWhileStartingToKeepThePlayersFiles(ZEPH_OS4_PROGRAM);
}

// Without a display the program says so in one line and ends with 1 after
// its shutdown steps, instead of playing on unseen.
TEST(OS4Program, WithoutADisplayItSaysSoAndEndsWithAnError)
{
    zeph_test::ExpectTheProgramToRefuseToRunWithoutADisplay(ZEPH_OS4_PROGRAM);
}

// What the program shows, read as the player sees it.
bool Screenshot(const zeph_test::XServer& x, const std::string& window, const std::string& file,
                zeph_test::Picture& picture)
{
    std::remove(file.c_str());
    // Bounded: a window replaced while it is read (the program taking its
    // own screen) leaves import waiting; then the whole screen is read,
    // which is what an own screen shows.
    zeph_test::RunCommand(x.Prefix() + "timeout 5 import -window " + window + " " + zeph_test::ShellQuote(file) +
                          " 2>/dev/null");
    if (zeph_test::ReadPNG(file, picture) && picture.width > 0)
        return true;
    zeph_test::RunCommand(x.Prefix() + "timeout 10 import -window root " + zeph_test::ShellQuote(file) + " 2>/dev/null");
    return zeph_test::ReadPNG(file, picture) && picture.width > 0;
}

// The real program under its own X server, driven by real key events as a
// player drives it: it goes to its own screen (the default of "fullscreen")
// without hanging, shows the menu, takes the keys that start and play a
// one-player game, and ends with 0 within two seconds of SIGTERM with its
// files readable.
TEST(OS4Program, PlaysUnderAnXServer)
{
    if (!zeph_test::XServerRun::Available())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    zeph_test::XServerRun run;
    ASSERT_FALSE(run.x.display.empty()) << "Xvfb did not start";
    {
        Child game({ZEPH_OS4_PROGRAM}, run.env);
        // Found by its process, whatever its title: the window on an own screen has none of its own.
        int width = 0, height = 0;
        std::string id = zeph_test::ShownWindow(run.x.display, "--pid " + std::to_string(game.pid), width, height);
        ASSERT_FALSE(id.empty()) << "no window appeared";
        ASSERT_EQ(game.Wait(0.0), -1) << "the program ended";

        // The intro: its page is drawn once the program is under way.
        std::string shot = run.volumes.dir / "window.png";
        zeph_test::Picture intro;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (Screenshot(run.x, id, shot, intro) && zeph_test::Colours(intro) > 8)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_GT(zeph_test::Colours(intro), 8) << "nothing was drawn";
        // The whole screen when the settings ask for fullscreen, else 1024 x
        // 768 on the desktop; asked again now that the picture shows, since a
        // busy machine may show the window before it takes the screen.
        id = zeph_test::ShownWindow(run.x.display, "--pid " + std::to_string(game.pid), width, height);
        ASSERT_FALSE(id.empty()) << "the window went";
        EXPECT_TRUE((width == 1280 && height == 1024) || (width == 1024 && height == 768)) << width << "x" << height;
        ASSERT_TRUE(Screenshot(run.x, id, shot, intro));
        EXPECT_EQ(intro.width, width);
        EXPECT_EQ(intro.height, height);

        // Return leaves the intro for the menu: wait until the intro's
        // picture has gone, then until the page has come in (two pictures in
        // a row nearly alike; a page that keeps moving ends the wait at its
        // bound).
        zeph_test::RunCommand(run.x.Prefix() + "xdotool windowfocus " + id + " 2>/dev/null");
        zeph_test::RunCommand(run.x.Prefix() + "xdotool key Return");
        const int area = intro.width * intro.height;
        zeph_test::Picture menu;
        end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (Screenshot(run.x, id, shot, menu) &&
                zeph_test::ComparePictures(intro, menu, 8, false).pixels_over > area / 20)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_GT(zeph_test::ComparePictures(intro, menu, 8, false).pixels_over, area / 20) << "the menu did not come";
        end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        zeph_test::Picture next;
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (!Screenshot(run.x, id, shot, next))
                continue;
            bool settled = zeph_test::ComparePictures(menu, next, 8, false).pixels_over < area / 100;
            menu = next;
            if (settled)
                break;
        }

        // A one-player game: the menu's first button is focused, confirm
        // starts it; then some seconds of play with the default keys
        // (arrows, fire on space). Only a build with the menu's page has
        // the button to press.
        const std::string program = ZEPH_OS4_PROGRAM;
        const bool menu_page = !zeph_test::ReadFile(program.substr(0, program.rfind('/')) + "/res/layout_menu.xml").empty();
        zeph_test::RunCommand(run.x.Prefix() + "xdotool key Return");
        auto play_end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        const char* moves[] = {"Left", "Up", "Right", "Down"};
        for (int i = 0; std::chrono::steady_clock::now() < play_end; ++i) {
            zeph_test::RunCommand(run.x.Prefix() + "xdotool keydown space keydown " + moves[i % 4]);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            zeph_test::RunCommand(run.x.Prefix() + "xdotool keyup " + std::string(moves[i % 4]) + " keyup space");
        }
        EXPECT_EQ(game.Wait(0.0), -1) << "the keys did not end the program";

        zeph_test::Picture game_screen;
        ASSERT_TRUE(Screenshot(run.x, id, shot, game_screen));
        // The game's picture fades in from black; a busy machine (or a
        // sanitized build) takes longer to get there.
        end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (menu_page && zeph_test::Colours(game_screen) <= 8 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Screenshot(run.x, id, shot, game_screen);
        }
        EXPECT_EQ(game_screen.width, width);
        if (menu_page) {
            EXPECT_GT(zeph_test::Colours(game_screen), 8) << "the game screen is drawn";
            EXPECT_GT(zeph_test::ComparePictures(menu, game_screen, 8, false).pixels_over, area / 10)
                << "the game screen is not the menu's";
        }

        auto start = std::chrono::steady_clock::now();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(2.0), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    EXPECT_TRUE(LooksLikeSettings(run.volumes.Saved("settings.dat")));
    EXPECT_FALSE(run.volumes.Saved("leaderboards.dat").empty());
}

// A desktop player who wants a window: the program starts on its own screen
// (the default), the graphics page's Display row turned to Window and kept
// puts it in a 1024 x 768 window on the desktop, and the choice is saved.
TEST(OS4Program, TheGraphicsPageTurnsTheScreenIntoAWindow)
{
    if (!zeph_test::XServerRun::Available())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    zeph_test::XServerRun run;
    ASSERT_FALSE(run.x.display.empty()) << "Xvfb did not start";
    {
        Child game({ZEPH_OS4_PROGRAM}, run.env);
        const std::string search = "--pid " + std::to_string(game.pid);
        // Its own screen, however long a busy machine takes to show it.
        ASSERT_TRUE(zeph_test::WindowBecomes(run.x.display, search, 1280, 1024)) << "no screen of its own";
        int width = 0, height = 0;
        const std::string id = zeph_test::ShownWindow(run.x.display, search, width, height);
        ASSERT_FALSE(id.empty()) << "no window appeared";
        const std::string shot = run.volumes.dir / "screen.png";
        ASSERT_TRUE(zeph_test::ScreenShowsAPicture(run.x.display, shot));
        zeph_test::RunCommand(run.x.Prefix() + "xdotool windowfocus " + id + " 2>/dev/null");
        ASSERT_EQ(zeph_test::TurnTheDisplayRowAndKeep(run.x.display, shot), 0) << "the step whose page did not come";
        EXPECT_TRUE(zeph_test::WindowBecomes(run.x.display, search, 1024, 768)) << "no window on the desktop";
        EXPECT_EQ(game.Wait(0.0), -1) << "the program ended";
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(10.0), 0);
    }
    const std::string settings = run.volumes.Saved("settings.dat");
    EXPECT_NE(settings.find("<fullscreen value=\"0\"/>"), std::string::npos) << settings;
}

#endif
