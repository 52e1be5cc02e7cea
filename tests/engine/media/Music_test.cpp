#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/media/Music.h"
#include "tests/engine/media/AudioTest.h"
#include "tests/support/TestSupport.h"

using QM::MusicManager;
using QM::Song;
using zeph_test::FirstDifference;
using zeph_test::LoopbackAudio;

namespace {

const std::string kThemes = "/usr/share/sounds/freedesktop/stereo/";

// Test songs, made once per test program by sox and oggenc.
const std::string& Ogg(const std::string& name)
{
    static zeph_test::TempDir* dir = new zeph_test::TempDir();
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    std::string path;
    if (name == "stereo")  // 3 s: four full buffers and a part of one
        path = zeph_test::MakeOgg(*dir, name, "-r 22050 -n -c 2 -b 16", "synth 3 sine 440 sine 660 vol 0.5");
    else if (name == "mono")
        path = zeph_test::MakeOgg(*dir, name, "-r 22050 -n -c 1 -b 16", "synth 2 sine 330 vol 0.5");
    else if (name == "six")  // a tone on the front left, the other five silent
        path = zeph_test::MakeOgg(*dir, name, "-r 22050 -n -c 6 -b 16", "synth 1 sine 440 vol 0.5 remix 1 0 0 0 0 0");
    else if (name == "nine")
        path = zeph_test::MakeOgg(*dir, name, "-r 22050 -n -c 9 -b 16", "synth 0.5 sine 440");
    else if (name == "one")
        path = zeph_test::MakeOgg(*dir, name, "-r 22050 -n -c 1 -b 16", "synth 1s square 100 vol 0.5");
    else if (name == "empty")
        path = zeph_test::MakeOgg(*dir, name, "-r 22050 -n -c 1 -b 16", "trim 0 0");
    else if (name == "mono8k")
        path = zeph_test::MakeOgg(*dir, name, "-r 8000 -n -c 1 -b 16", "synth 2 sine 300 vol 0.5");
    else if (name == "stereo48k")
        path = zeph_test::MakeOgg(*dir, name, "-r 48000 -n -c 2 -b 16", "synth 2 sine 500 sine 700 vol 0.5");
    else if (name == "chained") {
        // Two Ogg streams one after the other make one chained file.
        std::string first = Ogg("mono8k"), second = Ogg("stereo48k");
        if (!first.empty() && !second.empty()) {
            path = *dir / "chained.ogg";
            zeph_test::WriteFile(path, zeph_test::ReadFile(first) + zeph_test::ReadFile(second));
        }
    } else if (name == "hole") {
        // A page in the middle of the stream damaged: its checksum fails, the
        // page is dropped and the decoder reports a hole before going on.
        std::string ogg = zeph_test::MakeOgg(*dir, "long", "-r 22050 -n -c 2 -b 16", "synth 10 sine 440 sine 550 vol 0.5");
        std::string bytes = zeph_test::ReadFile(ogg);
        std::vector<size_t> pages;
        for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
            pages.push_back(at);
        if (pages.size() >= 5) {
            bytes[pages[pages.size() / 2] + 40] ^= 0x55;
            path = *dir / "hole.ogg";
            zeph_test::WriteFile(path, bytes);
        }
    }
    return made[name] = path;
}

// Loopback output matching the song, with the source's channels going
// straight to the output's, so what plays is exactly what the song handed over.
class Music : public ::testing::Test {
protected:
    // A device of its own for each song format; the songs of the one before go first.
    void Open(unsigned int channels, unsigned int rate)
    {
        music.ClearSongs();
        audio.reset();
        audio.reset(new LoopbackAudio(channels, rate));
        ASSERT_TRUE(audio->opened);
    }

