// The default device as the game opens it. OpenAL reads its driver list once
// per process, so each case runs in a fresh process of its own (a death test
// in the style that starts the program again) with the list it needs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/media/Music.h"
#include "tests/engine/media/AudioTest.h"

using QM::MusicManager;
using QM::Song;
using QM::Sound;
using QM::SoundManager;

namespace {

const char* const kSong = "/usr/share/sounds/freedesktop/stereo/complete.oga";

std::string Beep()
{
    std::string data;
    for (int i = 0; i < 4000; ++i)
        data += zeph_test::Le16(unsigned(i * 40) & 0xFFFF);
    return zeph_test::RiffFile({zeph_test::FmtChunk(1, 1, 22050, 16), {"data", data}});
}

// Every call the game makes, without a device; a non-zero result names the
// step that went wrong.
int RunSilent()
{
    SoundManager sounds;
    if (sounds.Init())
        return 1;
    sounds.SetMasterVolume(1.0f);
    MusicManager music;
    if (!music.Init())
        return 2;
    music.SetMasterVolume(1.0f);

    // Sounds still load (without a buffer), so the catalogue lists them.
    Sound* sound = new Sound(1);
    if (zeph_test::CreateFrom(*sound, Beep()) != 1 || !sound->IsCreated() || sound->buffer != 0)
        return 3;
    sounds.sounds.Add(sound);
    sounds.Play(1, nullptr);
    sounds.Stop(1);
    sounds.UpdateVolume();
    sounds.Sleep();
    sounds.WakeUp();
    sounds.ClearSounds();

    Song* song = new Song(2);
    if (song->Create(kSong))
        return 4;
    music.songs.Add(song);
    music.Play(2);
    for (int i = 0; i < 3; ++i)
        music.Update();
    music.Stop(0, false);
    music.Sleep();
    music.WakeUp();
    music.UpdateVolume();
    if (song->playing)
        return 5;
    music.ClearSongs();
    sounds.UnInit();
    return 0;
}

// A short run on OpenAL Soft's null device, which mixes in real time on
// its own thread.
int RunOnNullDevice()
{
    SoundManager sounds;
    if (!sounds.Init())
        return 1;
    MusicManager music;
    Sound* sound = new Sound(1);
    if (zeph_test::CreateFrom(*sound, Beep()) != 1)
        return 2;
    sounds.sounds.Add(sound);
    sounds.Play(1, nullptr);
    if (!sounds.lines[0].IsPlaying())
        return 3;

    Song* song = new Song(2);
    if (!song->Create(kSong))
        return 4;
    music.songs.Add(song);
    music.Play(2);
    for (int i = 0; i < 20; ++i) {
        music.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!song->playing)
        return 5;
    music.Sleep();
    sounds.Sleep();
    sounds.WakeUp();
    music.WakeUp();
    if (!song->playing)
        return 6;
    music.ClearSongs();
    sounds.UnInit();
    return 0;
}

}  // namespace

TEST(AudioDevice, WithoutADeviceTheGameRunsSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    EXPECT_EXIT(std::exit(RunSilent()), ::testing::ExitedWithCode(0), "");
}

TEST(AudioDevice, NullDeviceSmokeRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_EXIT(std::exit(RunOnNullDevice()), ::testing::ExitedWithCode(0), "");
}
