#pragma once

#include <cstdint>

#include "game/core/Records.h"

// The air-enemy family's routines, over the records in Records.h: placing,
// moving and drawing the enemies. Enemies.cpp holds the family; the large and
// final enemies (kinds 9, 10, 2 in slots 20 to 23) are in BigEnemies.cpp, which
// the enemy pass calls for those slots and which builds on the routines here.
//
// PriEne runs each kind's behaviour into a draw order that PrintBob2 then gets.
// A kind outside the table is placed with an empty row; ReleaseLostLargeEnemy
// clears BigEne when no large-enemy piece is left, and a live top piece below
// the screen frees its slots, so the scroll holds at 3100 and 8150 only for an
// enemy that can still be destroyed. The final enemy's aimed shot draws its
// random offset at most 256 times. Enemy tests build their world without data
// files (tests/game/core/EnemyTestWorld.h).

void InitEnemies();
// Frees all 24 records (their first field set to 0).
void FreeEnemies();
void PuttIn(short x, short y, short kind, int param, int slot, const int16_t* path);
void DoePut(short x, short y, short kind, int param, const int16_t* path);
void ConEne();
void StrBox(int weapon, int slot);
void AftPuf(short x, short y);
void PutPuf(int groundSlot);
void Flickr(int slot, int oldHitPoints, int y, int lift, int xBase);
void CPitch(int slot);
void BulHed(char sideShots, int slot);
void MovFin(unsigned char step, int slot);
void OvrEnt(PlayerStruct* player, unsigned short left, unsigned short top, unsigned short right,
            unsigned short bottom, unsigned short* counter);
void PriEne();

// Shared by the enemy families: the hit-point rule of a placement and a shot
// request from a muzzle.
int8_t PlacedHitPoints(int tableValue);
// Requests a shot from (x, y); a non-zero dirX gives it the preset direction
// (dirX, dirY), which stays with this request alone.
void RequestShot(EnemyStruct& e, int x, int y, int dirX = 0, int dirY = 0);

// ---- Large and final enemies (BigEnemies.cpp) ----------------------------------

// The large enemies of underworld levels 1 and 2 (kind 9, slots 20 and 21),
// their puff drawers (kind 10, slots 22 and 23) and the four-piece final
// enemy (kind 2, slots 20 to 23). Called by the enemy pass for one slot; each
// leaves the record's picture, frame and size for the pass to draw, and
// clears draw when nothing is to be drawn.

void LargeEnemyBehaviour(int slot, bool& draw);
void PuffDrawerBehaviour(int slot, bool& draw);
void FinalBossBehaviour(int slot, bool& draw);

// A large enemy that can no longer be destroyed (its pieces are gone) must
// not hold the scroll: BigEne returns to 0. Run at the end of each frame's
// enemy pass.
void ReleaseLostLargeEnemy();
