// A one-pilot game in the program of this variant, under an X server of its
// own with real key events: the scripted pilot flies until the score would
// enter the table, then lets the ships go down; on the name entry page two
// letters are typed, and SIGTERM ends the program there. The score is in
// "leaderboards.dat" under those letters.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "tests/walk/WalkDriver.h"
#include "tools/pilot/ScriptedPilot.h"

#ifdef ZEPH_WALK_PROGRAM

namespace {

unsigned int Score()
{
    return Zephyrant::ConvertCharToIntScore(reinterpret_cast<const unsigned char*>(Pl1Dat.score));
}

// Pilot 1's default keys in the order of the input byte's bits.
const char* const kKeys[6] = {"Up", "Right", "Down", "Left", "Control_L", "Alt_R"};

// The pilot (or nobody) flies until the condition holds, at most the frames;
// every key is let go at the end.
template <typename Done>
bool Fly(zeph_test::WalkedProgram& program, zeph_test::XKeys& keys, bool flying, int frames, Done done)
{
    zeph_pilot::Pilot pilot(0);
    bool held[6] = {};
    PilotView view;
    if (!program.State(view))
        return false;
    for (unsigned long start = program.frame; !done(view);) {
        if (program.frame - start >= unsigned(frames))
            return false;
        const bool playing = view.frameCall == FrameCall_Game;
        bool want[6];
        std::memcpy(want, held, sizeof want);
        if (playing && view.activeScreen == 0) {
            const uint8_t bits = flying ? pilot.Decide(zeph_pilot::Options()) : 0;
            for (int k = 0; k < 6; ++k)
                want[k] = (bits & (1 << k)) != 0;
        }
        int events = 0;
        for (int k = 0; k < 6; ++k)
            if (want[k] != held[k] && keys.Send(kKeys[k], want[k])) {
                held[k] = want[k];
                ++events;
            }
        keys.Flush();
        if (!program.RunThenState(!playing ? 4 : view.activeScreen == 0 ? 2 : 1, events, view))
            return false;
    }
    int events = 0;
    for (int k = 0; k < 6; ++k)
        if (held[k] && keys.Send(kKeys[k], false))
            ++events;
    keys.Flush();
    return program.Run(1, events);
}

TEST(Walk, ASignalDuringTheNameEntryKeepsTheNewScore)
{
    if (!zeph_test::HaveProgram("Xvfb") || !zeph_test::HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool missing";
    zeph_test::XServer x("1024x768", false);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    zeph_test::ProgramVolumes volumes;
    unsigned int score = 0;
    {
        zeph_test::WalkedProgram program(ZEPH_WALK_PROGRAM, volumes.Env(), x, volumes.dir / "stderr");
        ASSERT_TRUE(program.started) << zeph_test::ReadFile(volumes.dir / "stderr");
        ASSERT_TRUE(program.Focus()) << "no window to type into";
        zeph_test::XKeys keys(x.display);
        ASSERT_TRUE(keys.Open()) << "no connection to the X server";
        // Through the intro to the main menu, then One pilot.
        ASSERT_TRUE(program.Run(60));
        program.Keys("key Return");
        ASSERT_TRUE(program.Run(150, 2));
        program.Keys("key Return");
        ASSERT_TRUE(program.Run(300, 2));
        // Above the table's last place (10 000), then nobody flies.
        ASSERT_TRUE(Fly(program, keys, true, 30000, [](const PilotView&) { return Score() > 20000; })) << "the pilot scored " << Score();
        ASSERT_TRUE(Fly(program, keys, false, 12000,
                        [](const PilotView& v) { return v.states[0] >= PlayerState_GameOver; }))
            << "the ships did not go down";
        score = Score();
        // The name entry comes up over the finished game; two letters typed.
        ASSERT_TRUE(program.Run(240));
        for (const char* letter : {"w", "a"}) {
            program.Keys(std::string("key ") + letter);
            ASSERT_TRUE(program.Run(4, 2));
        }
        program.child->Signal(SIGTERM);
        program.Close();
        EXPECT_EQ(program.child->Wait(20.0), 0);
    }
    const std::string file = volumes.Saved("leaderboards.dat");
    QM::Leaderboards boards(nullptr);
    Zephyrant::LeaderBoardHandler tables{};
    tables.RegisterLeaderboards(boards);
    Zephyrant::ApplyDataKey();
    ASSERT_TRUE(QM::LeaderboardsXML(boards).LoadFromFileBytes(reinterpret_cast<const unsigned char*>(file.data()),
                                                             unsigned(file.size())));
    // The default difficulty's table: Lieutenant.
    QM::Leaderboard_Table* table = boards.GetTableByID(1);
    const QM::Leaderboard_TableEntry* kept = nullptr;
    for (const QM::Leaderboard_TableEntry* e : table->entries)
        if (e->score.value == score)
            kept = e;
    ASSERT_NE(kept, nullptr) << "the score of " << score << " is not in the table";
    EXPECT_STRCASEEQ(kept->name, "wa");
    EXPECT_EQ(table->entries.Count(), 13u);
}

}  // namespace

#endif
