// The start of every run: intro, the start-up stop, the menu; the pre-game
// sequence; the registration of the game's states and settings.
#include "tests/game/frontend/FrontEndRun.h"

#include "engine/core/Input.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/Menu.h"

using namespace frontend_test;
using namespace Zephyrant;

// Sixty frames stand for one second here, so the 300-frame run ends a second before the title
// does. The 120 frames allowed after it must hold that last second, the exit transition and the
// stop.
TEST_F(FrontEndRun, IntroPassesThroughTheStopToTheMenuWhenItFinishes)
{
    Start();
    driver->Step();
    ASSERT_EQ(Current(), GameStateID_Intro);
    EXPECT_EQ(Manager().max_frame_step, 1.0f);
    QM::GameState* intro = State();
    ASSERT_NE(intro->layouts[QM::GameStateLayoutID_Main], nullptr) << "layout_intro.xml loads";
    EXPECT_EQ(Var(intro->layouts[QM::GameStateLayoutID_Enter], "vol"), "0");
    EXPECT_EQ(Var(intro->layouts[QM::GameStateLayoutID_Exit], "vol"), "0");

    // Six seconds of title, then the exit transition, one frame of the stop, the menu.
    driver->Run(5 * 60);
    EXPECT_EQ(Current(), GameStateID_Intro) << "still showing the title at 5 s";
    // The stop lasts a single frame and is gone once the menu is reached, so the condition notes
    // it in passing on each call.
    bool saw_stop = false;
    ASSERT_TRUE(RunUntil([&] {
        saw_stop = saw_stop || Current() == GameStateID_PolyDetector;
        return Current() == GameStateID_Menu;
    }, 120));
    EXPECT_TRUE(saw_stop);
    // The manager's own record of the previous state confirms that the menu was entered from the
    // stop and not straight from the intro.
    EXPECT_EQ(Manager().states.previous->id, GameStateID_PolyDetector);
}

// Each way of leaving gets a run of its own, started and torn down inside the loop. GoogleTest
// calls TearDown once more after the body, so it must accept a run that has already been torn
// down.
TEST_F(FrontEndRun, IntroEndsEarlyOnBackConfirmOrClick)
{
    const struct {
        const char* what;
        int command;
        bool click;
    } cases[] = {{"back", QM::SpecialCommand_Back, false}, {"confirm", QM::SpecialCommand_Confirm, false},
                 {"click", 0, true}};
    for (const auto& c : cases) {
        Start();
        // Half a second in, the title has more than five seconds left. Reaching the menu within
        // the next 60 frames can therefore only come from the input.
        driver->Run(30);
        ASSERT_EQ(Current(), GameStateID_Intro) << c.what;
        if (c.click)
            driver->Pointer(1, 3, 500, 400);
        else
            driver->Command(c.command);
        driver->Step();
        // The second pointer call waits until a frame has seen the first, so the game gets the two
        // in separate frames.
        if (c.click)
            driver->Pointer(1, 0, 500, 400);
        EXPECT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 60)) << c.what;
        TearDown();
    }
}

TEST_F(FrontEndRun, TheGameRegistersItsStatesSettingsAndTriggers)
{
    Start();
    const int order[] = {GameStateID_Intro, GameStateID_PolyDetector, GameStateID_Menu, GameStateID_Demo,
                         GameStateID_PseudoMovie, GameStateID_InGame, GameStateID_Story, GameStateID_HowTo};
    // The count is asserted before the loop so that no index goes past the end of the list. The
    // order counts as well as the set: position i must hold order[i].
    ASSERT_EQ(Manager().states.states.Count(), 8u);
    for (unsigned int i = 0; i < 8; ++i)
        EXPECT_EQ(Manager().states.states[i]->id, order[i]) << i;
    EXPECT_STREQ(Manager().settings->Get("highquality").c_str(), "1");
    EXPECT_STREQ(Manager().settings->Get("yfire3").c_str(), "-1");
    ASSERT_NE(Manager().input.GetInputTriggerByID(4), nullptr);
    EXPECT_EQ(Manager().input.GetInputTriggerByID(4)->mapping.code, 0x63u) << "p1fire on Ctrl";
    EXPECT_TRUE(Manager().input.GetInputTriggerByID(6)->mapping.IsClear()) << "p1slow has no default";
}

