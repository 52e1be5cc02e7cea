// Sounds and songs of keys and events, through the catalogue and a real
// OpenAL device (the loopback device, which mixes only on request).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/media/Music.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/engine/media/AudioTest.h"
#include "tests/support/TestSupport.h"

namespace {

using layout_test::AddFallback;
using layout_test::H;
using layout_test::Interp;
using layout_test::Set;

// Each test gets its own resource root holding one sound, one song and the catalogue that names
// them. audio is declared before music and dir, so it is constructed first and destroyed last.
class LayoutAudio : public ::testing::Test {
protected:
    LayoutAudio() : audio(2, 22050) {}

    void SetUp() override
    {
        // Without a device SetUp stops here, and the test body is not run.
        ASSERT_TRUE(audio.opened);
        zeph_test::PrivateVolumes();
        // File names are appended to root directly, so the path has to end in a separator.
        root = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(root));
        // 2000 bytes of 16-bit samples in one channel are 1000 samples, about 45 ms at 22050 Hz.
        zeph_test::WriteFile(root + "beep.wav", zeph_test::RiffFile({zeph_test::FmtChunk(1, 1, 22050, 16),
                                                                    {"data", std::string(2000, '\x10')}}));
        std::string tune = zeph_test::MakeOgg(dir, "tune", "-r 22050 -n -c 2 -b 16", "synth 1 sine 440 vol 0.5");
        ASSERT_FALSE(tune.empty());
        zeph_test::RunCommand("cp " + zeph_test::ShellQuote(tune) + " " + zeph_test::ShellQuote(root + "tune.ogg"));
        zeph_test::WriteFile(root + "res.xml", R"(<res>
  <sounds><item id="beep" value="beep.wav"/></sounds>
  <music><item id="tune" value="tune.ogg"/></music>
</res>)");
        // The catalogue is reached through Access() and outlives a test, so old entries go first.
        // Initialize comes last, once res.xml and the files it names are in place.
        QM::Resources::Access().Clear();
        QM::RegisterAudioResources();
        ASSERT_TRUE(QM::Resources::Access().Initialize());
    }

    void TearDown() override
    {
        // Songs and sounds are dropped while their managers still exist and before the files are
        // deleted.
        music.ClearSongs();
        audio.sounds.ClearSounds();
        QM::Resources::Access().Clear();
        zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(root));
    }

    // Compares sound ids only, so one sound on two lines counts as two.
    unsigned int LinesPlaying(const char* sound) const
    {
        unsigned int n = 0;
        for (unsigned int i = 0; i < QM::SoundManager::line_count; ++i)
            n += audio.sounds.lines[i].sound_id == H(sound) ? 1 : 0;
        return n;
    }

    zeph_test::LoopbackAudio audio;
    QM::MusicManager music;
    zeph_test::TempDir dir;
    std::string root;
};

TEST_F(LayoutAudio, KeysAndEventsPlayThroughTheDocumentsManagers)
{
    QM::Layout layout(&audio.sounds, &music, nullptr);
    layout_test::AddItem(layout, "button");
    QM::Layout_AnimationItem* item = layout.AddAnimation("main")->AddAnimationItem("button");
    // Set before AddFallback, because a section copies its item's event sounds at the moment it is
    // made.
    item->event_sounds[QM::LayoutEventID_OnClick] = H("beep");
    QM::Layout_If* section = AddFallback(item);
    section->AddKey(0.0f, Interp("lerp"))->sound = H("beep");
    section->AddKey(1.0f, Interp("lerp"))->music = "$song";
    section->AddKey(1.0f, Interp("lerp"))->clear_music = true;
    Set(layout, "song", "tune");

    // Compiling makes every sound and song of the keys and events ready.
    layout.Compile();
    // The event and the first key both name "beep", yet the manager holds it once.
    EXPECT_EQ(audio.sounds.sounds.Count(), 1u);
    ASSERT_EQ(music.songs.Count(), 1u);
    QM::Song* song = music.GetSongByID(H("tune"));
    ASSERT_NE(song, nullptr);

    layout.SelectAnimation("main");
    // An update works with the clock as it was before its own step, so these updates see the times
    // 0, 0.5, 1.0, 1.5 and 2.0. The song starts at 1.0, and the clearing key of the same time has
    // stopped it by 2.0.
    layout.Update(0.5f, nullptr);
    EXPECT_EQ(LinesPlaying("beep"), 1u);
    EXPECT_FALSE(song->playing);
    layout.Update(0.5f, nullptr);
    layout.Update(0.5f, nullptr);
    EXPECT_TRUE(song->playing);
    EXPECT_EQ(LinesPlaying("beep"), 1u);  // the first key fired once
    layout.Update(0.5f, nullptr);
    layout.Update(0.5f, nullptr);
    EXPECT_FALSE(song->playing);

    // An event with a sound and no action still plays the sound.
    EXPECT_FALSE(item->ApplyEventVariable(QM::LayoutEventID_OnClick));
    EXPECT_EQ(LinesPlaying("beep"), 2u);

    // The master volume reaches both managers, while the music volume changes the music manager
    // alone.
    layout.SetMasterVolume(0.5f);
    EXPECT_EQ(audio.sounds.master_volume, 0.5f);
    EXPECT_EQ(music.master_volume, 0.5f);
    layout.SetMusicVolume(0.25f);
    EXPECT_EQ(music.master_volume, 0.25f);
    EXPECT_EQ(audio.sounds.master_volume, 0.5f);
}

}  // namespace
