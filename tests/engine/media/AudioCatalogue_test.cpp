// Sounds and songs as the game gets them: by name, through "res.xml".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/media/Music.h"
#include "tests/engine/media/AudioTest.h"
#include "tests/support/TestSupport.h"

using QM::GenerateHashFromString;
using QM::Resources;
using QM::Sound;
using QM::Song;
using zeph_test::FmtChunk;
using zeph_test::RiffFile;

namespace {

// Builds a stereo 16-bit WAV whose left sample is i * 8 and whose right sample is its negative, so
// frame 1 holds 8 and -8 and frame 400 holds 3200 and -3200. Counting from 1 keeps silence out of
// the data, and since neighbouring frames and the two channels differ, a shifted start or swapped
// channels shows up in a comparison. The rate equals that of the fixture's loopback device, so no
// resampling alters the samples.
std::string Ramp(unsigned int frames)
{
    std::string data;
    for (unsigned int i = 1; i <= frames; ++i)
        data += zeph_test::Le16(i * 8) + zeph_test::Le16(unsigned(-int(i * 8)) & 0xFFFF);
    return RiffFile({FmtChunk(1, 2, 22050, 16), {"data", data}});
}

// The volume stands beside the sound items, not inside one, and is expected to reach both usable
// sounds. The spellings of "loop" differ on purpose: the tests expect "true" to count as true, and
// "TRUE", "1" and "false" as false. The item without the parameter checks that a song loops by
// default.
const char* const kCatalogue = R"(<res>
  <sounds>
    <param id="volume" value="0.5"/>
    <item id="beep" value="beep.wav"/>
    <item id="kept" value="kept.wav"><param id="keepplaying" value="true"/><param id="loop" value="TRUE"/></item>
    <item id="broken" value="broken.wav"/>
  </sounds>
  <music>
    <item id="music0" value="Tune.ogg"/>
    <item id="music1" value="Tune.ogg"><param id="loop" value="false"/></item>
    <item id="music2" value="Tune.ogg"><param id="loop" value="1"/></item>
    <item id="music3" value="Tune.ogg"><param id="loop" value="true"/></item>
  </music>
</res>)";

class AudioCatalogue : public ::testing::Test {
protected:
    AudioCatalogue() : audio(2, 22050) {}

    void SetUp() override
    {
        ASSERT_TRUE(audio.opened);
        zeph_test::PrivateVolumes();
        root = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(root));
        beep = Ramp(400);
        zeph_test::WriteFile(root + "beep.wav", beep);
        zeph_test::WriteFile(root + "kept.wav", Ramp(100));
        zeph_test::WriteFile(root + "broken.wav", "RIFF not a sound at all, but long enough to be read as one..");
        // The file's name differs in case from the catalogue's, which is lower-cased.
        std::string tune = zeph_test::MakeOgg(dir, "tune", "-r 22050 -n -c 2 -b 16", "synth 1 sine 440 vol 0.5");
        ASSERT_FALSE(tune.empty());
        zeph_test::RunCommand("cp " + zeph_test::ShellQuote(tune) + " " + zeph_test::ShellQuote(root + "TUNE.ogg"));
        zeph_test::WriteFile(root + "res.xml", kCatalogue);

        // The catalogue is one object for the whole process, so entries of an earlier test have to
        // go first. The audio types are registered before Initialize, and the files above are
        // already on disk by then.
        Resources::Access().Clear();
        QM::RegisterAudioResources();
        ASSERT_TRUE(Resources::Access().Initialize());
    }

    void TearDown() override
    {
        // The managers give up their references before the catalogue does. An activated sound is
        // shared by the two, so it lives until the second of them lets go, and the OpenAL context
        // in audio is still there at that moment.
        music.ClearSongs();
        audio.sounds.ClearSounds();
        Resources::Access().Clear();
        zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(root));
    }

    void DirectChannels()
    {
        // Direct channels send left and right straight to the matching outputs without panning,
        // which is what makes a sample-by-sample comparison of the mix possible.
        for (unsigned int i = 0; i < QM::SoundManager::line_count; ++i)
            alSourcei(audio.sounds.lines[i].source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }

    // Declared before music, so it is constructed first and destroyed last: the context it opens
    // outlives the songs that play on it.
    zeph_test::LoopbackAudio audio;
    QM::MusicManager music;
    zeph_test::TempDir dir;
    std::string root, beep;
};

}  // namespace

