/*
 * Plays sounds through OpenAL into a loopback device and checks the samples, buffers and source
 * settings that come out. Sound files are built in memory or read from disk, turned into a Sound
 * and put into the manager's list; Play then picks one of its channels, and sound time advances
 * when the test calls Render. From there the tests cover the choice of channel, gain and position,
 * and who may free a buffer and when. Several rely on the exact rotation of next_line, so the
 * order of their Play calls matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/media/Music.h"
#include "engine/media/WaveFile.h"
#include "tests/engine/media/AudioTest.h"
#include "tests/support/TestSupport.h"

using QM::Sound;
using QM::SoundManager;
using zeph_test::FmtChunk;
using zeph_test::LoopbackAudio;
using zeph_test::RiffFile;

namespace {

// The start of a path to the audio files in Python's own test suite; the sample size and ".wav"
// are added by the tests, which need those files to be installed.
const std::string kPluck = "/usr/lib/python3.11/test/audiodata/pluck-pcm";

// A 16-bit stereo sound of the given frames: left counts up from 1, right down from -1.
std::string Ramp(unsigned int frames)
{
    std::string data;
    // Frame 3 is 3 on the left and -3, stored as 0xFFFD, on the right. The mask keeps values
    // within 16 signed bits and starts over after 32767.
    for (unsigned int i = 1; i <= frames; ++i)
        data += zeph_test::Le16(i & 0x7FFF) + zeph_test::Le16(unsigned(-int(i & 0x7FFF)) & 0xFFFF);
    return RiffFile({FmtChunk(1, 2, 22050, 16), {"data", data}});
}

// Test sounds go straight into the manager's list, as activation puts them
// there; the catalogue's part is tested with the catalogue.
class Channels : public ::testing::Test {
protected:
    // The output rate equals that of Ramp, so frames rendered and frames of the sound are the same
    // count.
    Channels() : audio(2, 22050) {}
    // Fails the test before its body runs if no loopback device could be opened.
    void SetUp() override { ASSERT_TRUE(audio.opened); }

    // The list takes over the new sound's first reference. The returned pointer is good while the
    // sound stays in the list, unless the test takes a reference of its own.
    Sound* Add(unsigned int id, const std::string& wav, bool loop = false, bool keep = false)
    {
        Sound* sound = new Sound(id);
        EXPECT_EQ(zeph_test::CreateFrom(*sound, wav), 1);
        sound->loop = loop;
        sound->keep_playing = keep;
        audio.sounds.sounds.Add(sound);
        return sound;
    }

    // Stereo sounds go straight to the output's channels, so the mix is exact.
    void DirectChannels()
    {
        for (unsigned int i = 0; i < SoundManager::line_count; ++i)
            alSourcei(audio.sounds.lines[i].source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }

    std::vector<bool> Playing()
    {
        std::vector<bool> states;
        for (unsigned int i = 0; i < SoundManager::line_count; ++i)
            states.push_back(audio.sounds.lines[i].IsPlaying());
        return states;
    }

    unsigned int PlayingCount()
    {
        unsigned int n = 0;
        for (bool p : Playing())
            n += p;
        return n;
    }

    LoopbackAudio audio;
};

}  // namespace

TEST(Sound, UploadsAsEightOrSixteenBits)
{
    LoopbackAudio audio(2, 22050);
    ASSERT_TRUE(audio.opened);
    // 40 bytes divide evenly into frames of 1, 2 and 4 bytes, so the plain cases keep their full
    // size.
    std::string bytes40(40, '\x10');
    // The odd sizes are cut to whole frames: 41 bytes of 16-bit mono and 43 of 16-bit stereo both
    // end at 40. 24 and 32-bit files are stored as 16 bits, so 3307 stereo frames take 4 bytes
    // apiece.
    struct Case {
        const char* what;
        std::string file;
        ALint bits, channels, frequency, size;
    } cases[] = {
        {"8-bit mono", RiffFile({FmtChunk(1, 1, 8000, 8), {"data", bytes40}}), 8, 1, 8000, 40},
        {"8-bit stereo", RiffFile({FmtChunk(1, 2, 11025, 8), {"data", bytes40}}), 8, 2, 11025, 40},
        {"16-bit mono", RiffFile({FmtChunk(1, 1, 22050, 16), {"data", bytes40}}), 16, 1, 22050, 40},
        {"16-bit stereo", RiffFile({FmtChunk(1, 2, 44100, 16), {"data", bytes40}}), 16, 2, 44100, 40},
        {"odd data size on 16-bit mono", RiffFile({FmtChunk(1, 1, 22050, 16), {"data", bytes40 + "x"}}), 16, 1, 22050, 40},
        {"odd data size on 16-bit stereo", RiffFile({FmtChunk(1, 2, 22050, 16), {"data", bytes40 + "xyz"}}), 16, 2, 22050, 40},
        {"24-bit stereo", zeph_test::ReadFile(kPluck + "24.wav"), 16, 2, 11025, 3307 * 4},
        {"32-bit stereo", zeph_test::ReadFile(kPluck + "32.wav"), 16, 2, 11025, 3307 * 4},
    };
    for (const Case& c : cases) {
        Sound sound(1);
        ASSERT_EQ(zeph_test::CreateFrom(sound, c.file), 1) << c.what;
        ASSERT_NE(sound.buffer, 0u) << c.what;
        ALint bits = 0, channels = 0, frequency = 0, size = 0;
        alGetBufferi(sound.buffer, AL_BITS, &bits);
        alGetBufferi(sound.buffer, AL_CHANNELS, &channels);
        alGetBufferi(sound.buffer, AL_FREQUENCY, &frequency);
        alGetBufferi(sound.buffer, AL_SIZE, &size);
        EXPECT_EQ(bits, c.bits) << c.what;
        EXPECT_EQ(channels, c.channels) << c.what;
        EXPECT_EQ(frequency, c.frequency) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
        // Delete sets sound.buffer to 0, so the name is kept here to ask OpenAL whether the buffer
        // is really gone.
        ALuint buffer = sound.buffer;
        sound.Delete();
        EXPECT_EQ(sound.buffer, 0u);
        EXPECT_FALSE(alIsBuffer(buffer)) << c.what;
    }

    Sound refused(2);
    // Three channels are refused, and the sound must stay uncreated.
    EXPECT_EQ(zeph_test::CreateFrom(refused, RiffFile({FmtChunk(1, 3, 8000, 16), {"data", bytes40}})), 0);
    EXPECT_FALSE(refused.IsCreated());
}

// Without a context the game runs silent: a sound is made without a buffer
// (a refused file is still refused), and made again with one once a context
// is current.
TEST(Sound, WithoutAContextSoundsAreMadeSilent)
{
    LoopbackAudio audio(2, 22050);
    ASSERT_TRUE(audio.opened);
    // From here on there is no current context, and no buffer can be made.
    alcMakeContextCurrent(nullptr);
    Sound sound(1);
    EXPECT_EQ(zeph_test::CreateFrom(sound, Ramp(10)), 1);
    // Created with a buffer of 0, so a buffer's absence does not mean that creation failed.
    EXPECT_TRUE(sound.IsCreated());
    EXPECT_EQ(sound.buffer, 0u);
    Sound refused(2);
    EXPECT_EQ(zeph_test::CreateFrom(refused, "RIFF"), 0);
    EXPECT_FALSE(refused.IsCreated());
    // Sleep has to mark even a silent sound as not created, since that is what lets it be made
    // again with a buffer.
    sound.Sleep();
    EXPECT_FALSE(sound.IsCreated());
    alcMakeContextCurrent(audio.sounds.context);
    EXPECT_EQ(zeph_test::CreateFrom(sound, Ramp(10)), 1);
    EXPECT_NE(sound.buffer, 0u);
}

TEST(Sound, ParametersAreExactTexts)
{
    struct Case {
        const char* name;
        const char* value;
        float volume;
        bool loop, keep;
    } cases[] = {
        {"volume", "0.25", 0.25f, false, false},
        {"volume", "abc", 0.0f, false, false},
        {"loop", "true", 1.0f, true, false},
        {"loop", "TRUE", 1.0f, false, false},
        {"loop", "1", 1.0f, false, false},
        {"keepplaying", "true", 1.0f, false, true},
        {"keepplaying", "yes", 1.0f, false, false},
        {"Loop", "true", 1.0f, false, false},
    };
    for (const Case& c : cases) {
        QM::ResourceParameter slots[8];
        // Slot 3 of 8 is filled and the rest keep their defaults, so the search must pass over
        // empty slots. Names are matched by hash, which makes "Loop" a different name from "loop".
        slots[3].name_hash = QM::GenerateHashFromString(c.name);
        slots[3].value_hash = QM::GenerateHashFromString(c.value);
        slots[3].value = c.value;
        Sound sound(1);
        sound.ApplyParameters(slots, 8);
        EXPECT_FLOAT_EQ(sound.volume, c.volume) << c.name << "=" << c.value;
        EXPECT_EQ(sound.loop, c.loop) << c.name << "=" << c.value;
        EXPECT_EQ(sound.keep_playing, c.keep) << c.name << "=" << c.value;
    }
}

// The real file has a LIST chunk between its format and its data; the
// listener hears the data chunk and nothing else.
TEST(Sound, PlaysTheDataChunkOnly)
{
    // Opened at the file's own rate, so no resampling alters the samples.
    LoopbackAudio pluck(2, 11025);
    ASSERT_TRUE(pluck.opened);
    std::string file = zeph_test::ReadFile(kPluck + "16.wav");
    Sound* sound = new Sound(7);
    ASSERT_EQ(zeph_test::CreateFrom(*sound, file), 1);
    pluck.sounds.sounds.Add(sound);
    // Sends the stereo channels straight to the output; otherwise they could be mixed as virtual
    // speakers and would no longer match the file exactly.
    for (unsigned int i = 0; i < SoundManager::line_count; ++i)
        alSourcei(pluck.sounds.lines[i].source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    pluck.sounds.Play(7, nullptr);
    // 3400 frames are 93 more than the sound has, which leaves room to see that silence follows.
    std::vector<int16_t> out = pluck.Render(3400);
    std::vector<int16_t> expected = zeph_test::WaveSamples(file);
    ASSERT_EQ(expected.size(), 3307u * 2);
    // -1 stands for no difference.
    EXPECT_EQ(zeph_test::FirstDifference(expected, out), -1);
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 3307 * 2, out.end()), std::vector<int16_t>(93 * 2, 0));
    EXPECT_FALSE(pluck.sounds.lines[0].IsPlaying());
}

TEST_F(Channels, NinthLoopingPlayTakesOverAPlayingChannel)
{
    Add(1, Ramp(100), true);
    Add(2, Ramp(100), true);
    for (int i = 0; i < 8; ++i)
        audio.sounds.Play(1, nullptr);
    // Five times the sound's length, so channels that did not loop would have stopped by now.
    audio.Render(500);
    EXPECT_EQ(PlayingCount(), 8u);
    // Eight plays moved the index once round, back to 0.
    EXPECT_EQ(audio.sounds.next_line, 0u);
    audio.sounds.Play(2, nullptr);
    // Seven channels were tried and found playing; the eighth was taken.
    EXPECT_EQ(audio.sounds.lines[7].sound_id, 2u);
    EXPECT_EQ(audio.sounds.next_line, 0u);
    EXPECT_EQ(PlayingCount(), 8u);

    // An idle channel is found among the next seven.
    audio.sounds.lines[3].Stop();
    // The search starts at 0, finds channels 0 to 2 playing and takes 3, leaving the index at 4.
    audio.sounds.Play(2, nullptr);
    EXPECT_EQ(audio.sounds.lines[3].sound_id, 2u);
    EXPECT_EQ(audio.sounds.next_line, 4u);

    audio.sounds.Stop(1);
    // What remains is sound 2 on channels 3 and 7.
    EXPECT_EQ(PlayingCount(), 2u);
    audio.sounds.StopSounds();
    EXPECT_EQ(PlayingCount(), 0u);
}

TEST_F(Channels, KeepPlayingSoundStartsOnceUntilItEnds)
{
    Add(1, Ramp(1000), false, true);
    Add(2, Ramp(5000));
    audio.sounds.Play(1, nullptr);
    audio.sounds.Play(2, nullptr);
    // The search goes from channel 2 through 7 to 0 and 1, which brings the index back to 2
    // without starting anything.
    audio.sounds.Play(1, nullptr);
    // The second play of the kept sound looked at all eight channels and
    // found it on the first; the index went once round.
    EXPECT_EQ(PlayingCount(), 2u);
    EXPECT_EQ(audio.sounds.next_line, 2u);
    EXPECT_EQ(audio.sounds.lines[0].sound_id, 1u);

    // Long enough to end the 1000 frames of sound 1, but not the 5000 of sound 2.
    audio.Render(1200);
    EXPECT_FALSE(audio.sounds.lines[0].IsPlaying());
    audio.sounds.Play(1, nullptr);
    EXPECT_EQ(audio.sounds.lines[2].sound_id, 1u);
    EXPECT_EQ(PlayingCount(), 2u);

    // A sound without the flag starts on every play.
    audio.sounds.Play(2, nullptr);
    // Two more plays on top of the two sounds already running make four.
    audio.sounds.Play(2, nullptr);
    EXPECT_EQ(PlayingCount(), 4u);
}

TEST_F(Channels, PositionsAndTheListenersPlace)
{
    // A mono sound, because OpenAL does not place stereo buffers in space.
    Add(1, RiffFile({FmtChunk(1, 1, 22050, 16), {"data", std::string(2000, '\x20')}}));
    QM::Vector3D<float> left = {-1.0f, 0.0f, 0.0f};
    audio.sounds.Play(1, &left);
    ALfloat p[3] = {};
    alGetSourcefv(audio.sounds.lines[0].source, AL_POSITION, p);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{-1.0f, 0.0f, 0.0f}));
    std::vector<int16_t> out = audio.Render(100);
    // The output is interleaved, so 20 and 21 are the left and right samples of frame 10.
    EXPECT_NE(out[20], 0);
    EXPECT_EQ(out[21], 0);  // fully left

    // The first sound is still running, so this one lands on channel 1. A null position puts it at
    // the origin.
    audio.sounds.Play(1, nullptr);
    alGetSourcefv(audio.sounds.lines[1].source, AL_POSITION, p);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(Channels, GainIsMasterTimesSoundTimesSetting)
{
    QM::Settings& settings = QM::Settings::Access();
    // The settings object is shared by the whole program, so its value is put back at the end.
    const float saved = settings.sound_factor;
    Sound* sound = Add(1, Ramp(5000), true);
    sound->volume = 0.5f;
    // The master volume is held between 0 and 1: 1.5 becomes 1, and -1 becomes 0. The first case
    // gives 0.8 x 0.5 x 0.5 = 0.2.
    struct Case {
        float master, factor, master_after, gain;
    } cases[] = {
        {0.8f, 0.5f, 0.8f, 0.2f},
        {1.5f, 1.0f, 1.0f, 0.5f},
        {-1.0f, 1.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, 1.0f, 0.0f},
    };
    audio.sounds.Play(1, nullptr);
    for (const Case& c : cases) {
        // Set before SetMasterVolume, which is the call that carries the new product to the
        // playing source.
        settings.sound_factor = c.factor;
        audio.sounds.SetMasterVolume(c.master);
        EXPECT_FLOAT_EQ(audio.sounds.master_volume, c.master_after);
        ALfloat gain = -1;
        alGetSourcef(audio.sounds.lines[0].source, AL_GAIN, &gain);
        EXPECT_NEAR(gain, c.gain, 1e-6) << c.master << " " << c.factor;
    }
    // A changed setting reaches the playing sound through UpdateVolume.
    settings.sound_factor = 0.5f;
    // The last case left the master volume at 1, so the gain is 1 x 0.5 x 0.5 = 0.25.
    audio.sounds.UpdateVolume();
    ALfloat gain = -1;
    alGetSourcef(audio.sounds.lines[0].source, AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.25f, 1e-6);
    // A sound started now takes the same gain.
    audio.sounds.Play(1, nullptr);
    alGetSourcef(audio.sounds.lines[1].source, AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.25f, 1e-6);
    settings.sound_factor = saved;
    audio.sounds.SetMasterVolume(1.0f);
}

// A sound that has played to its end is still attached to its stopped
// source; clearing must free its buffer all the same.
TEST_F(Channels, ClearingFreesBuffersThatStoppedSourcesHeld)
{
    Sound* sound = Add(1, Ramp(100));
    // Keeps the sound alive past ClearSounds, so that its buffer field and reference count can be
    // examined afterwards.
    sound->AddRef();  // the catalogue's reference
    audio.sounds.Play(1, nullptr);
    audio.Render(200);
    EXPECT_FALSE(audio.sounds.lines[0].IsPlaying());
    ALuint buffer = sound->buffer;

    audio.sounds.ClearSounds();
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(sound->buffer, 0u);
    // The list has given up its reference, and the one taken above is left.
    EXPECT_EQ(sound->RefCount(), 1);
    EXPECT_EQ(audio.sounds.GetSoundByID(1), nullptr);
    // The id is no longer in the list, so the call must do nothing.
    audio.sounds.Play(1, nullptr);
    EXPECT_EQ(PlayingCount(), 0u);
    sound->Release();
}

TEST_F(Channels, StopSoundsLetsTheBuffersGo)
{
    Sound* sound = Add(1, Ramp(5000), true);
    audio.sounds.Play(1, nullptr);
    audio.sounds.Play(1, nullptr);
    // Two sources hold the buffer here. OpenAL does not delete a buffer that is attached to a
    // source, so StopSounds must detach it from both, not merely stop them.
    audio.sounds.StopSounds();
    ALuint buffer = sound->buffer;
    sound->Delete();
    EXPECT_FALSE(alIsBuffer(buffer));
}

// A buffer OpenAL refuses to free (its source still plays it) stays with the
// sound instead of being forgotten.
TEST_F(Channels, ABufferInUseIsKept)
{
    Sound* sound = Add(1, Ramp(5000), true);
    audio.sounds.Play(1, nullptr);
    ALuint buffer = sound->buffer;
    sound->Delete();
    // The name has to survive the failed deletion, or the second Delete below would have nothing
    // to free.
    EXPECT_EQ(sound->buffer, buffer);
    EXPECT_TRUE(alIsBuffer(buffer));
    audio.sounds.StopSounds();
    sound->Delete();
    EXPECT_FALSE(alIsBuffer(buffer));
}

TEST(SoundManager, InitOnALoopbackDeviceAndUnInit)
{
    SoundManager manager;
    // Without a device Init reports failure and lines stays null; the calls after it must cope
    // with that and do nothing.
    EXPECT_FALSE(manager.Init(nullptr, nullptr));
    EXPECT_EQ(manager.lines, nullptr);
    manager.Play(1, nullptr);
    manager.SetMasterVolume(0.5f);
    manager.Sleep();
    manager.WakeUp();

    LoopbackAudio audio(2, 44100);
    ASSERT_TRUE(audio.opened);
    ASSERT_NE(audio.sounds.lines, nullptr);
    for (unsigned int i = 0; i < SoundManager::line_count; ++i) {
        ALuint source = audio.sounds.lines[i].source;
        EXPECT_TRUE(alIsSource(source));
        ALfloat pitch = 0, gain = 0, distance = 0;
        alGetSourcef(source, AL_PITCH, &pitch);
        alGetSourcef(source, AL_GAIN, &gain);
        alGetSourcef(source, AL_REFERENCE_DISTANCE, &distance);
        EXPECT_EQ(pitch, 1.0f);
        EXPECT_EQ(gain, 1.0f);
        EXPECT_EQ(distance, 1.0f);
    }
    audio.sounds.UnInit();
    EXPECT_EQ(audio.sounds.device, nullptr);
    EXPECT_EQ(audio.sounds.context, nullptr);
    // UnInit must also clear the current context, not just the manager's own pointers.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST(SoundManager, VolumeConversions)
{
    // Attenuation is 20 x log10(v), so 0.1 gives -20, with 0 as its upper limit and -96 for
    // silence; 0.01 still gives -40, while 0.005 is already at -96. The inverse gain is 5000 x
    // log10(v) cut to a whole number: 0.5 gives -1505.15 and so -1505. Zero and negative volumes
    // have no logarithm and get the fixed values -96 and -10000.
    struct Case {
        float v, attenuation, inverse_gain;
    } cases[] = {
        {1.0f, 0.0f, 0.0f},        {2.0f, 0.0f, 0.0f},          {0.1f, -20.0f, -5000.0f},
        {0.5f, -6.0206f, -1505.0f}, {0.01f, -40.0f, -10000.0f}, {0.005f, -96.0f, -11505.0f},
        {0.0f, -96.0f, -10000.0f}, {-1.0f, -96.0f, -10000.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(QM::VolumeToAttenuationf(c.v), c.attenuation, 1e-3) << c.v;
        EXPECT_NEAR(QM::VolumeToInverseDecibelGainf(c.v), c.inverse_gain, 1e-3) << c.v;
    }
}
