#pragma once

#include <cstdint>

#include "game/core/Records.h"
#include "game/core/Tiles.h"

// The ground-target family: the routines that place, move and draw the 24
// targets painted into the scrolling ground, whose records and templates are
// in Records.h.
//
// Templates are table rows (Make); map entries that start them are kMapTargets
// (stage, entry, template, condition); MovGro fills PriTab, which PriGro
// stamps. Targets only request shots (flag 0x20, fireX/fireY, and
// fireDirX/fireDirY on the record for a preset direction); ConBul fires them.
// A house's partner is read only inside the map.

// The print table: one block per drawn target and an end entry (x 0).
extern PrintStruct PriTab[kGroundSlots + 1];

void InitGrounds();
// Places a copy of the template in the lowest free slot, in map column
// `column`, just above the screen; nothing when all slots are taken.
void StartNewGroundEnemy(const GroundStruct* tmpl, int column);
void FreeGrounds();
void MovGro();
void PriGro();
void ConGro();

// The entrance step of one entrance target: a player in play strictly inside
// its 32 x 32 square raises the Manager's entranceTouched and ends the
// surface so that the level in NewStg follows.
void CheckEntrance(const GroundStruct& entrance);
// Whether the end of level 3 may go on waiting: a type-5 target exists.
bool LevelEndTargetExists();