TEST_F(AudioCatalogue, SoundsActivateOnceWithTheirParameters)
{
    QM::SoundManager& sounds = audio.sounds;
    EXPECT_EQ(sounds.ActivateSoundResource("beep"), GenerateHashFromString("beep"));
    EXPECT_EQ(sounds.ActivateSoundResource(GenerateHashFromString("beep")), GenerateHashFromString("beep"));
    EXPECT_EQ(sounds.ActivateSoundResource("kept"), GenerateHashFromString("kept"));
    // Three activations, two by name and one by id, leave two sounds, because "beep" resolves to
    // the same id either way and is listed once.
    EXPECT_EQ(sounds.sounds.Count(), 2u);
    Sound* beep_sound = sounds.GetSoundByID(GenerateHashFromString("beep"));
    Sound* kept = sounds.GetSoundByID(GenerateHashFromString("kept"));
    ASSERT_NE(beep_sound, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(beep_sound->RefCount(), 2);  // the catalogue's and the manager's
    EXPECT_FLOAT_EQ(beep_sound->volume, 0.5f);
    EXPECT_FLOAT_EQ(kept->volume, 0.5f);
    EXPECT_TRUE(kept->keep_playing);
    EXPECT_FALSE(kept->loop);

    // Refused files, names nobody catalogued and songs are no sounds.
    for (const char* name : {"broken", "nosuch", "music0", ""})
        EXPECT_EQ(sounds.ActivateSoundResource(name), 0u) << name;
    EXPECT_EQ(sounds.ActivateSoundResource(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(sounds.sounds.Count(), 2u);

    // Cleared, the sound is given up and its buffer freed; activated again,
    // the catalogue's payload is rebuilt from the file.
    sounds.Play(beep_sound->id, nullptr);
    sounds.ClearSounds();
    // The pointer may still be used here because the catalogue holds the remaining reference; what
    // ClearSounds took away is the buffer, not the object.
    EXPECT_EQ(beep_sound->RefCount(), 1);
    EXPECT_FALSE(beep_sound->IsCreated());
    sounds.Play(GenerateHashFromString("beep"), nullptr);
    EXPECT_FALSE(sounds.lines[1].IsPlaying());
    EXPECT_EQ(sounds.ActivateSoundResource("beep"), GenerateHashFromString("beep"));
    EXPECT_TRUE(beep_sound->IsCreated());

    // Purged once nobody else holds it.
    sounds.ClearSounds();
    Resources::Access().PurgeUnused();
    // The catalogue entry survives the purge and can still be found, but its payload is gone. From
    // here on beep_sound dangles.
    EXPECT_EQ(Resources::Access().Find(GenerateHashFromString("beep"))->payload, nullptr);
}

// Without an audio context sounds still load and are listed, once: the
// file is not read again at the next activation.
TEST_F(AudioCatalogue, WithoutAContextSoundsAreListedOnce)
{
    QM::SoundManager& sounds = audio.sounds;
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(sounds.ActivateSoundResource("beep"), GenerateHashFromString("beep"));
    EXPECT_EQ(sounds.sounds.Count(), 1u);
    Sound* beep_sound = sounds.GetSoundByID(GenerateHashFromString("beep"));
    ASSERT_NE(beep_sound, nullptr);
    EXPECT_TRUE(beep_sound->IsCreated());
    // With the file deleted, the second activation can succeed only from what is already loaded.
    std::remove((root + "beep.wav").c_str());
    EXPECT_EQ(sounds.ActivateSoundResource("beep"), GenerateHashFromString("beep"));
    EXPECT_EQ(sounds.sounds.Count(), 1u);
    sounds.Play(beep_sound->id, nullptr);
    // The context has to be current again before the line's source is queried, and TearDown needs
    // it as well.
    alcMakeContextCurrent(audio.sounds.context);
    EXPECT_FALSE(sounds.lines[0].IsPlaying());
}

// The game manager's order: music, sounds, then the catalogue go to sleep
// (which frees every sound's buffer); on waking the catalogue rebuilds the
// buffers before sounds and music wake. The sounds must play afterwards.
TEST_F(AudioCatalogue, SoundsWorkAfterTheGameManagersSleepAndWakeUp)
{
    DirectChannels();
    unsigned int id = audio.sounds.ActivateSoundResource("beep");
    Sound* sound = audio.sounds.GetSoundByID(id);
    ASSERT_NE(sound, nullptr);
    // The catalogue's 0.5 would halve the samples; the comparison at the end needs gain 1.
    sound->volume = 1.0f;
    audio.sounds.Play(id, nullptr);
    // Rendering 100 of the 400 frames puts the sound to sleep in the middle of playing, with its
    // buffer attached to a source. OpenAL refuses to delete a buffer in that state, hence the
    // sound manager sleeps before the catalogue.
    audio.Render(100);
    ALuint before = sound->buffer;

    music.Sleep();
    audio.sounds.Sleep();
    Resources::Access().Sleep();
    EXPECT_FALSE(sound->IsCreated());
    EXPECT_FALSE(alIsBuffer(before));
    EXPECT_TRUE(Resources::Access().WakeUp());
    audio.sounds.WakeUp();
    music.WakeUp();
    ASSERT_TRUE(sound->IsCreated());

    audio.sounds.Play(id, nullptr);
    // All 400 frames must match from the first one, so the new Play starts at the beginning and
    // not at frame 100, where the sleep came.
    std::vector<int16_t> out = audio.Render(400);
    EXPECT_EQ(zeph_test::FirstDifference(zeph_test::WaveSamples(beep), out), -1);
}

TEST_F(AudioCatalogue, SongsTakeTheirFileAndLoopFlagFromTheCatalogue)
{
    struct Case {
        const char* name;
        bool loop;
    } cases[] = {{"music0", true}, {"music1", false}, {"music2", false}, {"music3", true}};
    for (const Case& c : cases) {
        unsigned int id = music.ActivateMusicResource(c.name);
        EXPECT_EQ(id, GenerateHashFromString(c.name));
        Song* song = music.GetSongByID(id);
        ASSERT_NE(song, nullptr) << c.name;
        EXPECT_EQ(song->loop, c.loop) << c.name;
        EXPECT_TRUE(song->IsCreated()) << c.name;
        EXPECT_EQ(song->RefCount(), 1);  // the catalogue keeps no song
    }
    EXPECT_EQ(music.ActivateMusicResource("music0"), GenerateHashFromString("music0"));
    EXPECT_EQ(music.songs.Count(), 4u);
    EXPECT_EQ(Resources::Access().Request<Song>(GenerateHashFromString("music0")), nullptr);

    // A name without an entry gives its id back and a silent song.
    unsigned int missing = music.ActivateMusicResource("music9");
    EXPECT_EQ(missing, GenerateHashFromString("music9"));
    ASSERT_NE(music.GetSongByID(missing), nullptr);
    EXPECT_FALSE(music.GetSongByID(missing)->IsCreated());
    music.Play(missing);
    music.Update();
    EXPECT_FALSE(music.GetSongByID(missing)->playing);
    // Sound ids are not songs' files.
    EXPECT_FALSE(music.GetSongByID(music.ActivateMusicResource("beep"))->IsCreated());

    unsigned int id = GenerateHashFromString("music0");
    music.Play(id);
    EXPECT_TRUE(music.GetSongByID(id)->playing);
    std::vector<int16_t> out = audio.Render(1000);
    // The output is interleaved stereo, so index 1000 is the left sample of frame 500, well inside
    // the tone.
    EXPECT_NE(out[1000], 0);
}
