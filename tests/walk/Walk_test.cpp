// The whole game walked as a player walks it, in the program of this
// variant (zephyrant-os4 or zephyrant-mos, named by ZEPH_WALK_PROGRAM), under
// an Xvfb of its own at 1024 x 768 without key auto-repeat and the test-only
// fixed step (oslib/host/FixedStep.h), every picture compared with a golden
// one (tests/golden/walk_<variant>_<name>.png): exactly for zephyrant-os4,
// within kGLTolerance for zephyrant-mos, whose pictures come from the host's
// OpenGL. Then a second start finds the settings, the keys and the score of
// the first kept. The run prints each program's frame times (update,
// compose, present, total: median/99th percentile in ms). Not run under
// ThreadSanitizer.
//
// The route is a list of steps: keys, frames to wait, pictures to compare.
// The walk follows the menus by their keys through xdotool (arrows move the
// focus, Return chooses, Esc goes back) and waits by frame counts. The games
// are flown by the scripted pilot with the players' own keys, each stretch
// until a goal the game's records show (an underworld level, the surface
// again, no ship left) or a frame limit, which fails the walk: new maps or
// enemies move the pictures but not the route. A Fly step is FlyPilots
// (tests/walk/WalkDriver.h): the records read into the test's own copy every
// frame, zeph_pilot::Pilot::Decide asked once a game frame, the players'
// default keys pressed or let go where the answer changes, as real X key
// events through XTest (tests/walk/XKeys.cpp, libxtst). When the pages,
// the maps or the demo change, the pictures are written again with
//     ZEPH_UPDATE_GOLDEN=1 ctest -R 'Walk\.'
// then looked at, and a route whose steps no longer fit (a page with another
// focus order) is mended here, in the lists below.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "tests/support/Picture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "tests/walk/WalkDriver.h"
#include "tools/pilot/ScriptedPilot.h"

#ifdef ZEPH_WALK_PROGRAM

