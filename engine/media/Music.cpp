#include "engine/media/Music.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

#include "engine/core/Hash.h"
#include "engine/core/Settings.h"
#include "oslib/clib/files.h"

namespace QM {

namespace {

constexpr uint32_t kHashLoop = GenerateHashFromString("loop");
constexpr uint32_t kHashTrue = GenerateHashFromString("true");

// A refill stops once less than this much room is left in the decode buffer.
constexpr unsigned int kRefillMargin = 8192;

int HostIsBigEndian()
{
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

float MusicFactor()
{
    return Settings::Access().music_factor;
}

// Stereo weights of each channel of a Vorbis stream of 3 to 8 channels, in
// the stream's channel order: front left, centre, front right, then the
// surround channels; the low-frequency channel is left out. Each row is
// scaled so that a full-scale signal on every channel does not clip.
struct DownMix {
    float left[8];
    float right[8];
};

DownMix MakeDownMix(int channels)
{
    constexpr float h = 0.70710678f;  // -3 dB
    DownMix mix = {};
    auto set = [&mix](int c, float l, float r) {
        mix.left[c] = l;
        mix.right[c] = r;
    };
    switch (channels) {
    case 3:  // L C R
        set(0, 1, 0), set(1, h, h), set(2, 0, 1);
        break;
    case 4:  // FL FR RL RR
        set(0, 1, 0), set(1, 0, 1), set(2, h, 0), set(3, 0, h);
        break;
    case 5:  // FL C FR RL RR
    case 6:  // FL C FR RL RR LFE
        set(0, 1, 0), set(1, h, h), set(2, 0, 1), set(3, h, 0), set(4, 0, h);
        break;
    case 7:  // FL C FR SL SR RC LFE
        set(0, 1, 0), set(1, h, h), set(2, 0, 1), set(3, h, 0), set(4, 0, h), set(5, 0.5f, 0.5f);
        break;
    case 8:  // FL C FR SL SR RL RR LFE
        set(0, 1, 0), set(1, h, h), set(2, 0, 1), set(3, h, 0), set(4, 0, h), set(5, h, 0), set(6, 0, h);
        break;
    default:
        break;
    }
    float sum = 0;
    for (int c = 0; c < 8; ++c)
        sum += mix.left[c];
    for (int c = 0; c < 8 && sum > 0; ++c) {
        mix.left[c] /= sum;
        mix.right[c] /= sum;
    }
    return mix;
}

int16_t ToSample(float v)
{
    long s = std::lrint(v * 32768.0f);
    return int16_t(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
}

// The music manager takes only the file and the parameters from the catalogue.
const Resource* FindEntry(unsigned int id)
{
    return Resources::Access().Find(id, ResourceType_Song);
}

}  // namespace

void RegisterAudioResources()
{
    Resources::Access().RegisterType<Sound>();
    Resources::Access().RegisterType<Song>();
}

// ---- Song

Song::Song(unsigned int id) : id(id) {}

Song::~Song()
{
    Delete();
}

void Song::ApplyParameters(const ResourceParameter* parameters, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        if (parameters[i].name_hash == kHashLoop)
            loop = parameters[i].value_hash == kHashTrue;
}

bool Song::Create()
{
    const Resource* entry = FindEntry(id);
    return Create(entry != nullptr ? entry->full_path.c_str() : "");
}

bool Song::Open()
{
    FILE* file = path.IsEmpty() ? nullptr : osl::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // On failure the file stays the caller's to close.
    if (ov_open_callbacks(file, stream, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(file);
        return false;
    }
    return true;
}

bool Song::Create(const char* file_path)
{
    Delete();
    path = file_path;
    stream = new OggVorbis_File();
    if (!Open()) {
        delete stream;
        stream = nullptr;
        return false;
    }
    const vorbis_info* info = ov_info(stream, -1);
    // Vorbis defines the speaker order of up to eight channels; those are
    // mixed down, anything wider is refused.
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
        Delete();
        return false;
    }
    channels = unsigned(info->channels);
    format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    rate = ALsizei(info->rate);

    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        source = 0;
        Delete();
        return false;
    }
    alSourcef(source, AL_PITCH, 1.0f);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
    ApplyOwnGain();
    alGenBuffers(2, buffers);
    if (alGetError() != AL_NO_ERROR || buffers[0] == 0 || buffers[1] == 0) {
        buffers[0] = buffers[1] = 0;
        Delete();
        return false;
    }
    current_section = 0;
    spare = 3;
    Fill();
    return true;
}

long Song::Read(unsigned char* out, unsigned int room)
{
    long got = channels > 2 ? ReadMixedDown(out, room)
                            : ov_read(stream, reinterpret_cast<char*>(out), int(room), HostIsBigEndian(), 2, 1,
                                      &current_section);
    // The buffers play at the first part's rate and in its format: a later
    // part of a chained stream that has another rate, or another channel
    // count where nothing is mixed down, would play garbled. The song ends
    // before it (a looping song goes on with its start).
    if (got > 0) {
        const vorbis_info* info = ov_info(stream, current_section);
        if (info == nullptr || ALsizei(info->rate) != rate ||
            (channels <= 2 && unsigned(info->channels) != channels))
            return 0;
    }
    return got;
}

long Song::ReadMixedDown(unsigned char* out, unsigned int room)
{
    float** pcm = nullptr;
    long frames = ov_read_float(stream, &pcm, int(room / 4), &current_section);
    if (frames <= 0)
        return frames;
    // A chained stream may change its channel count from one part to the next.
    const vorbis_info* info = ov_info(stream, -1);
    int n = info != nullptr ? info->channels : int(channels);
    int16_t* o = reinterpret_cast<int16_t*>(out);
    if (n <= 2) {
        for (long f = 0; f < frames; ++f) {
            o[2 * f] = ToSample(pcm[0][f]);
            o[2 * f + 1] = ToSample(pcm[n - 1][f]);
        }
        return frames * 4;
    }
    DownMix mix = MakeDownMix(n > 8 ? 8 : n);
    for (long f = 0; f < frames; ++f) {
        float l = 0, r = 0;
        for (int c = 0; c < n && c < 8; ++c) {
            l += pcm[c][f] * mix.left[c];
            r += pcm[c][f] * mix.right[c];
        }
        o[2 * f] = ToSample(l);
        o[2 * f + 1] = ToSample(r);
    }
    return frames * 4;
}

bool Song::Stream(ALuint buffer)
{
    if (stream == nullptr) {
        stream_done = true;
        return false;
    }
    if (decode_buffer == nullptr)
        decode_buffer = new unsigned char[decode_size];
    unsigned int filled = 0;
    bool just_rewound = false;
    while (filled + kRefillMargin < decode_size) {
        long got = Read(decode_buffer + filled, decode_size - filled);
        if (got > 0) {
            filled += unsigned(got);
            just_rewound = false;
            continue;
        }
        // A gap in the stream (a lost or damaged page): decoding goes on after it.
        if (got == OV_HOLE)
            continue;
        // The end: a looping song goes on with its start, unless the stream
        // gave nothing since the last rewind (an empty stream).
        if (got == 0 && loop && !just_rewound && Rewind()) {
            just_rewound = true;
            continue;
        }
        stream_done = true;
        break;
    }
    if (filled == 0)
        return false;
    alBufferData(buffer, format, decode_buffer, ALsizei(filled), rate);
    return true;
}

bool Song::Rewind()
{
    current_section = 0;
    if (stream == nullptr)
        return true;
    stream_done = false;
    if (ov_raw_seek(stream, 0) == 0)
        return true;
    ov_clear(stream);
    if (Open())
        return true;
    stream_done = true;
    return false;
}

void Song::Reclaim()
{
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        for (unsigned int i = 0; i < 2; ++i)
            if (buffer != 0 && buffers[i] == buffer)
                spare |= 1u << i;
    }
}

void Song::Fill()
{
    for (unsigned int i = 0; i < 2; ++i) {
        if ((spare & (1u << i)) == 0 || stream_done)
            continue;
        if (!Stream(buffers[i]))
            break;
        alSourceQueueBuffers(source, 1, &buffers[i]);
        spare &= ~(1u << i);
    }
}

bool Song::HasEnded() const
{
    return stream_done && spare == 3;
}

void Song::Update()
{
    if (source == 0 || !playing)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A stopped source counts every queued buffer as played, so after a run
    // dry the refill starts with fresh data rather than playing the old again.
    Reclaim();
    Fill();
    if (state == AL_PLAYING)
        return;
    if (spare == 3) {
        // Ran out: a song that does not loop has played its last buffer.
        playing = false;
        return;
    }
    ApplyOwnGain();
    alSourcePlay(source);
}

void Song::Play()
{
    if (source == 0 || playing)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        playing = true;
        return;
    }
    if (state != AL_PAUSED) {
        Reclaim();
        if (HasEnded())
            Rewind();
        Fill();
        if (spare == 3)
            return;
    }
    alSourcePlay(source);
    playing = true;
}

