#include "game/core/Sound.h"

#include "game/core/Manager.h"

void PlaySfx(int number) {
    if (Jukebox) Jukebox->PlaySoundFX(number);
}

void PlaySfx(int number, const PlayerStruct* player) {
    if (Jukebox) Jukebox->PlaySoundFX(number, player);
}
