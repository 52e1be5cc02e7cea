#include <gtest/gtest.h>

#include "tests/game/core/EnemyTestWorld.h"

using namespace enemy_test;

namespace {

int CountBullets() {
    int n = 0;
    for (const BulletStruct& b : BulDat) n += b.x != 0;
    return n;
}

}  // namespace

// Speeds of aimed bullets at player 1's centre (worldX + 12, worldY + 16).
TEST(Bullets, AimedBulletsFlyAtTheNearerPlayerAlongTheLongerAxis) {
    struct Case {
        int px, py;            // player 1's world position (player 2 far away)
        int x, y;              // bullet start
        int32_t speedX, speedY;
    } cases[] = {
        {288, 384, 300, 300, 0, 384 * 256},                                  // straight down
        {238, 384, 300, 300, -((50 * 384) / 101) * 256, 384 * 256},          // down and left
        {488, 284, 300, 300, 384 * 256, -((0 * 384) / 201) * 256},           // right
        {388, 384, 300, 300, ((100 * 384) / 101) * 256, 384 * 256},          // a tie: dy counts as longer
        {188, 234, 300, 300, -384 * 256, -((50 * 384) / 101) * 256},         // up and left, dx longer
    };
    for (const Case& c : cases) {
        ResetWorld();
        Pl1Dat.worldX = c.px;
        Pl1Dat.worldY = c.py;
        Pl2Dat.worldX = 2000;
        Pl2Dat.worldY = 2000;
        StrBul(c.x, c.y, 0, 0);
        const BulletStruct& b = BulDat[0];
        ASSERT_NE(b.x, 0) << c.px << "," << c.py;
        EXPECT_EQ(b.speedX, c.speedX) << c.px << "," << c.py;
        EXPECT_EQ(b.speedY, c.speedY) << c.px << "," << c.py;
        EXPECT_EQ(b.spriteCode, BulletCode_Aimed);
        EXPECT_EQ(b.height, 7);
    }
}

TEST(Bullets, TargetChoiceAndPresetDirection) {
    ResetWorld();
    // Player 2 is nearer: aimed at it.
    Pl1Dat.worldX = 100, Pl1Dat.worldY = 460;
    Pl2Dat.worldX = 288, Pl2Dat.worldY = 384;
    StrBul(300, 300, 0, 0);
    EXPECT_EQ(BulDat[0].speedX, 0);
    // Player 1 out of play: aimed at player 2 even when player 1 is nearer.
    ResetWorld();
    Pl1Dat.worldX = 288, Pl1Dat.worldY = 384, Pl1Dat.state = PlayerState_Out;
    Pl2Dat.worldX = 600, Pl2Dat.worldY = 284;
    StrBul(300, 300, 0, 0);
    EXPECT_GT(BulDat[0].speedX, 0);
    // A preset direction is used once and cleared.
    ResetWorld();
    RelBlX = -32;
    RelBlY = 64;
    StrBul(300, 300, 0, 0);
    EXPECT_EQ(BulDat[0].speedX, -((32 * 384) / 65) * 256);
    EXPECT_EQ(BulDat[0].speedY, 384 * 256);
    EXPECT_EQ(RelBlX, 0);
    // RelBlX 0 ignores RelBlY, which stays.
    ResetWorld();
    RelBlY = -100;
    Pl1Dat.worldX = 288, Pl1Dat.worldY = 384;
    Pl2Dat.worldX = 2000, Pl2Dat.worldY = 2000;
    StrBul(300, 300, 0, 0);
    EXPECT_EQ(BulDat[0].speedY, 384 * 256);
    EXPECT_EQ(RelBlY, -100);
}

TEST(Bullets, RefusedShotsLeaveNoTrace) {
    // Difficulty 0: no shot upwards.
    ResetWorld();
    optionDifficulty = 0;
    Pl1Dat.worldY = Pl2Dat.worldY = 200;
    StrBul(300, 400, 0, 0);
    EXPECT_EQ(CountBullets(), 0);
    // During a smart bomb, and with no player in play.
    ResetWorld();
    SmrCnt = 10;
    StrBul(300, 300, 0, 0);
    EXPECT_EQ(CountBullets(), 0);
    ResetWorld();
    Pl1Dat.state = PlayerState_Entering;
    Pl2Dat.state = PlayerState_Out;
    StrBul(300, 300, 1, 0);
    EXPECT_EQ(CountBullets(), 0);
}