void Song::Stop(bool rewind)
{
    if (source == 0)
        return;
    if (rewind) {
        alSourceStop(source);
        Reclaim();
        Rewind();
    } else {
        alSourcePause(source);
    }
    playing = false;
}

void Song::SetVolume(float value)
{
    if (source != 0)
        alSourcef(source, AL_GAIN, value * MusicFactor());
}

void Song::ApplyOwnGain()
{
    SetVolume(volume);
}

void Song::Delete()
{
    if (source != 0) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
    if (buffers[0] != 0 || buffers[1] != 0) {
        alDeleteBuffers(2, buffers);
        buffers[0] = buffers[1] = 0;
    }
    if (stream != nullptr) {
        ov_clear(stream);
        delete stream;
        stream = nullptr;
    }
    delete[] decode_buffer;
    decode_buffer = nullptr;
    playing = false;
    stream_done = false;
    spare = 0;
    channels = 0;
}

// ---- MusicManager

MusicManager::~MusicManager()
{
    ClearSongs();
}

unsigned int MusicManager::ActivateMusicResource(unsigned int id)
{
    if (GetSongByID(id) != nullptr)
        return id;
    Song* song = new Song(id);
    if (const Resource* entry = FindEntry(id))
        song->ApplyParameters(entry->parameters, resource_parameter_slots);
    song->Create();
    if (songs.Add(song) == 0)
        song->Release();
    return id;
}

