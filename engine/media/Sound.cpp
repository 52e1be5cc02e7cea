// Sound effects: the sound manager's half of the Music unit.
#include "engine/media/Music.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Settings.h"
#include "engine/media/WaveFile.h"

namespace QM {

namespace {

// Hashed at compile time, because case labels must be constants.
constexpr uint32_t kHashVolume = GenerateHashFromString("volume");
constexpr uint32_t kHashLoop = GenerateHashFromString("loop");
constexpr uint32_t kHashKeepPlaying = GenerateHashFromString("keepplaying");
constexpr uint32_t kHashTrue = GenerateHashFromString("true");

}  // namespace

// Converts a linear volume to decibels: 0.5 gives about -6 and 0.01 gives -40. Anything lower
// counts as silence at -96. The negated comparison also sends a NaN there.
float VolumeToAttenuationf(float v)
{
    if (v > 1.0f)
        return 0.0f;
    if (!(v >= 0.01f))
        return -96.0f;
    return 20.0f * std::log10(v);
}

float VolumeToInverseDecibelGainf(float v)
{
    if (v >= 1.0f)
        return 0.0f;
    if (!(v > 0.0f))
        return -10000.0f;
    return std::ceil(5000.0f * std::log10(100.0f * v)) - 10000.0f;
}

// ---- Sound

Sound::Sound(unsigned int id) : id(id) {}

Sound::~Sound()
{
    Delete();
}

// Unknown names are ignored, and a setting that is not listed keeps its value. Volume text that is
// not a number becomes 0, as atof returns that, and the volume is not limited to a range here.
void Sound::ApplyParameters(const ResourceParameter* parameters, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        const ResourceParameter& p = parameters[i];
        switch (p.name_hash) {
        case kHashVolume:
            volume = float(std::atof(p.value.c_str()));
            break;
        case kHashLoop:
            loop = p.value_hash == kHashTrue;
            break;
        case kHashKeepPlaying:
            keep_playing = p.value_hash == kHashTrue;
            break;
        default:
            break;
        }
    }
}

// Parses before deleting, so data that is not a usable wave leaves the present buffer in place.
// Returns 1 on success and 0 on failure.
int Sound::CreateFromData(const FileData& file)
{
    WaveSound wave;
    if (!ParseWave(file.data, file.size, wave))
        return 0;
    Delete();
    // Delete leaves the buffer set when OpenAL refuses, for instance because a source still holds
    // it. Going on would overwrite its name and leak it.
    if (buffer != 0)
        return 0;
    // Without a context there is nowhere to put samples, yet the load counts as a success, so a
    // program without audio can still load its sounds.
    if (alcGetCurrentContext() == nullptr) {
        silent = true;
        return 1;
    }

    // Clears an error left by earlier calls, which the check below would otherwise blame on
    // alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) {
        buffer = 0;
        return 0;
    }
    std::vector<int16_t> scratch;
    unsigned int bytes = 0, bits = 0;
    const void* samples = WaveSamplesForUpload(wave, scratch, bytes, bits);
    // Relies on the consecutive values of the OpenAL formats: mono 8, mono 16, stereo 8, stereo
    // 16. Stereo at 16 bits is therefore the base plus 3.
    ALenum format = AL_FORMAT_MONO8 + (wave.channels == 2 ? 2 : 0) + (bits == 16 ? 1 : 0);
    // OpenAL copies the samples during this call, so neither scratch nor the file data has to
    // outlive it.
    alBufferData(buffer, format, samples, ALsizei(bytes), ALsizei(wave.sample_rate));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
        return 0;
    }
    return 1;
}

void Sound::Delete()
{
    silent = false;
    if (buffer == 0)
        return;
    alGetError();
    alDeleteBuffers(1, &buffer);
    // The name is forgotten only when the deletion worked, so a later Delete can try again.
    if (alGetError() == AL_NO_ERROR)
        buffer = 0;
}

// ---- SoundLine

float SoundLine::master_volume = 1.0f;

// Needs a current context. If no source can be had, source stays 0 and the other methods make no
// OpenAL calls for this channel.
SoundLine::SoundLine()
{
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        source = 0;
        return;
    }
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
}

SoundLine::~SoundLine()
{
    if (source == 0)
        return;
    // Detaches the buffer too, so the sound's own Delete can succeed afterwards.
    Stop();
    alDeleteSources(1, &source);
}

void SoundLine::Play(Sound* played, const Vector3D<float>* position)
{
    sound = played;
    if (source == 0)
        return;
    // OpenAL refuses a new buffer on a source that is playing, so the channel is stopped first.
    alSourceStop(source);
    // The position is set even when none is given, because a reused source would otherwise keep
    // the place of its last sound.
    if (position != nullptr)
        alSource3f(source, AL_POSITION, position->x, position->y, position->z);
    else
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, ALint(played->buffer));
    alSourcei(source, AL_LOOPING, played->loop ? AL_TRUE : AL_FALSE);
    // The gain is a product: a master volume of 0.5 and a sound volume of 0.8 give 0.4.
    alSourcef(source, AL_GAIN, master_volume * played->volume);
    alSourcePlay(source);
    sound_id = played->id;
}

