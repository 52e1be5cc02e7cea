// zeph-makesounds: the effects and music the build made, read back as the
// game reads them, and made again to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/WaveFile.h"
#include "game/core/GameSound.h"
#include "tests/engine/media/AudioTest.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string l_tool = std::string(ZEPH_BINARY_DIR) + "/tools/zeph-makesounds";
const std::string l_built = std::string(ZEPH_BINARY_DIR) + "/res/";

// Root mean square.
double Rms(const std::vector<double>& v)
{
    double sum = 0;
    for (double s : v)
        sum += s * s;
    return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
}

// The mean of one channel of interleaved samples, in full scale.
double Mean(const std::vector<int16_t>& s, size_t channel, size_t channels)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = channel; i < s.size(); i += channels, ++n)
        sum += s[i];
    return n == 0 ? 0 : sum / double(n) / 32768.0;
}

// One channel through a one-pole low-pass at `hz` (or what it removes, `high`).
std::vector<double> Band(const std::vector<double>& v, double hz, double rate, bool high)
{
    double a = 1.0 - std::exp(-2.0 * M_PI * hz / rate), y = 0;
    std::vector<double> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        y += (v[i] - y) * a;
        out[i] = high ? v[i] - y : y;
    }
    return out;
}

}  // namespace

// Every effect the game names is a short, clean mono 16-bit sound: it starts
// and ends near silence (no click), is centred on it, is loud enough to hear
// and never clips.
TEST(MakeSounds, EffectsAreShortCleanMonoSounds)
{
    for (const char* name : MORVANE::g_sound_effect_names) {
        std::string wav = zeph_test::ReadFile(l_built + name + ".wav");
        QM::WaveSound w;
        ASSERT_TRUE(QM::ParseWave(reinterpret_cast<const unsigned char*>(wav.data()), unsigned(wav.size()), w)) << name;
        EXPECT_EQ(w.channels, 1u) << name;
        EXPECT_EQ(w.sample_bytes, 2u) << name;
        EXPECT_EQ(w.sample_rate, 22050u) << name;
        std::vector<int16_t> s = zeph_test::WaveSamples(wav);
        double seconds = double(s.size()) / 22050;
        EXPECT_GE(seconds, 0.02) << name;
        EXPECT_LE(seconds, 2.5) << name;
        int peak = 0;
        for (int16_t v : s)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_GE(peak, 8000) << name;
        EXPECT_LT(peak, 32767) << name;
        EXPECT_LT(std::abs(int(s.front())), 500) << name;
        EXPECT_LT(std::abs(int(s.back())), 500) << name;
        EXPECT_LE(std::abs(Mean(s, 0, 1)), 0.01) << name << ": centred on silence";
    }
}

// Each piece is a stereo loop of 30 to 45 seconds without clipping, with no
// jump where it wraps, sound in every quarter, and a bass and a drum band as
// well as the melody's.
TEST(MakeSounds, MusicPiecesAreSeamlessLoopsWithBassAndDrums)
{
    for (const char* name : MORVANE::g_music_names) {
        std::string path = l_built + name + ".ogg";
        int channels = 0, holes = 0;
        std::vector<int16_t> s = zeph_test::DecodeOgg(path, &channels, &holes);
        ASSERT_EQ(channels, 2) << name;
        EXPECT_EQ(holes, 0) << name;
        double seconds = double(s.size()) / 2 / 32000;
        EXPECT_GE(seconds, 30.0) << name;
        EXPECT_LE(seconds, 45.0) << name;

        std::vector<double> mono(s.size() / 2);
        size_t clipped = 0;
        std::vector<int> steps;
        steps.reserve(mono.size());
        for (size_t i = 0; i < mono.size(); ++i) {
            mono[i] = (double(s[2 * i]) + s[2 * i + 1]) / 2;
            clipped += s[2 * i] == 32767 || s[2 * i] == -32768 || s[2 * i + 1] == 32767 || s[2 * i + 1] == -32768;
            if (i > 0)
                steps.push_back(std::abs(int(s[2 * i]) - s[2 * i - 2]));
        }
        EXPECT_EQ(clipped, 0u) << name;
        for (int c = 0; c < 2; ++c)
            EXPECT_LE(std::abs(Mean(s, c, 2)), 0.01) << name << " channel " << c << ": centred on silence";

        // The wrap from the last sample to the first is no bigger than the
        // steps the music takes anyway.
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
        int usual = steps[steps.size() * 99 / 100];
        for (int c = 0; c < 2; ++c)
            EXPECT_LE(std::abs(int(s[s.size() - 2 + size_t(c)]) - s[size_t(c)]), usual) << name << " channel " << c;

        for (int q = 0; q < 4; ++q) {
            std::vector<double> quarter(mono.begin() + long(mono.size() * q / 4),
                                        mono.begin() + long(mono.size() * (q + 1) / 4));
            EXPECT_GT(Rms(quarter), 1500.0) << name << " quarter " << q;
        }
        double all = Rms(mono);
        EXPECT_GT(Rms(Band(mono, 160, 32000, false)) / all, 0.3) << name << ": bass and kick";
        EXPECT_GT(Rms(Band(mono, 6000, 32000, true)) / all, 0.04) << name << ": hats and snare";
    }
}

// The tool makes the same bytes again, Vorbis included, and says so when it
// cannot write.
TEST(MakeSounds, RunsAgainToTheSameBytes)
{
    zeph_test::TempDir dir;
    int status = -1;
    zeph_test::RunCommand(zeph_test::ShellQuote(l_tool) + " " + zeph_test::ShellQuote(dir.Path()) +
                              " sound0014 jingle4 jingleb music0",
                          &status);
    ASSERT_EQ(status, 0);
    for (const char* file : {"sound0014.wav", "jingle4.wav", "jingleb.wav", "music0.ogg"})
        EXPECT_EQ(zeph_test::ReadFile(dir / file), zeph_test::ReadFile(l_built + file)) << file;
    EXPECT_EQ(zeph_test::ReadFile(dir / "music1.ogg"), "");  // only the names asked for

    zeph_test::RunCommand(zeph_test::ShellQuote(l_tool) + " 2>/dev/null", &status);
    EXPECT_EQ(status, 2);
    zeph_test::RunCommand(zeph_test::ShellQuote(l_tool) + " " + zeph_test::ShellQuote(dir / "missing") +
                              " jinglec 2>/dev/null",
                          &status);
    EXPECT_EQ(status, 1);
}
