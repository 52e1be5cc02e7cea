// The game's sound and music glue over OpenAL's loopback device, with the
// effects and music the build made: what the glue plays is checked on the
// rendered samples.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/media/Music.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/GameSound.h"
#include "game/core/Grounds.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"
#include "game/core/Slides.h"
#include "game/core/Sound.h"
#include "game/frontend/GameStateID.h"
#include "tests/engine/media/AudioTest.h"
#include "tests/game/core/CoreTestSupport.h"

using MORVANE::HandleMusic;
using MORVANE::HandleOpenAL;
using zeph_test::FirstDifference;

namespace {

constexpr unsigned int kRate = 32000;  // the music's rate, so songs play sample for sample

// The built catalogue and the sounds and music it lists, beside the sample data.
void CopyBuiltAudio()
{
    static bool copied = false;
    if (copied)
        return;
    std::string built = std::string(ZEPH_BINARY_DIR) + "/res/";
    zeph_test::RunCommand("cp " + zeph_test::ShellQuote(built) + "res.xml " + zeph_test::ShellQuote(built) + "*.wav " +
                          zeph_test::ShellQuote(built) + "music*.ogg " + zeph_test::ShellQuote(core_test::ResFolder()));
    copied = true;
}

struct Balance {
    double left = 0, right = 0;
    bool Silent() const { return left == 0 && right == 0; }
};

Balance Energy(const std::vector<int16_t>& stereo)
{
    Balance b;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        b.left += double(stereo[i]) * stereo[i];
        b.right += double(stereo[i + 1]) * stereo[i + 1];
    }
    return b;
}

// The position the game's pan rule gives, worked out here on its own terms.
QM::Vector3D<float> Expected(double x)
{
    double pan = std::fmin(1.0, std::fmax(-1.0, x / 129.0 - 1.0));
    double length = std::sqrt(pan * pan + 0.09);
    return {float(pan / length), float(0.3 / length), 0.0f};
}

class GameSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        QM::GameManager::Access();
        CopyBuiltAudio();
        audio.reset(new zeph_test::LoopbackAudio(2, kRate));
        ASSERT_TRUE(audio->opened);
        QM::Resources::Access().Clear();
        QM::RegisterAudioResources();
        ASSERT_TRUE(QM::Resources::Access().Initialize());
        GamDem = 0;
        EndLis = 0;
        flagTwoOnOne = 0;
        XCoord = 0;
    }

    void TearDown() override
    {
        music.ClearSongs();
        audio->sounds.ClearSounds();
        QM::Resources::Access().Clear();
    }

    // What the sound lines give over the next frames, from a quiet start.
    std::vector<int16_t> Render(unsigned int frames = 4000) { return audio->Render(frames); }

    std::vector<int16_t> Played(HandleOpenAL& jukebox, int number)
    {
        audio->sounds.StopSounds();
        jukebox.PlaySoundFX(number);
        return Render();
    }

    // The effect as the sound manager plays it at a position (null: none).
    std::vector<int16_t> Reference(int number, const QM::Vector3D<float>* position)
    {
        audio->sounds.StopSounds();
        audio->sounds.Play(QM::GenerateHashFromString(MORVANE::g_sound_effect_names[number]), position);
        return Render();
    }

    // The songs refilled after every 1024 frames, as frames do.
    std::vector<int16_t> RunMusic(unsigned int frames)
    {
        std::vector<int16_t> out;
        for (unsigned int done = 0; done < frames; done += 1024) {
            std::vector<int16_t> part = audio->Render(std::min(1024u, frames - done));
            out.insert(out.end(), part.begin(), part.end());
            music.Update();
        }
        return out;
    }

    // The current song's channels straight to the output's.
    void Direct(const HandleMusic& musicbox)
    {
        QM::Song* song = music.GetSongByID(musicbox.currentSong);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(song->IsCreated());
        alSourcei(song->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }

    static std::vector<int16_t> Head(const std::vector<int16_t>& v, size_t from, size_t n)
    {
        return std::vector<int16_t>(v.begin() + long(from), v.begin() + long(std::min(v.size(), from + n)));
    }

    std::unique_ptr<zeph_test::LoopbackAudio> audio;
    QM::MusicManager music;  // destroyed before the device
};

}  // namespace