namespace {

using zeph_test::WalkStep;
using S = WalkStep;

#if QM_TARGET_MOS
constexpr const char* kProgram = "mos";
// The GL program's pictures: a channel may be this far from the golden one,
// and at most kGLPixelsOver of the pixels further.
constexpr int kGLTolerance = 24;
constexpr double kGLPixelsOver = 0.005;
#else
constexpr const char* kProgram = "os4";
#endif

// The first start, from the intro to quitting.
std::vector<WalkStep> FirstStart()
{
    return {
        {S::Wait, "", 60, "the intro"},
        {S::Shot, "intro", 0, "the intro's title"},
        {S::Tap, "Return", 150, "Return leaves the intro; the title opens the main menu"},
        {S::Shot, "menu_main", 0, "the main menu, the focus on One pilot"},

        // Options and its pages, each opened and left with Esc.
        {S::Tap, "Down Down", 8, "down to Options"},
        {S::Tap, "Return", 60, "open Options"},
        {S::Shot, "options", 0, "the options, the focus on Gameplay"},
        {S::Tap, "Return", 60, "open Gameplay"},
        {S::Shot, "options_gameplay", 0, "the gameplay settings"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Down", 8, "down to Graphics"},
        {S::Tap, "Return", 60, "open Graphics"},
        {S::Shot, "options_graphics", 0, "the graphics settings"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Down Down", 8, "down to Sound and music"},
        {S::Tap, "Return", 60, "open Sound and music"},
        {S::Shot, "options_audio", 0, "the sound settings"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Down Down Down", 8, "down to Controls"},
        {S::Tap, "Return", 60, "open Controls"},
        {S::Tap, "Return", 60, "open Pilot 1 keys"},
        {S::Shot, "controls_p1", 0, "pilot 1's keys"},
        {S::Tap, "Escape", 60, "back to the controls"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Escape", 60, "back to the main menu"},

        // A setting and a key changed, both to be found after a restart.
        {S::Tap, "Down Down", 8, "down to Options"},
        {S::Tap, "Return", 60, "open Options"},
        {S::Tap, "Down", 8, "down to Graphics"},
        {S::Tap, "Return", 60, "open Graphics"},
        {S::Tap, "Down Down Down Down Down", 8, "down from Display to Shadows"},
        {S::Tap, "Return", 20, "shadows off"},
        {S::Tap, "Down Down Down Down Down Left", 8, "down and left to Keep"},
        {S::Tap, "Return", 30, "keep the settings"},
        {S::Shot, "graphics_kept", 0, "the graphics settings with the shadows off"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Down Down Down", 8, "down to Controls"},
        {S::Tap, "Return", 60, "open Controls"},
        {S::Tap, "Return", 60, "open Pilot 1 keys"},
        {S::Tap, "Down Down Down Down Down Down Down", 8, "down to Fast"},
        {S::Tap, "Return", 20, "choose Fast: the next key becomes its key"},
        {S::Tap, "f", 30, "F is the new Fast key"},
        {S::Shot, "controls_p1_changed", 0, "pilot 1's keys with F for Fast"},
        {S::Tap, "Escape", 60, "back to the controls"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Escape", 60, "back to the main menu"},

        // The scores and a score table.
        {S::Tap, "Down Right", 8, "down and right to High scores"},
        {S::Tap, "Return", 60, "open High scores"},
        {S::Shot, "scores", 0, "the score tables, one and two pilots"},
        {S::Tap, "Down", 8, "down to the one-pilot Lieutenant table"},
        {S::Tap, "Return", 60, "open it"},
        {S::Shot, "table_before", 0, "the table before the game"},
        {S::Tap, "Escape", 60, "back to the scores"},
        {S::Tap, "Escape", 60, "back to the main menu"},
        {S::Shot, "menu_main_again", 0, "the main menu again"},

        // How to play: three pages, then the menu.
        {S::Tap, "Down Left", 8, "down and left to How to play"},
        {S::Tap, "Return", 90, "open How to play"},
        {S::Shot, "howto_page0", 0, "the first page"},
        {S::Tap, "Return", 60, "the second page"},
        {S::Tap, "Return", 60, "the third page"},
        {S::Shot, "howto_page2", 0, "the third page"},
        {S::Tap, "Return", 120, "back to the menu"},
        {S::Shot, "menu_after_howto", 0, "the main menu after the pages"},

        // The story: its slides, skipped ahead with Return, then the menu.
        {S::Tap, "Down Left Down", 8, "to The story"},
        {S::Tap, "Return", 240, "open the story"},
        {S::Shot, "story", 0, "the story's first slide"},
        {S::Tap, "Escape", 60, "Esc turns to the next slide"},
        {S::Shot, "story_next", 0, "the next slide"},
        {S::Tap, "Escape Escape Escape Escape Escape Escape Escape Escape Escape Escape Escape Escape Escape Escape "
                 "Escape Escape Escape Escape Escape Escape Escape Escape Escape Escape",
         40, "on through the slides to the end; Esc does nothing on the main menu"},
        {S::Wait, "", 143, "the story ends"},
        {S::Shot, "menu_after_story", 0, "the main menu after the story"},

        // A one-pilot game, flown by the scripted pilot: over the surface to
        // the first gate, down into the underworld level, through it and up
        // to the surface again; there the pilot lets go, and the last ship
        // goes down.
        {S::Tap, "Return", 300, "One pilot: the pre-game sequence, then the game"},
        {S::Shot, "game_start", 0, "the game's first moments"},
        {S::Fly, "1", 12000, "the pilot flies over the surface into the first gate", S::Underworld},
        {S::Wait, "", 120, "the underworld level begins"},
        {S::Shot, "underworld", 0, "the first underworld level"},
        {S::Fly, "1", 20000, "the pilot flies through the level to its end and up to the surface", S::Surface},
        {S::Wait, "", 120, "the surface again"},
        {S::Shot, "surface_again", 0, "the surface again, where the gate was"},
        {S::Fly, "0", 6000, "nobody flies: the last ship goes down", S::ShipsDown},
        {S::Wait, "", 240, "game over: no continue after a finished level"},
        {S::Shot, "game_over", 0, "game over: a new high score"},
        {S::Tap, "w a l k", 4, "the pilot's name"},
        {S::Shot, "name_typed", 0, "the name typed"},
        {S::Tap, "Return", 60, "Return takes the name"},
        {S::Shot, "name_taken", 0, "after the name"},
        {S::Wait, "", 431, "the game's own list of pilots"},
        {S::Shot, "pilots_list", 0, "the list of the bravest pilots"},
        {S::Tap, "Control_L", 150, "fire during the list leaves for the menu"},
        {S::Shot, "after_game", 0, "back in the menu"},
        {S::Tap, "Down Right", 8, "down and right to High scores"},
        {S::Tap, "Return", 60, "open High scores"},
        {S::Tap, "Down", 8, "down to the one-pilot Lieutenant table"},
        {S::Tap, "Return", 60, "open it"},
        {S::Shot, "table_after", 0, "the table with the new pilot"},
        {S::Tap, "Escape", 60, "back to the scores"},
        {S::Tap, "Escape", 60, "back to the main menu"},

        // Two pilots on the easiest difficulty (pilot 1 on the arrows, Ctrl
        // and Right Alt, pilot 2 on W A S D, Left Amiga and Left Alt), both
        // flown by the scripted pilot, pilot 1 into the first gate.
        {S::Tap, "Down Down", 8, "down to Options"},
        {S::Tap, "Return", 60, "open Options"},
        {S::Tap, "Return", 60, "open Gameplay"},
        {S::Tap, "Down", 8, "down to Difficulty"},
        {S::Tap, "Return Return Return", 20, "on to Cadet"},
        {S::Tap, "Down Down Down Down Down Left", 8, "down and left to Keep"},
        {S::Tap, "Return", 30, "keep the settings"},
        {S::Shot, "gameplay_cadet", 0, "the gameplay settings on Cadet"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Escape", 60, "back to the main menu"},
        {S::Tap, "Down", 8, "down to Two pilots"},
        {S::Tap, "Return", 300, "Two pilots: the pre-game sequence, then the game"},
        {S::Shot, "two_pilots", 0, "two pilots on Cadet"},
        {S::Fly, "2", 12000, "the pair flies over the surface; pilot 1 takes the first gate", S::Underworld},
        {S::Wait, "", 120, "the underworld level begins"},
        {S::Shot, "underworld_two", 0, "the pair in the first underworld level"},
        {S::Tap, "Escape", 60, "pause: the pause menu, the focus on Fly on"},
        {S::Shot, "pause_menu", 0, "the pause menu over the underworld"},
        {S::Tap, "Down", 10, "down to Leave the game"},
        {S::Tap, "Return", 150, "out of the underworld, back to the menu"},
        {S::Shot, "after_underworld", 0, "the main menu"},

        // Left alone, the menu starts the attract demo after ten seconds.
        {S::Wait, "", 660, "nothing pressed"},
        {S::Shot, "attract_demo", 0, "the attract demo plays"},
        {S::Tap, "Return", 150, "a press returns to the menu"},
        {S::Shot, "menu_after_demo", 0, "the main menu after the demo"},
    };
}

// The second start: what the first changed is still there; Quit on the
// main menu ends the program.
std::vector<WalkStep> SecondStart()
{
    return {
        {S::Wait, "", 60, "the intro"},
        {S::Tap, "Return", 150, "on to the main menu"},
        {S::Tap, "Down Down", 8, "down to Options"},
        {S::Tap, "Return", 60, "open Options"},
        {S::Tap, "Down", 8, "down to Graphics"},
        {S::Tap, "Return", 60, "open Graphics"},
        {S::Shot, "again_graphics", 0, "the shadows are still off"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Down Down Down", 8, "down to Controls"},
        {S::Tap, "Return", 60, "open Controls"},
        {S::Tap, "Return", 60, "open Pilot 1 keys"},
        {S::Shot, "again_controls_p1", 0, "F is still pilot 1's Fast key"},
        {S::Tap, "Escape", 60, "back to the controls"},
        {S::Tap, "Escape", 60, "back to the options"},
        {S::Tap, "Escape", 60, "back to the main menu"},
        {S::Tap, "Down Right", 8, "down and right to High scores"},
        {S::Tap, "Return", 60, "open High scores"},
        {S::Tap, "Down", 8, "down to the one-pilot Lieutenant table"},
        {S::Tap, "Return", 60, "open it"},
        {S::Shot, "again_table", 0, "the new pilot is still in the table"},
        {S::Tap, "Escape", 60, "back to the scores"},
        {S::Tap, "Escape", 60, "back to the main menu"},
        {S::Tap, "Down Down Down", 8, "down to Quit"},
        {S::Tap, "Return", 1, "Quit"},
    };
}

// Read from the records just loaded.
bool Reached(WalkStep::Goal goal, const PilotView& v)
{
    const bool two = Pl2Dat.present != 0;
    switch (goal) {
    case WalkStep::Underworld:
        return v.frameCall == FrameCall_Game && v.stage != 0;
    case WalkStep::Surface:
        return v.frameCall == FrameCall_Game && v.stage == 0;
    case WalkStep::ShipsDown:
        return v.states[0] >= PlayerState_GameOver && (!two || v.states[1] >= PlayerState_GameOver);
    case WalkStep::NoGoal:
        break;
    }
    return false;
}

struct Walk {
    zeph_test::WalkedProgram& program;
    zeph_test::TempDir& dir;
    zeph_test::XKeys& keys;
    int shots = 0;

    // The pilots fly until the goal, pilot 1 seeking the underworld's
    // entrances; false (with a failure) when it is not reached within the
    // frames or the program stops answering. At the goal no frame runs
    // unless a key was held.
    bool Fly(const WalkStep& s)
    {
        std::array<zeph_pilot::Options, 2> options;
        options[0].seekEntrances = true;
        PilotView view;
        switch (zeph_test::FlyPilots(program, keys, std::atoi(s.keys), options, s.frames, false, view,
                                     [&](const PilotView& v) { return Reached(s.goal, v); })) {
        case zeph_test::Flown::Done:
            return true;
        case zeph_test::Flown::NoState:
            ADD_FAILURE() << "no state from the program";
            return false;
        case zeph_test::Flown::OutOfFrames:
            ADD_FAILURE() << "not reached in " << s.frames << " frames: stage " << view.stage << ", line "
                          << view.line << ", frame call " << view.frameCall << ", ships " << view.states[0] << " "
                          << view.states[1] << ", lives " << view.lives[0] << " " << view.lives[1];
            return false;
        case zeph_test::Flown::Stopped:
            ADD_FAILURE() << "the program stopped answering";
            return false;
        }
        return false;
    }

    // Runs the steps; false (with a failure) once the program stops answering.
    bool Follow(const std::vector<WalkStep>& steps)
    {
        for (const WalkStep& s : steps) {
            SCOPED_TRACE(std::string(s.what) + " (frame " + std::to_string(program.frame) + ")");
            std::vector<std::string> keys = zeph_test::KeysOf(s.keys);
            bool ok = true;
            switch (s.op) {
            case S::Wait:
                ok = program.Run(s.frames);
                break;
            case S::Tap:
                for (const std::string& k : keys) {
                    program.Keys("key " + k);
                    ok = ok && program.Run(s.frames, 2);
                }
                break;
            case S::Hold:
            case S::Release: {
                std::string args;
                for (const std::string& k : keys)
                    args += (s.op == S::Hold ? "keydown " : "keyup ") + k + " ";
                program.Keys(args);
                ok = program.Run(s.frames, int(keys.size()));
                break;
            }
            case S::Shot:
                Compare(s.keys);
                break;
            case S::Fly:
                if (!Fly(s))
                    return false;
                break;
            }
            if (!ok) {
                ADD_FAILURE() << "the program stopped answering"
                              << (program.child->Wait(5.0) != -1
                                      ? " (it ended with " + std::to_string(program.child->code) + ")"
                                      : std::string(" (it hangs)"));
                return false;
            }
        }
        return true;
    }

    void Compare(const std::string& name)
    {
        const std::string golden = std::string("walk_") + kProgram + "_" + name;
        zeph_test::Picture shot;
        ASSERT_TRUE(program.Screenshot(dir / "shot.png", shot)) << "no screenshot";
        EXPECT_EQ(shot.width, 1024);
        EXPECT_EQ(shot.height, 768);
        ++shots;
#if QM_TARGET_MOS
        const char* update = std::getenv("ZEPH_UPDATE_GOLDEN");
        if (update == nullptr || std::strcmp(update, "1") != 0) {
            zeph_test::Picture expected;
            if (zeph_test::ReadPNG(std::string(ZEPH_GOLDEN) + "/" + golden + ".png", expected)) {
                zeph_test::PictureDifference d = zeph_test::ComparePictures(shot, expected, kGLTolerance, false);
                EXPECT_TRUE(d.same_size && d.pixels_over <= int(kGLPixelsOver * shot.width * shot.height))
                    << golden << ": " << d.pixels_over << " pixels further than " << kGLTolerance
                    << " (largest " << d.largest << ", first at " << d.first_x << ", " << d.first_y
                    << "); this run's picture is " << zeph_test::SaveTestOutput(shot, golden);
                return;
            }
        }
#endif
        EXPECT_TRUE(zeph_test::MatchesGolden(shot, golden));
    }
};

TEST(Walk, TheWholeGameAsAPlayerPlaysIt)
{
    if (!zeph_test::HaveProgram("Xvfb") || !zeph_test::HaveProgram("xdotool") || !zeph_test::HaveProgram("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    zeph_test::XServer x("1024x768", false);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    zeph_test::ProgramVolumes volumes;
    const std::vector<std::string> env = volumes.Env();

    {
        zeph_test::WalkedProgram program(ZEPH_WALK_PROGRAM, env, x, volumes.dir / "stderr1");
        ASSERT_TRUE(program.started) << zeph_test::ReadFile(volumes.dir / "stderr1");
        ASSERT_TRUE(program.Focus()) << "no window to type into";
        zeph_test::XKeys keys(x.display);
        ASSERT_TRUE(keys.Open()) << "no connection to the X server";
        Walk walk{program, volumes.dir, keys};
        // A program that stopped ends the test here; the children go with
        // the objects that started them.
        if (!walk.Follow(FirstStart())) {
            ADD_FAILURE() << zeph_test::ReadFile(volumes.dir / "stderr1");
            return;
        }
        std::printf("%s frame times: %s\n", kProgram, program.Stats().c_str());
        program.child->Signal(SIGTERM);
        program.Close();
        EXPECT_EQ(program.child->Wait(20.0), 0);
    }
    const std::string settings = volumes.Saved("settings.dat");
    const std::string scores = volumes.Saved("leaderboards.dat");
    EXPECT_TRUE(zeph_test::LooksLikeSettings(settings));
    EXPECT_FALSE(scores.empty());

    {
        zeph_test::WalkedProgram program(ZEPH_WALK_PROGRAM, env, x, volumes.dir / "stderr2");
        ASSERT_TRUE(program.started) << zeph_test::ReadFile(volumes.dir / "stderr2");
        ASSERT_TRUE(program.Focus()) << "no window to type into";
        zeph_test::XKeys keys(x.display);
        Walk walk{program, volumes.dir, keys};
        std::vector<WalkStep> route = SecondStart();
        // Quit ends the program: the last step gets no answer.
        WalkStep quit = route.back();
        route.pop_back();
        if (!walk.Follow(route)) {
            ADD_FAILURE() << zeph_test::ReadFile(volumes.dir / "stderr2");
            return;
        }
        program.Keys(std::string("key ") + quit.keys);
        program.Run(1000000, 2);
        program.Close();
        EXPECT_EQ(program.child->Wait(20.0), 0) << "Quit ends the program with 0";
    }
    EXPECT_TRUE(zeph_test::LooksLikeSettings(volumes.Saved("settings.dat")));
    EXPECT_FALSE(volumes.Saved("leaderboards.dat").empty());
}

}  // namespace

#endif