bool SoundLine::IsPlaying() const
{
    if (source == 0)
        return false;
    // Preset so that a failed query reads as idle. A paused source counts as idle as well.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SoundLine::UpdateVolume()
{
    if (sound != nullptr && source != 0)
        alSourcef(source, AL_GAIN, master_volume * sound->volume);
}

void SoundLine::Stop()
{
    if (source != 0) {
        alSourceStop(source);
        // A buffer still attached to a source cannot be deleted.
        alSourcei(source, AL_BUFFER, 0);
    }
    sound = nullptr;
    sound_id = 0;
}

// ---- SoundManager

SoundManager::~SoundManager()
{
    UnInit();
}

bool SoundManager::Init()
{
    if (device != nullptr)
        UnInit();
    device = alcOpenDevice(nullptr);
    return device != nullptr && MakeContext(nullptr);
}

// Takes over the opened device: UnInit closes it. If making the context fails, the device stays
// open until then.
bool SoundManager::Init(ALCdevice* opened_device, const ALCint* attributes)
{
    if (device != nullptr)
        UnInit();
    device = opened_device;
    return device != nullptr && MakeContext(attributes);
}

bool SoundManager::MakeContext(const ALCint* attributes)
{
    context = alcCreateContext(device, attributes);
    if (context == nullptr)
        return false;
    // Must come before the channels are created, as their constructors generate sources in the
    // current context.
    alcMakeContextCurrent(context);
    lines = new SoundLine[line_count];
    next_line = 0;
    return true;
}

void SoundManager::UnInit()
{
    // The sources and buffers to free belong to this manager's context.
    if (context != nullptr)
        alcMakeContextCurrent(context);
    // The order below matters: sounds are stopped and their buffers deleted while the channels
    // exist, then the sources go, then the context and last the device.
    ClearSounds();
    delete[] lines;
    lines = nullptr;
    if (device == nullptr)
        return;
    if (context != nullptr) {
        // A context should not be destroyed while it is current. Another one that has become
        // current meanwhile is left so.
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    alcCloseDevice(device);
    device = nullptr;
}

unsigned int SoundManager::ActivateSoundResource(unsigned int id)
{
    // A sound already in the list is not added twice, so it holds just one reference from here.
    if (GetSoundByID(id) != nullptr)
        return id;
    Sound* sound = Resources::Access().Request<Sound>(id);
    if (sound == nullptr)
        return 0;
    // The reference is taken before the sound enters the list and given back if adding fails. 0
    // means failure to the caller.
    sound->AddRef();
    if (sounds.Add(sound) == 0) {
        sound->Release();
        return 0;
    }
    return sound->id;
}

unsigned int SoundManager::ActivateSoundResource(const char* name)
{
    return name != nullptr ? ActivateSoundResource(GenerateHashFromString(name)) : 0;
}

SoundLine& SoundManager::TakeLine()
{
    // Hands out the channels in turn, busy or not, and wraps after the last. The callers check
    // that lines exists.
    SoundLine& line = lines[next_line];
    next_line = (next_line + 1) % line_count;
    return line;
}

void SoundManager::Play(unsigned int id, const Vector3D<float>* position)
{
    // Only activated sounds can be played; an unknown id does nothing.
    Sound* sound = GetSoundByID(id);
    if (sound == nullptr || lines == nullptr)
        return;
    if (sound->keep_playing) {
        // A full turn over the channels, so next_line ends where it started.
        bool still_playing = false;
        for (unsigned int i = 0; i < line_count; ++i) {
            SoundLine& line = TakeLine();
            if (line.sound == sound && line.IsPlaying())
                still_playing = true;
        }
        if (still_playing)
            return;
    }
    // The first idle channel of the next seven; when all of them play, the
    // eighth is taken anyway and its sound cut off.
    SoundLine* line = nullptr;
    for (unsigned int i = 0; i < line_count; ++i) {
        line = &TakeLine();
        if (!line->IsPlaying())
            break;
    }
    line->Play(sound, position);
}

void SoundManager::Stop(unsigned int id)
{
    if (lines == nullptr)
        return;
    // The test for a null sound matters for id 0, which a stopped channel also carries. Several
    // channels may play the same sound, so the loop does not end at the first match.
    for (unsigned int i = 0; i < line_count; ++i)
        if (lines[i].sound != nullptr && lines[i].sound_id == id)
            lines[i].Stop();
}

void SoundManager::StopSounds()
{
    if (lines == nullptr)
        return;
    for (unsigned int i = 0; i < line_count; ++i)
        lines[i].Stop();
}

void SoundManager::ClearSounds()
{
    // Must come first, since a buffer still attached to a channel cannot be deleted.
    StopSounds();
    for (Sound* sound : sounds)
        sound->Delete();
    sounds.Clear();
}

void SoundManager::SetMasterVolume(float volume)
{
    // Limits the volume to 0..1; a NaN fails both comparisons and becomes 0.
    master_volume = volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f);
    UpdateVolume();
}

void SoundManager::UpdateVolume()
{
    // The static value is shared by the channels and is set even when none exist, so later ones
    // start with it. A master volume of 0.5 and a sound_factor of 0.5 give 0.25. A change of
    // sound_factor reaches playing sounds only through this call.
    SoundLine::master_volume = master_volume * Settings::Access().sound_factor;
    if (lines == nullptr)
        return;
    for (unsigned int i = 0; i < line_count; ++i)
        lines[i].UpdateVolume();
}

void SoundManager::Sleep()
{
    // The sounds are stopped, not paused, so WakeUp brings back the context but not what was
    // playing.
    StopSounds();
    if (context != nullptr)
        alcSuspendContext(context);
}

void SoundManager::WakeUp()
{
    if (context == nullptr)
        return;
    alcMakeContextCurrent(context);
    alcProcessContext(context);
}

Sound* SoundManager::GetSoundByID(unsigned int id) const
{
    for (Sound* sound : sounds)
        if (sound->id == id)
            return sound;
    return nullptr;
}

}  // namespace QM
