#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/Array.h"
#include "engine/core/FileIO.h"
#include "engine/core/QM2String.h"
#include "engine/core/RefCounting.h"
#include "engine/core/Resources.h"
#include "engine/core/Vector.h"

// Songs take only their file and "loop" from the catalogue and stream through
// the sound manager's OpenAL context. Without a context (no audio device) a sound is
// made without a buffer (Sound::silent): it is listed once and plays nothing.

struct OggVorbis_File;

namespace QM {

// Plugs sounds ("sounds") and songs ("music") into the catalogue; called
// once before the catalogue is read.
void RegisterAudioResources();

// 20·log10(v) decibels for 0.01 <= v <= 1, -96 below 0.01, 0 above 1.
float VolumeToAttenuationf(float v);
// ceil(5000·log10(100·v)) - 10000 for 0 < v < 1, -10000 for v <= 0, 0 for v >= 1.
float VolumeToInverseDecibelGainf(float v);

// A short sound from a PCM WAV file of the catalogue's "sounds" group, held
// in one OpenAL buffer.
class Sound : public RefCounting {
public:
    static constexpr ResourceType resource_type = ResourceType_Sound;

    explicit Sound(unsigned int id);
    ~Sound() override;

    // "volume" (a decimal number), "loop" and "keepplaying" (exactly "true").
    void ApplyParameters(const ResourceParameter* parameters, unsigned int count);
    // 1 when the buffer holds the file's sound, or when there is no audio
    // context at all: then the sound is made without a buffer and plays
    // nothing, so the catalogue does not read the file again. 0 when the
    // file is refused or OpenAL could not take it (a failed upload).
    int CreateFromData(const FileData& file);
    // Frees the buffer. A buffer OpenAL will not free (still attached to a
    // source, or no context) stays with the sound, which stays playable.
    void Delete();
    bool IsCreated() const { return buffer != 0 || silent; }
    // The catalogue's sleep.
    void Sleep() { Delete(); }
    void SetVolume(float value) { volume = value; }
    // Sounds are made only from file data.
    int Create() { return 0; }
    void ApplyVolume(float) {}
    void Update() {}

    float volume = 1.0f;
    unsigned int id;
    bool loop = false;
    // Not started again while a channel still plays it.
    bool keep_playing = false;
    ALuint buffer = 0;
    // Made while no audio context existed: no buffer, nothing to play.
    bool silent = false;
};

// One playback channel: one OpenAL source.
class SoundLine {
public:
    SoundLine();
    ~SoundLine();
    SoundLine(const SoundLine&) = delete;
    SoundLine& operator=(const SoundLine&) = delete;

    // A null position plays at the listener's place.
    void Play(Sound* sound, const Vector3D<float>* position);
    bool IsPlaying() const;
    void UpdateVolume();
    // Stops the source and takes the buffer off it, so the buffer can be freed.
    void Stop();

    // The manager's master volume times the settings' "sound" factor; every
    // channel's gain is this times its sound's volume.
    static float master_volume;

    unsigned int sound_id = 0;  // 0 while stopped
    Sound* sound = nullptr;     // not a counted reference; null while stopped
    ALuint source = 0;
};

// The game's sound effects: the OpenAL device and context (which the music
// uses too), eight channels taken in turn and the activated sounds.
class SoundManager {
public:
    static constexpr unsigned int line_count = 8;

    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the default device; false leaves the manager silent (plays do
    // nothing), which the game runs with.
    bool Init();
    // Takes over a device the caller opened (a loopback device, say) and
    // makes a context on it with the given attributes (null for none). The
    // device is closed by UnInit even when this fails.
    bool Init(ALCdevice* opened_device, const ALCint* attributes);
    void UnInit();

    // Loads the catalogue's sound and keeps a reference; the id, or 0 when it
    // cannot be loaded. The name form uses the name's keyword hash.
    unsigned int ActivateSoundResource(unsigned int id);
    unsigned int ActivateSoundResource(const char* name);
    void Play(unsigned int id, const Vector3D<float>* position);
    void Stop(unsigned int id);
    void StopSounds();
    // Stops every channel and gives up every activated sound.
    void ClearSounds();

    // Clamped to 0..1, then applied with the "sound" factor.
    void SetMasterVolume(float volume);
    // Applies the current "sound" factor.
    void UpdateVolume();

    // Stops the channels and suspends the context, which stays current so
    // that the catalogue can free and later rebuild the sounds' buffers.
    void Sleep();
    // Resumes the context. Sounds are not restarted.
    void WakeUp();

    Sound* GetSoundByID(unsigned int id) const;
    void Update() {}

    SoundLine* lines = nullptr;  // line_count channels once Init succeeded
    unsigned int next_line = 0;
    Array<Sound*, DeletePolicy_Release> sounds;
    float master_volume = 1.0f;
    ALCcontext* context = nullptr;
    ALCdevice* device = nullptr;

private:
    bool MakeContext(const ALCint* attributes);
    SoundLine& TakeLine();
};

// A music track of the catalogue's "music" group, streamed from its Ogg
// Vorbis file through two OpenAL buffers that take turns on one source.
// Streams with more than two channels are mixed down to stereo.
class Song : public RefCounting {
public:
    static constexpr ResourceType resource_type = ResourceType_Song;
    static constexpr unsigned int decode_size = 65536;