TEST_F(FrontEndRun, PreGameSequenceFollowsTheModeAndLeadsIntoTheGame)
{
    for (const char* mode : {"0", "1"}) {
        Start();
        // The mode is set before the change of state because the page to load depends on it: "0"
        // takes the 1p page, "1" the 2p page.
        Manager().settings->Set("mode", mode);
        driver->Step();
        Manager().ChangeToState(GameStateID_PseudoMovie);
        ASSERT_TRUE(RunUntilSettled(GameStateID_PseudoMovie)) << mode;
        QM::Layout* main = State()->layouts[QM::GameStateLayoutID_Main];
        ASSERT_NE(main, nullptr);
        // The page of the chosen mode, read from the data folder.
        const std::string file = main->file_name.c_str();
        const std::string wanted = mode[0] == '1' ? "/layout_movie_2p.xml" : "/layout_movie_1p.xml";
        // Only the end of the path is compared, as the data folder in front varies. The size test
        // comes first, since the unsigned subtraction would wrap for a shorter name and compare
        // would then throw.
        EXPECT_TRUE(file.size() > wanted.size() && file.compare(file.size() - wanted.size(), wanted.size(), wanted) == 0)
            << file;
        // It runs for 2.6 s, then the game follows with the music left as it is.
        int frames = 0;
        // The comma expression counts the calls of the condition. 2.6 s is about 156 frames,
        // between the lower bound of 120 and the limit of 400.
        ASSERT_TRUE(RunUntil([&] { return ++frames, Current() == GameStateID_InGame; }, 400)) << mode;
        EXPECT_GT(frames, 120) << mode;
        TearDown();
    }
}

TEST(SettingIndex, OutOfRangeOrDamagedValuesTakeTheDefault)
{
    QM::Settings& settings = QM::Settings::Access();
    settings.RegisterValue("zoom1", "0");
    const struct {
        const char* value;
        unsigned int expected;
    } cases[] = {{"0", 0}, {"2", 2}, {"3", 1}, {"-1", 1}, {"", 1}, {"x", 1}, {"99999999999999", 1}, {"2junk", 2}};
    for (const auto& c : cases) {
        settings.Set("zoom1", c.value);
        EXPECT_EQ(SettingIndex("zoom1", 3, 1), c.expected) << '"' << c.value << '"';
    }
    // The settings object is shared through Access, so the last value tried must not stay behind.
    settings.Defaults();
}

TEST_F(FrontEndRun, IntroGolden)
{
    Start();
    // Frame 150 is 2.5 s into the six-second title. The state is asserted before the picture, so a
    // wrong state is not reported as a wrong image.
    driver->Run(150);
    ASSERT_EQ(Current(), GameStateID_Intro);
    EXPECT_TRUE(MatchesGolden("frontend_intro"));
}

TEST_F(FrontEndRun, MissingPagesCountAsFinished)
{
    const std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    const struct {
        const char* file;
        int state;
        int next;
    } cases[] = {{"layout_intro.xml", GameStateID_Intro, GameStateID_PolyDetector},
                 {"layout_movie_1p.xml", GameStateID_PseudoMovie, GameStateID_InGame}};
    for (const auto& c : cases) {
        const std::string path = res + c.file;
        // The page is moved away before Start because the intro is the first state of the run and
        // looks for its page at once.
        ASSERT_EQ(std::rename(path.c_str(), (path + ".away").c_str()), 0) << c.file;
        Start();
        driver->Step();
        if (c.state != GameStateID_Intro)
            Manager().ChangeToState(c.state);
        ASSERT_TRUE(RunUntil([&] { return Current() == c.state; }, 60)) << c.file;
        EXPECT_EQ(State()->layouts[QM::GameStateLayoutID_Main], nullptr);
        // Straight on: the way out (0.35 s) is all that shows.
        EXPECT_TRUE(RunUntil([&] { return Current() == c.next; }, 40)) << c.file;
        TearDown();
        // The page goes back before the next case, which must miss its own page only.
        std::rename((path + ".away").c_str(), path.c_str());
    }
}