unsigned int MusicManager::ActivateMusicResource(const char* name)
{
    return name != nullptr ? ActivateMusicResource(GenerateHashFromString(name)) : 0;
}

void MusicManager::Play(unsigned int id)
{
    Song* song = GetSongByID(id);
    if (song == nullptr || song->source == 0)
        return;
    song->SetVolume(master_volume * song->volume);
    song->Play();
}

void MusicManager::Stop(unsigned int id, bool rewind)
{
    for (Song* song : songs) {
        if (id != 0 && song->id != id)
            continue;
        song->Stop(rewind);
        if (id != 0)
            break;
    }
}

void MusicManager::ClearSongs()
{
    for (Song* song : songs)
        song->Delete();
    songs.Clear();
}

void MusicManager::Update()
{
    for (Song* song : songs)
        song->Update();
}

void MusicManager::SetMasterVolume(float volume)
{
    master_volume = volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f);
    UpdateVolume();
}

void MusicManager::UpdateVolume()
{
    for (Song* song : songs)
        song->SetVolume(master_volume * song->volume);
}

void MusicManager::Sleep()
{
    for (Song* song : songs)
        song->Stop(false);
}

void MusicManager::WakeUp()
{
    for (Song* song : songs) {
        if (song->source == 0 || song->playing || song->HasEnded())
            continue;
        song->ApplyOwnGain();
        song->Play();
    }
}

Song* MusicManager::GetSongByID(unsigned int id) const
{
    for (Song* song : songs)
        if (song->id == id)
            return song;
    return nullptr;
}

}  // namespace QM
