// Sound files as a damaged disk or a careless tool may leave them: the header
// reader must never look outside the file's bytes, and whatever it accepts
// goes into an OpenAL buffer of a loopback device.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/media/Music.h"
#include "engine/media/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QM::SoundManager l_audio;
    static const bool l_opened = [] {
        ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, 22050, 0};
        return l_audio.Init(alcLoopbackOpenDeviceSOFT(nullptr), attributes);
    }();
    if (!l_opened)
        __builtin_trap();
    if (size > 1u << 20)
        return 0;

    QM::WaveSound wave;
    bool parsed = QM::ParseWave(data, unsigned(size), wave);
    unsigned int bytes = 0;
    if (parsed) {
        const uint8_t* end = data + size;
        if (wave.samples < data || wave.samples + wave.size > end || wave.size % (wave.channels * wave.sample_bytes))
            __builtin_trap();
        std::vector<int16_t> scratch;
        unsigned int bits = 0;
        const void* samples = QM::WaveSamplesForUpload(wave, scratch, bytes, bits);
        if (bytes != 0 && samples == nullptr)
            __builtin_trap();
    }

    QM::FileData file;
    file.data = static_cast<unsigned char*>(std::malloc(size + 1));
    std::memcpy(file.data, data, size);
    file.size = unsigned(size);
    QM::Sound sound(1);
    // OpenAL may still refuse what the reader accepted (a rate it cannot
    // take, say); that shows as a failure, never as a sound without data.
    if (sound.CreateFromData(file) == 1) {
        ALint stored = -1;
        alGetBufferi(sound.buffer, AL_SIZE, &stored);
        if (!parsed || !sound.IsCreated() || unsigned(stored) != bytes)
            __builtin_trap();
    }
    return 0;
}
