/*
 * Exercises player weapons from the trigger to the score: a weapon block is loaded into the
 * player, firing copies its pattern into missile slots, moving launches and advances them, and the
 * hit checks turn overlaps into damage and points. Some tests call these steps directly to isolate
 * one rule, while others run whole frames through the manager. They share global tables for
 * players, bullets, enemies and ground targets, so the fixture brings a real game into play and
 * then empties those tables. An x of 0 marks a free slot throughout, and the expected weapon data
 * is written out as text rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "game/core/Bullets.h"
#include "game/core/DataFiles.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"
#include "game/core/Score.h"
#include "game/core/Weapons.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

constexpr int kScrollIn = 126;

// Starts a real game for each test, with the difficulty set before it begins. The object tables
// are cleared last, since the frames run for the scroll-in could have filled them.
class WeaponsTest : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};

    void SetUp() override {
        manager->SetDifficulty(1);
        manager->Game(false, false);
        for (int i = 0; i < kScrollIn; ++i) manager->FrameCallFuncMain();
        InPlay();
        std::memset(BulDat, 0, sizeof BulDat);
        std::memset(EneDat, 0, sizeof EneDat);
        std::memset(GroDat, 0, sizeof GroDat);
    }
    // Runs complete frames, so a request made through the manager is taken up here, whereas the
    // direct calls in other tests run one step alone.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) manager->FrameCallFuncMain();
    }
    // Player 1 in play at (384, 400) with no missiles, timers or score.
    void InPlay() {
        PlayerStruct& p = Pl1Dat;
        p.state = PlayerState_Play;
        p.entryCounter = 0;
        p.timer = 0;
        p.explosion = 0;
        p.x = 384;
        p.y = 400;
        // World x follows the camera while x is relative to the screen: with XCoord at 300, screen
        // x 384 becomes world x 428. The hit checks are fed positions relative to the world
        // values.
        p.worldX = XCoord - 256 + p.x;
        p.worldY = p.y;
        p.fireTimer = 0;
        p.repeatDelay = 0;
        p.novaActive = 0;
        p.input = 0;
        std::memset(p.missiles, 0, sizeof p.missiles);
        std::memset(p.score, '0', sizeof p.score);
    }
    // Counts waiting missiles as well as moving ones, because a delayed missile already holds its
    // nonzero pattern offset in x.
    static int Flying(const PlayerStruct& p) {
        int n = 0;
        for (const MissileStruct& m : p.missiles) n += m.x != 0;
        return n;
    }
    static std::string Score(const PlayerStruct& p) { return std::string(p.score, 8); }
    // An air enemy whose box is the 16 x 16 square at (x, y).
    static EnemyStruct& Enemy(int slot, int x, int y) {
        EnemyStruct& e = EneDat[slot];
        e = EnemyStruct{};
        e.x = x << 16;
        e.y = y << 16;
        e.boxLeft = static_cast<int16_t>(x);
        e.boxRight = static_cast<int16_t>(x + 16);
        e.boxTop = static_cast<int16_t>(y);
        e.boxBottom = static_cast<int16_t>(y + 16);
        return e;
    }
    // A ground target whose box is the 32 x 32 square at (x, y).
    static GroundStruct& Ground(int slot, int x, int y) {
        GroundStruct& g = GroDat[slot];
        g = GroundStruct{};
        g.x = static_cast<uint16_t>(x);
        g.y = static_cast<uint16_t>(y);
        g.boxLeft = static_cast<int16_t>(x);
        g.boxRight = static_cast<int16_t>(x + 32);
        g.boxTop = static_cast<int16_t>(y);
        g.boxBottom = static_cast<int16_t>(y + 32);
        return g;
    }
};

// A bytewise match means the slot is still an untouched copy of the pattern entry, so this is
// useful only before MovePlayerMissiles has counted down delays or placed the missile.
bool SameMissile(const MissileStruct& a, const MissileStruct& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The weapon blocks as the design gives them, one row per weapon and level:
// interval, front/rear volley, slot modes (P previous, N new, - unused), hit
// box, and the volley's entries (x, y, dx, dy, height, image - 64, delay,
// damage).
const char* const kWeaponTable[] = {
    "0,0 | 1 | 2/0 | PPNN-------- | 8x8 | (6,-9,-1,-8,8,0,1,1) (18,-9,1,-8,8,0,1,1)",
    "0,1 | 3 | 4/0 | PPPPNNNN---- | 8x8 | (6,-9,-1,-8,8,0,1,1) (18,-9,1,-8,8,0,1,1) (-1,-9,-4,-8,8,0,4,1) (25,-9,4,-8,8,0,4,1)",
    "0,2 | 3 | 6/0 | PPPPPPNNNNNN | 8x8 | (6,-9,-1,-9,8,0,1,1) (18,-9,1,-9,8,0,1,1) (-1,-9,-4,-9,8,0,3,1) (25,-9,4,-9,8,0,3,1) (-6,-9,-8,-9,8,0,5,1) (30,-9,8,-9,8,0,5,1)",
    "0,3 | 3 | 6/0 | PPPPPPNNNNNN | 12x11 | (6,-12,-1,-9,11,1,3,1) (18,-12,1,-9,11,1,3,1) (-1,-9,-4,-9,8,0,5,1) (25,-9,4,-9,8,0,5,1) (-6,-9,-8,-9,8,0,7,1) (30,-9,8,-9,8,0,7,1)",
    "0,4 | 3 | 6/0 | PPPPPPNNNNNN | 12x11 | (6,-12,-1,-10,11,1,1,2) (18,-12,1,-10,11,1,1,2) (-1,-12,-4,-10,11,1,3,1) (25,-12,4,-10,11,1,3,1) (-6,-9,-8,-10,8,0,5,1) (30,-9,8,-10,8,0,5,1)",
    "0,5 | 3 | 6/0 | PPPPPPNNNNNN | 12x11 | (6,-12,-1,-10,11,1,1,2) (18,-12,1,-10,11,1,1,2) (-1,-12,-4,-10,11,1,3,1) (25,-12,4,-10,11,1,3,1) (-6,-12,-8,-10,11,1,5,2) (30,-12,8,-10,11,1,5,2)",
    "1,0 | 3 | 2/0 | PPNN-------- | 8x20 | (5,-21,0,-8,20,2,1,1) (17,-21,0,-8,20,2,1,1)",
    "1,1 | 3 | 2/0 | PPNN-------- | 12x25 | (1,-26,-1,-8,25,3,1,1) (18,-26,1,-8,25,3,1,1)",
    "1,2 | 4 | 2/0 | PPNN-------- | 16x36 | (-1,-37,0,-9,36,4,1,2) (20,-37,0,-9,36,4,1,2)",
    "1,3 | 4 | 2/2 | PPNN----NNPP | 16x36 | (-1,-37,0,-9,36,4,1,2) (20,-37,0,-9,36,4,1,2) (-1,31,-1,9,25,6,1,1) (20,31,1,9,25,6,1,1)",
    "1,4 | 6 | 3/2 | PPPNNN--NNPP | 16x43 | (-1,-44,-1,-10,43,5,1,2) (18,-44,1,-10,43,5,1,2) (10,-26,0,-10,25,3,6,1) (-1,31,-1,10,25,6,1,1) (20,31,1,10,25,6,1,1)",
    "1,5 | 6 | 3/3 | PPPNNNNNNPPP | 16x43 | (-1,-44,-1,-10,43,5,1,2) (18,-44,1,-10,43,5,1,2) (10,-26,0,-10,25,3,6,1) (10,25,0,10,25,6,6,1) (-1,31,-1,10,36,7,1,2) (20,31,1,10,36,7,1,2)",
    "2,0 | 2 | 2/0 | PPNN-------- | 8x17 | (5,-18,0,-8,17,8,1,1) (19,-18,0,-8,17,9,1,1)",
    "2,1 | 5 | 3/0 | PPPNNN------ | 16x22 | (8,-23,0,-8,22,10,1,1) (5,-18,0,-8,17,8,6,1) (19,-18,0,-8,17,9,6,1)",
    "2,2 | 7 | 4/0 | PPPPNNNN---- | 16x22 | (8,-23,0,-9,22,10,1,1) (8,-23,0,-9,22,10,6,1) (5,-18,0,-9,17,8,10,1) (19,-18,0,-9,17,9,10,1)",
    "2,3 | 7 | 5/0 | PPPPPNNNNN-- | 16x22 | (1,-23,-1,-9,22,11,1,1) (15,-23,1,-9,22,11,1,1) (8,-23,0,-9,22,10,6,1) (5,-18,0,-9,17,8,10,1) (19,-18,0,-9,17,9,10,1)",
    "2,4 | 6 | 6/0 | PPPPPPNNNNNN | 16x22 | (-1,-23,0,-10,22,11,1,2) (17,-23,0,-10,22,11,1,2) (-1,-23,-1,-10,22,11,5,1) (17,-23,1,-10,22,11,5,1) (-1,-23,-2,-10,22,11,9,1) (17,-23,2,-10,22,11,9,1)",
    "2,5 | 7 | 6/0 | PPPPPPNNNNNN | 16x34 | (-1,-35,0,-10,34,12,2,2) (17,-35,0,-10,34,12,2,2) (-1,-23,0,-10,22,11,6,2) (17,-23,0,-10,22,11,6,2) (-1,-23,0,-10,22,11,10,2) (17,-23,0,-10,22,11,10,2)",
    "3,0 | 5 | 2/0 | PPNN-------- | 8x24 | (6,-25,0,-8,24,13,1,1) (18,-25,0,-8,24,13,1,1)",
    "3,1 | 3 | 2/0 | PPNN-------- | 12x24 | (1,-25,0,-8,24,14,1,1) (16,-25,0,-8,24,14,1,1)",
    "3,2 | 5 | 4/0 | PPPPNNNN---- | 12x24 | (1,-25,0,-9,24,14,1,1) (16,-25,0,-9,24,14,1,1) (4,-25,0,-9,24,13,6,1) (20,-25,0,-9,24,13,6,1)",
    "3,3 | 5 | 4/0 | PPPPNNNN---- | 16x22 | (-1,-23,-1,-9,22,15,1,2) (17,-23,1,-9,22,15,1,2) (-1,-23,-1,-9,22,15,6,2) (17,-23,1,-9,22,15,6,2)",
    "3,4 | 6 | 6/0 | PPPPPPNNNNNN | 16x29 | (-1,-30,-1,-10,29,16,1,2) (17,-30,1,-10,29,16,1,2) (-1,-23,-2,-10,22,15,5,2) (17,-23,2,-10,22,15,5,2) (-1,-23,0,-10,22,15,9,2) (17,-23,0,-10,22,15,9,2)",
    "3,5 | 7 | 6/0 | PPPPPPNNNNNN | 16x29 | (-1,-30,-1,-10,29,16,1,2) (17,-30,1,-10,29,16,1,2) (-1,-30,-4,-10,29,16,6,2) (17,-30,4,-10,29,16,6,2) (-1,-30,-1,-10,29,16,11,2) (17,-30,1,-10,29,16,11,2)",
};

// The nova's twelve missiles: (x, y, dx, dy, delay); all 16 high, piercing,
// image 84 + slot mod 4.
const int kNovaTable[kMissileSlots][5] = {
    {-1, -17, -1, -8, 1}, {17, -17, 1, -8, 1}, {-1, -17, -4, -5, 4}, {17, -17, 4, -5, 4},
    {-1, -17, -9, -2, 10}, {17, -17, 9, -2, 10}, {-1, 31, -9, 2, 10}, {17, 31, 9, 2, 10},
    {-1, 31, -4, 5, 4}, {17, 31, 4, 5, 4}, {-1, 31, -1, 8, 1}, {17, 31, 1, 8, 1},
};

}  // namespace

TEST_F(WeaponsTest, EveryWeaponLevelFiresItsVolleyFromTheShip) {
    for (int w = 0; w < kWeapons; ++w) {
        for (int level = 0; level < kWeaponLevels; ++level) {
            const MissileBlockStruct* block = WeaponBlock(w, level);
            ASSERT_EQ(block->weapon, w);
            InPlay();
            PutMis(block, &Pl1Dat);
            Pl1Dat.input = PlayerInput_Fire;
            DoFiCh(&Pl1Dat);
            EXPECT_EQ(Pl1Dat.fireTimer, block->fireInterval);
            EXPECT_EQ(Pl1Dat.repeatDelay, 15);
            // The new-volley slots hold the pattern in order, the rest stay free.
            int k = 0;
            // The pattern index advances only on new-volley slots. For weapon 1 at level 3, modes
            // PPNN----NNPP, slots 2 and 3 take entries 0 and 1, and slots 8 and 9 take the rear
            // entries 2 and 3.
            for (int j = 0; j < kMissileSlots; ++j) {
                if (block->slotModes[j] == SlotMode_New)
                    EXPECT_TRUE(SameMissile(Pl1Dat.missiles[j], block->pattern[k++])) << w << "," << level << " slot " << j;
                else
                    EXPECT_EQ(Pl1Dat.missiles[j].x, 0);
            }
            EXPECT_EQ(k, block->volleySize + block->rearVolleySize) << w << "," << level;
            // Missiles of delay 1 leave at once from the ship.
            MovePlayerMissiles(&Pl1Dat);
            k = 0;
            for (int j = 0; j < kMissileSlots; ++j) {
                if (block->slotModes[j] != SlotMode_New) continue;
                // The index has to advance before the delay is looked at, or a skipped entry would
                // shift the ones after it onto the wrong slots. In its launch tick a missile sits
                // at ship plus offset, with its speed not yet added.
                const MissileStruct& e = block->pattern[k++];
                if (e.delay != 1) continue;
                EXPECT_EQ(Pl1Dat.missiles[j].x, Pl1Dat.worldX + e.x);
                EXPECT_EQ(Pl1Dat.missiles[j].y, Pl1Dat.worldY + e.y);
            }
        }
    }
    // A few rows as the table gives them: the rear beams of weapon 1 and the
    // sine weapon's top level.
    const MissileBlockStruct* beams = WeaponBlock(1, 3);
    EXPECT_EQ(beams->rearVolleySize, 2);
    EXPECT_EQ(beams->pattern[2].dy, 9);
    EXPECT_EQ(beams->pattern[2].image, 64 + 6);
    EXPECT_EQ(WeaponBlock(3, 5)->fireInterval, 7);
    EXPECT_EQ(WeaponBlock(3, 5)->hitHeight, 29);
    // Out-of-range arguments are clamped separately: weapon 9 becomes the last weapon, 3, and
    // level -3 becomes 0.
    EXPECT_EQ(WeaponBlock(9, -3), WeaponBlock(3, 0)) << "held to the table";
}

TEST_F(WeaponsTest, PressesFireAsVolleysAllowAndAHeldButtonWaits) {
    PutMis(WeaponBlock(0, 0), &Pl1Dat);   // interval 1, volleys of two
    // DoFiCh is called without moving missiles, so slots keep their pattern values and volleys
    // stay in flight until the test clears them. A release between presses has to cancel the
    // repeat delay of 15, as the following press fires at once.
    auto press = [](bool fire) {
        Pl1Dat.input = fire ? PlayerInput_Fire : 0;
        DoFiCh(&Pl1Dat);
    };
    press(true);
    EXPECT_EQ(Flying(Pl1Dat), 2);
    press(false);
    press(true);
    EXPECT_EQ(Flying(Pl1Dat), 4) << "the first volley moved to the previous slots";
    EXPECT_TRUE(SameMissile(Pl1Dat.missiles[0], WeaponBlock(0, 0)->pattern[0]));
    press(false);
    press(true);
    EXPECT_EQ(Flying(Pl1Dat), 4) << "both volleys in flight: nothing fires";
    EXPECT_EQ(Pl1Dat.fireTimer, 0) << "and the timers do not restart";
    EXPECT_EQ(Pl1Dat.repeatDelay, 0);

    // Held: a shot, then 15 ticks of waiting.
    InPlay();
    PutMis(WeaponBlock(0, 0), &Pl1Dat);
    int shots[3] = {-1, -1, -1}, n = 0;
    for (int t = 0; t < 40 && n < 3; ++t) {
        press(true);
        if (Flying(Pl1Dat) != 0) shots[n++] = t;
        // Emptying the slots after each call takes the two-volley limit out of play and leaves
        // only the timers to hold fire back. The delay of 15 set at tick 0 runs down over ticks 1
        // to 15, so the next shot comes at 16.
        std::memset(Pl1Dat.missiles, 0, sizeof Pl1Dat.missiles);
    }
    EXPECT_EQ(shots[0], 0);
    EXPECT_EQ(shots[1], 16);
    EXPECT_EQ(shots[2], 32);
    // Not while entering.
    InPlay();
    Pl1Dat.state = PlayerState_Entering;
    press(true);
    EXPECT_EQ(Flying(Pl1Dat), 0);
}

TEST_F(WeaponsTest, DelayedMissileLeavesFromTheShipOfItsTick) {
    PutMis(WeaponBlock(0, 2), &Pl1Dat);
    Pl1Dat.input = PlayerInput_Fire;
    DoFiCh(&Pl1Dat);
    // The block's modes are six P and then six N, so entry 4 lands in slot 6 + 4 = 10. The
    // reference follows that slot through the ticks below.
    const MissileStruct& late = Pl1Dat.missiles[10];   // entry 4: delay 5
    ASSERT_EQ(late.delay, 5);
    for (int t = 1; t <= 4; ++t) {
        // The ship drifts between trigger and launch, so a position remembered at the trigger
        // would be 15 pixels off after five ticks. While waiting, x must keep the plain offset of
        // -6.
        Pl1Dat.worldX += 3;
        MovePlayerMissiles(&Pl1Dat);
        EXPECT_EQ(late.x, -6) << "still waiting at tick " << t;
    }
    Pl1Dat.worldX += 3;
    MovePlayerMissiles(&Pl1Dat);
    EXPECT_EQ(late.delay, 0);
    EXPECT_EQ(late.x, Pl1Dat.worldX - 6);
    EXPECT_EQ(late.y, Pl1Dat.worldY - 9);
    // It flies until it leaves the screen's rows.
    for (int t = 0; t < 30; ++t) MovePlayerMissiles(&Pl1Dat);
    EXPECT_EQ(late.x, 0);
}

TEST_F(WeaponsTest, SineWeaponWeavesItsLeadingPairInOppositePhase) {
    for (int level : {1, 0}) {
        InPlay();
        PutMis(WeaponBlock(3, level), &Pl1Dat);
        // PutMis is given the block alone, and the level is set beside it so that SinMov can tell
        // the weaving level 1 from level 0, which flies straight.
        Pl1Dat.level = static_cast<uint16_t>(level);
        Pl1Dat.input = PlayerInput_Fire;
        DoFiCh(&Pl1Dat);
        MovePlayerMissiles(&Pl1Dat);
        // New missiles start in the slot after the previous volley, so volleySize is the index of
        // the leading pair. Only SinMov runs after this, which makes the measured change pure
        // weave: 0 + 4 + 6 = 10 pixels each way.
        const int v = Pl1Dat.volleySize;
        const int a = Pl1Dat.missiles[v].x, b = Pl1Dat.missiles[v + 1].x;
        for (int i = 0; i < 3; ++i) SinMov(&Pl1Dat);
        // Phases 4, 5, 6: 0 - 4 - 6 on one side, 0 + 4 + 6 on the other.
        EXPECT_EQ(Pl1Dat.missiles[v].x - a, level ? -10 : 0);
        EXPECT_EQ(Pl1Dat.missiles[v + 1].x - b, level ? 10 : 0);
    }
}

TEST_F(WeaponsTest, NovaClearsBulletsDrawsItsRingAndSendsTwelveMissiles) {
    ASSERT_NE(InOutPtr, nullptr);
    // Every slot gets a nonzero x so that clearing is visible. The nova then reuses the first
    // kRingFragments slots for its ring, which is why the zero check below starts after them.
    for (BulletStruct& b : BulDat) b.x = 123 << 16;
    const int novas = Pl1Dat.novas;
    // This only files the request. The next tick spends one nova, starts the countdown and already
    // takes one off it, hence kNovaTicks - 1.
    manager->NovaMissile(0);
    Tick();
    EXPECT_EQ(Pl1Dat.novas, novas - 1);
    EXPECT_EQ(SmrCnt, kNovaTicks - 1);
    EXPECT_EQ(Pl1Dat.novaActive, kNovaTicks - 1);
    EXPECT_EQ(flagNovaMissileFired, 1);
    EXPECT_GE(FlkCnt, 49);
    EXPECT_EQ(Pl1Dat.input & PlayerInput_Nova, 0);
    for (int i = kRingFragments; i < kBulletSlots; ++i) EXPECT_EQ(BulDat[i].x, 0) << "bullet " << i;
    // The ring: eight fragments about the ship, the first value of the
    // sample expansion making it 10 pixels wide.
    for (int i = 0; i < kRingFragments; ++i) {
        // The ring is centred 8 pixels right of and 22 above the ship's position. Fragments are
        // compared in whole pixels, so the radius is given 1.5 pixels of tolerance.
        const double dx = (BulDat[i].x >> 16) - (Pl1Dat.worldX + 8), dy = (BulDat[i].y >> 16) - (Pl1Dat.worldY - 22);
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 10.0, 1.5) << "fragment " << i;
        EXPECT_EQ(BulDat[i].height, 16);
        EXPECT_GE(BulDat[i].spriteCode, 84);
        EXPECT_LE(BulDat[i].spriteCode, 87);
    }
    EXPECT_EQ(Flying(Pl1Dat), kMissileSlots) << "the nova's missiles at its first tick";
    EXPECT_EQ(Pl1Dat.missiles[0].damage, -1);
    // Fire waits while the nova runs; a second request is only consumed.
    Pl1Dat.input = PlayerInput_Fire | PlayerInput_Nova;
    const uint16_t timer = Pl1Dat.fireTimer;
    TstFir();
    EXPECT_EQ(Pl1Dat.fireTimer, timer);
    EXPECT_EQ(Pl1Dat.novas, novas - 1);
    EXPECT_EQ(Pl1Dat.input & PlayerInput_Nova, 0);
    Pl1Dat.input = 0;
    // No bullet hits during the nova.
    BulDat[20].x = (Pl1Dat.worldX + 12) << 16;
    BulDat[20].y = (Pl1Dat.worldY + 12) << 16;
    ChkBul(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Play);
    // The sample table has 100 values and its end mark.
    Tick(99);
    EXPECT_NE(SmrCnt, 0);
    Tick();
    EXPECT_EQ(SmrCnt, 0);
    EXPECT_EQ(Pl1Dat.novaActive, 0);
    EXPECT_EQ(BulDat[0].x, 0) << "the end clears the ring";
    // With none left a request only clicks.
    Pl1Dat.novas = 0;
    manager->NovaMissile(0);
    Tick();
    EXPECT_EQ(SmrCnt, 0);
    EXPECT_EQ(Pl1Dat.novas, 0);
}

TEST_F(WeaponsTest, NovaStopsAtTheEndOfAnExpansionTableWithoutEndMark) {
    ASSERT_NE(InOutPtr, nullptr);
    // Overwrites the whole expansion table with the same two-byte value, leaving no end mark. The
    // nova then has to stop by the table's length: one value per tick, and the tick after the last
    // one ends it.
    for (int i = 0; i < kOutInValues; ++i) {
        InOutPtr[2 * i] = 0x03;
        InOutPtr[2 * i + 1] = 0x20;
    }
    manager->NovaMissile(0);
    Tick(kOutInValues);
    EXPECT_NE(SmrCnt, 0) << "every value of the table is used";
    Tick();
    EXPECT_EQ(SmrCnt, 0) << "the table's end ends the nova";
    EXPECT_EQ(Pl1Dat.novaActive, 0);
    EXPECT_GE(ValAdr, InOutPtr);
    // Equality is allowed because the read position may rest one past the last value, but it must
    // not go beyond that.
    EXPECT_LE(ValAdr, InOutPtr + kOutInBytes);
}

TEST_F(WeaponsTest, NovaShakeKeepsTheWindowOnTheBackground) {
    struct Case {
        int xCoord, smrCnt, shake;
    };
    // The camera first moves 1 towards 304 (nobody in play); the shake
    // (k - 138) >> 4 turns negative late in a long nova.
    const Case cases[] = {{256, 10, 256}, {352, 10, 352}, {300, 200, 304}, {300, 170, 303}, {352, 200, 348}};
    Pl1Dat.state = Pl2Dat.state = PlayerState_Out;
    Pl1Dat.explosion = Pl2Dat.explosion = 0;
    for (const Case& c : cases) {
        XCoord = c.xCoord;
        SmrCnt = static_cast<uint8_t>(c.smrCnt);
        Countr = 0;
        ScrScr();
        EXPECT_EQ(XCoordShake, c.shake) << c.xCoord << " at " << c.smrCnt;
    }
    // The countdown is a global that the fixture does not clear directly, so it is stopped here
    // rather than left running.
    SmrCnt = 0;
}

TEST_F(WeaponsTest, MissilesHitAirEnemies) {
    struct Case {
        const char* what;
        int hitPoints, missileDamage;
        uint8_t flags, dying;
        bool nova;
        int damageAfter;
        bool missileLeft;
        const char* score;
    };
    // An enemy is destroyed when its hit points minus damage go below zero, so 0 hit points and 1
    // damage are enough. A surviving hit is worth 50 points, while a kill pays the enemy's own
    // score without those 50.
    const Case cases[] = {
        {"a hit", 5, 1, 0, 0, false, 1, false, "00000050"},
        {"destroyed", 0, 1, 0, 0, false, 1, false, "00000100"},
        {"piercing", 5, -1, 0, 0, false, 2, true, "00000050"},
        {"cannot be shot", 5, 1, 0x80, 0, false, 0, true, "00000000"},
        {"dying", 5, 1, 0, 1, false, 0, true, "00000000"},
        {"nova box", 5, -1, 0, 0, true, 2, true, "00000050"},
    };
    for (const Case& c : cases) {
        InPlay();
        PutMis(WeaponBlock(0, 0), &Pl1Dat);   // 8 x 8 boxes
        flagExplosionOccurred = 0;
        // The nova's box reaches 40 pixels further than the enemy is away.
        EnemyStruct& e = Enemy(4, c.nova ? 440 : 400, 300);
        e.hitPoints = static_cast<int8_t>(c.hitPoints);
        e.flags = c.flags;
        e.dying = c.dying;
        e.scoreLow = 0x00;
        e.scoreHigh = 0x01;   // 100 points
        Pl1Dat.novaActive = c.nova ? 10 : 0;
        Pl1Dat.missiles[5] = MissileStruct{404, 310, 0, -8, 8, 64, 0, static_cast<int8_t>(c.missileDamage)};
        ChkMis(&Pl1Dat);
        EXPECT_EQ(e.damage, c.damageAfter) << c.what;
        EXPECT_EQ(Pl1Dat.missiles[5].x != 0, c.missileLeft) << c.what;
        EXPECT_EQ(Score(Pl1Dat), c.score) << c.what;
        EXPECT_EQ(flagExplosionOccurred, c.hitPoints == 0 ? 1 : 0) << c.what;
    }
    // A piercing missile adds 2 in every tick it overlaps.
    ChkMis(&Pl1Dat);
    EXPECT_EQ(EneDat[4].damage, 4);
}

TEST_F(WeaponsTest, MissilesHitGroundTargets) {
    GroundStruct& g = Ground(3, 400, 300);
    g.hitPoints = 3;
    g.type = 0x20;
    g.scoreLow = 0x00;
    g.scoreHigh = 0x10;   // 1000 points
    PutMis(WeaponBlock(0, 4), &Pl1Dat);
    FlkCnt = 0;
    // The first hit leaves 3 - 2 = 1 and pays 25 points. It also uses up the missile, so an
    // identical one is placed again for the hit that destroys the target.
    Pl1Dat.missiles[0] = MissileStruct{410, 310, 0, -8, 11, 65, 0, 2};
    ChkGro(&Pl1Dat);
    EXPECT_EQ(g.damage, 2);
    EXPECT_EQ(Score(Pl1Dat), "00000025");
    EXPECT_EQ(FlkCnt, 0);
    Pl1Dat.missiles[0] = MissileStruct{410, 310, 0, -8, 11, 65, 0, 2};
    ChkGro(&Pl1Dat);
    EXPECT_EQ(Score(Pl1Dat), "00001025") << "3 - 4 has its top bit set: destroyed";
    EXPECT_EQ(FlkCnt, 12) << "a bonus-star target flashes the screen";
    // Flag 4 keeps a target from being shot.
    g.flags = 0x04;
    Pl1Dat.missiles[0] = MissileStruct{410, 310, 0, -8, 11, 65, 0, 2};
    ChkGro(&Pl1Dat);
    EXPECT_NE(Pl1Dat.missiles[0].x, 0);
}

TEST_F(WeaponsTest, BulletsHitTheShipInsideItsMargin) {
    struct Case {
        int difficulty, dx, dy;
        bool hit;
    };
    // The offsets come in pairs around the edges of the hit margin. At difficulty 1, x hits from 4
    // to 22 and y still hits at 20 but not at 21. Difficulty 2 widens this, with x hitting from 1
    // to 25 and y still at 23.
    const Case cases[] = {
        {1, 3, 12, false}, {1, 4, 12, true},  {1, 22, 12, true}, {1, 23, 12, false},
        {1, 12, 3, false}, {1, 12, 20, true}, {1, 12, 21, false}, {2, 1, 12, true},
        {2, 0, 12, false}, {2, 25, 12, true}, {2, 26, 12, false}, {2, 12, 23, true},
    };
    for (const Case& c : cases) {
        manager->SetDifficulty(c.difficulty);
        InPlay();
        std::memset(BulDat, 0, sizeof BulDat);
        BulDat[9].x = (Pl1Dat.worldX + c.dx) << 16;
        BulDat[9].y = (Pl1Dat.worldY + c.dy) << 16;
        ChkBul(&Pl1Dat);
        EXPECT_EQ(Pl1Dat.state == PlayerState_Exploding, c.hit)
            << "difficulty " << c.difficulty << " at " << c.dx << "," << c.dy;
    }
    // Two bullets in one tick hit twice; a shielded ship is not hit.
    manager->SetDifficulty(1);
    InPlay();
    BulDat[1].x = BulDat[2].x = (Pl1Dat.worldX + 12) << 16;
    BulDat[1].y = BulDat[2].y = (Pl1Dat.worldY + 12) << 16;
    ChkBul(&Pl1Dat);
    // Each hit lifts the ship by 12 pixels, so 24 proves that both bullets counted. The check must
    // therefore go on through the table after the ship has started to explode.
    EXPECT_EQ(Pl1Dat.y, 400 - 24);
    EXPECT_EQ(BulDat[1].x | BulDat[2].x, 0);
    InPlay();
    Pl1Dat.timer = 1;
    BulDat[1].x = (Pl1Dat.worldX + 12) << 16;
    ChkBul(&Pl1Dat);
    EXPECT_EQ(Pl1Dat.state, PlayerState_Play);
}

TEST_F(WeaponsTest, WeaponBoxesAndEnemyBodies) {
    struct Case {
        const char* what;
        int value, weapon, level, novas;
        int weaponAfter, levelAfter, novasAfter;
        const char* score;
    };
    // The box's timer field carries its contents: 10 is a nova, and smaller even values are twice
    // the weapon number, so 2 gives weapon 1 and 6 gives weapon 3. A weapon box also raises the
    // level by one. When the level is already 5 or the stock already 8, the player gets 10000
    // points instead.
    const Case cases[] = {
        {"nova box", 10, 3, 2, 3, 3, 2, 4, "00000000"},
        {"nova box with 8", 10, 3, 2, 8, 3, 2, 8, "00010000"},
        {"other weapon", 2, 3, 2, 3, 1, 3, 3, "00000000"},
        {"top level", 6, 0, 5, 3, 3, 5, 3, "00010000"},
    };
    for (const Case& c : cases) {
        InPlay();
        PutMis(WeaponBlock(c.weapon, c.level), &Pl1Dat);
        Pl1Dat.level = static_cast<uint16_t>(c.level);
        Pl1Dat.novas = static_cast<int16_t>(c.novas);
        // A single occupied slot serves as a marker: a change of weapon must empty it, while a
        // nova box must leave it alone.
        Pl1Dat.missiles[2].x = 400;
        EnemyStruct& box = Enemy(6, Pl1Dat.worldX + 8, Pl1Dat.worldY + 8);
        box.kind = EnemyKind_WeaponBox;
        box.timer = static_cast<int8_t>(c.value);
        ChkCol(&Pl1Dat);
        EXPECT_EQ(box.x, 0) << c.what;
        EXPECT_EQ(Pl1Dat.weapon, c.weaponAfter) << c.what;
        EXPECT_EQ(Pl1Dat.level, c.levelAfter) << c.what;
        EXPECT_EQ(Pl1Dat.pattern, WeaponBlock(c.weaponAfter, c.levelAfter)->pattern) << c.what;
        EXPECT_EQ(Pl1Dat.novas, c.novasAfter) << c.what;
        EXPECT_EQ(Score(Pl1Dat), c.score) << c.what;
        EXPECT_EQ(Pl1Dat.missiles[2].x != 0, c.value == 10) << c.what << ": a weapon clears the slots";
        EXPECT_EQ(Pl1Dat.state, PlayerState_Play) << c.what;
    }
    // An exploding ship collects nothing.
    InPlay();
    HitPlayer(&Pl1Dat, true);
    EnemyStruct& box = Enemy(6, Pl1Dat.worldX + 8, Pl1Dat.worldY + 8 + 12);
    box.kind = EnemyKind_WeaponBox;
    ChkCol(&Pl1Dat);
    EXPECT_NE(box.x, 0);

    // Enemy bodies: a weapon ship only before it explodes, nothing at ground level.
    struct Body {
        int kind, frame;
        uint8_t flags;
        bool hit;
    };
    // Kind 6 is the weapon ship, which still collides at frame 4 but no longer from frame 5. Flag
    // 0x08 puts a body at ground level, where the ship passes over it.
    const Body bodies[] = {{0, 0, 0, true}, {6, 4, 0, true}, {6, 5, 0, false}, {0, 0, 0x08, false}};
    for (const Body& b : bodies) {
        InPlay();
        // Clearing matters in the first pass too, because the weapon box left uncollected above is
        // still in slot 6.
        std::memset(EneDat, 0, sizeof EneDat);
        EnemyStruct& e = Enemy(1, Pl1Dat.worldX + 8, Pl1Dat.worldY + 8);
        e.kind = static_cast<int8_t>(b.kind);
        e.frame = static_cast<int8_t>(b.frame);
        e.flags = b.flags;
        ChkCol(&Pl1Dat);
        EXPECT_EQ(Pl1Dat.state == PlayerState_Exploding, b.hit) << "kind " << b.kind << " frame " << b.frame;
        EXPECT_EQ(e.damage, b.hit ? 10 : 0);
    }
}

TEST_F(WeaponsTest, WeaponBlocksAndTheNovaPatternMatchTheDesignTables) {
    ASSERT_EQ(sizeof kWeaponTable / sizeof kWeaponTable[0], static_cast<size_t>(kWeapons * kWeaponLevels));
    for (const char* row : kWeaponTable) {
        int w, level, interval, front, rear, width, height, used = 0;
        char modes[13] = {};
        // The twelve mode characters and the terminator fill modes exactly. The %n conversion is
        // not counted in the result, so a complete header gives 8, and used then marks where the
        // volley entries begin.
        ASSERT_EQ(std::sscanf(row, "%d,%d | %d | %d/%d | %12s | %dx%d |%n", &w, &level, &interval, &front, &rear, modes,
                              &width, &height, &used),
                  8)
            << row;
        const MissileBlockStruct* b = WepTab[w * kWeaponLevels + level];
        EXPECT_EQ(b->weapon, w) << row;
        EXPECT_EQ(b->fireInterval, interval) << row;
        EXPECT_EQ(b->volleySize, front) << row;
        EXPECT_EQ(b->rearVolleySize, rear) << row;
        EXPECT_EQ(b->hitWidth, width) << row;
        EXPECT_EQ(b->hitHeight, height) << row;
        for (int j = 0; j < kMissileSlots; ++j) {
            const int8_t mode = modes[j] == 'P' ? SlotMode_Previous : modes[j] == 'N' ? SlotMode_New : SlotMode_Unused;
            EXPECT_EQ(b->slotModes[j], mode) << row << " slot " << j;
        }
        const char* p = row + used;
        int k = 0, n = 0;
        int e[8];
        // Each match reads one bracketed entry and n moves the pointer past it. The loop ends when
        // no full entry is left, and the count is then compared with the declared volley sizes.
        while (std::sscanf(p, " (%d,%d,%d,%d,%d,%d,%d,%d)%n", &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7],
                           &n) == 8) {
            ASSERT_LT(k, kVolleyEntries) << row;
            const MissileStruct& m = b->pattern[k++];
            const int got[8] = {m.x, m.y, m.dx, m.dy, m.height, m.image - kMissileImageBase, m.delay, m.damage};
            for (int f = 0; f < 8; ++f) EXPECT_EQ(got[f], e[f]) << row << " entry " << k - 1 << " field " << f;
            p += n;
        }
        EXPECT_EQ(k, front + rear) << row;
        // Unused entries are recognised by x = 0, the same value that marks a free slot, so no
        // real pattern entry may have an x offset of 0.
        for (; k < kVolleyEntries; ++k) EXPECT_EQ(b->pattern[k].x, 0) << row << " entry " << k << " is not used";
    }
    for (int k = 0; k < kMissileSlots; ++k) {
        const MissileStruct& m = MsBlSm[k];
        const int got[5] = {m.x, m.y, m.dx, m.dy, m.delay};
        for (int f = 0; f < 5; ++f) EXPECT_EQ(got[f], kNovaTable[k][f]) << "nova missile " << k << " field " << f;
        EXPECT_EQ(m.height, 16);
        EXPECT_EQ(m.damage, -1);
        EXPECT_EQ(m.image, kNovaImageBase + k % 4);
    }
}

TEST_F(WeaponsTest, AManualPressIsKeptUntilATickHasTakenIt) {
    // With autofire off, Fire takes 1 for a new press, 2 for a button still held and 0 for a
    // release. The press has to survive the later held call until a tick consumes it.
    manager->SetAutofire(0, 0);
    PutMis(WeaponBlock(0, 0), &Pl1Dat);
    // The first frame of the press runs no game tick; in the next the button
    // is still held, and that frame's tick fires.
    manager->Fire(0, 1);
    manager->Fire(0, 2);
    Tick();
    EXPECT_EQ(Flying(Pl1Dat), 2);
    // Held on, manual fire does not repeat.
    for (int t = 0; t < 40; ++t) {
        std::memset(Pl1Dat.missiles, 0, sizeof Pl1Dat.missiles);
        manager->Fire(0, 2);
        Tick();
        ASSERT_EQ(Flying(Pl1Dat), 0) << "tick " << t;
    }
    // A new press is kept through two frames without a tick as well.
    manager->Fire(0, 0);
    // This tick lets the game see the released button before the next press arrives.
    Tick();
    manager->Fire(0, 1);
    manager->Fire(0, 2);
    manager->Fire(0, 2);
    Tick();
    EXPECT_EQ(Flying(Pl1Dat), 2);
}

TEST_F(WeaponsTest, OneKillScoresOnceWhenAVolleyHitsItTwice) {
    // Two missiles of one volley on an enemy that the first destroys: the
    // second flies on, or hits whatever else it overlaps. A piece whose
    // points were gone before (the final enemy's last phase) takes both.
    struct Case {
        const char* what;
        int hitPoints;
        bool second;   // another enemy under the missiles, later in the table
        int damage;
        bool secondFliesOn;
        const char* score;
    };
    // With 0 hit points the first missile destroys the enemy, so the second passes it and either
    // flies on or strikes the enemy in slot 9. At -5 the points were negative beforehand, so both
    // missiles count and the 100 points are paid twice.
    const Case cases[] = {{"one enemy", 0, false, 1, true, "00000100"},
                          {"and one behind it", 0, true, 1, false, "00000200"},
                          {"points gone before", -5, false, 2, false, "00000200"}};
    for (const Case& c : cases) {
        InPlay();
        PutMis(WeaponBlock(0, 0), &Pl1Dat);
        EnemyStruct& e = Enemy(4, 400, 300);
        e.hitPoints = static_cast<int8_t>(c.hitPoints);
        e.scoreHigh = 0x01;   // 100 points
        if (c.second) Enemy(9, 400, 300).scoreHigh = 0x01;
        Pl1Dat.missiles[0] = MissileStruct{404, 310, 0, -8, 8, 64, 0, 1};
        Pl1Dat.missiles[1] = MissileStruct{406, 310, 0, -8, 8, 64, 0, 1};
        ChkMis(&Pl1Dat);
        EXPECT_EQ(Score(Pl1Dat), c.score) << c.what;
        EXPECT_EQ(e.damage, c.damage) << c.what;
        EXPECT_EQ(Pl1Dat.missiles[1].x != 0, c.secondFliesOn) << c.what;
    }
    // The same for ground targets.
    InPlay();
    PutMis(WeaponBlock(0, 0), &Pl1Dat);
    GroundStruct& g = Ground(3, 400, 300);
    g.scoreHigh = 0x10;   // 1000 points, 0 hit points
    Pl1Dat.missiles[0] = MissileStruct{410, 310, 0, -8, 8, 64, 0, 1};
    // Both missiles overlap the target, but the first already takes it to 0 - 1 = -1, so the
    // second must neither add damage nor be used up.
    Pl1Dat.missiles[1] = MissileStruct{412, 310, 0, -8, 8, 64, 0, 1};
    ChkGro(&Pl1Dat);
    EXPECT_EQ(Score(Pl1Dat), "00001000");
    EXPECT_EQ(g.damage, 1);
    EXPECT_NE(Pl1Dat.missiles[1].x, 0);
}

TEST(Scores, PreAddReadsPackedDecimalWithTheHundredsInTheLowByte) {
    struct Case {
        unsigned short value;
        const char* score;
    };
    // Each byte holds two decimal digits: for 0x0150 the low byte gives 50 hundreds and the high
    // byte 1, which makes 5001.
    const Case cases[] = {{0x0000, "00000000"}, {0x5000, "00000050"}, {0x2500, "00000025"},
                          {0x0005, "00000500"}, {0x0150, "00005001"}, {0x9999, "00009999"}};
    for (const Case& c : cases) {
        PlayerStruct p{};
        // The score is kept as digit characters, so a zeroed player must first be filled with '0'
        // to stand for a score of nothing.
        std::memset(p.score, '0', sizeof p.score);
        PreAdd(&p, c.value);
        EXPECT_EQ(std::string(p.score, 8), c.score) << std::hex << c.value;
    }
}
