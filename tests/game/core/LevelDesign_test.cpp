#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"
#include "tests/game/core/CoreTestSupport.h"

// The level design as a player meets it: every stage played by the real
// game ticks with one ship that neither fires nor can be hit, watched after
// every tick. Each enemy must enter on its own, leave the screen or explode
// rather than vanish in view, a clear-all entry must find the sky empty, and
// no stretch of a stage may go without an air enemy or a ground target on
// screen for long. The placements per 512 lines of each stage are printed,
// so a change that empties a stretch shows where.
namespace {

constexpr int kTicksPerSecond = 50;
constexpr int kAirGapLimit = 8 * kTicksPerSecond;
constexpr int kGroundGapLimit = 15 * kTicksPerSecond;
constexpr int kScreenColumns = 288;
constexpr int kBucketLines = 512;
constexpr int kBuckets = 8192 / kBucketLines;
constexpr int kTickLimit = 60000;
constexpr int kTicksAfterReturn = 1500;   // the surface watched after a level

const char* KindName(int kind) {
    static const char* const names[] = {"ordinary", "swinger", "final boss", "train",     "small",
                                        "weapon box", "weapon ship", "tank",   "masked ordinary", "large enemy",
                                        "explosion", "parade",     "SCARPIO", "bug"};
    return kind >= 0 && kind < 14 ? names[kind] : "?";
}

int Column(const EnemyStruct& e) { return (e.x >> 16) - XCoord; }
int Row(const EnemyStruct& e) { return e.y >> 16; }

// At least one pixel of the picture on screen.
bool OnScreen(const EnemyStruct& e) {
    const int col = Column(e), row = Row(e);
    return row + e.height > 256 && row < 512 && col + e.width > 0 && col < kScreenColumns;
}

// A living enemy a player can see: on screen and not a train or bug inside
// its tunnel. Puff drawers, parade figures and weapon boxes are
// no enemies.
bool Seen(const EnemyStruct& e) {
    if (e.x == 0 || e.dying != 0) return false;
    if (e.kind == EnemyKind_WeaponBox || e.kind == EnemyKind_Explosion || e.kind == EnemyKind_Parade) return false;
    if ((e.kind == EnemyKind_Train || e.kind == EnemyKind_Bug) && e.path && ((e.pathTurn & 64) || e.height == 0))
        return false;
    return OnScreen(e);
}

// Wholly on screen: an enemy removed from here vanished in full view.
bool InFullView(const EnemyStruct& e) {
    const int col = Column(e), row = Row(e);
    return Seen(e) && col >= 0 && col + e.width <= kScreenColumns && row >= 256 && row + e.height <= 512;
}

// A weapon box drifting on screen: a clear-all entry must not take it
// from the player who shot its ship.
bool BoxSeen(const EnemyStruct& e) {
    return e.x != 0 && e.kind == EnemyKind_WeaponBox && OnScreen(e);
}

// Kinds whose removal the large-enemy and final-enemy code handles itself.
bool Boss(const EnemyStruct& e) {
    return e.kind == EnemyKind_Large || e.kind == EnemyKind_FinalBoss || e.kind == EnemyKind_Explosion;
}

bool GroundSeen(const GroundStruct& g) {
    if (g.x == 0 || g.type == GroundType_Hole || g.type == GroundType_Entrance) return false;
    const int col = g.x - XCoord;
    return g.y + g.height > 256 && g.y <= 511 && col + g.widthWords * 16 > 0 && col < kScreenColumns;
}

// Whether the wave walk of the coming half-frame B meets a clear-all entry.
bool ClearAllDue() {
    if (FrameCallType != FrameCall_Game || ActiveScreenNum != 1 || StpScr == 0 || EneAdr == nullptr) return false;
    const WaveStruct* w = EneAdr;
    if (Stagen == 0 && optionDifficulty == 3 && Complt == 14 && YCoord == 7800) w = ApeAir;
    for (; w->trigger <= YCoord; ++w)
        if (w->x == -1) return true;
    return false;
}

// Watches one stage, tick by tick, while the game plays it.
class StageWatch {
public:
    explicit StageWatch(std::string name, bool gaps = true) : name_(std::move(name)), gaps_(gaps) {}

    void Restart() {
        std::memset(prev_, 0, sizeof prev_);
        std::memset(prevGround_, 0, sizeof prevGround_);
        watching_ = false;
    }

    // Called before the tick: what a clear-all entry would wipe.
    void BeforeTick() {
        clearing_ = watching_ && ClearAllDue();
        if (!clearing_) return;
        for (const EnemyStruct& e : EneDat)
            if ((Seen(e) && !Boss(e)) || BoxSeen(e))
                Fault("a clear-all entry at line " + std::to_string(YCoord) + " wipes an enemy (" +
                      KindName(e.kind) + ") at column " + std::to_string(Column(e)) + ", row " + std::to_string(Row(e) - 256));
    }

