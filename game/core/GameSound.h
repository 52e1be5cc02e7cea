#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

// The game's sound and music glue, made in GameSound.cpp: effect and music
// numbers of the converted game on the engine's sound and music managers.
// HandleOpenAL plays effects 0 to 30, HandleMusic music 1 to 4, by the
// catalogue names of g_sound_effect_names and g_music_names. An enemy's stereo
// place is the whole pixel of its 16.16 x. The state id picks what is
// activated: the demo none, the story three, the game all.

namespace QM {
class SoundManager;
class MusicManager;
}
struct PlayerStruct;
struct GroundStruct;
struct EnemyStruct;

namespace MORVANE {

constexpr int kSoundEffectCount = 31;
constexpr int kMusicCount = 4;

// Catalogue names of the game's effects 0 to 30 and of its music 1 to 4.
extern const char* const g_sound_effect_names[kSoundEffectCount];
extern const char* const g_music_names[kMusicCount];

// Where an effect at screen x sounds: x 0 full left, 129 the middle, 258 full
// right, on the unit circle slightly above the listener.
QM::Vector3D<float> SoundEffectPosition(float x);

// The game's sound effects 0 to 30 on the engine's sound manager.
class HandleOpenAL {
public:
    HandleOpenAL(QM::SoundManager& soundManager, int stateId);
    ~HandleOpenAL();
    HandleOpenAL(const HandleOpenAL&) = delete;
    HandleOpenAL& operator=(const HandleOpenAL&) = delete;

    void PlaySoundFX(int number);
    void PlaySoundFX(int number, float x);
    void PlaySoundFX(int number, const PlayerStruct* player);
    void PlaySoundFX(int number, const GroundStruct& ground);
    void PlaySoundFX(int number, const EnemyStruct& enemy);
    void stopAllSounds();

    QM::SoundManager& soundManager;
    uint32_t* slots;   // 31 resource ids, or null when the state plays none
    // How often the game started each effect (not in the demo, not while a
    // list ends the game), whether or not this state has its sound.
    uint32_t started[kSoundEffectCount];

private:
    uint32_t Start(int number);
};

// The game's music tracks 1 to 4 on the engine's music manager.
class HandleMusic {
public:
    explicit HandleMusic(QM::MusicManager& musicManager);
    ~HandleMusic();
    HandleMusic(const HandleMusic&) = delete;
    HandleMusic& operator=(const HandleMusic&) = delete;

    void SetupMusic(int number, bool loop);
    void PlayMusic();
    void PauseMusic();
    void StopMusic();
    void SetMusicVolume(float volume);

    QM::MusicManager& musicManager;
    uint32_t currentSong;
    int32_t currentMusic;
    uint32_t started;   // tracks 1 to 4 set up so far
};


}  // namespace MORVANE