TEST(Bullets, CapacityIsSixteenSlotsBelowDifficultyThreeAndAllThirtyTwoOnIt) {
    for (int difficulty : {0, 1, 2, 3}) {
        ResetWorld();
        optionDifficulty = difficulty;
        for (int i = 0; i < 40; ++i) StrBul(300, 300, 0, 0);
        const int capacity = difficulty == 3 ? 32 : 16;
        EXPECT_EQ(CountBullets(), capacity) << difficulty;
        for (int i = capacity; i < kBulletSlots; ++i) EXPECT_EQ(BulDat[i].x, 0) << difficulty;
    }
}

TEST(Bullets, AimedBulletsLeaveAtTheEdgesUnlessASmartBombRuns) {
    struct Case {
        int x, y;
        int32_t speedX, speedY;
        uint8_t smartBomb;
        bool kept;
    } cases[] = {
        {400, 510, 0, 2 * 65536, 0, false},   // past row 511
        {400, 245, 0, -2 * 65536, 0, false},  // above row 244
        {288, 400, 0, 0, 0, false},           // at XCoord - 16
        {592, 400, 0, 0, 0, false},           // at XCoord + 288
        {288, 400, 0, 0, 5, true},            // sides kept during a smart bomb
        {400, 400, 65536, 65536, 0, true},
    };
    for (const Case& c : cases) {
        ResetWorld();
        SmrCnt = c.smartBomb;
        BulDat[3] = {c.x << 16, c.y << 16, c.speedX, c.speedY, 7, BulletCode_Aimed, 0};
        MovBul();
        EXPECT_EQ(BulDat[3].x != 0, c.kept) << c.x << "," << c.y;
    }
}

TEST(Bullets, SeekersRideTheScrollThenHomeAndTurnOneStepAtATime) {
    ResetWorld();
    Pl1Dat.worldX = Pl2Dat.worldX = 388;   // centres at x 400, below
    StrBul(300, 300, 1, 0);
    BulletStruct& b = BulDat[0];
    ASSERT_EQ(b.age, 1);
    ASSERT_EQ(b.spriteCode, BulletCode_Seeker);
    // 24 of its ages (48 ticks) on the scroll: it moves down one row every second tick.
    for (int t = 0; t < 46; ++t, ++Countr) MovBul();
    EXPECT_EQ(b.x >> 16, 300);
    EXPECT_EQ(b.y >> 16, 300 + 23);
    EXPECT_LT(b.age, 25);
    // Then it flies: right and down towards the players, at most 1.5 pixels a tick.
    for (int t = 0; t < 60; ++t, ++Countr) {
        const int before = b.spriteCode;
        MovBul();
        if (b.x == 0) break;
        int step = (b.spriteCode - before + 32) % 32;
        EXPECT_TRUE(step == 0 || step == 1 || step == 31);
        EXPECT_LE(std::abs(b.speedX), 98304);
        EXPECT_LE(std::abs(b.speedY), 98304);
    }
    EXPECT_GT(b.speedX, 0);
}

TEST(Bullets, ASeekerBesideALargeEnemyFliesAtOnceAndLeavesOnlyAtTheBottom) {
    ResetWorld();
    BigEne = -1;
    StrBul(300, 300, 1, 0);
    BulletStruct& b = BulDat[0];
    EXPECT_EQ(b.spriteCode, BulletCode_Seeker + 16);
    EXPECT_EQ(b.age, 24);
    MovBul();
    Countr = 1;
    MovBul();
    EXPECT_GE(b.age, 25);
    const int32_t y = b.y;
    Countr = 2;
    MovBul();
    EXPECT_NE(b.y, y);
    // Far outside the sides it stays; past row 511 it goes.
    b.x = 10 << 16;
    MovBul();
    EXPECT_NE(b.x, 0);
    b.y = 511 << 16;
    b.speedY = 98304;
    MovBul();
    EXPECT_EQ(b.x, 0);
}

