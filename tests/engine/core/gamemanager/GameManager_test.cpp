/*
 * Runs the game manager frame by frame and checks the frame step, the reading and saving of
 * settings, mappings and scores, the display values, layout reloads, command routing and sleep.
 * Before each fixture test the saved files are deleted; a test that needs a previous run's files
 * writes them before it builds its host. Building the host runs a callback that registers a probe
 * state or an input trigger. A frame driver then steps the host, and the probe's counters, hooks
 * and shared log show what the manager did. Tests without a host work on the manager that Access
 * returns.
 */
#include "engine/core/GameManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/media/Texture.h"
#include "oslib/host/FrameDriver.h"
#include "tests/engine/core/gamemanager/StateTestSupport.h"
#include "tests/support/EngineHost.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

using namespace state_test;

namespace {

constexpr float kSlow = 1.0f / 120.0f;

std::string SavePath(const char* name)
{
    return QM::PathBuilder::Access().BuildCPath(name, QM::PATH_SAVE_DATA);
}

std::string ResourcePath(const char* name)
{
    return QM::PathBuilder::Access().BuildCPath(name, QM::PATH_RESOURCES);
}

bool Exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr)
        std::fclose(f);
    return f != nullptr;
}

// A previous run's scores file, saved under the game's data key (which
// stays set), holding only the pilot's name.
void SavePilot(const char* name)
{
    Zephyrant::ApplyDataKey();
    QM::Leaderboards board(nullptr);
    board.player_name.Set(name);
    QM::LeaderboardsXML(board).Save();
}

class GameManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(zeph_test::PrivateVolumes() + "/PROGDIR/res"));
        std::remove(SavePath("settings.dat").c_str());
        std::remove(SavePath("leaderboards.dat").c_str());
        std::remove(ResourcePath("res.xml").c_str());
    }

    // A host whose game registers one probe state of id 1 (and whatever more
    // wants to register).
    std::unique_ptr<zeph_test::EngineHost> Start(const std::function<void(QM::GameManager&)>& more = {})
    {
        // The callback has run by the time this returns, so first is set for the test that
        // follows. Each call makes a new state and points first at it.
        return std::make_unique<zeph_test::EngineHost>(320, 240, [this, more](QM::GameManager& manager) {
            first = new ProbeState(1, &log);
            manager.RegisterState(first);
            if (more)
                more(manager);
        });
    }

    // The probes hold its address; each host is a local of a test body, so it is gone before the
    // fixture is.
    Log log;
    ProbeState* first = nullptr;
};

}  // namespace

TEST(GameManager, ConstructionPlugsEveryPayloadTypeIntoTheCatalogue)
{
    QM::GameManager::Access();
    for (int type = QM::ResourceType_Texture2D; type < QM::ResourceType_Count; ++type) {
        // The path leads nowhere: making an entry does not depend on its file, and the caller owns
        // what it gets.
        QM::Resource* entry =
            QM::Resources::Access().CreateEntry(QM::ResourceType(type), 1, "/nowhere/x", QM::PATH_FULL);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(dynamic_cast<QM::Resource_NoPayload*>(entry), nullptr) << "group " << type;
        delete entry;
    }
}