    // Called after each tick of the watched stage.
    void AfterTick() {
        if (FrameCallType != FrameCall_Game) {
            Restart();
            return;
        }
        const int bucket = YCoord / kBucketLines < kBuckets ? YCoord / kBucketLines : kBuckets - 1;
        bool air = false, ground = false;
        for (int i = 0; i < kEnemySlots; ++i) {
            const EnemyStruct& e = EneDat[i];
            const EnemyStruct& was = prev_[i];
            if (e.x != 0 && (was.x == 0 || e.kind != was.kind) && e.kind != EnemyKind_Explosion)
                ++airPlaced_[bucket];
            // An ordinary is never removed for leaving the screen: its path
            // must end out of sight. Other kinds leave by their own rules.
            const bool inView = was.kind == EnemyKind_Ordinary ? Seen(was) : InFullView(was);
            const bool gone = e.x == 0 || (e.kind != was.kind && e.kind != EnemyKind_WeaponBox);
            if (watching_ && !clearing_ && inView && !Boss(was) && gone)
                Fault(std::string("an enemy (") + KindName(was.kind) + ") vanishes in full view at line " +
                      std::to_string(YCoord) + ", column " + std::to_string(Column(was)) + ", row " +
                      std::to_string(Row(was) - 256));
            if (Seen(e) && e.kind != EnemyKind_Tank) air = true;
            for (int j = i + 1; j < kEnemySlots; ++j) {
                const EnemyStruct& o = EneDat[j];
                const bool stackedBefore = Seen(was) && Seen(prev_[j]) && prev_[j].x == was.x && prev_[j].y == was.y;
                if (Seen(e) && Seen(o) && !Boss(e) && e.kind == o.kind && e.x == o.x && e.y == o.y && !stackedBefore)
                    Fault(std::string("two enemies (") + KindName(e.kind) + ") fly as one sprite from line " +
                          std::to_string(YCoord));
            }
        }
        for (int i = 0; i < kGroundSlots; ++i) {
            const GroundStruct& g = GroDat[i];
            if (g.x != 0 && prevGround_[i].x == 0 && g.type != GroundType_Entrance) ++groundPlaced_[bucket];
            if (GroundSeen(g)) ground = true;
        }
        // The end of level 3 waits for the mouth, on screen, to be destroyed:
        // no wave comes while the scroll stands there.
        const bool waitingForTheMouth = Stagen == 3 && YCoord == 8192;
        if (watching_ && !waitingForTheMouth) {
            Gap(air, &airGap_, &airWorst_, &airWorstEnd_);
            Gap(ground, &groundGap_, &groundWorst_, &groundWorstEnd_);
        }
        std::memcpy(prev_, EneDat, sizeof prev_);
        std::memcpy(prevGround_, GroDat, sizeof prevGround_);
        watching_ = true;
    }

    // Prints the counts and gaps and checks the findings.
    void Report() const {
        for (const std::string& f : faults_) ADD_FAILURE() << name_ << ": " << f;
        if (!gaps_) return;
        std::printf("%s: longest stretch without an air enemy %.1f s (to line %d), without a ground target %.1f s "
                    "(to line %d)\n",
                    name_.c_str(), airWorst_ / double(kTicksPerSecond), airWorstEnd_,
                    groundWorst_ / double(kTicksPerSecond), groundWorstEnd_);
        for (int b = 0; b < kBuckets; ++b)
            std::printf("  lines %4d-%4d: %3d air enemies, %3d ground targets placed\n", b * kBucketLines,
                        b * kBucketLines + kBucketLines - 1, airPlaced_[b], groundPlaced_[b]);
        EXPECT_LE(airWorst_, kAirGapLimit) << name_ << ": no air enemy on screen up to line " << airWorstEnd_;
        EXPECT_LE(groundWorst_, kGroundGapLimit)
            << name_ << ": no ground target on screen up to line " << groundWorstEnd_;
    }

private:
    void Gap(bool present, int* run, int* worst, int* worstEnd) {
        *run = present ? 0 : *run + 1;
        if (*run > *worst) {
            *worst = *run;
            *worstEnd = YCoord;
        }
    }
    void Fault(const std::string& f) {
        if (faults_.size() < 40 && (faults_.empty() || faults_.back() != f)) faults_.push_back(f);
    }

