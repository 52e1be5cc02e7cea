#pragma once

#include <cstdint>

#include "game/core/Globals.h"

// The frame and flow of the converted game: the resets, the two half-frames
// of a running game, the map scroll, the stage changes, the bonus count and
// the ending count. It sits above the families it calls; the global state
// they all step lives in Globals.h.

struct PlayerStruct;

// ---- Routines ----------------------------------------------------------------

void InitZYmobile();
void Resets();
void ResNew();
void ResSom();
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

// The byte offset of BanCnt in the current stage map (0 without a map).
int MapOffset();
