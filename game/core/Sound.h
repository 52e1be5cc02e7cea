#pragma once

#include "game/core/GameSound.h"

// The game's sound effects and music as its routines reach them: the two
// handles the Manager makes (GameSound.h) and the calls that play an effect
// through Jukebox when one exists.

// The game's sound effects and music, made by the Manager for its life (null
// without a sound or music manager).
extern MORVANE::HandleOpenAL* Jukebox;
extern MORVANE::HandleMusic* Musicbox;

// Plays an effect through Jukebox when one exists: centred, at a player, an
// enemy or a ground target, or at x pixels from the screen's centre.
void PlaySfx(int number);
void PlaySfx(int number, const PlayerStruct* player);
void PlaySfx(int number, const EnemyStruct& enemy);
void PlaySfx(int number, const GroundStruct& ground);
void PlaySfx(int number, float x);