    Song* Add(const std::string& path, bool loop)
    {
        Song* song = new Song(QM::GenerateHashFromString(path.c_str()));
        song->loop = loop;
        EXPECT_TRUE(song->Create(path.c_str())) << path;
        if (song->source != 0)
            alSourcei(song->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        music.songs.Add(song);
        return song;
    }

    // Renders in steps with a refill after each, as frames do.
    std::vector<int16_t> Run(unsigned int frames, unsigned int step = 1024)
    {
        std::vector<int16_t> out;
        for (unsigned int done = 0; done < frames; done += step) {
            std::vector<int16_t> part = audio->Render(std::min(step, frames - done));
            out.insert(out.end(), part.begin(), part.end());
            music.Update();
        }
        return out;
    }

    static ALint Size(ALuint buffer)
    {
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        return size;
    }

    static std::vector<int16_t> Slice(const std::vector<int16_t>& v, size_t from, size_t n)
    {
        from = std::min(from, v.size());
        return std::vector<int16_t>(v.begin() + long(from), v.begin() + long(std::min(v.size(), from + n)));
    }

    static bool Silent(const std::vector<int16_t>& v)
    {
        return std::all_of(v.begin(), v.end(), [](int16_t s) { return s == 0; });
    }

    std::unique_ptr<LoopbackAudio> audio;
    MusicManager music;  // destroyed before the device
};

}  // namespace

// The stream's every sample reaches OpenAL once, the last buffer included,
// and then the song ends.
TEST_F(Music, ASongThatDoesNotLoopHandsOverExactlyItsSamples)
{
    struct Case {
        std::string path;
        unsigned int channels, rate;
    } cases[] = {
        {Ogg("stereo"), 2, 22050},
        {Ogg("mono"), 1, 22050},
        {kThemes + "complete.oga", 2, 44100},
        {kThemes + "audio-test-signal.oga", 1, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int channels = 0;
        std::vector<int16_t> expected = zeph_test::DecodeOgg(c.path, &channels);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(unsigned(channels), c.channels);
        Open(c.channels, c.rate);
        Song* song = Add(c.path, false);
        EXPECT_EQ(song->format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
        EXPECT_EQ(song->rate, ALsizei(c.rate));
        music.Play(song->id);

        size_t frames = expected.size() / c.channels;
        std::vector<int16_t> out = Run(unsigned(frames) + 20000);
        EXPECT_EQ(FirstDifference(expected, out), -1);
        EXPECT_TRUE(Silent(Slice(out, expected.size(), out.size()))) << "more than the stream";
        EXPECT_FALSE(song->playing);
        EXPECT_TRUE(song->HasEnded());
    }
}

TEST_F(Music, ALoopingSongContinuesWithItsStart)
{
    std::string path = Ogg("stereo");
    std::vector<int16_t> expected = zeph_test::DecodeOgg(path);
    ASSERT_FALSE(expected.empty());
    Open(2, 22050);
    Song* song = Add(path, true);
    music.Play(song->id);
    // Twice round and a part of a third.
    std::vector<int16_t> out = Run(unsigned(expected.size()) + 30000);
    EXPECT_EQ(FirstDifference(expected, out), -1);
    EXPECT_EQ(FirstDifference(expected, out, expected.size()), -1);
    EXPECT_EQ(FirstDifference(Slice(expected, 0, 60000), out, 2 * expected.size()), -1);
    EXPECT_TRUE(song->playing);
}

// A later part of a chained song in another format (a mono 8 kHz part, then
// a stereo 48 kHz one) ends the song before it
// (a looping one goes on with its start) instead of playing garbled at the
// first part's rate and channel count.
TEST_F(Music, AChainedPartInAnotherFormatEndsTheSong)
{
    std::string path = Ogg("chained");
    ASSERT_FALSE(path.empty());
    std::vector<int16_t> first = zeph_test::DecodeOgg(Ogg("mono8k"));
    ASSERT_FALSE(first.empty());
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Open(1, 8000);
        Song* song = Add(path, loop);
        EXPECT_EQ(song->format, AL_FORMAT_MONO16);
        EXPECT_EQ(song->rate, 8000);
        music.Play(song->id);
        std::vector<int16_t> out = Run(unsigned(first.size()) * 2 + 4000);
        EXPECT_EQ(FirstDifference(first, out), -1);
        if (loop) {
            EXPECT_EQ(FirstDifference(first, out, first.size()), -1) << "the start again";
            EXPECT_TRUE(song->playing);
        } else {
            EXPECT_TRUE(Silent(Slice(out, first.size(), out.size()))) << "nothing of the second part";
            EXPECT_FALSE(song->playing);
            EXPECT_TRUE(song->HasEnded());
        }
    }
}

// The source ran dry (no refill in time): the restart plays what comes next
// in the stream, not the two buffers it had already played.
TEST_F(Music, TheRestartAfterAnUnderrunPlaysFreshData)
{
    std::string path = Ogg("stereo");
    std::vector<int16_t> expected = zeph_test::DecodeOgg(path);
    Open(2, 22050);
    Song* song = Add(path, false);
    size_t queued = size_t(Size(song->buffers[0]) + Size(song->buffers[1])) / 2;  // samples
    ASSERT_GE(queued, 2u * 57344 / 2);
    music.Play(song->id);

    std::vector<int16_t> dry = audio->Render(unsigned(queued / 2) + 5000);
    EXPECT_EQ(FirstDifference(Slice(expected, 0, queued), dry), -1);
    EXPECT_TRUE(Silent(Slice(dry, queued, dry.size())));
    music.Update();
    std::vector<int16_t> after = Run(unsigned(expected.size() - queued) / 2 + 5000);
    EXPECT_EQ(FirstDifference(Slice(expected, queued, expected.size()), after), -1);
    EXPECT_FALSE(song->playing);
}

TEST_F(Music, StopWithoutRewindPausesAndPlayResumes)
{
    std::string path = Ogg("stereo");
    std::vector<int16_t> expected = zeph_test::DecodeOgg(path);
    Open(2, 22050);
    Song* song = Add(path, false);
    music.Play(song->id);
    std::vector<int16_t> first = Run(20 * 1024);
    music.Stop(song->id, false);
    EXPECT_FALSE(song->playing);
    EXPECT_TRUE(Silent(Run(5000)));
    music.Play(song->id);
    EXPECT_TRUE(song->playing);
    std::vector<int16_t> rest = Run(unsigned(expected.size()) / 2);

    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(FirstDifference(expected, first), -1);
}

TEST_F(Music, StopWithRewindStartsOver)
{
    std::string path = Ogg("stereo");
    std::vector<int16_t> expected = zeph_test::DecodeOgg(path);
    Open(2, 22050);
    Song* song = Add(path, false);
    music.Play(song->id);
    Run(40 * 1024);
    music.Stop(0, true);
    EXPECT_FALSE(song->playing);
    EXPECT_TRUE(Silent(Run(5000)));
    music.Play(song->id);
    EXPECT_EQ(FirstDifference(Slice(expected, 0, 100000), Run(50000)), -1);

    // A song that ran to its end starts over when played again.
    Run(unsigned(expected.size()));
    EXPECT_TRUE(song->HasEnded());
    music.Play(song->id);
    EXPECT_EQ(FirstDifference(Slice(expected, 0, 100000), Run(50000)), -1);
}

TEST_F(Music, SixChannelsAreMixedDownToStereo)
{
    std::string path = Ogg("six");
    int channels = 0;
    std::vector<int16_t> six = zeph_test::DecodeOgg(path, &channels);
    ASSERT_EQ(channels, 6);
    Open(2, 22050);
    Song* song = Add(path, false);
    EXPECT_EQ(song->format, AL_FORMAT_STEREO16);
    music.Play(song->id);
    std::vector<int16_t> out = Run(40000);

    size_t frames = six.size() / 6;
    int left = 0, right = 0;
    for (size_t f = 0; f < frames; ++f) {
        left = std::max(left, std::abs(int(out[2 * f])));
        right = std::max(right, std::abs(int(out[2 * f + 1])));
    }
    // The front left is heard on the left only, as long as the stream lasts.
    EXPECT_GT(left, 4000);
    EXPECT_LT(right, left / 50);
    EXPECT_TRUE(Silent(Slice(out, 2 * frames, out.size())));
    EXPECT_FALSE(song->playing);
}

TEST_F(Music, StreamsWiderThanEightChannelsAreRefused)
{
    Open(2, 22050);
    Song* song = new Song(9);
    EXPECT_FALSE(song->Create(Ogg("nine").c_str()));
    EXPECT_FALSE(song->IsCreated());
    EXPECT_EQ(song->source, 0u);
    music.songs.Add(song);
    music.Play(9);
    music.Update();
    music.Stop(9, true);
    EXPECT_FALSE(song->playing);
}

TEST_F(Music, TinyAndEmptyStreams)
{
    Open(1, 22050);
    std::vector<int16_t> one = zeph_test::DecodeOgg(Ogg("one"));
    ASSERT_EQ(one.size(), 1u);
    ASSERT_NE(one[0], 0);

    Song* once = Add(Ogg("one"), false);
    EXPECT_EQ(Size(once->buffers[0]), 2);
    music.Play(once->id);
    std::vector<int16_t> out = Run(3000);
    EXPECT_EQ(out[0], one[0]);
    EXPECT_TRUE(Silent(Slice(out, 1, out.size())));
    EXPECT_FALSE(once->playing);
    music.ClearSongs();

    // Looping, the one sample fills whole buffers.
    Song* looped = Add(Ogg("one"), true);
    EXPECT_GE(Size(looped->buffers[0]), 57344);
    music.Play(looped->id);
    out = Run(20000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](int16_t s) { return s == one[0]; }));
    music.ClearSongs();

