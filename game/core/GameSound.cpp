#include "game/core/GameSound.h"

#include <cmath>

#include "engine/media/Music.h"
#include "game/core/Globals.h"
#include "game/core/Records.h"
#include "game/frontend/GameStateID.h"

namespace MORVANE {

const char* const g_sound_effect_names[kSoundEffectCount] = {
    "sound0014", "sound0018", "sound0019", "sound001a", "sound001c", "sound001d", "sound001e", "sound001f",
    "sound0030", "sound0031", "sound0032", "sound0033", "sound0034", "sound0035", "sound0036", "sound0037",
    "sound0038", "sound0039", "sound003b", "jingle1",   "jingle2",   "jingle3",   "jingle4",   "jingle5",
    "jingle6",   "jingle7",   "jingle8",   "jingle9",   "jinglea",   "jingleb",   "jinglec"};

const char* const g_music_names[kMusicCount] = {"music0", "music1", "music2", "music3"};

namespace {

// The effects the story state plays: the bonus tick, the typed letter and
// the press.
constexpr int kStoryEffects[] = {18, 29, 30};

}  // namespace

QM::Vector3D<float> SoundEffectPosition(float x)
{
    float pan = x * (1.0f / 129.0f) - 1.0f;
    if (!(pan >= -1.0f))  // also catches a NaN
        pan = -1.0f;
    if (pan > 1.0f)
        pan = 1.0f;
    float length = std::sqrt(pan * pan + 0.09f);
    return {pan / length, 0.3f / length, 0.0f};
}

HandleOpenAL::HandleOpenAL(QM::SoundManager& manager, int stateId) : soundManager(manager), slots(nullptr), started()
{
    if (stateId == Zephyrant::GameStateID_Demo)
        return;
    slots = new uint32_t[kSoundEffectCount]();
    if (stateId == Zephyrant::GameStateID_Story) {
        for (int number : kStoryEffects)
            slots[number] = soundManager.ActivateSoundResource(g_sound_effect_names[number]);
    } else if (stateId == Zephyrant::GameStateID_InGame) {
        for (int number = 0; number < kSoundEffectCount; ++number)
            slots[number] = soundManager.ActivateSoundResource(g_sound_effect_names[number]);
    }
}

HandleOpenAL::~HandleOpenAL() { delete[] slots; }

// The id of an effect the game starts now, or 0 when none sounds: none while
// the recorded demo runs or a list ends the game.
uint32_t HandleOpenAL::Start(int number)
{
    if (GamDem != 0 || EndLis != 0 || number < 0 || number >= kSoundEffectCount)
        return 0;
    ++started[number];
    return slots != nullptr ? slots[number] : 0;
}

void HandleOpenAL::PlaySoundFX(int number)
{
    uint32_t id = Start(number);
    if (id != 0)
        soundManager.Play(id, nullptr);
}

void HandleOpenAL::PlaySoundFX(int number, float x)
{
    uint32_t id = Start(number);
    if (id == 0)
        return;
    if (flagTwoOnOne != 0) {
        soundManager.Play(id, nullptr);
        return;
    }
    QM::Vector3D<float> position = SoundEffectPosition(x);
    soundManager.Play(id, &position);
}

void HandleOpenAL::PlaySoundFX(int number, const PlayerStruct* player)
{
    PlaySoundFX(number, float(player->x - 256));
}

void HandleOpenAL::PlaySoundFX(int number, const GroundStruct& ground)
{
    PlaySoundFX(number, float(int32_t(ground.x) - XCoord));
}

// An enemy's x is 16.16: its whole pixel is the upper half (what a 16-bit
// read of the first field gives on the big-endian machines the game was made
// for), not the fraction a 16-bit read finds first on this host.
void HandleOpenAL::PlaySoundFX(int number, const EnemyStruct& enemy)
{
    PlaySoundFX(number, float(int32_t(int16_t(uint32_t(enemy.x) >> 16)) - XCoord));
}

void HandleOpenAL::stopAllSounds() { soundManager.StopSounds(); }

HandleMusic::HandleMusic(QM::MusicManager& manager)
    : musicManager(manager), currentSong(0), currentMusic(0), started(0)
{
}

HandleMusic::~HandleMusic() {}

void HandleMusic::SetupMusic(int number, bool)
{
    musicManager.ClearSongs();
    currentSong = 0;
    if (number < 1 || number > kMusicCount)
        return;
    currentMusic = number;
    ++started;
    currentSong = musicManager.ActivateMusicResource(g_music_names[number - 1]);
    musicManager.Play(currentSong);
}

void HandleMusic::PlayMusic() { musicManager.Play(currentSong); }

void HandleMusic::PauseMusic() { musicManager.Stop(currentSong, false); }

void HandleMusic::StopMusic()
{
    musicManager.ClearSongs();
    currentSong = 0;
}

void HandleMusic::SetMusicVolume(float volume) { musicManager.SetMasterVolume(volume); }

}  // namespace MORVANE
