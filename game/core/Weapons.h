#pragma once

#include <cstdint>

#include "game/core/Records.h"

// The weapons family: firing, the players' missiles, the nova and every hit
// test that involves a player.
//
// The weapon blocks are one table row per weapon and level in Weapons.cpp,
// read through WeaponBlock (Players.h, held to the table). The nova's
// expansion table ends at its end mark or its 101st value; its shake keeps
// XCoordShake on the background.

// The nova's twelve piercing missiles, slot k taking entry k.
extern const MissileStruct MsBlSm[kMissileSlots];
// One wave of 8 steps of the sine weapon, repeated so that index + 4 gives
// the opposite phase.
extern const int16_t SinTab[12];

void TstFir();
void DoFiCh(PlayerStruct* player);
void WepBox(PlayerStruct* player, int enemySlot);
void MovMis();
void MovePlayerMissiles(PlayerStruct* player);
void SinMov(PlayerStruct* player);
void SmartB();
void BulClr();
void ChkMis(PlayerStruct* player);
void ChkGro(PlayerStruct* player);
void ChkBul(PlayerStruct* player);
void ChkCol(PlayerStruct* player);