TEST(Bullets, ConBulFiresEveryRequestOnceAndLargeEnemiesFireSeekers) {
    ResetWorld();
    EnemyStruct& e = EneDat[5];
    e.x = 400 << 16;
    e.y = 300 << 16;
    e.kind = EnemyKind_Swinger;
    RequestShot(e, 411, 332);
    EnemyStruct& big = EneDat[20];
    big.x = 400 << 16;
    big.y = 300 << 16;
    big.kind = EnemyKind_Large;
    RequestShot(big, 402, 338);
    EnemyStruct& gone = EneDat[6];
    gone.flags = EnemyFlag_Fire;   // a free slot: the flag is cleared, nothing fires
    ConBul();
    EXPECT_EQ(CountBullets(), 2);
    EXPECT_EQ(BulDat[0].spriteCode, BulletCode_Aimed);
    EXPECT_EQ(BulDat[1].spriteCode, BulletCode_Seeker);
    EXPECT_EQ(e.flags & EnemyFlag_Fire, 0);
    EXPECT_EQ(gone.flags & EnemyFlag_Fire, 0);
    ConBul();
    EXPECT_EQ(CountBullets(), 2);
    // The recorded demo fires nothing from attract counter 2000 on.
    ResetWorld();
    GamDem = 255;
    DemCnt = 2000;
    RequestShot(EneDat[5], 411, 332);
    EneDat[5].x = 1 << 16;
    ConBul();
    EXPECT_EQ(CountBullets(), 0);
}

// A preset direction belongs to the request that set it: the brain's fan
// shot does not bend an air enemy's aimed shot fired before it in the same
// pass, and a preset refused during a nova does not bend the next shot.
TEST(Bullets, APresetDirectionStaysWithTheShotThatSetIt) {
    // From (411, 332) player 1's centre (362, 476) is the nearer: 49 across, 144 down.
    const int32_t aimedX = -((49 * 384) / (144 | 1)) * 256;
    // The brain's first fan shot: (-50, 50), a tie, so dy is the longer axis.
    const int32_t fanX = -((50 * 384) / 51) * 256;
    auto brainAboutToFire = []() -> GroundStruct& {
        StartNewGroundEnemy(&BraDat, 4);
        GroundStruct& g = GroDat[0];
        g.y = 300;
        g.timer = 21;   // its next call fires the fan's first shot
        return g;
    };
    auto airEnemyShot = []() {
        EnemyStruct& e = EneDat[5];
        e.x = 400 << 16;
        e.y = 300 << 16;
        e.kind = EnemyKind_Swinger;
        RequestShot(e, 411, 332);
    };

    ResetWorld();
    StpScr = 0;
    GroundStruct& g = brainAboutToFire();
    MovGro();
    ASSERT_NE(g.flags & GroundFlag_Fire, 0);
    airEnemyShot();
    ConBul();
    ASSERT_EQ(CountBullets(), 2);
    EXPECT_EQ(BulDat[0].x >> 16, 411);
    EXPECT_EQ(BulDat[0].speedX, aimedX) << "the air enemy's shot is aimed at the player";
    EXPECT_EQ(BulDat[1].x >> 16, g.fireX);
    EXPECT_EQ(BulDat[1].speedX, fanX) << "the fan shot keeps its own direction";
    EXPECT_EQ(BulDat[1].speedY, 384 * 256);

    ResetWorld();
    StpScr = 0;
    brainAboutToFire();
    MovGro();
    SmrCnt = 10;
    ConBul();
    EXPECT_EQ(CountBullets(), 0);
    SmrCnt = 0;
    MovGro();   // the next frame: the brain's request is over
    airEnemyShot();
    ConBul();
    ASSERT_EQ(CountBullets(), 1);
    EXPECT_EQ(BulDat[0].speedX, aimedX) << "the refused preset is gone";
}