    // An empty stream gives nothing, looping or not, and ends at once.
    for (bool loop : {false, true}) {
        Song* empty = Add(Ogg("empty"), loop);
        EXPECT_EQ(empty->spare, 3u);
        music.Play(empty->id);
        music.Update();
        EXPECT_FALSE(empty->playing);
        music.ClearSongs();
    }
}

TEST_F(Music, DecodingGoesOnPastAHole)
{
    std::string path = Ogg("hole");
    ASSERT_FALSE(path.empty());
    int holes = 0;
    std::vector<int16_t> expected = zeph_test::DecodeOgg(path, nullptr, &holes);
    ASSERT_EQ(holes, 1);
    Open(2, 22050);
    Song* song = Add(path, false);
    music.Play(song->id);
    std::vector<int16_t> out = Run(unsigned(expected.size()) / 2 + 20000);
    EXPECT_EQ(FirstDifference(expected, out), -1);
    EXPECT_TRUE(Silent(Slice(out, expected.size(), out.size())));
}

TEST_F(Music, SongsThatCannotOpenStayListedAndSilent)
{
    Open(2, 22050);
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "noise.ogg", std::string(5000, 'x'));
    for (std::string path : {dir / "missing.ogg", dir / "noise.ogg", std::string()}) {
        Song song(1);
        EXPECT_FALSE(song.Create(path.c_str())) << path;
        EXPECT_FALSE(song.IsCreated());
        EXPECT_EQ(song.source, 0u);
        EXPECT_EQ(song.buffers[0], 0u);
        song.Play();
        song.Update();
        song.Stop(false);
        EXPECT_FALSE(song.playing);
    }
}

