/*
 * Forwards effect requests to Jukebox, each overload passing on where the sound comes from; with
 * Jukebox null the call does nothing, so game code needs no check of its own.
 */
#include "game/core/Sound.h"

MORVANE::HandleOpenAL* Jukebox;
MORVANE::HandleMusic* Musicbox;

void PlaySfx(int number) {
    if (Jukebox) Jukebox->PlaySoundFX(number);
}

void PlaySfx(int number, const PlayerStruct* player) {
    if (Jukebox) Jukebox->PlaySoundFX(number, player);
}

void PlaySfx(int number, const EnemyStruct& enemy) {
    if (Jukebox) Jukebox->PlaySoundFX(number, enemy);
}

void PlaySfx(int number, const GroundStruct& ground) {
    if (Jukebox) Jukebox->PlaySoundFX(number, ground);
}

void PlaySfx(int number, float x) {
    if (Jukebox) Jukebox->PlaySoundFX(number, x);
}
