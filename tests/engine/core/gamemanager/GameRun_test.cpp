// Whole runs through the headless frame driver: small states with layout
// files from tests/fixtures/gamemanager (scrambled as the game ships them),
// drawn through the render layer, with host events going in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutItem.h"
#include "engine/media/Texture.h"
#include "oslib/host/FrameDriver.h"
#include "tests/engine/core/gamemanager/StateTestSupport.h"
#include "tests/support/EngineHost.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"
#if QM_TARGET_MOS
#include "engine/core/Locale.h"
#endif

using namespace state_test;
using QM::GameStateLayoutID_Enter;
using QM::GameStateLayoutID_Exit;

namespace {

constexpr int kWidth = 320, kHeight = 240;
// The panels of the main layouts cover the middle of the screen; the
// transitions' veils are black.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kYellow = 0xFFFFFF00u;

std::string SavePath(const char* name)
{
    return QM::PathBuilder::Access().BuildCPath(name, QM::PATH_SAVE_DATA);
}

// A screen of the test game: its layouts by file name, its result of loading them.
class Screen : public ProbeState {
public:
    // The names are kept as pointers, so they must outlive the screen; string literals do.
    Screen(int id, Log* log, const char* enter, const char* main, const char* exit)
        : ProbeState(id, log), enter_file(enter), main_file(main), exit_file(exit)
    {
    }
    bool Enter() override
    {
        // The layouts are loaded anew at every entry. A failure is only noted: the screen enters
        // all the same, as green does without its exit layout.
        loaded = LoadStdLayouts(enter_file, main_file, exit_file, nullptr, nullptr);
        return ProbeState::Enter();
    }
    void Exit() override
    {
        // Read before the base class leaves the state, so it tells whether the exit transition had
        // finished at the moment of the change.
        exit_latch = finished[GameStateLayoutID_Exit];
        ProbeState::Exit();
    }

    const char* enter_file;
    const char* main_file;
    const char* exit_file;
    bool loaded = false;
    int exit_latch = -1;
};

class GameRun : public testing::Test {
protected:
    void SetUp() override
    {
        // File names are appended to this directly, so the root has to end in a separator.
        const std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(res));
        const struct {
            const char* name;
            uint32_t colour;
        } pictures[] = {{"black", kBlack}, {"red", kRed}, {"green", kGreen}, {"blue", kBlue}, {"yellow", kYellow}};
        for (const auto& p : pictures) {
            zeph_test::Picture picture;
            picture.width = picture.height = 8;
            picture.pixels.assign(64, p.colour);
            ASSERT_TRUE(zeph_test::WritePNG(res + p.name + ".png", picture, true));
        }
        zeph_test::WriteFile(res + "res.xml", zeph_test::ReadFile(zeph_test::FixturePath("gamemanager/res.xml")));
        // Layout files are read only as containers of the game's data key.
        Zephyrant::ApplyDataKey();
        for (const char* name : {"layout_run_enter.xml", "layout_run_exit.xml", "layout_run_red.xml",
                                 "layout_run_green.xml", "layout_run_blue.xml", "layout_wakeup.xml"}) {
            QM::TString text(zeph_test::ReadFile(zeph_test::FixturePath(std::string("gamemanager/") + name)).c_str());
            // Encrypts in place under the key just applied. The result is written by its length,
            // so a zero byte in it would not cut it short.
            QM::TextCrypt::EnCrypt(text, true);
            zeph_test::WriteFile(res + name, std::string(text.c_str(), text.Length()));
        }
        std::remove(SavePath("settings.dat").c_str());
        std::remove(SavePath("leaderboards.dat").c_str());
    }

    // Three screens: red with both transitions, green without its exit
    // layout (the file is missing), blue with both.
    void Start()
    {
        // Red is registered first and so becomes the current state without a call to
        // ChangeToState. The files from SetUp must be in place before this.
        host = std::make_unique<zeph_test::EngineHost>(kWidth, kHeight, [this](QM::GameManager& manager) {
            red = new Screen(1, &log, "layout_run_enter.xml", "layout_run_red.xml", "layout_run_exit.xml");
            green = new Screen(2, &log, "layout_run_enter.xml", "layout_run_green.xml", "layout_run_missing.xml");
            blue = new Screen(3, &log, "layout_run_enter.xml", "layout_run_blue.xml", "layout_run_exit.xml");
            manager.RegisterState(red);
            manager.RegisterState(green);
            manager.RegisterState(blue);
        });
        driver = std::make_unique<osl::FrameDriver>(*host);
    }

    // Steps until the condition holds; false after max frames.
    template <typename Condition>
    bool RunUntil(Condition condition, int max = 120)
    {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step. If it never holds, it runs one time more than there are
        // steps.
        for (int i = 0; i < max; ++i) {
            if (condition())
                return true;
            driver->Step();
        }
        return condition();
    }

