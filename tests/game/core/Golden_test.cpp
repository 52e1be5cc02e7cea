#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Bullets.h"
#include "game/core/Digest.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/GameSound.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"
#include "game/core/Score.h"
#include "game/core/Slides.h"
#include "game/core/Sound.h"
#include "game/core/Weapons.h"
#include "game/frontend/InGame.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tools/pilot/ScriptedPilot.h"

// The golden runs: the state digest, with the effects and music started so
// far, after every 64th tick of fixed scripted runs, the same in both
// programs. The file lists, per checkpoint, the digest and the items that
// changed since the checkpoint before, so a run that parts from it is named
// by its first tick and first global. ZEPH_UPDATE_GOLDEN=1 ctest -R
// 'GoldenRuns' writes every file.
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

uint64_t Fold(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 255)) * 0x100000001B3ull;
    return h;
}
constexpr uint64_t kFoldStart = 0xCBF29CE484222325ull;

// The effects and the music a run's Manager started, tick by tick: per
// effect how often, and a trail of (tick, effect, times) and (tick, track)
// in the order they came, so an effect moved to another tick or swapped
// for another one parts the run from its golden file.
class SoundTrail {
public:
    void After(int tick) {
        if (Jukebox)
            for (int n = 0; n < MORVANE::kSoundEffectCount; ++n)
                if (Jukebox->started[n] != effects[n]) {
                    const uint64_t times = Jukebox->started[n] - effects[n];
                    effectTrail = Fold(Fold(Fold(effectTrail, uint64_t(tick)), uint64_t(n)), times);
                    effects[n] = Jukebox->started[n];
                }
        if (Musicbox && Musicbox->started != musicStarts) {
            musicTrail = Fold(Fold(musicTrail, uint64_t(tick)), uint64_t(Musicbox->currentMusic));
            musicStarts = Musicbox->started;
            music = Musicbox->currentMusic;
        }
    }
    void AddTo(std::vector<DigestItem>& items) const {
        for (int n = 0; n < MORVANE::kSoundEffectCount; ++n)
            items.push_back({"effect[" + std::to_string(n) + "].started", effects[n]});
        items.push_back({"effects.trail", effectTrail});
        items.push_back({"music.started", musicStarts});
        items.push_back({"music.track", uint64_t(music)});
        items.push_back({"music.trail", musicTrail});
    }

private:
    uint32_t effects[MORVANE::kSoundEffectCount] = {};
    uint32_t musicStarts = 0;
    int32_t music = 0;
    uint64_t effectTrail = kFoldStart, musicTrail = kFoldStart;
};

// One scripted run on a Manager of its own, ticked as its hosting state
// ticks it: in the in-game state the front end's round reset runs before
// the tick in which a round's scroll-in begins (a new game, a new lap), so
// a run starts from what a new game of the program starts from, whatever
// ran before it.
class GoldenRun {
public:
    GoldenRun(std::vector<Checkpoint>& out, std::string name, int stateId)
        : out(out), name(std::move(name)), stateId(stateId), manager(stateId) {}
    MORVANE::Manager* operator->() { return &*manager; }

    void StartGame(int difficulty, bool twoPlayers = false) {
        manager->SetDifficulty(difficulty);
        manager->Game(twoPlayers, false);
    }
    void Tick() {
        if (stateId == StateId_InGame && IntroScrollCounter == 126) Zephyrant::ResetRound();
        manager->FrameCallFuncMain();
        sound.After(++tick);
    }
    void Record() { Record(name); }
    void Record(const std::string& as) {
        Checkpoint c{as, tick, kFoldStart, GameStateItems()};
        sound.AddTo(c.items);
        for (const DigestItem& item : c.items) c.digest = Fold(c.digest, item.value);
        out.push_back(std::move(c));
    }
    int tick = 0;

private:
    std::vector<Checkpoint>& out;
    const std::string name;
    const int stateId;
    core_test::ManagerHolder manager;
    SoundTrail sound;
};

