/*
 * Places ground targets in a started game and steps them frame by frame, checking what the core
 * leaves in its global tables. A test either writes an entry into a blank map and lets ConGro turn
 * it into a target in GroDat, or places one directly from a template with StartNewGroundEnemy.
 * Frame then runs MovGro, which moves targets by StpScr, applies damage, raises flags and fills
 * PriTab with the blocks to draw, while ConBul turns a frame's shots into bullets. Those tables
 * are shared globals, so a test that loops over cases clears what it counts before each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"
#include "game/core/Tiles.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

// A started one-player game on difficulty 1 whose ground targets are driven
// frame by frame (MovGro once per frame, two ticks).
class GroundTargets : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};
    // StageTilePtr and BanCnt point into this buffer, so tests blank it in place with std::fill;
    // resizing it would leave both pointers dangling.
    std::vector<uint8_t> map = std::vector<uint8_t>(kMapBytes, 0);

    void SetUp() override {
        core_test::StartGroundTargetGame(manager);
        StageTilePtr = map.data();
    }
    // Countr goes up before MovGro runs, so a test that sets Countr to 30 gets its next frame at
    // 32.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Countr += 2;
            MovGro();
        }
    }
    // The map row that scrolls in next holds `entry` in `column`.
    void RowAbove(int row, int column, int entry) {
        // Rows count upwards from the map's end, so row 0 is the last one in memory. An entry
        // takes two bytes, high byte first: 22960 is stored as 0x59, 0xB0.
        uint8_t* p = map.data() + kMapBytes - kMapRowBytes * (row + 1) + column * 2;
        p[0] = static_cast<uint8_t>(entry >> 8);
        p[1] = static_cast<uint8_t>(entry);
    }
    // BanCnt ends up just behind the row that RowAbove fills for the same number, so both calls
    // must be given the same row. Row 0 puts it at the very end of the map.
    void ScrollToRow(int row) {
        ChrCnt = 0;
        BanCnt = map.data() + kMapBytes - kMapRowBytes * row;
    }
    // A slot is in use exactly while its x is not 0.
    static int Count() {
        int n = 0;
        for (const GroundStruct& g : GroDat) n += g.x != 0;
        return n;
    }
    // The first block with x 0 ends the list, so whatever stands behind it is not searched. Blocks
    // are told apart by x alone, so targets looked up here need different columns.
    static const PrintStruct* BlockAt(int x) {
        for (const PrintStruct& b : PriTab) {
            if (b.x == 0) return nullptr;
            if (b.x == x) return &b;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(GroundTargets, MapEntriesStartTheirTargetsWhereTheirConditionsHold) {
    struct Case {
        int stage, entry, column, yCoord;
        uint8_t type;   // 0xFF: nothing starts
        const char* what;
    };
    // Limits are tested from both sides: the hangar's lower one is inclusive (999 no, 1000 yes)
    // and the hole's upper one exclusive (6599 yes, 6600 no).
    const Case cases[] = {
        {0, 22960, 3, 2000, GroundType_RightGun, "right gun"},
        {0, 24960, 0, 2000, GroundType_Static, "turret"},
        {0, 22080, 4, 2000, 0xFF, "a lone house entry"},
        {0, 640, 2, 999, 0xFF, "hangar before 1000"},
        {0, 640, 2, 1000, GroundType_Hangar, "hangar at 1000"},
        {0, 640, 2, 8000, 0xFF, "hangar from 8000"},
        {1, 37600, 5, 6599, GroundType_Hole, "hole at 6599"},
        {1, 37600, 5, 6600, 0xFF, "hole from 6600"},
        {2, 29280, 21, 100, GroundType_Bean, "bean in column 21"},
        {2, 29280, 22, 100, 0xFF, "bean in column 22"},
        {3, 14960, 7, 100, GroundType_LevelEnd, "mouth"},
        {3, 37600, 7, 3550, 0xFF, "blood from 3550"},
        {3, 37920, 7, 3550, GroundType_Static, "head"},
        {1, 24960, 0, 2000, 0xFF, "a surface entry underground"},
    };
    for (const Case& c : cases) {
        // With the pool emptied, the new target must land in slot 0, where the checks below look
        // for it.
        std::memset(GroDat, 0, sizeof GroDat);
        std::fill(map.begin(), map.end(), 0);
        Stagen = c.stage;
        NewStg = 1;   // no entrance in the way
        YCoord = c.yCoord;
        RowAbove(10, c.column, c.entry);
        ScrollToRow(10);
        ConGro();
        if (c.type == 0xFF) {
            EXPECT_EQ(Count(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(Count(), 1) << c.what;
        EXPECT_EQ(GroDat[0].type, c.type) << c.what;
        // Column 3 gives x 304. The screen's first row is 256, so a target starts with its last
        // row at 255.
        EXPECT_EQ(GroDat[0].x, c.column * 16 + 256) << c.what;
        EXPECT_EQ(GroDat[0].y, 256 - GroDat[0].height) << c.what << ": just above the screen";
    }
}

TEST_F(GroundTargets, HouseNeedsItsPartnerAndReadsNothingPastTheMap) {
    Stagen = 0;
    NewStg = 1;
    YCoord = 2000;
    RowAbove(10, 4, 22080);
    RowAbove(9, 5, 23760);   // one column right, in the row below
    ScrollToRow(10);
    ConGro();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(GroDat[0].type, GroundType_Building);

    // In the map's last row the partner would lie past the map's end.
    std::memset(GroDat, 0, sizeof GroDat);
    std::fill(map.begin(), map.end(), 0);
    // The partner of this entry would start at byte kMapBytes + 48, behind the end of the vector,
    // so the lookup has to give up before reading it.
    RowAbove(0, 23, 22080);
    ScrollToRow(0);
    ConGro();
    EXPECT_EQ(Count(), 0);
}

TEST_F(GroundTargets, PlacementAdjustsHitPointsAndDrawsTheStartDelay) {
    struct Case {
        int difficulty;
        uint8_t twoPlayers;
        const GroundStruct* tmpl;
        int hitPoints;
    };
    // The same template gets tougher with difficulty and with a second player: the house has 2 hit
    // points alone on difficulty 1, 3 with two players and 5 alone on difficulty 3.
    const Case cases[] = {
        {1, 0, &HouDat, 2},  {1, 255, &HouDat, 3}, {3, 0, &HouDat, 5},
        {1, 0, &BeaDat, 35}, {3, 0, &HidDat, 95},  {3, 255, &HidDat, 126}, {3, 0, &BraDat, 35},
    };
    for (const Case& c : cases) {
        std::memset(GroDat, 0, sizeof GroDat);
        optionDifficulty = c.difficulty;
        TwoPla = c.twoPlayers;
        StartNewGroundEnemy(c.tmpl, 0);
        EXPECT_EQ(GroDat[0].hitPoints, c.hitPoints) << int(c.tmpl->type) << " on " << c.difficulty;
        // The start delay is random, so only its range can be checked: 1 up to the template's
        // delay plus 1.
        EXPECT_GE(GroDat[0].delay, 1);
        EXPECT_LE(GroDat[0].delay, c.tmpl->delay + 1);
        EXPECT_EQ(GroDat[0].frameBytes, c.tmpl->widthWords * 32 * c.tmpl->height);
    }
    // All 24 slots taken: nothing more is placed.
    for (int i = 0; i < kGroundSlots; ++i) StartNewGroundEnemy(&HouDat, 1);
    // The last case's target still holds slot 0, so 23 calls fill the pool and the 24th finds no
    // room.
    EXPECT_EQ(Count(), kGroundSlots);
    EXPECT_EQ(GroDat[23].x, 1 * 16 + 256);
}

// Every kind rises from its map entry, is shot to pieces and leaves its
// wreck drawn into the ground.
TEST_F(GroundTargets, EachKindIsDestroyedAndLeavesItsWreck) {
    struct Case {
        int entry;
        int stage;
        int wreckFrame;
        int32_t* counter;
    };
    // What an entry starts depends on the stage as well: 37920 leaves wreck frame 9 on stage 2 but
    // frame 7 on stage 3.
    const Case cases[] = {
        {24960, 0, 18, nullptr}, {22960, 0, 8, nullptr},  {23840, 0, 8, nullptr},
        {23920, 0, 8, nullptr},  {32800, 0, 12, nullptr}, {22800, 0, 8, nullptr},
        {23680, 1, 11, nullptr}, {160, 1, 25, nullptr},   {560, 1, 25, nullptr},
        {3440, 1, 17, nullptr},  {37920, 2, 9, nullptr},  {29280, 2, 20, &counterBeansDestroyed},
        {3280, 2, 12, nullptr},  {37920, 3, 7, nullptr},  {35840, 3, 10, &counterHidersDestroyed},
        {37600, 3, 11, nullptr}, {14960, 3, 5, nullptr},  {13120, 3, 8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + " stage " + std::to_string(c.stage));
        std::memset(GroDat, 0, sizeof GroDat);
        std::fill(map.begin(), map.end(), 0);
        Stagen = c.stage;
        NewStg = 1;
        YCoord = 100;
        // The counters run on across cases, so only the difference is checked.
        const int before = c.counter ? *c.counter : 0;
        RowAbove(10, 6, c.entry);
        ScrollToRow(10);
        StpScr = 1;
        // At one chance in four, 32 independent tries all fail about once in 10,000 runs.
        for (int tries = 0; tries < 32 && Count() == 0; ++tries) ConGro();   // blood starts one time in four
        ASSERT_EQ(Count(), 1);
        GroundStruct& g = GroDat[0];
        ASSERT_NE(g.image, nullptr) << "the sample set's picture";
        StpScr = 1;
        for (int i = 0; i < 300; ++i) {
            // By now the target has scrolled 130 rows, from 256 minus its height to 386 minus its
            // height, so it is wholly on screen and its block is not cut.
            if (i == 130) StpScr = 0;   // it stays on screen from here
            // Damage is set again before every frame, so it is there whenever the target begins to
            // take hits.
            g.damage = 100;
            Frame();
        }
        // Without new damage, these frames let the destruction play out until the picture rests on
        // the wreck.
        g.damage = 0;
        Frame(40);
        ASSERT_NE(g.x, 0);
        EXPECT_EQ(g.frame, c.wreckFrame);
        if (c.counter) {
            EXPECT_EQ(*c.counter, before + 1);
        }
        const PrintStruct* block = BlockAt(g.x);
        ASSERT_NE(block, nullptr);
        // The image pointer counts two-byte pixels while frameBytes counts bytes, hence the
        // division by 2.
        EXPECT_EQ(block->pixels, g.image + g.frameBytes / 2 * g.frame);
        EXPECT_EQ(block->lines, g.height);
        EXPECT_EQ(block->rowBytes, g.widthWords * 32);
        // Scrolled past the bottom it goes.
        StpScr = 1;
        Frame(300);
        EXPECT_EQ(g.x, 0);
    }
}

TEST_F(GroundTargets, PrintTableShowsOnlyTheRowsOnScreen) {
    StartNewGroundEnemy(&HouDat, 2);   // 32 rows from y 224
    GroundStruct& g = GroDat[0];
    StpScr = 0;
    Frame();
    EXPECT_EQ(PriTab[0].x, 0) << "wholly above the screen: no block";
    StpScr = 10;
    Frame();   // y 234: rows 22 to 31 show
    ASSERT_NE(PriTab[0].x, 0);
    EXPECT_EQ(PriTab[0].y, 256);
    EXPECT_EQ(PriTab[0].lines, 10);
    // The 22 rows still above the screen are skipped, at 32 pixels a row.
    EXPECT_EQ(PriTab[0].pixels, g.image + 22 * 32);
    EXPECT_EQ(PriTab[1].x, 0) << "the list's end";
    // StpScr is still 10, so the next frame brings y to 490.
    g.y = 490 - 10;
    Frame();   // y 490: rows 490 to 511 show
    EXPECT_EQ(PriTab[0].y, 490);
    EXPECT_EQ(PriTab[0].lines, 22);
    // The hit box is not cut to the screen as the block is: it reaches to 490 + 32 = 522, although
    // the last visible row is 511.
    EXPECT_EQ(g.boxTop, 490);
    EXPECT_EQ(g.boxBottom, 522);
    EXPECT_EQ(g.boxLeft, g.x + HouDat.boxOffsetX);
}

TEST_F(GroundTargets, GunsFireAtMostOneSeekerEach) {
    int fired = 0, silent = 0;
    for (int round = 0; round < 16; ++round) {
        std::memset(GroDat, 0, sizeof GroDat);
        std::memset(BulDat, 0, sizeof BulDat);
        StartNewGroundEnemy(round & 1 ? &LefDat : &RigDat, 3);
        GroundStruct& g = GroDat[0];
        // Without scrolling, the gun stays just above the screen and fires from there.
        StpScr = 0;
        int shots = 0;
        for (int i = 0; i < 200; ++i) {
            Frame();
            if (g.flags & GroundFlag_Fire) {
                ++shots;
                EXPECT_EQ(g.fireX, g.x + (g.type == GroundType_LeftGun ? 2 : 20));
                EXPECT_EQ(g.fireY, g.y + (g.type == GroundType_LeftGun ? 7 : 9));
            }
            ConBul();   // the frame's shots become bullets
        }
        // The one shot is a seeker from the muzzle; seekers stay until they
        // leave at the bottom, so every bullet fired is still in the pool.
        int seekers = 0;
        for (const BulletStruct& b : BulDat) {
            if (b.x == 0) continue;
            EXPECT_GE(b.spriteCode, BulletCode_Seeker);
            EXPECT_NE(b.age, 0);
            ++seekers;
        }
        EXPECT_LE(shots, 1);
        EXPECT_EQ(seekers, shots);
        // The timer rests at -1 whether the gun fired or not.
        EXPECT_EQ(g.timer, -1);
        (shots ? fired : silent) += 1;
    }
    // Whether a gun fires is left to chance, so both outcomes have to turn up within the 16
    // rounds.
    EXPECT_GT(fired, 0);
    EXPECT_GT(silent, 0);
}

TEST_F(GroundTargets, TurretTurnsTowardsThePlayerThenFires) {
    RotPau = 10;
    BulPau = 50;
    StartNewGroundEnemy(&AimDat, 4);   // frame 4: down
    GroundStruct& g = GroDat[0];
    StpScr = 0;
    g.y = 300;
    Pl1Dat.worldX = g.x + 200;   // level with it, far right
    Pl1Dat.worldY = g.y + 6;
    Frame();
    EXPECT_EQ(g.frame, 3) << "one step towards the right, the shorter way";
    EXPECT_EQ(g.timer, 10);
    // The turn set the timer to RotPau, 10, so the next step falls within these 11 frames.
    Frame(11);
    EXPECT_EQ(g.frame, 2);
    std::memset(BulDat, 0, sizeof BulDat);
    int shots = 0;
    for (int i = 0; i < 200; ++i) {
        Frame();
        if (g.flags & GroundFlag_Fire) {
            ++shots;
            EXPECT_EQ(g.fireX, g.x + 30);
            EXPECT_EQ(g.fireY, g.y + 15);
        }
        ConBul();
    }
    EXPECT_EQ(g.frame, 2);
    // 200 frames at a cooldown of 50 make about 4 shots; one either way allows for where in the
    // cooldown the count begins.
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 5) << "one shot per cooldown of " << int(BulPau);
    // Each shot is an aimed bullet from the muzzle towards the player.
    int bullets = 0;
    for (const BulletStruct& b : BulDat) {
        if (b.x == 0) continue;
        ++bullets;
        EXPECT_EQ(b.spriteCode, BulletCode_Aimed);
        // Bullet positions carry 16 fraction bits. Nothing in this test moves the bullets, so each
        // one still stands at the muzzle.
        EXPECT_EQ(b.x >> 16, g.x + 30);
        EXPECT_GT(b.speedX, 0);
    }
    EXPECT_EQ(bullets, shots);
}

TEST_F(GroundTargets, BonusStarGoesToEveryPlayerTouchingItUnlessFull) {
    Stagen = 0;
    Pl2Dat.state = PlayerState_Play;
    struct Case {
        uint8_t bonus1, bonus2;
        int x1, x2;
        uint8_t expect1, expect2;
        bool gone;
    };
    // A player touches the star from 8 left of its x to 20 right of it, both ends included, and a
    // bonus of 99 is full.
    const Case cases[] = {
        {3, 5, 0, 12, 4, 6, true},      // both at once
        {99, 5, 0, 0, 99, 6, true},     // a full player leaves it to the other
        {99, 99, 0, 0, 99, 99, false},
        {3, 5, -9, 21, 3, 5, false},    // just outside on either side
        {3, 5, -8, 20, 4, 6, true},     // on its edges
    };
    const int before = counterBonusStarsTotal;
    int collected = 0;
    for (const Case& c : cases) {
        std::memset(GroDat, 0, sizeof GroDat);
        StartNewGroundEnemy(&AimDat, 4);
        GroundStruct& g = GroDat[0];
        StpScr = 0;
        g.y = 300;
        // On its last frame a turret shows the star; taking it moves the picture on by one.
        g.frame = g.lastFrame;
        Pl1Dat.bonus = c.bonus1;
        Pl2Dat.bonus = c.bonus2;
        Pl1Dat.worldX = g.x + c.x1;
        Pl2Dat.worldX = g.x + c.x2;
        Pl1Dat.worldY = Pl2Dat.worldY = g.y;
        Frame();
        EXPECT_EQ(Pl1Dat.bonus, c.expect1);
        EXPECT_EQ(Pl2Dat.bonus, c.expect2);
        EXPECT_EQ(g.frame, c.gone ? g.lastFrame + 1 : g.lastFrame);
        collected += c.gone;
    }
    // Three of the five stars are taken, so the counter rises by 3 although five bonuses are
    // handed out.
    EXPECT_EQ(counterBonusStarsTotal, before + collected) << "one count per star";
}

TEST_F(GroundTargets, EntranceBlinksIsMissedOrEntered) {
    Stagen = 0;
    NewStg = 0;
    Complt = 0;
    YCoord = 3856;
    // The map is blank here, so the entrance comes from YCoord 3856 alone.
    ScrollToRow(100);
    ConGro();
    ASSERT_EQ(NewStg, 1);
    GroundStruct& g = GroDat[0];
    ASSERT_EQ(g.type, GroundType_Entrance);
    EXPECT_EQ(g.x, 11 * 16 + 256);
    YCoord = 3857;
    ConGro();
    EXPECT_EQ(Count(), 1) << "nothing else starts in the entrance's frame";

    // Blinking with Countr.
    StpScr = 0;
    g.y = 300;
    Countr = 6;
    Frame();   // Countr 8
    EXPECT_EQ(g.frame, 1);
    Countr = 30;
    Frame();   // Countr 32: & 31 is 0
    EXPECT_EQ(g.frame, 0);
    EXPECT_TRUE(g.flags & GroundFlag_NoHit);

    // The square's edge, or a player not in play, does not enter it.
    struct Probe {
        int dx, dy;
        uint8_t state;
        bool enters;
    };
    // Both distances must be below 16, so 16 misses and 15 enters. A state of 99 counts as in
    // play, an exploding ship does not.
    const Probe probes[] = {
        {16, 0, PlayerState_Play, false}, {0, -16, PlayerState_Play, false},
        {15, -15, PlayerState_Exploding, false}, {15, -15, 99, true},
    };
    for (const Probe& p : probes) {
        manager->entranceTouched = false;
        NextSt = 0;
        Pl1Dat.state = p.state;
        Pl1Dat.worldX = g.x + p.dx;
        Pl1Dat.worldY = g.y + p.dy;
        Frame();
        EXPECT_EQ(manager->entranceTouched, p.enters) << p.dx << "," << p.dy << " state " << int(p.state);
        EXPECT_EQ(NextSt != 0, p.enters);
    }
    EXPECT_EQ(NewStg, 1) << "entered: the level follows";

    // Missed: it scrolls past row 507 and the level closes again.
    NextSt = 0;
    // The player is moved far away so that the entrance cannot be entered while it scrolls out.
    Pl1Dat.worldX = 0;
    g.y = 507;
    StpScr = 1;
    Frame();
    EXPECT_EQ(NewStg, 0);
    Frame(5);
    EXPECT_EQ(g.x, 0);
}

TEST_F(GroundTargets, AnEntranceIsPlacedEvenWhenEverySlotIsTaken) {
    Stagen = 0;
    NewStg = 0;
    Complt = 0;
    for (int column = 0; column < kGroundSlots; ++column) {
        StartNewGroundEnemy(&CroDat, column);
        // Each target stands one row lower than the one before, which makes the last slot's
        // target, at y 323, the one to be replaced.
        GroDat[column].y = static_cast<uint16_t>(300 + column);
    }
    ASSERT_EQ(Count(), kGroundSlots);
    YCoord = 3856;
    ScrollToRow(100);
    ConGro();
    ASSERT_EQ(NewStg, 1);
    // The target lowest on the screen gave up its slot.
    GroundStruct& g = GroDat[kGroundSlots - 1];
    ASSERT_EQ(g.type, GroundType_Entrance);
    EXPECT_EQ(Count(), kGroundSlots);
    // And the level can be entered.
    StpScr = 0;
    g.y = 300;
    manager->entranceTouched = false;
    Pl1Dat.worldX = g.x;
    Pl1Dat.worldY = g.y;
    Frame();
    EXPECT_TRUE(manager->entranceTouched);
    EXPECT_NE(NextSt, 0);
}

TEST_F(GroundTargets, HiderOpensOnceAndStaysClosedAfterwards) {
    Stagen = 3;
    StartNewGroundEnemy(&HidDat, 4);
    GroundStruct& g = GroDat[0];
    g.y = 256;
    StpScr = 0;
    int openings = 0, shots = 0;
    bool wasOpen = false;
    for (int i = 0; i < 600; ++i) {
        Frame();
        const bool open = g.flags & GroundFlag_Open;
        // Only the change from closed to open counts, so a hider that stays open for many frames
        // adds one.
        openings += open && !wasOpen;
        wasOpen = open;
        shots += (g.flags & GroundFlag_Fire) != 0;
    }
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(shots, 3);
    EXPECT_FALSE(g.flags & GroundFlag_Open);
    EXPECT_TRUE(g.flags & GroundFlag_Closing);
    EXPECT_EQ(g.frame, 0);
}

TEST_F(GroundTargets, HangarOpensItsGateOnScreen) {
    std::memset(EneDat, 0, sizeof EneDat);
    StartNewGroundEnemy(&HanDat, 4);
    GroundStruct& g = GroDat[0];
    StpScr = 0;
    Frame(200);
    EXPECT_EQ(g.frame, 0) << "above the screen it waits";
    g.y = 300;
    Frame(300);
    EXPECT_EQ(g.frame, 9);
    EXPECT_EQ(g.timer, -1);
    int tanks = 0;
    for (const EnemyStruct& e : EneDat) {
        if (e.x == 0) continue;
        EXPECT_EQ(e.kind, EnemyKind_Tank);
        // MovGro itself puts the tank into EneDat, and no call here moves enemies, so it still
        // stands at the gate: 320 + 14 = 334 for column 4.
        EXPECT_EQ(e.x >> 16, g.x + 14) << "its tank leaves the gate";
        ++tanks;
    }
    EXPECT_EQ(tanks, 1);
}

TEST_F(GroundTargets, LivingArmsAreNotDrawnAndCoverTheMouth) {
    Stagen = 3;
    StartNewGroundEnemy(&MouDat, 4);
    StartNewGroundEnemy(&ArmDt0, 8);
    GroundStruct& mouth = GroDat[0];
    GroundStruct& arm = GroDat[1];
    StpScr = 0;
    mouth.y = arm.y = 300;
    // Each Frame adds 2, so the five calls below run at Countr 32 to 40. An added frame shifts the
    // mouth's phase for the checks after it.
    Countr = 30;   // mouth open (t = 64)
    Frame();
    EXPECT_EQ(BlockAt(arm.x), nullptr) << "the map's tiles show a living arm";
    EXPECT_NE(BlockAt(mouth.x), nullptr);
    EXPECT_TRUE(mouth.flags & GroundFlag_NoHit) << "an arm with hit points within 64 rows";
    arm.y = 300 + 64;
    Frame();
    EXPECT_TRUE(mouth.flags & GroundFlag_NoHit) << "64 rows below still counts";
    arm.y = 300 - 64;
    Frame();
    EXPECT_FALSE(mouth.flags & GroundFlag_NoHit) << "64 rows above no longer does";
    arm.y = 300;
    arm.damage = 100;
    Frame();
    EXPECT_LT(arm.hitPoints, 0);
    EXPECT_TRUE(arm.flags & GroundFlag_NoHit);
    const PrintStruct* block = BlockAt(arm.x);
    ASSERT_NE(block, nullptr) << "a destroyed arm is stamped from this frame on";
    // The arm still shows its template's start frame here; being destroyed is what gets it drawn,
    // before its picture changes.
    EXPECT_EQ(block->pixels, arm.image + arm.frameBytes / 2 * ArmDt0.frame);
    Frame();
    EXPECT_FALSE(mouth.flags & GroundFlag_NoHit) << "no living neighbour left";
}
