#include "game/core/Sound.h"

MORVANE::HandleOpenAL* Jukebox;
MORVANE::HandleMusic* Musicbox;

void PlaySfx(int number) {
    if (Jukebox) Jukebox->PlaySoundFX(number);
}

void PlaySfx(int number, const PlayerStruct* player) {
    if (Jukebox) Jukebox->PlaySoundFX(number, player);
}

void EnemySound(int number, const EnemyStruct& e) {
    if (Jukebox) Jukebox->PlaySoundFX(number, e);
}