    // The colour in the middle of the last frame.
    ::testing::AssertionResult MiddleIs(uint32_t colour, bool veiled = false) const
    {
        // Row 120 times 320 plus column 160: element 38560 is the middle pixel.
        const uint32_t middle = driver->Picture()[size_t(kHeight / 2) * kWidth + kWidth / 2];
        // Under a veil the colour shows at a quarter at most, and nothing else does.
        bool ok = middle == colour;
        // Compares blue, green and red one at a time and leaves out alpha. For kRed, red may reach
        // 255 / 4 = 63 and the others must be 0; plain black passes too, so a full veil counts as
        // covered.
        if (veiled) {
            ok = true;
            for (int shift = 0; shift < 24; shift += 8)
                ok = ok && ((middle >> shift) & 255) <= ((colour >> shift) & 255) / 4;
        }
        if (!ok)
            return ::testing::AssertionFailure() << std::hex << "the middle is " << middle;
        return ::testing::AssertionSuccess();
    }

    QM::GameManager& Manager() { return host->manager; }

    Log log;
    Screen* red = nullptr;
    Screen* green = nullptr;
    Screen* blue = nullptr;
    // Members are destroyed in reverse order, so the driver goes before the host it was built on,
    // and the host before the log its states write to.
    std::unique_ptr<zeph_test::EngineHost> host;
    std::unique_ptr<osl::FrameDriver> driver;
};

}  // namespace

TEST_F(GameRun, ScreensChangeThroughTheirTransitions)
{
    Start();
    driver->Step();
    EXPECT_EQ(Manager().states.current, red) << "the first state registered";
    EXPECT_TRUE(red->loaded);
    EXPECT_TRUE(MiddleIs(kRed, true)) << "under the enter transition's veil";
    ASSERT_TRUE(RunUntil([&] { return red->IsLayoutFinished(GameStateLayoutID_Enter, true); }));
    // The condition turns true after a frame that may still show the veil; one more draws the
    // screen without it.
    driver->Step();
    EXPECT_TRUE(MiddleIs(kRed));

    // The exit transition plays to its end ("finished"), then green enters.
    log.clear();
    // A change that is accepted returns the target at once, while current stays red until the exit
    // transition has ended.
    EXPECT_EQ(Manager().ChangeToState(2), green);
    int frames = 0;
    // frames counts the calls of the condition, the first one before any step. 0.1 s at 1/60 s or
    // less a frame takes at least 6 steps, hence 7 calls or more.
    ASSERT_TRUE(RunUntil([&] { return ++frames, Manager().states.current == green; }));
    EXPECT_GT(frames, 6) << "0.1 s of transition at 1/60 s or less a frame";
    EXPECT_EQ(log, Log({"1 asked 2", "1 exit", "2 enter"}));
    EXPECT_EQ(red->exit_latch, 1);
    EXPECT_TRUE(MiddleIs(kGreen, true)) << "green's enter transition starts covered";
    ASSERT_TRUE(RunUntil([&] { return green->IsLayoutFinished(GameStateLayoutID_Enter, true); }));
    driver->Step();
    EXPECT_TRUE(MiddleIs(kGreen));
    EXPECT_FALSE(green->loaded) << "its exit layout is missing";
    EXPECT_EQ(green->layouts[GameStateLayoutID_Exit], nullptr);

    // A veto holds the change.
    green->veto = true;
    // A veto is answered with null, and nothing is left waiting: after five more frames green is
    // still current.
    EXPECT_EQ(Manager().ChangeToState(3), nullptr);
    driver->Run(5);
    EXPECT_EQ(Manager().states.current, green);

    // The missing exit layout does not block: blue follows in the next frame.
    green->veto = false;
    log.clear();
    EXPECT_EQ(Manager().ChangeToState(3), blue);
    driver->Step();
    EXPECT_EQ(Manager().states.current, blue);
    EXPECT_EQ(log, Log({"2 asked 3", "2 exit", "3 enter"}));
}

TEST_F(GameRun, SpecialCommandsReachTheDeepestStateFirst)
{
    Start();
    ProbeState* page = new ProbeState(10, &log);
    red->sub_states.RegisterState(page);
    red->sub_states.ChangeToState(10);
    driver->Run(2);
    ASSERT_EQ(red->sub_states.current, page);
    log.clear();
    // Esc is the back key.
    driver->KeyDown(0x45);
    driver->Step();
    driver->KeyUp(0x45);
    driver->Step();
    // The log spans both frames: the press asks each state once and the release asks none. The
    // second frame has also cleared the recorded command.
    EXPECT_EQ(log, Log({"10 command 2", "1 command 2"}));
    EXPECT_EQ(Manager().input.special_command, QM::SpecialCommand_None);
}