TEST_F(GameManagerTest, FrameStepIsFixedAfterAChangeThenMeasuredAndCapped)
{
    struct Case {
        const char* what;
        double frame_seconds;
        float cap;
        float step;
    } cases[] = {
        {"measured", 0.01, 1.0f / 60.0f, 0.01f},
        {"capped by default", 0.5, 1.0f / 60.0f, 1.0f / 60.0f},
        {"under a raised cap", 0.5, 1.0f, 0.5f},
        {"a clock stepping back", -0.25, 1.0f / 60.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> steps;
        auto host = Start();
        first->on_update = [&steps](ProbeState& s) { steps.push_back(s.frame_step); };
        // Faster than the fixed step, which the slow frames use all the same.
        osl::FrameDriver driver(*host, 0.001);
        host->manager.max_frame_step = c.cap;
        // The first frame updates twice and the next three once: 5 updates at 1/120 s. The two
        // frames after the change of frame_seconds bring the total to 7; with the default cap 0.5
        // s is then cut to 1/60, and -0.25 s becomes 0.
        driver.Run(4);
        driver.frame_seconds = c.frame_seconds;
        driver.Run(2);
        ASSERT_EQ(steps.size(), 7u);
        EXPECT_EQ(first->updates, 7) << "entered and updated twice in the first frame";
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(steps[i], kSlow) << "update " << i;
        EXPECT_NEAR(steps[5], c.step, 1e-5);
        EXPECT_NEAR(steps[6], c.step, 1e-5);
    }
}

TEST_F(GameManagerTest, FirstUpdateReadsWhatTheStatesNeedOnceAndKeepsLaterSettings)
{
    // A previous run's files: a setting, a remapped trigger, a player.
    SavePilot("ACE");
    zeph_test::WriteFile(SavePath("settings.dat"),
                         "<settings><sound value=\"0.25\"/><p1up value=\"80-4278255360-16711935-4278255360-F1\"/>"
                         "</settings>");
    auto host = std::make_unique<zeph_test::EngineHost>(320, 240, [](QM::GameManager& manager) {
        manager.input.RegisterInputTrigger(new QM::InputTrigger(0, "p1up", "Up"));
    });
    QM::GameManager& manager = host->manager;
    // Chosen after the platform read the file (a tool type, a screen mode).
    manager.settings->Set("fullscreen", "0");
    EXPECT_EQ(manager.input.GetInputTriggerByID(0)->mapping.code, 0x4Cu) << "the default until the first update";

    osl::FrameDriver driver(*host);
    // This first update takes the mapping from the file, 80 in place of the default 0x4C, and the
    // player's name. The settings were read already and are left alone, so fullscreen stays 0.
    driver.Step();
    EXPECT_STREQ(manager.settings->Get("fullscreen").c_str(), "0");
    EXPECT_STREQ(manager.settings->Get("sound").c_str(), "0.25");
    EXPECT_EQ(manager.input.GetInputTriggerByID(0)->mapping.code, 80u);
    EXPECT_STREQ(manager.leaderboards.player_name.c_str(), "ACE");
    EXPECT_EQ(manager.rendered_frames, 0u) << "no state, nothing drawn";

    // Nothing is read again, although no frame has been drawn yet.
    manager.settings->Set("sound", "0.5");
    manager.input.GetInputTriggerByID(0)->mapping.code = 81;
    manager.leaderboards.player_name.Set("BOB");
    // A second reading would bring back 0.25, 80 and ACE.
    driver.Run(3);
    EXPECT_STREQ(manager.settings->Get("sound").c_str(), "0.5");
    EXPECT_EQ(manager.input.GetInputTriggerByID(0)->mapping.code, 81u);
    EXPECT_STREQ(manager.leaderboards.player_name.c_str(), "BOB");
}

TEST_F(GameManagerTest, FirstUpdateReadsTheSettingsWhenNobodyDid)
{
    QM::GameManager& manager = QM::GameManager::Access();
    zeph_test::ResetGameManager(manager);
    zeph_test::WriteFile(SavePath("settings.dat"), "<settings><music value=\"0.75\"/></settings>");
    // Nothing has read the file yet, so this value gives way to the 0.75 in it; had the settings
    // been loaded before, it would stay, as fullscreen does in the test above.
    manager.settings->Set("music", "1");
    manager.Update();
    EXPECT_STREQ(manager.settings->Get("music").c_str(), "0.75");
    EXPECT_TRUE(manager.settings->loaded);
}

TEST_F(GameManagerTest, ExitSavesOnceAndTheFrameOfTheExitIsStillDrawn)
{
    auto host = Start();
    first->on_update = [](ProbeState& s) {
        // Updates 1 and 2 fall in the first frame, 3 in the second and 4 in the third. The third
        // frame is therefore still drawn, making 3 renders, but Run counts only the 2 before it.
        if (s.updates == 4)
            s.game_manager->Exit();
    };
    osl::FrameDriver driver(*host);
    host->manager.settings->Set("sound", "0.5");
    // The first frame updates the entered state twice.
    EXPECT_EQ(driver.Run(10), 2u);
    EXPECT_FALSE(host->manager.running);
    EXPECT_EQ(first->renders, 3);
    EXPECT_EQ(driver.presented, 2u) << "the last frame is not shown";
    EXPECT_NE(zeph_test::ReadFile(SavePath("settings.dat")).find("<sound value=\"0.5\"/>"), std::string::npos);
    EXPECT_TRUE(Exists(SavePath("leaderboards.dat")));

    // With the file deleted, a second Exit that saved again would bring it back.
    std::remove(SavePath("settings.dat").c_str());
    host->manager.Exit();
    EXPECT_FALSE(Exists(SavePath("settings.dat")));
}

// A quit while starting (a signal, a closed window) may come before the
// first update has read the mappings and the scores: what is saved is what
// the files held.
TEST_F(GameManagerTest, AQuitBeforeTheFirstUpdateKeepsTheScoresAndTheMappings)
{
    SavePilot("ACE");
    zeph_test::WriteFile(SavePath("settings.dat"),
                         "<settings><p1up value=\"80-4278255360-16711935-4278255360-F1\"/></settings>");
    auto host = std::make_unique<zeph_test::EngineHost>(320, 240, [](QM::GameManager& manager) {
        manager.input.RegisterInputTrigger(new QM::InputTrigger(0, "p1up", "Up"));
    });
    // Saving the manager's own values at this point would lose ACE and write the default key.
    host->manager.Exit();
    EXPECT_FALSE(host->manager.running);
    QM::Leaderboards saved(nullptr);
    ASSERT_TRUE(QM::LeaderboardsXML(saved).Load());
    EXPECT_STREQ(saved.player_name.c_str(), "ACE");
    EXPECT_NE(zeph_test::ReadFile(SavePath("settings.dat")).find("<p1up value=\"80-4278255360-16711935-4278255360-F1\"/>"),
              std::string::npos)
        << zeph_test::ReadFile(SavePath("settings.dat"));
}

TEST_F(GameManagerTest, SavingAtExitThatFailsKeepsTheOldFiles)
{
    const std::string old_settings = "<settings><sound value=\"0.25\"/></settings>";
    zeph_test::WriteFile(SavePath("settings.dat"), old_settings);
    SavePilot("OLD SCORES");
    const std::string old_scores = zeph_test::ReadFile(SavePath("leaderboards.dat"));
    auto host = Start();
    host->manager.settings->Set("sound", "0.5");
    host->manager.leaderboards.player_name.Set("NEW SCORES");
    // Sixteen bytes are too few for the new settings, so the writing breaks off. The old files
    // stay whole only if they are not cut or overwritten before the new contents are complete.
    zeph_test::WithFileSizeLimit(16, [&] { host->manager.Exit(); });
    EXPECT_EQ(zeph_test::ReadFile(SavePath("settings.dat")), old_settings);
    EXPECT_EQ(zeph_test::ReadFile(SavePath("leaderboards.dat")), old_scores);
}

TEST_F(GameManagerTest, SetDisplayWritesTheDisplayValues)
{
    // The application width is the window width divided by the pixel adjust; the height follows
    // from the nearest screen class. 1024 x 768 with adjust 2 is 512 x 768, nearest to 4:3, so the
    // height is 512 / (4/3) = 384. The largest size stays the window's own 1024.
    struct Case {
        int width, height;
        float pixel;
        float application_width, application_height;
        int largest;
    } cases[] = {
        {1024, 768, 1.0f, 1024.0f, 768.0f, 1024},
        {1920, 1080, 1.0f, 1920.0f, 1080.0f, 1920},
        {1000, 1000, 1.0f, 1000.0f, 750.0f, 1000},
        {1180, 800, 1.0f, 1180.0f, 1180.0f / 1.5f, 1180},  // nearest class 3:2
        {0, 0, 1.0f, 1.0f, 0.75f, 1},              // a 1 x 1 window
        {1024, 768, 2.0f, 512.0f, 384.0f, 1024},   // wide pixels: the class of 512 x 768
        {1024, 768, 0.0f, 1024.0f, 768.0f, 1024},  // no usable adjust
    };
    auto host = Start();
    osl::FrameDriver driver(*host);
    driver.Step();
    QM::GameManager& manager = host->manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " pixel " << c.pixel);
        // The 99 must not survive: manager.aspect has to end as the ratio computed from the
        // window, not as this argument.
        manager.SetDisplay(c.width, c.height, 99.0f, 1.0f, c.pixel);
        // Sizes below 1 are raised to 1, so 0 x 0 acts as 1 x 1 and no ratio divides by zero.
        const int w = c.width < 1 ? 1 : c.width, h = c.height < 1 ? 1 : c.height;
        EXPECT_EQ(QM::window_width, w);
        EXPECT_EQ(QM::window_height, h);
        EXPECT_FLOAT_EQ(QM::application_width, c.application_width);
        EXPECT_FLOAT_EQ(QM::application_height, c.application_height);
        EXPECT_EQ(QM::screen_largest_size, c.largest);
        EXPECT_FLOAT_EQ(manager.aspect, QM::application_aspect_ratio);
        EXPECT_EQ(first->display, (std::vector<float>{float(w), float(h), QM::application_aspect_ratio, 1.0f}));
    }
}