// A two-player game with scripted input (both ships steered, firing, a nova
// each, a bullet on player 2 and a weapon box for player 1).
void RunTwoPlayerGame(std::vector<Checkpoint>& out, int difficulty, const char* name) {
    GoldenRun run(out, name, StateId_InGame);
    run->SetAutofire(1, 2);
    run->SetTouchFactor(0, 0.5f);
    run->SetTouchFactor(1, 0.0f);
    run->SetSticky(1, true);
    run.StartGame(difficulty, true);
    for (int t = 1; t <= 3072; ++t) {
        run->Fire(0, (t % 7) < 3 ? 2 : 0);
        run->Fire(1, (t % 11) == 0 ? 1 : 2);
        // Player 1 sweeps left and right, player 2 circles in eight steps.
        const float sweep = ((t / 90) % 2) ? -1.5f : 1.5f;
        run->Move(0, sweep, (t % 40) < 20 ? -0.75f : 0.75f, true);
        static const float kEight[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        const float* step = kEight[(t / 25) % 8];
        run->Move(1, 2 * step[0], 2 * step[1], (t % 50) != 49);
        if (t == 700) run->NovaMissile(0);
        if (t == 1100) run->NovaMissile(1);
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
        run.Tick();
        if (t % kEvery == 0) run.Record();
    }
}

// Through an underworld level to its large enemy, which the script's shots
// destroy (bottom piece first), on to the level's end. A shielded ship
// (its entry shield kept up) stays in play through the whole level.
void RunUnderworldLevels(std::vector<Checkpoint>& out, int difficulty, const char* prefix, bool shielded = false) {
    for (int level : {1, 2}) {
        GoldenRun run(out, prefix + std::to_string(level), StateId_InGame);
        run.StartGame(difficulty);
        bool entered = false;
        for (int t = 1; t <= 40000; ++t) {
            if (t == 300) EnterUnderworld(level);
            if (Stagen == level) entered = true;
            if (shielded) core_test::KeepEntryShield();
            core_test::ShootLargeEnemy(t);
            run.Tick();
            if (t % kLongEvery == 0) run.Record();
            if (entered && Stagen == 0 && FrameCallType == FrameCall_Game) {
                run.Record();
                break;
            }
        }
    }
}

// The scripted two-player game, the underworld levels, the last lap with
// every level completed, then the recorded demo.
std::vector<Checkpoint> RunScript() {
    std::vector<Checkpoint> out;
    RunTwoPlayerGame(out, 1, "game");
    RunUnderworldLevels(out, 1, "level");
    // The last lap with every level completed: the final wave, the final
    // enemy destroyed piece by piece and the ending count to the slides.
    {
        GoldenRun run(out, "final", StateId_InGame);
        run.StartGame(1);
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
            run.Tick();
            if (t % kLongEvery == 0) run.Record();
            if (FrameCallType == FrameCall_Story) {
                run.Record();
                break;
            }
        }
    }
    {
        GoldenRun run(out, "demo", StateId_Demo);
        run->Demo();
        // The whole attract sequence, up to the game screen being left; its
        // length is a checkpoint of its own, so both programs take as many ticks.
        while (FrameCallType != FrameCall_Leave && run.tick < kAttractTickLimit) {
            ScreenTouched = 0;
            run.Tick();
            if (run.tick % kEvery == 0) run.Record();
        }
        run.Record("demo-end");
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
    const Zephyrant::ReadFinishedGameFunc savedReader = Zephyrant::leaderboard_handler.read_finished_game;
    Zephyrant::leaderboard_handler.read_finished_game = CaptureFinishedGame;
    {
        GoldenRun run(out.checkpoints, "play", StateId_InGame);
        run.StartGame(1);
        zeph_pilot::Pilot pilot(0);
        zeph_pilot::Options options;
        options.seekEntrances = true;
        int stage = Stagen, call = FrameCallType, lapTicks = 0;
        bool killed = false;
        for (int t = 1; t <= kPlaythroughTickLimit; ++t) {
            ScreenTouched = 0;
            if (FrameCallType == FrameCall_Game && ActiveScreenNum == 0) Pl1Dat.input = pilot.Decide(options);
            if (!out.nextLap) core_test::KeepEntryShield();
            if (out.nextLap && ++lapTicks == kTicksIntoTheNextLap) {
                run->KillPlayers();
                killed = true;
            }
            if (killed && EndLis && LisCnt && Tables == HiTabl) {
                out.highScoreList = true;
                if (LisCnt > 200) ScreenTouched = 1;   // a press during the list leaves the game
            }
            run.Tick();
            if (Stagen != 0) out.levelsEntered |= 1 << Stagen;
            if (FinLod) out.finalEnemy = true;
            if (FrameCallType == FrameCall_Story && SaveA4 == FinTxt) out.ending = true;
            if (out.ending && FrameCallType == FrameCall_Game) out.nextLap = true;
            if (Stagen != stage || FrameCallType != call) {
                stage = Stagen;
                call = FrameCallType;
                run.Record("stage" + std::to_string(Stagen) + "-call" + std::to_string(FrameCallType));
            } else if (t % kPlaythroughEvery == 0) {
                run.Record();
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

// The easiest and the hardest difficulty play otherwise (lives and novas at
// the start, the enemies' bullets, the hard underworld's tables, the large
// enemies' damage): the scripted game and the underworld levels, with the
// ship in play throughout, at each, in a golden file of its own.
void CheckDifficulty(int difficulty) {
    std::vector<Checkpoint> run;
    RunTwoPlayerGame(run, difficulty, "game");
    RunUnderworldLevels(run, difficulty, "level", true);
    const std::string name = "game_digests_difficulty" + std::to_string(difficulty) + ".txt";
    CheckAgainstGolden(run, GoldenPath(name.c_str()),
                       "the scripted game and underworld runs at difficulty " + std::to_string(difficulty));
}

TEST(GoldenRuns, AtDifficulty0TheRunsMatchTheirGoldenFile) { CheckDifficulty(0); }

TEST(GoldenRuns, AtDifficulty3TheRunsMatchTheirGoldenFile) { CheckDifficulty(3); }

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