    std::string name_;
    bool gaps_;
    EnemyStruct prev_[kEnemySlots] = {};
    GroundStruct prevGround_[kGroundSlots] = {};
    bool watching_ = false, clearing_ = false;
    int airGap_ = 0, airWorst_ = 0, airWorstEnd_ = 0;
    int groundGap_ = 0, groundWorst_ = 0, groundWorstEnd_ = 0;
    int airPlaced_[kBuckets] = {}, groundPlaced_[kBuckets] = {};
    std::vector<std::string> faults_;
};

// The one shot the watch fires for the player: every weapon ship is downed
// as soon as it is wholly on screen, so its box drifts down as early as a
// player can make it.
void DownWeaponShips() {
    for (EnemyStruct& e : EneDat)
        if (e.x != 0 && e.kind == EnemyKind_WeaponShip && e.dying == 0 && e.frame == 0 && Row(e) >= 256)
            e.damage = 127;
}

// Shots the watch puts into a large enemy, bottom piece first, so the scroll
// that waits for it goes on; and into the mouth and arms at the end of level 3.
void EndTheWait(int t) {
    core_test::ShootLargeEnemy(t);
    if (Stagen == 3 && YCoord == 8192 && t % 8 == 0)
        for (GroundStruct& g : GroDat)
            if (g.x != 0 && g.type == GroundType_LevelEnd && g.y > 256) g.damage = 10;
}

// One game on the stage flow: a new game, or a game taken into one level
// and back to the surface, played tick by tick with the watches.
class Play {
public:
    Play(int difficulty, bool downShips) : downShips_(downShips) {
        std::memset(BulDat, 0, sizeof BulDat);
        manager_->SetDifficulty(difficulty);
        manager_->Game(false, false);
    }
    void Tick(int t) {
        ScreenTouched = 0;
        // The ship the stages are played with: in play, never firing, its
        // entry shield kept up.
        core_test::KeepEntryShield();
        if (downShips_) DownWeaponShips();
        EndTheWait(t);
        manager_->FrameCallFuncMain();
    }

    // The surface from a new game over a whole lap, past the wrap and the
    // spaceport to the first hangars.
    void SurfaceLap(StageWatch& watch) {
        bool wrapped = false;
        int last = 0;
        for (int t = 1; t <= kTickLimit; ++t) {
            watch.BeforeTick();
            Tick(t);
            if (IntroScrollCounter != 0) continue;
            if (YCoord < last) wrapped = true;
            last = YCoord;
            watch.AfterTick();
            if (wrapped && YCoord >= 1000) break;
        }
        ASSERT_TRUE(wrapped) << "the surface never wrapped, stopped at line " << YCoord;
    }

    // An underworld level from its start to its end, then the surface after
    // it from the entrance's line on.
    void Level(int level, StageWatch& inLevel, StageWatch& after) {
        bool entered = false, back = false;
        int backTicks = 0;
        for (int t = 1; t <= kTickLimit && backTicks < kTicksAfterReturn; ++t) {
            if (t == 300) EnterUnderworld(level);
            if (back) after.BeforeTick();
            else if (Stagen == level) inLevel.BeforeTick();
            Tick(t);
            if (Stagen == level) entered = true;
            if (entered && Stagen == 0) back = true;
            if (Stagen == level) inLevel.AfterTick();
            if (back && FrameCallType == FrameCall_Game) {
                after.AfterTick();
                ++backTicks;
            }
        }
        ASSERT_TRUE(entered);
        ASSERT_TRUE(back) << "level " << level << " never ended, stopped at line " << YCoord;
    }

    // The last lap with every level completed, to the final enemy.
    void LastLap(StageWatch& watch) {
        int finalTicks = 0;
        for (int t = 1; t <= kTickLimit && finalTicks < 200; ++t) {
            if (t == 1000) Complt = 14;   // well past the final enemy's place
            watch.BeforeTick();
            Tick(t);
            if (IntroScrollCounter != 0) continue;
            watch.AfterTick();
            if (FinLod) ++finalTicks;
        }
        ASSERT_TRUE(FinLod) << "the final enemy never came, stopped at line " << YCoord;
    }

private:
    core_test::ManagerHolder manager_{StateId_InGame};
    bool downShips_;
};

TEST(LevelDesign, TheSurfaceLap) {
    StageWatch watch("the surface");
    Play(1, false).SurfaceLap(watch);
    watch.Report();
}

class LevelDesignLevels : public testing::TestWithParam<int> {};

TEST_P(LevelDesignLevels, TheLevelAndTheReturn) {
    const int level = GetParam();
    StageWatch inLevel("level " + std::to_string(level));
    StageWatch after("the surface after level " + std::to_string(level));
    Play(1, false).Level(level, inLevel, after);
    inLevel.Report();
    after.Report();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelDesignLevels, testing::Values(1, 2, 3));

// The last lap on difficulty 3: its extra wave and the final enemy's
// clear-all must find an empty sky too.
TEST(LevelDesign, TheLastLapOnTheHardestDifficulty) {
    StageWatch watch("the last lap on difficulty 3");
    Play(3, false).LastLap(watch);
    watch.Report();
}

// Every weapon ship shot down the moment it is in view: its box drifts down
// the screen for long, and no clear-all entry may take it. (The shots make
// gaps of their own, so only the findings count here.)
TEST(LevelDesign, NoClearAllTakesTheBoxOfAShipDownedAtOnce) {
    for (int level : {1, 2, 3}) {
        StageWatch inLevel("level " + std::to_string(level) + " with ships downed", false);
        StageWatch after("the surface after level " + std::to_string(level) + " with ships downed", false);
        Play(1, true).Level(level, inLevel, after);
        inLevel.Report();
        after.Report();
    }
    StageWatch watch("the last lap on difficulty 3 with ships downed", false);
    Play(3, true).LastLap(watch);
    watch.Report();
}

}  // namespace