    explicit Song(unsigned int id);
    ~Song() override;

    // Opens the catalogue's file for the id.
    bool Create();
    // Opens the file at a full path, makes the source and the two buffers and
    // fills and queues them; the source is not started. False releases
    // everything again.
    bool Create(const char* path);
    // Decodes the next 56 to 64 KB into the buffer (less at the end of a song
    // that does not loop); false when the stream has nothing more to give.
    bool Stream(ALuint buffer);
    // Per frame: refills the buffers the source has played and starts the
    // source again when it ran dry. A song that does not loop ends when its
    // last buffer has played.
    void Update();
    bool Rewind();
    // Starts the source unless playing: a paused song resumes where it
    // stopped, one that ran to its end starts over.
    void Play();
    // With rewind the song goes back to its start; without, it pauses.
    void Stop(bool rewind);
    // The source's gain: value times the "music" factor.
    void SetVolume(float value);
    void Delete();
    bool IsCreated() const { return stream != nullptr; }
    void Sleep() { Delete(); }
    // Songs stream from their file, never from loaded data, so the catalogue
    // never keeps a song of its own.
    int CreateFromData(const FileData&) { return 0; }
    // "loop": on exactly for "true"; no "loop" keeps the default (on).
    void ApplyParameters(const ResourceParameter* parameters, unsigned int count);

    // Ran to its end and has nothing queued.
    bool HasEnded() const;
    // The source's gain without the manager's master volume.
    void ApplyOwnGain();

    unsigned int id;
    float volume = 1.0f;
    bool loop = true;
    OggVorbis_File* stream = nullptr;
    ALenum format = AL_FORMAT_STEREO16;
    ALsizei rate = 0;
    int current_section = 0;
    // The manager's notion that the source should be sounding.
    bool playing = false;
    unsigned char* decode_buffer = nullptr;
    ALuint source = 0;
    ALuint buffers[2] = {0, 0};

    unsigned int channels = 0;  // of the stream; above 2 mixed down to stereo
    bool stream_done = false;   // the stream has given everything it will
    unsigned int spare = 0;     // bit i: buffers[i] is not queued
    TString path;

private:
    long Read(unsigned char* out, unsigned int room);
    long ReadMixedDown(unsigned char* out, unsigned int room);
    bool Open();
    void Reclaim();
    void Fill();
};

// The game's music: the activated songs, their volumes and the refill.
class MusicManager {
public:
    MusicManager() = default;
    ~MusicManager();
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    bool Init() { return true; }
    void UnInit() {}

    // Makes the song ready to play (once) and returns the id; a song whose
    // file cannot be opened stays listed and silent. The name form uses the
    // name's keyword hash.
    unsigned int ActivateMusicResource(unsigned int id);
    unsigned int ActivateMusicResource(const char* name);
    void Play(unsigned int id);
    // id 0: every song. Without rewind a later Play continues (a pause).
    void Stop(unsigned int id, bool rewind);
    void ClearSongs();
    // The refill; once per frame.
    void Update();
    void SetMasterVolume(float volume);
    void UpdateVolume();
    void Sleep();
    // Every song that was playing or paused sounds again.
    void WakeUp();
    Song* GetSongByID(unsigned int id) const;

    Array<Song*, DeletePolicy_Release> songs;
    float master_volume = 1.0f;
};

}  // namespace QM
