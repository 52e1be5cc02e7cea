#pragma once

#include <cstdint>

#include "game/core/Globals.h"
#include "game/core/Resets.h"

// The frame and flow of the converted game: the two half-frames of a running
// game, the map scroll, the stage changes, the bonus count and the ending
// count, over the resets of Resets.h. It sits above the families it calls; the
// global state they all step lives in Globals.h, their records in Records.h.

struct PlayerStruct;

// ---- Routines ----------------------------------------------------------------

void InitZYmobile();
void Zephyr();
void PlayDemo();
uint16_t* FrameCallFuncGame();
uint16_t* FrameCallFuncNextStage();
void HandleNewStageSetup();
void ScrScr();
void GoNext();
void DoDown(PlayerStruct* player, int row);
void CntDow();
void Freeze();
void Flashr();
void PrintDeveloperVariables();
void CheMod();