TEST_F(GameManagerTest, ChangeOfScreenClassReloadsTheLayouts)
{
    // The rows build on each other: each is judged against the size the row before it left,
    // starting from the 320 x 240 host. A reload follows a change of size class or of aspect
    // class; 1024 x 576 keeps the width of an earlier row but turns 4:3 into 16:9.
    struct Step {
        int width, height;
        bool reload;
    } steps[] = {
        {800, 600, true},    // from 320 x 240: small to normal
        {640, 480, false},   // the same classes
        {1024, 768, true},   // normal to large
        {1000, 750, false},  // within large, still 4:3
        {1024, 576, true},   // 16:9
    };
    auto host = Start();
    osl::FrameDriver driver(*host);
    driver.Step();
    for (const Step& s : steps) {
        int before = first->reloads;
        driver.Resize(s.width, s.height);
        driver.Step();
        EXPECT_EQ(first->reloads - before, s.reload ? 1 : 0) << s.width << " x " << s.height;
    }
}

TEST_F(GameManagerTest, SpecialCommandGoesToTheDeepestStateFirst)
{
    // State 20 sits in 10, which sits in 1. A filter that returns true keeps the command, so state
    // 1 is not asked, and what it wrote into the command is what the input records: Back turns
    // into Confirm.
    struct Case {
        const char* what;
        int command;
        bool page_filters;  // the page turns back into confirm and keeps it
        Log asked;
        QM::SpecialCommand recorded;
    } cases[] = {
        {"offered up the chain", 2, false, {"20 command 2", "10 command 2", "1 command 2"},
         QM::SpecialCommand_Back},
        {"kept by the page", 2, true, {"20 command 2", "10 command 2"}, QM::SpecialCommand_Confirm},
        {"no command", 0, false, {}, QM::SpecialCommand_None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = Start();
        ProbeState* page = new ProbeState(10, &log);
        ProbeState* popup = new ProbeState(20, &log);
        first->sub_states.RegisterState(page);
        page->sub_states.RegisterState(popup);
        first->sub_states.ChangeToState(10);
        page->sub_states.ChangeToState(20);
        if (c.page_filters) {
            page->filter = [](QM::SpecialCommand& command) {
                command = QM::SpecialCommand_Confirm;
                return true;
            };
        }
        osl::FrameDriver driver(*host);
        driver.Run(3);
        ASSERT_EQ(host->manager.states.GetAbsoluteCurrentGameState(), popup);
        log.clear();
        driver.Command(c.command);
        driver.Step();
        EXPECT_EQ(log, c.asked);
        EXPECT_EQ(host->manager.input.special_command, c.recorded);
    }
}

TEST_F(GameManagerTest, SleepRebuildsThePayloadsInTheFourWakeUpFrames)
{
    zeph_test::Picture picture;
    picture.width = picture.height = 8;
    picture.pixels.assign(64, 0xFF3060C0u);
    ASSERT_TRUE(zeph_test::WritePNG(ResourcePath("logo.png"), picture, true));
    // The resource list is written before the host is built, as the state asks for the logo by its
    // hash when it enters.
    zeph_test::WriteFile(ResourcePath("res.xml"), "<res><textures><item id=\"logo\" value=\"logo.png\"/></textures></res>");
    QM::Texture2D* texture = nullptr;
    auto host = Start();
    // The reference taken here keeps the texture object alive while its payload is dropped and
    // rebuilt; the Release at the end of the test pairs with it.
    first->on_enter = [&texture](ProbeState& s) {
        texture = s.resources->Request<QM::Texture2D>(QM::GenerateHashFromString("logo"));
        if (texture != nullptr)
            texture->AddRef();
    };
    QM::GameManager& manager = host->manager;
    osl::FrameDriver driver(*host);
    driver.Run(6);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->IsCreated());

    log.clear();
    manager.Sleep();
    // The second call finds the manager asleep and must neither log again nor change the
    // countdown.
    manager.Sleep();
    EXPECT_EQ(log, Log({"1 sleep"})) << "asleep once";
    EXPECT_EQ(manager.sleep_state, 4);
    EXPECT_FALSE(texture->IsCreated());

    const int updates = first->updates;
    const int expected_state[4] = {3, 2, 1, 0};
    // The countdown runs 3, 2, 1, 0. The texture is back from the third frame, when it reaches 1,
    // and the state has been woken by the time it is 0.
    for (int i = 0; i < 4; ++i) {
        driver.Step();
        EXPECT_EQ(manager.sleep_state, expected_state[i]);
        EXPECT_EQ(texture->IsCreated(), i >= 2) << "frame " << i;
    }
    EXPECT_EQ(first->updates, updates) << "no state update while waking up";
    EXPECT_EQ(log, Log({"1 sleep", "1 wake"}));
    EXPECT_EQ(manager.wakeup_layout, nullptr);
    // The first update after waking uses the fixed step again, so the time asleep does not reach
    // the states.
    driver.Step();
    EXPECT_EQ(first->updates, updates + 1);
    EXPECT_FLOAT_EQ(first->last_step, kSlow);
    texture->Release();
}

