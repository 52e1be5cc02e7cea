#pragma once

#include <cstdint>
#include <cstring>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"

// A game world without data files for the enemy and bullet tests
// (ResetWorld, EnemyFrame, HitAndRun): empty records, the camera at its
// start column, the map scrolling, both players in play at the bottom of the
// screen and a counting random table.
namespace enemy_test {

inline uint8_t g_random[256];

inline void ResetWorld() {
    std::memset(EneDat, 0, sizeof EneDat);
    std::memset(BulDat, 0, sizeof BulDat);
    std::memset(GroDat, 0, sizeof GroDat);
    std::memset(ExpTab, 0, sizeof ExpTab);
    for (int i = 0; i < 256; ++i) g_random[i] = static_cast<uint8_t>(i);
    RanAdr = g_random;
    RanCnt = 0;
    XCoord = XCoordShake = 304;
    YCoord = 1000;
    YCoCnt = 256;
    Countr = 0;
    StpScr = 1;
    Stagen = 0;
    optionDifficulty = 1;
    TwoPla = 255;
    NonEne = 0;
    GamDem = 0;
    DemCnt = 0;
    SmrCnt = 0;
    BigEne = 0;
    FinLod = 0;
    ComGam = 0;
    Complt = 0;
    BulSpd = 384;
    RelBlX = RelBlY = 0;
    LefRigLEFT = LefRigRIGHT = 0;
    ParAcc = 8192;
    ParMov = 0x28000;
    ParBul = TraBul = TanBul = ShpBul = 50;
    LowHig = 255;
    for (PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        p->state = PlayerState_Play;
        p->worldY = 460;
    }
    Pl1Dat.worldX = 350;
    Pl2Dat.worldX = 500;
}

// One frame of the enemy pass as the game runs it: low, then high, then the
// processed marks cleared; Countr moves on by a frame (two ticks).
inline void EnemyFrame() {
    LowHig = 0;
    PriEne();
    LowHig = 255;
    PriEne();
    for (EnemyStruct& e : EneDat) e.flags &= static_cast<uint8_t>(~EnemyFlag_Processed);
    Countr += 2;
}

// A frame of the pass with the damage the player's shots left on one slot.
inline void HitAndRun(int slot, int damage) {
    EneDat[slot].damage = static_cast<uint8_t>(damage);
    EnemyFrame();
}

inline int WholeX(int slot) { return EneDat[slot].x >> 16; }
inline int WholeY(int slot) { return EneDat[slot].y >> 16; }

}  // namespace enemy_test
