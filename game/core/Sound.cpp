#include "game/core/Sound.h"

#include "game/core/Manager.h"

namespace MORVANE {

// The effects and tracks are activated and played by the sound glue of the
// game; until it is built every effect is silent.
HandleOpenAL::HandleOpenAL(QM::SoundManager& manager, int) : soundManager(manager), slots(nullptr) {}
HandleOpenAL::~HandleOpenAL() { delete[] slots; }
void HandleOpenAL::PlaySoundFX(int) {}
void HandleOpenAL::PlaySoundFX(int, float) {}
void HandleOpenAL::PlaySoundFX(int, const PlayerStruct*) {}
void HandleOpenAL::PlaySoundFX(int, const GroundStruct&) {}
void HandleOpenAL::PlaySoundFX(int, const EnemyStruct&) {}
void HandleOpenAL::stopAllSounds() {}

HandleMusic::HandleMusic(QM::MusicManager& manager) : musicManager(manager), currentSong(0), currentMusic(0) {}
HandleMusic::~HandleMusic() {}
void HandleMusic::SetupMusic(int number, bool) { currentMusic = number; }
void HandleMusic::PlayMusic() {}
void HandleMusic::PauseMusic() {}
void HandleMusic::StopMusic() { currentSong = 0; }
void HandleMusic::SetMusicVolume(float) {}

}  // namespace MORVANE

void PlaySfx(int number) {
    if (Jukebox) Jukebox->PlaySoundFX(number);
}

void PlaySfx(int number, const PlayerStruct* player) {
    if (Jukebox) Jukebox->PlaySoundFX(number, player);
}