// In the game every effect of the catalogue sounds; the attract demo plays
// none; the story only its three; numbers outside 0..30 nothing.
TEST_F(GameSound, EachStateSoundsOnlyItsEffects)
{
    HandleOpenAL game(audio->sounds, Zephyrant::GameStateID_InGame);
    HandleOpenAL demo(audio->sounds, Zephyrant::GameStateID_Demo);
    HandleOpenAL story(audio->sounds, Zephyrant::GameStateID_Story);
    HandleOpenAL menu(audio->sounds, Zephyrant::GameStateID_Menu);
    EXPECT_EQ(demo.slots, nullptr);
    for (int number = 0; number < MORVANE::kSoundEffectCount; ++number) {
        EXPECT_FALSE(Energy(Played(game, number)).Silent()) << number;
        EXPECT_TRUE(Energy(Played(demo, number)).Silent()) << number;
        EXPECT_TRUE(Energy(Played(menu, number)).Silent()) << number;
        bool in_story = number == 18 || number == 29 || number == 30;
        EXPECT_EQ(Energy(Played(story, number)).Silent(), !in_story) << number;
    }
    for (int number : {-1, 31, 1000}) {
        EXPECT_TRUE(Energy(Played(game, number)).Silent()) << number;
        game.PlaySoundFX(number, 129.0f);
        EXPECT_TRUE(Energy(Render()).Silent()) << number;
    }
}

// While the recorded demo runs or a list ends the game, effects are dropped.
TEST_F(GameSound, DemoAndListEndSilenceEveryEffect)
{
    HandleOpenAL game(audio->sounds, Zephyrant::GameStateID_InGame);
    GamDem = 255;
    EXPECT_TRUE(Energy(Played(game, 4)).Silent());
    game.PlaySoundFX(4, 10.0f);
    EXPECT_TRUE(Energy(Render()).Silent());
    GamDem = 0;
    EndLis = 255;
    EXPECT_TRUE(Energy(Played(game, 30)).Silent());
    EndLis = 0;
    EXPECT_FALSE(Energy(Played(game, 30)).Silent());

    game.PlaySoundFX(4);
    game.stopAllSounds();
    EXPECT_TRUE(Energy(Render()).Silent());
}

// Screen x 0 is full left, 129 the middle, 258 full right: the mix leans to
// the side, and is exactly the effect at the position the pan rule gives.
TEST_F(GameSound, ScreenXGivesThePan)
{
    HandleOpenAL game(audio->sounds, Zephyrant::GameStateID_InGame);
    struct Case {
        float x;
        int side;  // -1 left louder, 0 even, 1 right louder
    } cases[] = {{-40.0f, -1}, {0.0f, -1}, {60.0f, -1}, {129.0f, 0}, {200.0f, 1}, {258.0f, 1}, {400.0f, 1}};
    for (const Case& c : cases) {
        audio->sounds.StopSounds();
        game.PlaySoundFX(4, c.x);
        std::vector<int16_t> out = Render();
        QM::Vector3D<float> at = Expected(c.x);
        EXPECT_EQ(FirstDifference(Reference(4, &at), out), -1) << c.x;
        Balance b = Energy(out);
        if (c.side < 0)
            EXPECT_GT(b.left, 2 * b.right) << c.x;
        else if (c.side > 0)
            EXPECT_GT(b.right, 2 * b.left) << c.x;
        else
            EXPECT_NEAR(b.left / b.right, 1.0, 0.01) << c.x;
    }
    QM::Vector3D<float> middle = MORVANE::SoundEffectPosition(129.0f);
    QM::Vector3D<float> left = MORVANE::SoundEffectPosition(-5.0f);
    QM::Vector3D<float> right = MORVANE::SoundEffectPosition(300.0f);
    EXPECT_NEAR(middle.x, 0.0f, 1e-6);
    EXPECT_NEAR(middle.y, 1.0f, 1e-6);
    EXPECT_NEAR(left.x, -0.958f, 5e-4);
    EXPECT_NEAR(left.y, 0.287f, 5e-4);
    EXPECT_NEAR(right.x, 0.958f, 5e-4);
    EXPECT_NEAR(right.y, 0.287f, 5e-4);

    // Two players on one ship: no pan at all.
    flagTwoOnOne = 1;
    audio->sounds.StopSounds();
    game.PlaySoundFX(4, 0.0f);
    std::vector<int16_t> out = Render();
    EXPECT_EQ(FirstDifference(Reference(4, nullptr), out), -1);
}

