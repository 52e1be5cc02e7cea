#include <gtest/gtest.h>

#include "tests/game/core/EnemyTestWorld.h"

using namespace enemy_test;

namespace {

uint8_t g_orbit[1600];   // the orbit of the level-1 large enemy: standing still

// The pieces of a large enemy as its wave sequence places them.
void PlaceLargeEnemy(int stage) {
    ResetWorld();
    Stagen = stage;
    EllipseAdr = g_orbit;
    DoePut(80, 50, EnemyKind_Explosion, 0, nullptr);
    DoePut(180, 70, EnemyKind_Explosion, 0, nullptr);
    DoePut(1144, stage == 2 ? -39 : -48, EnemyKind_Large, 0, nullptr);
    DoePut(1144, stage == 2 ? -87 : -80, EnemyKind_Large, 0, nullptr);
}

// The final enemy as ApeFin places it, the scene started.
void PlaceFinalEnemy() {
    ResetWorld();
    FinLod = 255;
    DoePut(90, -50, EnemyKind_FinalBoss, 0, nullptr);
    DoePut(186, -40, EnemyKind_FinalBoss, 0, nullptr);
    DoePut(10, -40, EnemyKind_FinalBoss, 0, nullptr);
    DoePut(90, -78, EnemyKind_FinalBoss, 0, nullptr);
}

}  // namespace

TEST(LargeEnemies, TheTopTakesDamageOnlyAfterTheBottomIsDestroyed) {
    for (int stage : {1, 2}) {
        PlaceLargeEnemy(stage);
        EnemyStruct& top = EneDat[kSlotTop];
        EnemyStruct& bottom = EneDat[kSlotBottom];
        EXPECT_EQ(top.hitPoints, 127);
        EnemyFrame();
        EXPECT_EQ(BigEne, -1) << stage;
        HitAndRun(kSlotTop, 20);
        EXPECT_EQ(top.hitPoints, 127) << stage;
        HitAndRun(kSlotBottom, 20);
        // Level 1 always halves, level 2 only on difficulty 3.
        EXPECT_EQ(bottom.hitPoints, stage == 1 ? 117 : 107) << stage;
        HitAndRun(kSlotBottom, 250);
        EXPECT_NE(bottom.flags & EnemyFlag_Unshootable, 0) << stage;
        HitAndRun(kSlotTop, 1);
        EXPECT_EQ(top.hitPoints, 126) << stage;   // halved, at least 1
        HitAndRun(kSlotTop, 254);
        EXPECT_EQ(BigEne, 100) << stage;
        EXPECT_EQ(top.flags & (EnemyFlag_Unshootable | EnemyFlag_Ground), EnemyFlag_Unshootable | EnemyFlag_Ground);
        // The wreck scrolls away, then the four slots are freed.
        for (int i = 0; i < 400 && BigEne != 0; ++i) EnemyFrame();
        EXPECT_EQ(BigEne, 0) << stage;
        for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot) EXPECT_EQ(EneDat[slot].x, 0) << stage;
    }
}

