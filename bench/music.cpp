// Streaming a long song (two minutes of stereo at 44.1 kHz, made by sox and
// oggenc at start) through the music manager against decoding it with
// vorbisfile alone. The manager's run refills on an OpenAL loopback device
// one game frame (1/60 s) at a time; the device's mixing is OpenAL's work,
// not ours, and is left out of the time. Each row reports seconds of music
// per second of work ("x_realtime").
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/media/Music.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 120;

const std::string& LongSong()
{
    static const std::string l_path = [] {
        char folder[] = "/tmp/zeph-bench-music-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return std::string();
        std::string wav = std::string(folder) + "/long.wav";
        std::string ogg = std::string(folder) + "/long.ogg";
        std::string command = "sox -r 44100 -n -c 2 -b 16 " + wav + " synth " + std::to_string(kSeconds) +
                              " pinknoise sine 220-880 vol 0.4 2>/dev/null && oggenc -Q -o " + ogg + " " + wav +
                              " && rm " + wav;
        return std::system(command.c_str()) == 0 ? ogg : std::string();
    }();
    return l_path;
}

using Clock = std::chrono::steady_clock;

// Both rows time themselves (the manager's row leaves the mixing out).
void Report(benchmark::State& state, double seconds)
{
    state.counters["x_realtime"] = seconds > 0 ? double(kSeconds) * double(state.iterations()) / seconds : 0;
}

// The peer: the same decoding calls into a 64 KB buffer, reused as the song reuses its own.
void BM_Vorbisfile(benchmark::State& state)
{
    const std::string& path = LongSong();
    if (path.empty()) {
        state.SkipWithError("sox or oggenc failed");
        return;
    }
    std::vector<char> buffer(65536);
    long total = 0;
    double seconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0) {
            state.SkipWithError("ov_fopen failed");
            return;
        }
        int section = 0;
        long filled = 0;
        for (;;) {
            long n = ov_read(&vf, buffer.data() + filled, int(buffer.size() - filled), 0, 2, 1, &section);
            if (n <= 0)
                break;
            total += n;
            filled += n;
            if (filled + 8192 >= long(buffer.size()))
                filled = 0;
        }
        ov_clear(&vf);
        benchmark::DoNotOptimize(buffer.data());
        double t = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += t;
        state.SetIterationTime(t);
    }
    benchmark::DoNotOptimize(total);
    Report(state, seconds);
}
BENCHMARK(BM_Vorbisfile)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_MusicManager(benchmark::State& state)
{
    const std::string& path = LongSong();
    if (path.empty()) {
        state.SkipWithError("sox or oggenc failed");
        return;
    }
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, kRate, 0};
    QM::SoundManager sounds;
    if (!sounds.Init(alcLoopbackOpenDeviceSOFT(nullptr), attributes)) {
        state.SkipWithError("no loopback device");
        return;
    }
    QM::MusicManager music;
    constexpr int kFrame = kRate / 60;
    std::vector<float> mix(2 * kFrame);
    double seconds = 0;
    for (auto _ : state) {
        Clock::duration mixing{};
        Clock::time_point start = Clock::now();
        QM::Song* song = new QM::Song(1);
        song->loop = false;
        if (!song->Create(path.c_str())) {
            state.SkipWithError("the song did not open");
            song->Release();
            return;
        }
        music.songs.Add(song);
        music.Play(1);
        while (song->playing) {
            Clock::time_point before = Clock::now();
            alcRenderSamplesSOFT(sounds.device, mix.data(), kFrame);
            mixing += Clock::now() - before;
            music.Update();
        }
        music.ClearSongs();
        double t = std::chrono::duration<double>(Clock::now() - start - mixing).count();
        seconds += t;
        state.SetIterationTime(t);
    }
    Report(state, seconds);
}
BENCHMARK(BM_MusicManager)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
