#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Digest.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "tests/game/core/CoreTestSupport.h"

// The golden runs: the state digest after every 64th tick of fixed scripted
// runs, the same in both programs. The file lists, per checkpoint, the digest
// and the items that changed since the checkpoint before, so a run that parts
// from it is named by its first tick and first global.
namespace {

constexpr int kEvery = 64;
constexpr int kLongEvery = 1024;   // the runs through whole levels

struct Checkpoint {
    std::string run;
    int tick;
    uint64_t digest;
    std::vector<DigestItem> items;
};

// A two-player game with scripted input, then the recorded demo.
std::vector<Checkpoint> RunScript() {
    std::vector<Checkpoint> out;
    auto record = [&out](const char* run, int tick) { out.push_back({run, tick, GameStateDigest(), GameStateItems()}); };
    // The achievement values a new game starts from (the front end clears
    // them when a game begins), so every run starts alike.
    auto newGame = [] { counterTanksDestroyed = counterTrainsDestroyed = counterScarpiosDestroyed = 0; };
    {
        core_test::ManagerHolder manager(StateId_InGame);
        newGame();
        manager->SetDifficulty(1);
        manager->Game(true, false);
        for (int t = 1; t <= 3072; ++t) {
            manager->Fire(0, (t % 7) < 3 ? 2 : 0);
            manager->Fire(1, (t % 11) == 0 ? 1 : 0);
            if (t == 600) Pl1Dat.state = PlayerState_Play, Pl1Dat.bonus = 12;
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
        manager->Demo();
        for (int t = 1; t <= 1024; ++t) {
            manager->FrameCallFuncMain();
            if (t % kEvery == 0) record("demo", t);
        }
    }
    return out;
}

std::string GoldenPath() { return std::string(ZEPH_GOLDEN) + "/game_digests.txt"; }

void Write(const std::vector<Checkpoint>& run) {
    std::ofstream f(GoldenPath());
    f << "# State digests of the scripted game runs, every " << kEvery << " ticks.\n"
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

std::vector<GoldenCheckpoint> Read() {
    std::vector<GoldenCheckpoint> out;
    std::ifstream f(GoldenPath());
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

}  // namespace

TEST(GoldenRuns, DigestsEvery64TicksMatchTheGoldenFile) {
    std::vector<Checkpoint> run = RunScript();
    if (const char* update = std::getenv("ZEPH_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        Write(run);
        GTEST_SKIP() << "wrote " << GoldenPath();
    }
    std::vector<GoldenCheckpoint> golden = Read();
    ASSERT_EQ(golden.size(), run.size()) << "no or another golden file " << GoldenPath()
                                         << " (ZEPH_UPDATE_GOLDEN=1 writes it)";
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
