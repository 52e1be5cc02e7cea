// A one-pilot game in the program of this variant, under an X server of its
// own with real key events: the scripted pilot flies until the score would
// enter the table, then lets the ships go down; on the name entry page two
// letters are typed, and SIGTERM ends the program there. The score is in
// "leaderboards.dat" under those letters.
#include <gtest/gtest.h>

#include <signal.h>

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

// Pilot 1 (or nobody) flies until the condition holds, at most the frames;
// every key is let go at the end, with one more frame.
template <typename Done>
bool Fly(zeph_test::WalkedProgram& program, zeph_test::XKeys& keys, bool flying, int frames, Done done)
{
    PilotView view;
    return zeph_test::FlyPilots(program, keys, flying ? 1 : 0, {}, frames, true, view, done) == zeph_test::Flown::Done;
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