TEST(Song, LoopParameterIsOnExactlyForTrue)
{
    struct Case {
        const char* value;  // null: no "loop" parameter
        bool loop;
    } cases[] = {{nullptr, true}, {"true", true}, {"false", false}, {"TRUE", false}, {"1", false}};
    for (const Case& c : cases) {
        QM::ResourceParameter slots[8];
        slots[0].name_hash = QM::GenerateHashFromString("volume");
        slots[0].value_hash = QM::GenerateHashFromString("0.5");
        if (c.value != nullptr) {
            slots[5].name_hash = QM::GenerateHashFromString("loop");
            slots[5].value_hash = QM::GenerateHashFromString(c.value);
            slots[5].value = c.value;
        }
        Song song(1);
        song.ApplyParameters(slots, 8);
        EXPECT_EQ(song.loop, c.loop) << (c.value ? c.value : "none");
        EXPECT_FLOAT_EQ(song.volume, 1.0f);
    }
}

// Play applies the master volume; the song's own restarts and the wake-up
// apply only the song's volume and the setting, until the next volume change.
TEST_F(Music, GainsOfPlaySleepAndWakeUp)
{
    QM::Settings& settings = QM::Settings::Access();
    const float saved = settings.music_factor;
    settings.music_factor = 0.8f;
    Open(2, 22050);
    Song* song = Add(Ogg("stereo"), true);
    song->volume = 0.5f;
    auto gain = [&] {
        ALfloat g = -1;
        alGetSourcef(song->source, AL_GAIN, &g);
        return g;
    };
    EXPECT_NEAR(gain(), 0.8f, 1e-6);  // created: the volume then (1) x setting

    music.SetMasterVolume(0.5f);
    music.Play(song->id);
    EXPECT_NEAR(gain(), 0.2f, 1e-6);
    music.Sleep();
    music.WakeUp();
    EXPECT_NEAR(gain(), 0.4f, 1e-6);
    music.UpdateVolume();
    EXPECT_NEAR(gain(), 0.2f, 1e-6);

    music.SetMasterVolume(2.0f);
    EXPECT_FLOAT_EQ(music.master_volume, 1.0f);
    EXPECT_NEAR(gain(), 0.4f, 1e-6);
    music.SetMasterVolume(-3.0f);
    EXPECT_FLOAT_EQ(music.master_volume, 0.0f);
    EXPECT_NEAR(gain(), 0.0f, 1e-6);
    settings.music_factor = saved;
}