TEST_F(GameRun, SleepAndWakeUpRebuildThePayloads)
{
    Start();
    QM::Resource* entry = QM::Resources::Access().Find(QM::GenerateHashFromString("red"));
    ASSERT_NE(entry, nullptr);

    // Too early for the wake-up layout.
    driver->Run(2);
    Manager().Sleep();
    // The countdown from 4 runs in full even without the layout: one step here and three below
    // bring it to 0.
    driver->Step();
    EXPECT_EQ(Manager().wakeup_layout, nullptr);
    driver->Run(3);
    EXPECT_EQ(Manager().sleep_state, 0);

    ASSERT_TRUE(RunUntil([&] { return red->IsLayoutFinished(GameStateLayoutID_Enter, true); }));
    driver->Step();
    EXPECT_TRUE(MiddleIs(kRed));
    // Follows entry->payload afresh at each call, so it does not rely on a pointer taken before
    // the rebuilding. The payload has to be non-null, which is asserted before the first call.
    auto created = [&] { return static_cast<QM::Texture2D*>(entry->payload)->IsCreated(); };
    ASSERT_NE(entry->payload, nullptr);
    ASSERT_TRUE(created());

    Manager().Sleep();
    EXPECT_FALSE(created());
    const int updates = red->updates;
    // The wake-up layout is there after steps 0, 1 and 2 and gone after 3, while the payload is
    // back from step 2 on. The yellow middle is checked only for the first two.
    for (int step = 0; step < 4; ++step) {
        driver->Step();
        SCOPED_TRACE(step);
        EXPECT_EQ(Manager().wakeup_layout != nullptr, step < 3);
        if (step < 2) {
            EXPECT_TRUE(MiddleIs(kYellow)) << "the wake-up layout shows";
        }
        EXPECT_EQ(created(), step >= 2);
    }
    EXPECT_EQ(red->updates, updates);
    driver->Step();
    EXPECT_EQ(red->updates, updates + 1);
    EXPECT_TRUE(MiddleIs(kRed));
}

TEST_F(GameRun, ExitWritesTheSettingsThatTheNextStartReads)
{
    const auto triggers = [](QM::GameManager& manager) {
        manager.input.RegisterInputTrigger(new QM::InputTrigger(4, "p1fire", "Fire"));
    };
    {
        host = std::make_unique<zeph_test::EngineHost>(kWidth, kHeight, triggers);
        osl::FrameDriver run(*host);
        run.Step();
        // The player turns the sound down and puts fire on F1.
        Manager().settings->Set("sound", "0.5");
        // From here the next key pressed becomes the mapping of trigger 4. Press and release get a
        // frame each so that the input sees both.
        Manager().input.ConfigureTrigger(4);
        run.Step();
        run.KeyDown(0x50);
        run.Step();
        run.KeyUp(0x50);
        run.Step();
        EXPECT_EQ(Manager().input.GetInputTriggerByID(4)->mapping.code, 0x50u);
        // No Exit is called here: destroying the host is what leaves the settings in the file that
        // is read below.
        host.reset();
    }
    const std::string saved = zeph_test::ReadFile(SavePath("settings.dat"));
    EXPECT_NE(saved.find("<sound value=\"0.5\"/>"), std::string::npos) << saved;

    host = std::make_unique<zeph_test::EngineHost>(kWidth, kHeight, triggers);
    osl::FrameDriver run(*host);
    // The mappings are read in the first update, not when the host is built, so a frame must run
    // before they are checked.
    run.Step();
    EXPECT_STREQ(Manager().settings->Get("sound").c_str(), "0.5");
    const QM::InputTrigger* fire = Manager().input.GetInputTriggerByID(4);
    EXPECT_EQ(fire->mapping.code, 0x50u);
    EXPECT_STREQ(fire->mapping.text, "Key 50");
}

#if QM_TARGET_MOS
// The texts of the language come before the first state enters; a later
// refresh of them has every layout read again at the next update.
TEST_F(GameRun, LocaleTextsAreReadFirstAndARefreshReadsTheLayoutsAgain)
{
    const std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    // The texts have to be in place before the first state enters, because "%title" is looked up
    // when the layout is read.
    zeph_test::WriteFile(res + "locale_en.xml", "<texts><title value=\"Red\"/></texts>");
    zeph_test::WriteFile(res + "layout_run_red.xml",
                         "<layout><item id=\"panel\"><picture value=\"red\"/><text value=\"%title\"/>"
                         "<position value=\"140,60\"/><size value=\"200,200\"/></item>"
                         "<animation id=\"main\"><item value=\"panel\"><key value=\"0\"/></item></animation>"
                         "</layout>");
    Start();
    driver->Step();
    ASSERT_NE(red->layouts[QM::GameStateLayoutID_Main], nullptr);
    // Looks the layout up on each call, as the reload may replace it. An absent panel gives
    // "(none)" and so fails the comparison.
    auto title = [&] {
        const QM::Layout_Item* panel = red->layouts[QM::GameStateLayoutID_Main]->GetItemByName("panel");
        return std::string(panel != nullptr ? panel->text.c_str() : "(none)");
    };
    EXPECT_EQ(title(), "Red");

    zeph_test::WriteFile(res + "locale_en.xml", "<texts><title value=\"Rot\"/></texts>");
    // Refreshing only leaves a request behind; the layout keeps "Red" until an update has it read
    // again.
    QM::LocaleManager::Access().Refresh();
    EXPECT_EQ(title(), "Red") << "not before the next update";
    driver->Step();
    EXPECT_EQ(title(), "Rot");
    EXPECT_FALSE(QM::LocaleManager::Access().TakeLayoutReloadRequest()) << "the update took the request";
}
#endif
