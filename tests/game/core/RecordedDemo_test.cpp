/*
 * Runs the demo state tick by tick until the frame call type says leave, sampling the global
 * player, enemy, ground, bullet and nova state after each tick of the play. Once the demo counter
 * reaches the end of the play the sampling stops, but the ticks are still counted. The checks
 * after the loop judge the totals.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"
#include "tests/game/core/CoreTestSupport.h"

// The attract demo as the sample set records it (zeph-recorddemo): played
// back from the file, it shows the game at work and the pilots live through
// its play.
TEST(RecordedDemo, ThePilotsFightThroughThePlayAndTheDemoEndsOnTime) {
    core_test::ManagerHolder manager(StateId_Demo);
    manager->Demo();
    constexpr int kPlayEnd = 2000;   // the parade and the lists follow
    const PlayerStruct* players[2] = {&Pl1Dat, &Pl2Dat};
    int entryLives[2] = {-1, -1}, lowestLives[2] = {99, 99};
    // Each slot's state on the previous sampled tick, so that a target staying down for many ticks
    // counts once, on the tick it goes down.
    bool dying[kEnemySlots] = {};
    bool groundDown[kGroundSlots] = {};
    int destroyed = 0, groundDestroyed = 0, bulletTicks = 0, novaTicks = 0;
    int ticks = 0;
    // The cap ends the loop if the demo does not leave by itself; the check on the frame call type
    // then fails.
    while (FrameCallType != FrameCall_Leave && ticks < 20000) {
        ScreenTouched = 0;
        manager->FrameCallFuncMain();
        ++ticks;
        if (DemCnt >= kPlayEnd) continue;
        for (int i = 0; i < 2; ++i) {
            // Lives are taken on the first tick a player is in play; -1 means not yet entered and
            // keeps earlier values out of the minimum.
            if (players[i]->state == PlayerState_Play && entryLives[i] < 0) entryLives[i] = players[i]->lives;
            if (entryLives[i] >= 0 && players[i]->lives < lowestLives[i]) lowestLives[i] = players[i]->lives;
        }
        for (int i = 0; i < kEnemySlots; ++i) {
            const bool now = EneDat[i].x != 0 && EneDat[i].dying != 0;
            destroyed += now && !dying[i];
            dying[i] = now;
        }
        for (int i = 0; i < kGroundSlots; ++i) {
            const GroundStruct& g = GroDat[i];
            const bool now = g.x != 0 && g.type >= GroundType_Static && g.type != GroundType_Entrance && g.frame >= g.deadFrame;
            groundDestroyed += now && !groundDown[i];
            groundDown[i] = now;
        }
        // Counts ticks with at least one live bullet, not bullets, hence the break.
        for (const BulletStruct& b : BulDat)
            if (b.x != 0) {
                ++bulletTicks;
                break;
            }
        novaTicks += SmrCnt != 0;
    }
    EXPECT_EQ(FrameCallType, FrameCall_Leave);
    EXPECT_EQ(ticks, 5410) << "the demo's timeline, one count a tick";
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(lowestLives[i], entryLives[i] - 1) << "player " << i + 1 << " lost more than one life";
        EXPECT_NE(std::string(players[i]->score, 8), "00000000") << "player " << i + 1;
    }
    EXPECT_GE(destroyed, 10) << "air enemies destroyed";
    EXPECT_GE(groundDestroyed, 3) << "ground targets destroyed";
    EXPECT_GT(bulletTicks, 200) << "the enemies fire";
    EXPECT_GT(novaTicks, 0) << "a nova";
}