TEST_F(GameManagerTest, PresentationTimerCountsTheShownFrames)
{
    auto host = Start();
    osl::FrameDriver driver(*host);
    driver.Run(2);
    const unsigned int before = host->manager.presentation_timer.FrameNumber();
    driver.Run(5);
    EXPECT_EQ(host->manager.presentation_timer.FrameNumber() - before, 5u);
}

TEST_F(GameManagerTest, WindowRectangleIsKeptInTheSettings)
{
    QM::GameManager& manager = QM::GameManager::Access();
    // The four numbers become settings texts: y is stored under window_top and z under
    // window_right, and a negative y survives the trip.
    manager.StoreWindowSize({10, -20, 330, 260});
    QM::Vector4D<int> rectangle = {0, 0, 0, 0};
    EXPECT_TRUE(manager.RestoreWindowSize(rectangle));
    EXPECT_EQ(rectangle.x, 10);
    EXPECT_EQ(rectangle.y, -20);
    EXPECT_EQ(rectangle.z, 330);
    EXPECT_EQ(rectangle.w, 260);
    EXPECT_STREQ(manager.settings->Get("window_top").c_str(), "-20");

    // The values are read in order and this empty one ends the reading: -20 has arrived by then,
    // while z keeps its 0.
    manager.settings->Set("window_right", "");
    rectangle = {0, 0, 0, 0};
    EXPECT_FALSE(manager.RestoreWindowSize(rectangle));
    EXPECT_EQ(rectangle.y, -20) << "what came before the empty one is read";
    EXPECT_EQ(rectangle.z, 0);
}