// Asleep, every song is silent; on waking, songs that played or were paused
// sound again from where they were, and a song that had ended stays ended.
TEST_F(Music, SleepAndWakeUp)
{
    std::string path = Ogg("stereo");
    std::vector<int16_t> expected = zeph_test::DecodeOgg(path);
    Open(2, 22050);
    Song* playing = Add(path, false);
    // Silent themselves, so that only the first song is heard.
    Song* paused = Add(Ogg("mono"), true);
    Song* ended = Add(Ogg("one"), false);
    paused->volume = ended->volume = 0.0f;
    music.Play(playing->id);
    music.Play(paused->id);
    music.Play(ended->id);
    std::vector<int16_t> first = Run(10 * 1024);
    music.Stop(paused->id, false);
    EXPECT_TRUE(ended->HasEnded());

    music.Sleep();
    for (Song* song : {playing, paused, ended})
        EXPECT_FALSE(song->playing);
    EXPECT_TRUE(Silent(Run(4096)));
    music.WakeUp();
    EXPECT_TRUE(playing->playing);
    EXPECT_TRUE(paused->playing);
    EXPECT_FALSE(ended->playing);

    std::vector<int16_t> rest = Run(20 * 1024);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(FirstDifference(Slice(expected, 0, first.size()), first), -1);
}

TEST_F(Music, ManagerFindsStopsAndClears)
{
    Open(2, 22050);
    Song* a = Add(Ogg("stereo"), true);
    Song* b = Add(Ogg("mono"), true);
    EXPECT_EQ(music.GetSongByID(a->id), a);
    EXPECT_EQ(music.GetSongByID(12345), nullptr);
    music.Play(12345);
    music.Play(0);
    EXPECT_FALSE(a->playing || b->playing);
    music.Play(a->id);
    music.Play(b->id);
    Run(2048);
    music.Stop(a->id, false);
    EXPECT_FALSE(a->playing);
    EXPECT_TRUE(b->playing);
    music.Play(a->id);
    music.Stop(0, false);
    EXPECT_FALSE(a->playing || b->playing);

    ALuint source = a->source, buffer = a->buffers[1];
    a->AddRef();
    music.ClearSongs();
    EXPECT_EQ(music.songs.Count(), 0u);
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_FALSE(a->IsCreated());
    EXPECT_EQ(a->RefCount(), 1);
    a->Release();
}
