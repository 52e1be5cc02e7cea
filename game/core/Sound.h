#pragma once

#include "game/core/GameSound.h"

// The game's sound effects and music as its routines reach them: the two
// handles the Manager makes for its life (GameSound.h; null without a sound
// or music manager) and the PlaySfx calls, which play an effect through
// Jukebox when one exists: centred, at a player, an enemy or a ground target,
// or at screen column x.

extern MORVANE::HandleOpenAL* Jukebox;
extern MORVANE::HandleMusic* Musicbox;

void PlaySfx(int number);
void PlaySfx(int number, const PlayerStruct* player);
void PlaySfx(int number, const EnemyStruct& enemy);
void PlaySfx(int number, const GroundStruct& ground);
void PlaySfx(int number, float x);