// An enemy's stereo place is its whole pixel less the scroll, not the
// fraction of its 16.16 x; ground targets and players have their own origins.
TEST_F(GameSound, RecordsPanByTheirScreenColumn)
{
    HandleOpenAL game(audio->sounds, Zephyrant::GameStateID_InGame);
    XCoord = 100;
    struct Case {
        const char* what;
        double column;  // where the record is on screen
        std::function<void()> play;
    };
    EnemyStruct near_left{};
    near_left.x = (120 << 16) | 0xC000;  // pixel 120, three quarters past it
    EnemyStruct near_right{};
    near_right.x = (330 << 16) | 0x0001;
    GroundStruct ground{};
    ground.x = 140;
    PlayerStruct player{};
    player.x = 256 + 240;
    std::vector<Case> cases = {
        {"enemy left", 20, [&] { game.PlaySoundFX(7, near_left); }},
        {"enemy right", 230, [&] { game.PlaySoundFX(7, near_right); }},
        {"ground", 40, [&] { game.PlaySoundFX(7, ground); }},
        {"player", 240, [&] { game.PlaySoundFX(7, &player); }},
    };
    for (const Case& c : cases) {
        audio->sounds.StopSounds();
        c.play();
        std::vector<int16_t> out = Render();
        QM::Vector3D<float> at = Expected(c.column);
        EXPECT_EQ(FirstDifference(Reference(7, &at), out), -1) << c.what;
        Balance b = Energy(out);
        EXPECT_EQ(b.left > b.right, c.column < 129) << c.what;
    }
}

// Each music number starts its own piece from the top; another number, or
// none, stops the one before; a pause resumes where it stopped.
TEST_F(GameSound, MusicFollowsTheGamesStages)
{
    const std::string res = core_test::ResFolder() + "/";
    HandleMusic musicbox(music);
    struct Case {
        int number;
        const char* file;
    } cases[] = {{2, "music1.ogg"}, {3, "music2.ogg"}, {4, "music3.ogg"}, {1, "music0.ogg"}};
    for (const Case& c : cases) {
        musicbox.SetupMusic(c.number, true);
        EXPECT_EQ(musicbox.currentMusic, c.number);
        EXPECT_EQ(music.songs.Count(), 1u) << c.number;  // the one before was released
        Direct(musicbox);
        std::vector<int16_t> expected = zeph_test::DecodeOgg(res + c.file);
        std::vector<int16_t> out = RunMusic(kRate / 2);
        EXPECT_EQ(FirstDifference(out, expected), -1) << c.number;
    }

    // Paused and resumed, the piece goes on where it was.
    std::vector<int16_t> expected = zeph_test::DecodeOgg(res + "music0.ogg");
    musicbox.PauseMusic();
    EXPECT_TRUE(Energy(RunMusic(4096)).Silent());
    musicbox.PlayMusic();
    EXPECT_EQ(FirstDifference(RunMusic(8192), expected, kRate), -1);  // half a second in, two channels

    for (int number : {0, 5}) {
        musicbox.SetupMusic(1, true);
        musicbox.SetupMusic(number, true);
        EXPECT_EQ(musicbox.currentSong, 0u);
        EXPECT_EQ(music.songs.Count(), 0u);
        EXPECT_TRUE(Energy(RunMusic(4096)).Silent()) << number;
    }
}

// A game hosted by the port manager starts the game's piece, and the game's
// end (the high-score list) changes it.
TEST_F(GameSound, AGameStartsItsMusicThroughTheManager)
{
    QM::GameManager& gm = QM::GameManager::Access();
    QM::SoundManager* own_sounds = gm.sound_manager;
    QM::MusicManager* own_music = gm.music_manager;
    gm.sound_manager = &audio->sounds;
    gm.music_manager = &music;
    {
        core_test::ManagerHolder manager(Zephyrant::GameStateID_InGame);
        ASSERT_NE(Musicbox, nullptr);
        ASSERT_NE(Jukebox, nullptr);
        manager->Game(false, false);
        Direct(*Musicbox);
        const std::string res = core_test::ResFolder() + "/";
        EXPECT_EQ(FirstDifference(RunMusic(kRate / 4), zeph_test::DecodeOgg(res + "music1.ogg")), -1);
        Musicbox->SetupMusic(3, false);
        Direct(*Musicbox);
        EXPECT_EQ(FirstDifference(RunMusic(kRate / 4), zeph_test::DecodeOgg(res + "music2.ogg")), -1);
    }
    EXPECT_EQ(Musicbox, nullptr);
    EXPECT_EQ(Jukebox, nullptr);
    gm.sound_manager = own_sounds;
    gm.music_manager = own_music;
}
