#pragma once

#include <cstdint>
#include <vector>

namespace QM {

// The PCM sound of a RIFF/WAVE file, as found in the file's bytes.
struct WaveSound {
    unsigned int channels = 0;     // 1 or 2
    unsigned int sample_rate = 0;  // Hz, not 0
    // Bytes of one stored sample: 1 (unsigned 8-bit), 2 (signed 16-bit) or
    // 3 and 4 (signed 24- and 32-bit, handed on as 16-bit).
    unsigned int sample_bytes = 0;
    const unsigned char* samples = nullptr;  // interleaved, little-endian, inside the file
    unsigned int size = 0;                   // bytes of whole frames at samples
};

// Reads the header of a PCM WAV file held in memory. The file must be longer
// than 44 bytes and its RIFF size must be the file size - 8. The chunks are
// walked in order (each padded to an even size): "fmt " with format 1, one or
// two channels and 1 to 32 bits per sample, and "data", wherever they stand;
// other chunks ("LIST", "fact", ...) are passed over. A data chunk that runs
// past the end of the file is cut at the end, and the sound is cut to whole
// frames. False for anything else; nothing outside the given bytes is read.
bool ParseWave(const unsigned char* bytes, unsigned int size, WaveSound& sound);

// The samples as an OpenAL buffer takes them: 8-bit unsigned as stored,
// everything wider as 16-bit signed in the host's byte order. Returns the
// bytes to upload, which are the file's own where no conversion is needed and
// otherwise held in scratch; bits is set to 8 or 16.
const void* WaveSamplesForUpload(const WaveSound& sound, std::vector<int16_t>& scratch, unsigned int& bytes,
                                 unsigned int& bits);

}  // namespace QM
