#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Bullets.h"
#include "game/core/Digest.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "game/core/Score.h"
#include "game/core/Slides.h"
#include "game/core/Weapons.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tools/pilot/ScriptedPilot.h"

// The golden runs: the state digest after every 64th tick of fixed scripted
// runs, the same in both programs. The file lists, per checkpoint, the digest
// and the items that changed since the checkpoint before, so a run that parts
// from it is named by its first tick and first global.
namespace {

constexpr int kEvery = 64;
constexpr int kLongEvery = 1024;   // the runs through whole levels
// Far beyond the recorded demo and its lists: a run that never ends stops here.
constexpr int kAttractTickLimit = 20000;

struct Checkpoint {
    std::string run;
    int tick;
    uint64_t digest;
    std::vector<DigestItem> items;
};

// The game's values that outlive a Manager (the achievement flags and
// counters a new round of the front end clears, the pointer steering once given, the
// bullet records, of which a reset frees only the slots): every run starts
// from them as a fresh program has them.
void ClearRoundValues() {
    std::memset(BulDat, 0, sizeof BulDat);
    flagNovaFiredUnderworld = flagNovaMissileFired = flagExplosionOccurred = flagStage3Completed = 0;
    flagHadWeaponUpgrade = 0;
    counterBonusStarsStage0 = counterBonusStarsStageX = counterBonusStarsTotal = 0;
    counterBeansDestroyed = counterHidersDestroyed = 0;
    android_pad_in_use = 0;
}

// A two-player game with scripted input (both ships steered, firing, a nova
// each, a bullet on player 2 and a weapon box for player 1), then the
// recorded demo.
std::vector<Checkpoint> RunScript() {
    std::vector<Checkpoint> out;
    auto record = [&out](const char* run, int tick) { out.push_back({run, tick, GameStateDigest(), GameStateItems()}); };
    // The achievement values a new game starts from (the front end clears
    // them when a game begins), so every run starts alike.
    auto newGame = [] {
        ClearRoundValues();
        counterTanksDestroyed = counterTrainsDestroyed = counterScarpiosDestroyed = 0;
    };
    {
        core_test::ManagerHolder manager(StateId_InGame);
        newGame();
        manager->SetDifficulty(1);
        manager->SetAutofire(1, 2);
        manager->SetTouchFactor(0, 0.5f);
        manager->SetTouchFactor(1, 0.0f);
        manager->SetSticky(1, true);
        manager->Game(true, false);
        for (int t = 1; t <= 3072; ++t) {
            manager->Fire(0, (t % 7) < 3 ? 2 : 0);
            manager->Fire(1, (t % 11) == 0 ? 1 : 2);
            // Player 1 sweeps left and right, player 2 circles in eight steps.
            const float sweep = ((t / 90) % 2) ? -1.5f : 1.5f;
            manager->Move(0, sweep, (t % 40) < 20 ? -0.75f : 0.75f, true);
            static const float kEight[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
            const float* step = kEight[(t / 25) % 8];
            manager->Move(1, 2 * step[0], 2 * step[1], (t % 50) != 49);
            if (t == 700) manager->NovaMissile(0);
            if (t == 1100) manager->NovaMissile(1);
            if (t == 1400) {   // an enemy bullet right on player 2
                BulDat[5].x = (Pl2Dat.worldX + 12) << 16;
                BulDat[5].y = (Pl2Dat.worldY + 12) << 16;
            }
            if (t == 1600) {   // a weapon box of weapon 1 under player 1
                EnemyStruct& box = EneDat[3];
                box = EnemyStruct{};
                box.x = (Pl1Dat.worldX + 8) << 16;
                box.kind = EnemyKind_WeaponBox;
                box.timer = 2;
                box.boxLeft = static_cast<int16_t>(Pl1Dat.worldX + 8);
                box.boxRight = static_cast<int16_t>(Pl1Dat.worldX + 24);
                box.boxTop = static_cast<int16_t>(Pl1Dat.worldY + 8);
                box.boxBottom = static_cast<int16_t>(Pl1Dat.worldY + 24);
            }
            if (t == 2000) NextSt = 0xFF;   // a stage ends here
            manager->FrameCallFuncMain();
            if (t % kEvery == 0) record("game", t);
        }
    }
    // Through an underworld level to its large enemy, which the script's
    // shots destroy (bottom piece first), on to the level's end.
    for (int level : {1, 2}) {
        core_test::ManagerHolder manager(StateId_InGame);
        newGame();
        manager->SetDifficulty(1);
        manager->Game(false, false);
        const std::string run = "level" + std::to_string(level);
        bool entered = false;
        for (int t = 1; t <= 40000; ++t) {
            if (t == 300) EnterUnderworld(level);
            if (Stagen == level) entered = true;
            if (BigEne < 0 && t % 16 == 0) {
                EnemyStruct& bottom = EneDat[kSlotBottom];
                bool bottomDown = (bottom.flags & EnemyFlag_Unshootable) != 0;
                EneDat[bottomDown ? kSlotTop : kSlotBottom].damage = 16;
            }
            manager->FrameCallFuncMain();
            if (t % kLongEvery == 0) record(run.c_str(), t);
            if (entered && Stagen == 0 && FrameCallType == FrameCall_Game) {
                record(run.c_str(), t);
                break;
            }
        }
    }
    // The last lap with every level completed: the final wave, the final
    // enemy destroyed piece by piece and the ending count to the slides.
    {
        core_test::ManagerHolder manager(StateId_InGame);
        newGame();
        manager->SetDifficulty(1);
        manager->Game(false, false);
        for (int t = 1; t <= 40000; ++t) {
            if (t == 1000) Complt = 14;   // as after the third level, well past the final enemy's place
            if (FinLod && t % 8 == 0) {
                const EnemyStruct& bottom = EneDat[kSlotPuffA];
                int slot = EneDat[kSlotBottom].frame < 3 ? kSlotBottom
                           : EneDat[kSlotPuffB].frame < 3 ? kSlotPuffB
                                                          : kSlotPuffA;
                if (bottom.timer != 0 && static_cast<uint8_t>(bottom.timer) < 250) slot = -1;
                if (slot >= 0) EneDat[slot].damage = 12;
            }
            manager->FrameCallFuncMain();
            if (t % kLongEvery == 0) record("final", t);
            if (FrameCallType == FrameCall_Story) {
                record("final", t);
                break;
            }
        }
    }
    {
        core_test::ManagerHolder manager(StateId_Demo);
        ClearRoundValues();
        manager->Demo();
        // The whole attract sequence, up to the game screen being left; its
        // length is a checkpoint of its own, so both programs take as many ticks.
        int t = 0;
        while (FrameCallType != FrameCall_Leave && t < kAttractTickLimit) {
            ScreenTouched = 0;
            manager->FrameCallFuncMain();
            if (++t % kEvery == 0) record("demo", t);
        }
        record("demo-end", t);
    }
    return out;
}

// A one-player game flown by the scripted pilot from its first tick: over
// the surface into each underworld level through its entrance and out at
// its end, the final wave and the final enemy, the end bonus and the ending
// slides, then the next lap until the game is over, the score handed to the
// high-score handler, the high-score list and the way out. The ship cannot
// be hit (its entry shield is kept up), so only the levels themselves can
// hold the game up. A checkpoint at every stage change and frame-call
// change, and one every 4096 ticks.
constexpr int kPlaythroughTickLimit = 150000;
constexpr int kPlaythroughEvery = 4096;
constexpr int kTicksIntoTheNextLap = 600;

struct Playthrough {
    std::vector<Checkpoint> checkpoints;
    int ticks = 0;
    int levelsEntered = 0;   // bits 0x02, 0x04, 0x08 as Complt counts them
    bool finalEnemy = false, ending = false, nextLap = false, highScoreList = false, left = false;
    Zephyrant::FinishedGameScores handedOver;
    int handOvers = 0;
    std::string where;   // where a run that did not finish stood
};

Playthrough* g_playthrough = nullptr;

void CaptureFinishedGame(Zephyrant::FinishedGameScores& game) {
    game.demo = GamDem != 0;
    std::memcpy(game.score[0], Pl1Dat.score, 8);
    game.state[0] = Pl1Dat.state;
    if (g_playthrough) {
        g_playthrough->handedOver = game;
        ++g_playthrough->handOvers;
    }
}

Playthrough RunPlaythrough() {
    Playthrough out;
    g_playthrough = &out;
    auto record = [&out](const std::string& run, int tick) {
        out.checkpoints.push_back({run, tick, GameStateDigest(), GameStateItems()});
    };
    const Zephyrant::ReadFinishedGameFunc savedReader = Zephyrant::leaderboard_handler.read_finished_game;
    Zephyrant::leaderboard_handler.read_finished_game = CaptureFinishedGame;
    {
        core_test::ManagerHolder manager(StateId_InGame);
        ClearRoundValues();
        counterTanksDestroyed = counterTrainsDestroyed = counterScarpiosDestroyed = 0;
        manager->SetDifficulty(1);
        manager->Game(false, false);
        zeph_pilot::Pilot pilot(0);
        zeph_pilot::Options options;
        options.seekEntrances = true;
        int stage = Stagen, call = FrameCallType, lapTicks = 0;
        bool killed = false;
        for (int t = 1; t <= kPlaythroughTickLimit; ++t) {
            ScreenTouched = 0;
            if (FrameCallType == FrameCall_Game && ActiveScreenNum == 0) Pl1Dat.input = pilot.Decide(options);
            if (!out.nextLap && Pl1Dat.state == PlayerState_Play && Pl1Dat.timer < 2) Pl1Dat.timer = 2;
            if (out.nextLap && ++lapTicks == kTicksIntoTheNextLap) {
                manager->KillPlayers();
                killed = true;
            }
            if (killed && EndLis && LisCnt && Tables == HiTabl) {
                out.highScoreList = true;
                if (LisCnt > 200) ScreenTouched = 1;   // a press during the list leaves the game
            }
            manager->FrameCallFuncMain();
            if (Stagen != 0) out.levelsEntered |= 1 << Stagen;
            if (FinLod) out.finalEnemy = true;
            if (FrameCallType == FrameCall_Story && SaveA4 == FinTxt) out.ending = true;
            if (out.ending && FrameCallType == FrameCall_Game) out.nextLap = true;
            if (Stagen != stage || FrameCallType != call) {
                stage = Stagen;
                call = FrameCallType;
                record("stage" + std::to_string(Stagen) + "-call" + std::to_string(FrameCallType), t);
            } else if (t % kPlaythroughEvery == 0) {
                record("play", t);
            }
            out.ticks = t;
            if (FrameCallType == FrameCall_Leave) {
                out.left = true;
                break;
            }
        }
        char where[160];
        std::snprintf(where, sizeof where, "stage %d at line %d, Complt %d, large enemy %d, final enemy %d, frame call %d",
                      static_cast<int>(Stagen), static_cast<int>(YCoord), Complt, BigEne, FinLod, FrameCallType);
        out.where = where;
    }
    Zephyrant::leaderboard_handler.read_finished_game = savedReader;
    g_playthrough = nullptr;
    return out;
}

std::string GoldenPath(const char* name = "game_digests.txt") { return std::string(ZEPH_GOLDEN) + "/" + name; }

void Write(const std::vector<Checkpoint>& run, const std::string& path, const std::string& what) {
    std::ofstream f(path);
    f << "# State digests of " << what << ".\n"
      << "# Written by ZEPH_UPDATE_GOLDEN=1; each checkpoint lists the items changed since the one before.\n";
    std::map<std::string, uint64_t> last;
    for (const Checkpoint& c : run) {
        char digest[32];
        std::snprintf(digest, sizeof digest, "%016" PRIx64, c.digest);
        f << c.run << " " << c.tick << " " << digest << "\n";
        for (const DigestItem& item : c.items) {
            auto it = last.find(item.name);
            if ((it == last.end() && item.value != 0) || (it != last.end() && it->second != item.value))
                f << "  " << item.name << " " << std::hex << item.value << std::dec << "\n";
            last[item.name] = item.value;
        }
    }
}

struct GoldenCheckpoint {
    std::string run;
    int tick;
    uint64_t digest;
    std::map<std::string, uint64_t> items;   // the full state, rebuilt
};

std::vector<GoldenCheckpoint> Read(const std::string& path) {
    std::vector<GoldenCheckpoint> out;
    std::ifstream f(path);
    std::string line;
    std::map<std::string, uint64_t> state;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        if (line[0] == ' ') {
            std::string name, value;
            in >> name >> value;
            state[name] = std::strtoull(value.c_str(), nullptr, 16);
            out.back().items = state;
        } else {
            GoldenCheckpoint c;
            std::string digest;
            in >> c.run >> c.tick >> digest;
            c.digest = std::strtoull(digest.c_str(), nullptr, 16);
            c.items = state;
            out.push_back(c);
        }
    }
    return out;
}

// Writes the golden file when asked to, else compares the run with it and
// names the first tick and global where they part.
void CheckAgainstGolden(const std::vector<Checkpoint>& run, const std::string& path, const std::string& what) {
    if (const char* update = std::getenv("ZEPH_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        Write(run, path, what);
        GTEST_SKIP() << "wrote " << path;
    }
    std::vector<GoldenCheckpoint> golden = Read(path);
    ASSERT_EQ(golden.size(), run.size()) << "no or another golden file " << path << " (ZEPH_UPDATE_GOLDEN=1 writes it)";
    for (size_t i = 0; i < run.size(); ++i) {
        const Checkpoint& c = run[i];
        const GoldenCheckpoint& g = golden[i];
        ASSERT_EQ(c.run + std::to_string(c.tick), g.run + std::to_string(g.tick));
        if (c.digest == g.digest) continue;
        for (const DigestItem& item : c.items) {
            auto it = g.items.find(item.name);
            uint64_t expected = it == g.items.end() ? 0 : it->second;
            if (expected != item.value)
                FAIL() << "the " << c.run << " run parts at tick " << c.tick << ": first differing global "
                       << item.name << " is " << std::hex << item.value << ", golden " << expected;
        }
        FAIL() << "the " << c.run << " run parts at tick " << c.tick << " (digest only)";
    }
}

}  // namespace

TEST(GoldenRuns, DigestsEvery64TicksMatchTheGoldenFile) {
    CheckAgainstGolden(RunScript(), GoldenPath(), "the scripted game runs, every " + std::to_string(kEvery) + " ticks");
}

TEST(GoldenRuns, TheDigestIsTheSameInEveryRun) {
    std::vector<Checkpoint> a = RunScript();
    std::vector<Checkpoint> b = RunScript();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].digest == b[i].digest) continue;
        for (size_t k = 0; k < a[i].items.size(); ++k)
            ASSERT_EQ(a[i].items[k].value, b[i].items[k].value)
                << a[i].run << " tick " << a[i].tick << ": " << a[i].items[k].name;
    }
}

TEST(GoldenRuns, ThePilotFliesAGameThroughEveryLevelToTheEnding) {
    Playthrough run = RunPlaythrough();
    EXPECT_EQ(run.levelsEntered, 0x0E) << "levels entered (bits 2, 4, 8); stopped at " << run.where;
    EXPECT_TRUE(run.finalEnemy) << run.where;
    EXPECT_TRUE(run.ending) << "no ending slides; stopped at " << run.where;
    EXPECT_TRUE(run.nextLap) << run.where;
    EXPECT_EQ(run.handOvers, 1) << "the finished game goes to the high-score handler once";
    EXPECT_FALSE(run.handedOver.demo);
    EXPECT_GT(std::string(reinterpret_cast<const char*>(run.handedOver.score[0]), 8), "00100000")
        << "the end bonus alone is 100 000 points";
    EXPECT_TRUE(run.highScoreList);
    ASSERT_TRUE(run.left) << "the game did not end within " << kPlaythroughTickLimit << " ticks; stopped at " << run.where;
    CheckAgainstGolden(run.checkpoints, GoldenPath("playthrough_digests.txt"),
                       "a one-player game flown by the scripted pilot, at every stage change and every " +
                           std::to_string(kPlaythroughEvery) + " ticks");
}
