#pragma once

// A player's files from an earlier run, put where a started program finds
// them (a score in the Lieutenant table, the pilot's name, pilot 1's fire on
// F1), and the check that a run kept them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "tests/support/KeyScope.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace zeph_test {

constexpr const char* kKeptPilot = "KEEPER";
constexpr unsigned int kKeptScore = 7777777;
constexpr const char* kKeptFire = "80-4278255360-16711935-4278255360-F1";

inline void WritePlayerFiles(const ProgramVolumes& volumes)
{
    volumes.Env();
    RunCommand("mkdir -p " + ShellQuote(volumes.SavedPath("")));
    QM::Leaderboards boards(nullptr);
    Zephyrant::LeaderBoardHandler tables{};
    tables.RegisterLeaderboards(boards);
    QM::Leaderboard_Score score;
    score.value = kKeptScore;
    boards.GetTableByID(1)->InsertScore(score, QM::TString(kKeptPilot));
    boards.player_name.Set(kKeptPilot);
    QM::TString text;
    boards.ToXML(text);
    {
        KeyScope key;
        Zephyrant::ApplyDataKey();
        QM::TextCrypt::EnCrypt(text, true);
    }
    WriteFile(volumes.SavedPath("leaderboards.dat"), std::string(text.c_str(), text.Length()));
    WriteFile(volumes.SavedPath("settings.dat"),
              std::string("<settings><p1fire value=\"") + kKeptFire + "\"/></settings>");
}

// The score, the pilot's name and the fire key are still there.
inline ::testing::AssertionResult PlayerFilesKept(const ProgramVolumes& volumes)
{
    const std::string settings = volumes.Saved("settings.dat");
    if (settings.find(std::string("<p1fire value=\"") + std::string(kKeptFire).substr(0, 3)) == std::string::npos)
        return ::testing::AssertionFailure() << "the fire key went: " << settings;
    const std::string file = volumes.Saved("leaderboards.dat");
    QM::Leaderboards boards(nullptr);
    Zephyrant::LeaderBoardHandler tables{};
    tables.RegisterLeaderboards(boards);
    bool loaded = false;
    {
        KeyScope key;
        Zephyrant::ApplyDataKey();
        loaded = QM::LeaderboardsXML(boards).LoadFromFileBytes(reinterpret_cast<const unsigned char*>(file.data()),
                                                               unsigned(file.size()));
    }
    if (!loaded)
        return ::testing::AssertionFailure() << "leaderboards.dat does not read (" << file.size() << " bytes)";
    QM::Leaderboard_TableEntry* top = boards.GetTableByID(1)->GetEntryByRank(1, true);
    if (top == nullptr || top->score.value != kKeptScore || std::string(top->name) != kKeptPilot)
        return ::testing::AssertionFailure() << "the score went";
    if (std::string(boards.player_name.c_str()) != kKeptPilot)
        return ::testing::AssertionFailure() << "the pilot's name went";
    return ::testing::AssertionSuccess();
}

// SIGTERM while the program starts, before or just after its first frame
// (0 to 150 ms after it can take the signal): it ends with 0 and the
// player's files are all still there.
inline void ExpectAQuitWhileStartingToKeepThePlayersFiles(const std::string& program)
{
    for (int delay_ms : {0, 50, 100, 150}) {
        ProgramVolumes volumes;
        WritePlayerFiles(volumes);
        std::vector<std::string> env = volumes.Env();
        env.push_back("SDL_VIDEODRIVER=offscreen");
        Child game({program}, env);
        ASSERT_TRUE(game.Catches(SIGTERM, 30.0)) << "the program did not get under way";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(10.0), 0) << delay_ms;
        EXPECT_TRUE(PlayerFilesKept(volumes)) << "SIGTERM " << delay_ms << " ms after the start";
    }
}

}  // namespace zeph_test
