/*
 * Finds the PCM samples inside a WAV file held in memory and hands them on ready for upload.
 * ParseWave fills a WaveSound whose sample pointer leads into the caller's bytes, so those bytes
 * must outlive it. WaveSamplesForUpload works from that description and fills the caller's scratch
 * vector only when the sample width or the host's byte order requires it.
 */
#include "engine/media/WaveFile.h"

#include <cstring>

namespace QM {

namespace {

uint32_t Read32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Read16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool HostIsLittleEndian()
{
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

bool ParseWave(const unsigned char* bytes, unsigned int size, WaveSound& sound)
{
    sound = WaveSound();
    // The size test comes first: it keeps the fixed header reads in range and size - 8 from
    // wrapping.
    if (bytes == nullptr || size <= 44 || Read32(bytes + 4) != size - 8)
        return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;

    bool have_format = false;
    const unsigned char* data = nullptr;
    uint64_t data_size = 0;
    // Chunk headers are 8 bytes; a chunk's bytes follow, padded to an even count.
    uint64_t at = 12;
    // The position has 64 bits, so a chunk size near 4 GiB moves it past the end and stops the
    // walk instead of wrapping.
    while (at + 8 <= size && (!have_format || data == nullptr)) {
        const unsigned char* chunk = bytes + at;
        uint64_t chunk_size = Read32(chunk + 4);
        uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
            if (chunk_size < 16 || body + 16 > size)
                return false;
            const unsigned char* f = bytes + body;
            unsigned int format = Read16(f);
            unsigned int channels = Read16(f + 2);
            unsigned int rate = Read32(f + 4);
            unsigned int bits = Read16(f + 14);
            if (format != 1 || (channels != 1 && channels != 2) || rate == 0 || bits == 0 || bits > 32)
                return false;
            sound.channels = channels;
            sound.sample_rate = rate;
            // Rounds up to whole bytes: 12 bits take 2, 20 bits take 3.
            sound.sample_bytes = (bits + 7) / 8;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && data == nullptr) {
            data = bytes + body;
            data_size = chunk_size < size - body ? chunk_size : size - body;
        }
        at = body + chunk_size + (chunk_size & 1);
    }
    if (!have_format || data == nullptr)
        return false;

    unsigned int frame = sound.channels * sound.sample_bytes;
    sound.samples = data;
    // With 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000.
    sound.size = unsigned(data_size - data_size % frame);
    return true;
}

const void* WaveSamplesForUpload(const WaveSound& sound, std::vector<int16_t>& scratch, unsigned int& bytes,
                                 unsigned int& bits)
{
    unsigned int width = sound.sample_bytes;
    if (width == 1) {
        bits = 8;
        bytes = sound.size;
        return sound.samples;
    }
    bits = 16;
    // Needs a sound that ParseWave accepted; a default WaveSound has width 0.
    unsigned int count = sound.size / width;
    bytes = count * 2;
    if (width == 2 && HostIsLittleEndian())
        return sound.samples;
    // Wider samples keep their two most significant bytes, the last two of
    // each little-endian sample.
    scratch.resize(count);
    // Starts at byte 1 of a 3-byte sample and at byte 2 of a 4-byte one.
    const unsigned char* in = sound.samples + (width - 2);
    for (unsigned int i = 0; i < count; ++i, in += width)
        scratch[i] = int16_t(Read16(in));
    return scratch.data();
}

}  // namespace QM