// Something placed between the sequence's clear-all and its pieces (a
// masked ordinary out of a hole) does not take a piece's slot.
TEST(LargeEnemies, PiecesTakeTheirOwnSlotsWhateverWasPlacedBeforeThem) {
    struct Case {
        const WaveStruct* list;
        int count, stage, clearAll, firstPiece, lastPiece;
    };
    const Case cases[] = {{ApEne1, ApEne1Count, 1, 2598, EnemyKind_Explosion, EnemyKind_Large},
                          {ApEne2, ApEne2Count, 2, 7698, EnemyKind_Explosion, EnemyKind_Large},
                          {ApeFin, ApeFinCount, 0, 198, EnemyKind_FinalBoss, EnemyKind_FinalBoss}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearAll);
        ResetWorld();
        Stagen = c.stage;
        EllipseAdr = g_orbit;
        const WaveStruct* seq = c.list;
        while (seq->x != kWaveClearAll || seq->trigger < c.clearAll) ++seq;
        ASSERT_LT(seq, c.list + c.count);
        EneAdr = seq;
        YCoord = seq->trigger;
        ConEne();
        DoePut(40, -32, EnemyKind_MaskedOrdinary, kOne, nullptr);   // lands in slot 23
        ASSERT_EQ(EneDat[kSlotPuffA].kind, EnemyKind_MaskedOrdinary);
        YCoord = seq->trigger + 3;
        ConEne();
        EXPECT_EQ(EneDat[kSlotPuffA].kind, c.firstPiece);
        EXPECT_EQ(EneDat[kSlotTop].kind, c.lastPiece);
        for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot) EXPECT_NE(EneDat[slot].x, 0) << slot;
        int masked = 0;
        for (int slot = 0; slot < kSlotTop; ++slot) masked += EneDat[slot].x != 0 && EneDat[slot].kind == EnemyKind_MaskedOrdinary;
        EXPECT_EQ(masked, 1) << "the masked ordinary flies on in another slot";
        if (c.stage == 0) continue;
        // The bottom piece is alive: the scroll waits for the large enemy.
        EnemyFrame();
        EXPECT_LT(BigEne, 0);
    }
}

TEST(LargeEnemies, ALargeEnemyThatCanNoLongerBeDestroyedDoesNotHoldTheScroll) {
    // Cleared from the sky.
    PlaceLargeEnemy(1);
    EnemyFrame();
    ASSERT_LT(BigEne, 0);
    FreeEnemies();
    EnemyFrame();
    EXPECT_EQ(BigEne, 0);
    // Gone below the screen.
    PlaceLargeEnemy(2);
    EnemyFrame();
    ASSERT_LT(BigEne, 0);
    EneDat[kSlotTop].y = 600 << 16;
    EnemyFrame();
    EXPECT_EQ(BigEne, 0);
    for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot) EXPECT_EQ(EneDat[slot].x, 0);
}

TEST(LargeEnemies, PuffsShowForEightCallsBesideTheTopPiece) {
    PlaceLargeEnemy(1);
    EnemyFrame();
    AftPuf(10, 20);
    EXPECT_EQ(ExpTab[0].counter, 8);
    EnemyFrame();
    EXPECT_EQ(WholeX(kSlotPuffA), 10 + WholeX(kSlotTop));
    EXPECT_EQ(EneDat[kSlotPuffA].frame, 0);
    for (int i = 0; i < 7; ++i) EnemyFrame();
    EXPECT_EQ(ExpTab[0].counter, 0);
    EXPECT_EQ(EneDat[kSlotPuffA].frame, 7);
    // A hit that crosses a multiple of 8 starts a puff at the bottom piece:
    // 127 to 121 does not (as the low three bits tell it), 121 to 119 does.
    HitAndRun(kSlotBottom, 12);
    EXPECT_EQ(ExpTab[0].counter + ExpTab[1].counter, 0);
    HitAndRun(kSlotBottom, 4);
    EXPECT_EQ(ExpTab[0].counter + ExpTab[1].counter, 7);
    EXPECT_EQ(FlkCnt, 8);
}

TEST(FinalEnemy, TheBodyNeeds256PointsOfDamageThenTheEndingStarts) {
    PlaceFinalEnemy();
    EneDat[kSlotPuffA].timer = static_cast<int8_t>(250);   // the final phase
    EnemyFrame();
    EXPECT_EQ(EneDat[kSlotTop].flags & EnemyFlag_Unshootable, 0);
    for (int i = 0; i < 255; ++i) HitAndRun(kSlotPuffB, 1);
    EXPECT_EQ(EneDat[kSlotTop].state, 0);
    HitAndRun(kSlotBottom, 1);
    EXPECT_EQ(EneDat[kSlotTop].state, 99);
    for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot)
        EXPECT_NE(EneDat[slot].flags & EnemyFlag_Unshootable, 0) << slot;
    for (int i = 0; i < 200 && !ComGam; ++i) EnemyFrame();
    EXPECT_EQ(ComGam, 255);
}

