#pragma once

// Helpers of the sound and music tests: WAV files built byte by byte, Ogg
// Vorbis files made by sox and oggenc, and a sound manager on OpenAL Soft's
// loopback device, which mixes only when the test asks for samples: source
// states, processed buffers and loop seams advance exactly as far as the test
// renders, and what plays can be compared sample by sample.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/media/Music.h"
#include "engine/media/WaveFile.h"
#include "tests/support/TestSupport.h"

namespace zeph_test {

inline std::string Le16(unsigned int v)
{
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)};
}

inline std::string Le32(unsigned int v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

struct Chunk {
    std::string id;
    std::string body;
};

// A "fmt " chunk; extension bytes follow the 16 standard ones.
inline Chunk FmtChunk(unsigned int format, unsigned int channels, unsigned int rate, unsigned int bits,
                      const std::string& extension = "")
{
    unsigned int align = channels * ((bits + 7) / 8);
    return {"fmt ", Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits) +
                        extension};
}

// A RIFF/WAVE file of the chunks, each padded to an even size.
inline std::string RiffFile(const std::vector<Chunk>& chunks)
{
    std::string body = "WAVE";
    for (const Chunk& c : chunks) {
        body += c.id + Le32(unsigned(c.body.size())) + c.body;
        if (c.body.size() % 2 != 0)
            body += '\0';
    }
    return "RIFF" + Le32(unsigned(body.size())) + body;
}

// Makes the sound from the bytes of a file, as the catalogue hands them over.
inline int CreateFrom(QM::Sound& sound, const std::string& bytes)
{
    QM::FileData* file = new QM::FileData();
    file->data = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(file->data, bytes.data(), bytes.size());
    file->size = unsigned(bytes.size());
    int result = sound.CreateFromData(*file);
    file->Release();
    return result;
}

// The 16-bit samples of a WAV file's data chunk.
inline std::vector<int16_t> WaveSamples(const std::string& wav)
{
    QM::WaveSound w;
    if (!QM::ParseWave(reinterpret_cast<const unsigned char*>(wav.data()), unsigned(wav.size()), w))
        return {};
    const int16_t* s = reinterpret_cast<const int16_t*>(w.samples);
    return std::vector<int16_t>(s, s + w.size / 2);
}

// A float sample of the loopback device back as the 16-bit sample it was
// made from (exact at gain 1 on a direct path).
inline int16_t ToShort(float f)
{
    long v = std::lrint(f * 32768.0f);
    return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// A sound manager on a loopback device with float output.
class LoopbackAudio {
public:
    LoopbackAudio(unsigned int output_channels, unsigned int output_rate) : channels(output_channels)
    {
        ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               output_channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               ALCint(output_rate),
                               0};
        opened = sounds.Init(alcLoopbackOpenDeviceSOFT(nullptr), attributes);
    }

    // The next frames of the mix, as 16-bit samples (interleaved).
    std::vector<int16_t> Render(unsigned int frames)
    {
        std::vector<float> out(size_t(frames) * channels);
        alcRenderSamplesSOFT(sounds.device, out.data(), ALCsizei(frames));
        std::vector<int16_t> samples(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            samples[i] = ToShort(out[i]);
        return samples;
    }

    QM::SoundManager sounds;
    unsigned int channels;
    bool opened = false;
};

// Makes name.wav with "sox <arguments> name.wav <effects>" (arguments end with
// the input and the output's format) and encodes it with oggenc into
// name.ogg; returns the Ogg file's path, empty when a tool failed.
inline std::string MakeOgg(const TempDir& dir, const std::string& name, const std::string& arguments,
                           const std::string& effects)
{
    std::string wav = dir / (name + ".wav");
    std::string ogg = dir / (name + ".ogg");
    int status = 0;
    RunCommand("sox " + arguments + " " + ShellQuote(wav) + " " + effects + " 2>/dev/null && oggenc -Q -o " +
                   ShellQuote(ogg) + " " + ShellQuote(wav) + " 2>/dev/null",
               &status);
    return status == 0 ? ogg : std::string();
}

// The whole stream decoded by vorbisfile on its own (16-bit, host order),
// reading on past holes, which are counted.
inline std::vector<int16_t> DecodeOgg(const std::string& path, int* channels = nullptr, int* holes = nullptr)
{
    std::vector<int16_t> samples;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return samples;
    if (channels != nullptr)
        *channels = ov_info(&vf, -1)->channels;
    char buffer[4096];
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n == OV_HOLE) {
            if (holes != nullptr)
                ++*holes;
            continue;
        }
        if (n <= 0)
            break;
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer);
        samples.insert(samples.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return samples;
}

// Index of the first difference of b from a over a's length, or -1.
inline long FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t b_from = 0)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (b_from + i >= b.size() || a[i] != b[b_from + i])
            return long(i);
    return -1;
}

}  // namespace zeph_test
