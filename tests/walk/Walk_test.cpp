// The whole game walked as a player walks it, in the program of this
// variant (zephyrant-os4 or zephyrant-mos), under an X server of its own at
// 1024 x 768 with real key events, every picture compared with a golden one:
// exactly for zephyrant-os4, within kGLTolerance for zephyrant-mos, whose
// pictures come from the host's OpenGL. Then a second start finds the
// settings, the keys and the score of the first kept.
//
// The walk follows the menus by their keys (arrows move the focus, Return
// chooses, Esc goes back) and waits by frame counts. When the pages, the
// maps or the demo change, the pictures are written again with
//     ZEPH_UPDATE_GOLDEN=1 ctest -R 'Walk\.'
// and a route whose steps no longer fit (a page with another focus order, a
// game that ends sooner) is mended here, in the lists below.
#include <gtest/gtest.h>

#include <signal.h>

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

// The player's weave over the surface: fire held throughout, the ship
// swings left and right and launches a nova now and then.
// With two pilots, pilot 2 swings the other way and launches the other novas.
std::vector<WalkStep> Weave(int rounds, bool two = false)
{
    std::vector<WalkStep> steps;
    const char* left = two ? "Left d" : "Left";
    const char* right = two ? "Right a" : "Right";
    for (int i = 0; i < rounds; ++i) {
        steps.push_back({S::Hold, left, 30, "swing left"});
        steps.push_back({S::Release, left, 1, ""});
        steps.push_back({S::Hold, right, 60, "swing right"});
        steps.push_back({S::Release, right, 1, ""});
        steps.push_back({S::Hold, left, 30, "back to the middle"});
        steps.push_back({S::Release, left, 1, ""});
        if (i % 3 == 0)
            steps.push_back({S::Tap, "Alt_R", 1, "a nova"});
        if (two && i % 3 == 1)
            steps.push_back({S::Tap, "Alt_L", 1, "a nova of pilot 2"});
    }
    return steps;
}

// The first start, from the intro to quitting.
std::vector<WalkStep> FirstStart()
{
    std::vector<WalkStep> route = {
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
        {S::Tap, "Down Down Down Down", 8, "down to Shadows"},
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

        // A one-pilot game.
        {S::Tap, "Return", 300, "One pilot: the pre-game sequence, then the game"},
        {S::Shot, "game_start", 0, "the game's first moments"},
        {S::Hold, "Control_L", 1, "fire held from here on"},
    };
    std::vector<WalkStep> weave = Weave(26);
    route.insert(route.end(), weave.begin(), weave.end());
    std::vector<WalkStep> end = {
        {S::Release, "Control_L", 1, "fire let go"},
        {S::Wait, "", 600, "the last ship goes down"},
        {S::Shot, "game_over", 0, "game over: a new high score"},
        {S::Tap, "w a l k", 4, "the pilot's name"},
        {S::Shot, "name_typed", 0, "the name typed"},
        {S::Tap, "Return", 10, "Return ends the typing"},
        {S::Tap, "Down", 10, "down to OK"},
        {S::Tap, "Return", 60, "OK takes the name"},
        {S::Shot, "name_taken", 0, "after the name"},
        {S::Wait, "", 431, "the game's own list of pilots"},
        {S::Shot, "pilots_list", 0, "the list of the bravest pilots"},
        {S::Tap, "Escape", 60, "Esc pauses: the pause menu, the focus on Graphics"},
        {S::Shot, "pause_menu", 0, "the pause menu"},
        {S::Tap, "Right Down", 10, "right and down to Leave the game"},
        {S::Tap, "Return", 150, "leave for the menu"},
        {S::Shot, "after_game", 0, "back in the menu"},
        {S::Tap, "Down Right", 8, "down and right to High scores"},
        {S::Tap, "Return", 60, "open High scores"},
        {S::Tap, "Down", 8, "down to the one-pilot Lieutenant table"},
        {S::Tap, "Return", 60, "open it"},
        {S::Shot, "table_after", 0, "the table with the new pilot"},
        {S::Tap, "Escape", 60, "back to the scores"},
        {S::Tap, "Escape", 60, "back to the main menu"},

        // Two pilots on the easiest difficulty: both weave (pilot 1 on the
        // arrows and Ctrl, pilot 2 on W A S D and Left Amiga) until the first
        // gate to the underworld comes; pilot 1 climbs over it.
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
        {S::Hold, "Control_L Super_L", 1, "both fire from here on"},
    };
    route.insert(route.end(), end.begin(), end.end());
#if QM_TARGET_MOS
    // zephyrant-mos's pair does not yet reach the gate with this weave (its
    // game goes another way after the one-pilot game): it plays a while,
    // then leaves through the pause menu.
    std::vector<WalkStep> pair = Weave(12, true);
    route.insert(route.end(), pair.begin(), pair.end());
    std::vector<WalkStep> out = {
        {S::Shot, "two_pilots", 0, "two pilots fly on Cadet"},
        {S::Release, "Control_L Super_L", 1, "both let go"},
        {S::Tap, "Escape", 60, "pause"},
        {S::Tap, "Right Down", 10, "right and down to Leave the game"},
        {S::Tap, "Return", 150, "back to the menu"},
        {S::Shot, "after_underworld", 0, "the main menu"},
#else
    // The pair weaves in stretches of four rounds (each with its own novas);
    // the weave itself takes pilot 1 over the first gate.
    for (int k = 0; k < 15; ++k) {
        std::vector<WalkStep> four = Weave(4, true);
        route.insert(route.end(), four.begin(), four.end());
    }
    route.push_back({S::Shot, "gate", 0, "the gate comes down the screen"});
    for (int k = 0; k < 3; ++k) {
        std::vector<WalkStep> four = Weave(4, true);
        route.insert(route.end(), four.begin(), four.end());
    }
    route.push_back({S::Shot, "underworld", 0, "the first underworld level"});
    std::vector<WalkStep> pair;
    pair = Weave(24, true);
    route.insert(route.end(), pair.begin(), pair.end());
    std::vector<WalkStep> out = {
        {S::Release, "Control_L Super_L", 1, "both let go"},
        {S::Shot, "underworld_over", 0, "the game ends in the underworld: a new high score for two"},
        {S::Tap, "d u o", 4, "the pilots' name"},
        {S::Tap, "Return", 10, "Return ends the typing"},
        {S::Tap, "Down", 10, "down to OK"},
        {S::Tap, "Return", 400, "OK takes the name"},
        {S::Tap, "Escape", 60, "pause"},
        {S::Tap, "Right Down", 10, "right and down to Leave the game"},
        {S::Tap, "Return", 150, "out of the underworld, back to the menu"},
        {S::Shot, "after_underworld", 0, "the main menu"},
#endif

        // Left alone, the menu starts the attract demo after ten seconds.
        {S::Wait, "", 660, "nothing pressed"},
        {S::Shot, "attract_demo", 0, "the attract demo plays"},
        {S::Tap, "Return", 150, "a press returns to the menu"},
        {S::Shot, "menu_after_demo", 0, "the main menu after the demo"},
    };
    route.insert(route.end(), out.begin(), out.end());
    return route;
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

struct Walk {
    zeph_test::WalkedProgram& program;
    zeph_test::TempDir& dir;
    int shots = 0;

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
        Walk walk{program, volumes.dir};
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
        Walk walk{program, volumes.dir};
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