TEST(FinalEnemy, WingsOpenFirstThenTheBottomTwiceThenTheClockRuns) {
    PlaceFinalEnemy();
    EnemyStruct& bottom = EneDat[kSlotPuffA];
    EnemyFrame();
    EXPECT_EQ(WholeX(kSlotBottom), WholeX(kSlotTop) - 80);
    EXPECT_EQ(WholeY(kSlotPuffB), WholeY(kSlotTop) + 40);
    // The closed bottom ignores hits while the wings are whole.
    HitAndRun(kSlotPuffA, 50);
    EXPECT_EQ(bottom.hitPoints, 89);
    HitAndRun(kSlotBottom, 120);
    HitAndRun(kSlotPuffB, 120);
    for (int i = 0; i < 4; ++i) EnemyFrame();
    EXPECT_GE(EneDat[kSlotBottom].frame, 3);
    HitAndRun(kSlotPuffA, 120);
    EXPECT_EQ(bottom.hitPoints, 127);
    EXPECT_EQ(bottom.hitSound, 13);
    for (int i = 0; i < 40 && bottom.state != 2; ++i) EnemyFrame();
    EXPECT_EQ(bottom.frame, 7);
    HitAndRun(kSlotPuffA, 200);
    EXPECT_EQ(static_cast<uint8_t>(bottom.timer), 1);
    for (int i = 0; i < 300; ++i) EnemyFrame();
    EXPECT_EQ(static_cast<uint8_t>(bottom.timer), 250);
}

TEST(FinalEnemy, AimedShotsEndTheirSearchOnATableWithoutSmallValues) {
    PlaceFinalEnemy();
    for (uint8_t& r : g_random) r = 255;
    EneDat[kSlotPuffA].timer = static_cast<int8_t>(250);
    Countr = 8;
    LowHig = 255;
    PriEne();
    EXPECT_NE(EneDat[kSlotTop].flags & EnemyFlag_Fire, 0);
}

TEST(EnemyRoutines, TheFinalWalkStaysInItsBandAndBulHedPresetsASpread) {
    ResetWorld();
    DoePut(90, 0, EnemyKind_FinalBoss, 0, nullptr);
    for (int i = 0; i < 2000; ++i) MovFin(1, 23);
    EXPECT_GE(WholeY(23), 200);
    EXPECT_LE(WholeY(23), 320);
    EXPECT_GE(WholeX(23), 300);
    EXPECT_LE(WholeX(23), 500);
    // Every eighth tick a shot straight down with a spread; with side shots
    // on ticks with bit 3 set, one aimed at a player.
    struct Case {
        int countr, sideShots;
        bool fires, spread;
    };
    const Case cases[] = {{0, 0, true, true}, {8, 0, true, true}, {8, -1, true, false}, {16, -1, true, true},
                          {2, 0, false, false}};
    for (const Case& c : cases) {
        EnemyStruct& e = EneDat[23];
        e.flags = 0;
        e.fireDirX = e.fireDirY = 0;
        Countr = c.countr;
        BulHed(static_cast<char>(c.sideShots), 23);
        EXPECT_EQ((e.flags & EnemyFlag_Fire) != 0, c.fires) << c.countr << "," << c.sideShots;
        if (!c.fires) continue;
        EXPECT_EQ(e.fireY, WholeY(23) + 36);
        EXPECT_GE(e.fireX, WholeX(23) + 12);
        EXPECT_LE(e.fireX, WholeX(23) + 12 + 63);
        if (c.spread) {
            EXPECT_EQ(e.fireDirY, 100);
            EXPECT_GE(e.fireDirX, -64);
            EXPECT_LE(e.fireDirX, 63);
        } else {
            EXPECT_EQ(e.fireDirX, 0) << "no preset: aimed";
        }
    }
    EXPECT_EQ(RelBlX, 0) << "the preset stays with the request";
}
