// An Ogg file of the "music" group as a damaged disk may leave it: opened
// by Song::Create on OpenAL Soft's loopback device, then streamed buffer by
// buffer as the music manager does, to its end or a bound.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/media/Music.h"
#include "tests/fuzz/FuzzFolders.h"

// libvorbisfile 1.3.7 loses 8 bytes on some damaged files inside
// ov_open_callbacks (a known fault of that version, in its header reading).
// Only what is allocated within that call is passed over; the library has
// no frame pointers, so allocations are traced by the full unwinder to
// reach the call's name.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:ov_open_callbacks\n";
}

extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace {

std::string l_file;
ALCdevice* l_device = nullptr;
ALCcontext* l_context = nullptr;

void CloseDevice()
{
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(l_context);
    alcCloseDevice(l_device);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    l_file = BesideProgram("song-input.ogg");
    l_device = alcLoopbackOpenDeviceSOFT(nullptr);
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,           ALC_FREQUENCY,   22050,
                                 0};
    l_context = l_device != nullptr ? alcCreateContext(l_device, attributes) : nullptr;
    if (l_context == nullptr)
        __builtin_trap();
    alcMakeContextCurrent(l_context);
    std::atexit(CloseDevice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(l_file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    QM::Song song(1);
    song.loop = false;
    if (song.Create(l_file.c_str())) {
        // Buffers of up to 64 KB in turn, as the manager refills them.
        for (int i = 0; i < 64 && song.Stream(song.buffers[i & 1]); ++i) {
        }
        song.Rewind();
        song.Stream(song.buffers[0]);
    }
    song.Delete();
    return 0;
}
