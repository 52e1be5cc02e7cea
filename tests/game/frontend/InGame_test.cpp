// A game in the in-game state: the game core at its tick rate, the players'
// controls reaching the Manager, the pause, the sub-level banner, the end of
// a game. The in-game state of these runs is the game's own, with a look at
// the Manager's player records just before each frame's tick.
#include "tests/game/frontend/FrontEndRun.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "game/core/Bullets.h"
#include "game/core/Digest.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"
#include "game/core/Slides.h"
#include "game/core/Weapons.h"
#include "game/frontend/AchievementHandler.h"
#include "game/frontend/DemoStory.h"
#include "game/frontend/GameCoreLinks.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/HowTo.h"
#include "game/frontend/InGame.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "game/frontend/Menu.h"
#include "game/frontend/StartStates.h"

using namespace frontend_test;
using namespace Zephyrant;

namespace {

// Raw key codes of the default controls.
constexpr uint32 kCursorUp = 0x4C, kCursorRight = 0x4E, kCtrl = 0x63, kRightAlt = 0x65, kRightShift = 0x61,
                 kKeyD = 0x22, kLeftAmiga = 0x66;

// What the Manager's player records held when the frame's tick was due.
struct Seen {
    float move_x[2] = {0, 0};
    float move_y[2] = {0, 0};
    uint8_t input[2] = {0, 0};
    bool skipped = false;
};

class WatchedInGame : public InGame {
public:
    void DoBeforeZYUpdate() override
    {
        if (IntroScrollCounter == 125)
            first_tick = GameStateItems();
        InGame::DoBeforeZYUpdate();
        seen.move_x[0] = Pl1Dat.moveX;
        seen.move_y[0] = Pl1Dat.moveY;
        seen.move_x[1] = Pl2Dat.moveX;
        seen.move_y[1] = Pl2Dat.moveY;
        seen.input[0] = Pl1Dat.input;
        seen.input[1] = Pl2Dat.input;
        seen.skipped = tick_skipped;
        // The ships are in play and move freely, each frame from standstill.
        if (!hold_ships)
            return;
        for (PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
            if (p->state != PlayerState_Play) {
                p->state = PlayerState_Play;
            }
            p->moveX = p->moveY = 0.0f;
            p->input = 0;
        }
    }
    Seen seen;
    bool hold_ships = true;
    // The game core's state as a round's first tick left it.
    std::vector<DigestItem> first_tick;
};

WatchedInGame* l_game = nullptr;

void RegisterWatched(QM::GameManager& manager)
{
    // RegisterStates as the game has it, with the in-game state watched.
    Zephyrant::ApplyDataKey();
    manager.RegisterState(new Intro());
    manager.RegisterState(new PolyDetector());
    manager.RegisterState(new Menu());
    manager.RegisterState(new Demo());
    manager.RegisterState(new PseudoMovie());
    manager.RegisterState(l_game = new WatchedInGame());
    manager.RegisterState(new Story());
    manager.RegisterState(new HowTo());
}

class InGameRun : public FrontEndRun {
protected:
    // A game of one or two players, settled after its enter transition.
    // settings: name and value pairs, set once the settings file is read.
    void StartGame(bool two_players, double frame_seconds = 1.0 / 60.0,
                   std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        host = std::make_unique<zeph_test::EngineHost>(kWidth, kHeight, RegisterWatched);
        driver = std::make_unique<osl::FrameDriver>(*host, frame_seconds);
        Manager().settings->Set("mode", two_players ? "1" : "0");
        for (const auto& setting : settings)
            Manager().settings->Set(setting.first, setting.second);
        driver->Step();
        Manager().ChangeToState(GameStateID_InGame);
        ASSERT_TRUE(RunUntilSettled(GameStateID_InGame, 200));
        ASSERT_NE(MORVANE::HandleManager, nullptr);
    }
    // The ship's last life ends with its explosion's next step, at a score
    // that leads the table.
    static void LoseLastLife(PlayerStruct& p)
    {
        std::memcpy(p.score, "09999990", sizeof p.score);
        p.lives = 0;
        p.state = PlayerState_Exploding;
        p.explosion = 1;
        p.entryCounter = 0;
    }
    // Whether a sub-state (the one given, or any) has come up within the
    // frames, its page done entering.
    bool SubStateUp(int frames, int id = -1)
    {
        return RunUntil([&] {
            return l_game->sub_states.current != nullptr && (id < 0 || l_game->sub_states.ActiveID() == id) &&
                   l_game->sub_states.current->IsLayoutFinished(QM::GameStateLayoutID_Enter, true);
        }, frames);
    }
    // A click on a point of a 1280 x 720 page, drawn 80 units higher over
    // the game on the 1024 x 768 window.
    void ClickPage(float x, float y)
    {
        const float px = x * kWidth / 1280.0f, py = (y - 80.0f) * kHeight / 720.0f;
        driver->Pointer(1, 3, px, py);
        driver->Step();
        driver->Pointer(1, 0, px, py);
    }
    // Types a name on the name entry page, once it has come up, and clicks OK.
    void EnterName(const char* name)
    {
        ASSERT_TRUE(SubStateUp(120, GameStateID_EnterName));
        QM::Layout* page = l_game->sub_states.current->layouts[QM::GameStateLayoutID_Main];
        ASSERT_NE(page, nullptr);
        SetVar(page, "edittxtname", name);
        ClickPage(640.0f, 540.0f);
        ASSERT_TRUE(RunUntil([&] { return l_game->sub_states.ActiveID() == -1; }, 60));
    }
    // Fire pressed for one frame.
    void TapFire()
    {
        driver->KeyDown(kCtrl);
        driver->Step();
        driver->KeyUp(kCtrl);
        driver->Step();
    }
    QM::Layout* Hud() const { return l_game->layouts[QM::GameStateLayoutID_Main]; }
    int Ticks() const { return MORVANE::HandleManager->frameCounter; }
    void TearDown() override
    {
        EnablePolygonRenderer(false);
        FrontEndRun::TearDown();
    }
};

}  // namespace

TEST_F(InGameRun, OnePlayerGameHostsTheManagerWithThePictureInTheMiddle)
{
    StartGame(false);
    EXPECT_FALSE(l_game->two_players);
    EXPECT_EQ(Pl2Dat.present, 0);
    ASSERT_NE(Hud(), nullptr) << "layout_ingame_1p.xml loads";
    // "zoom1" 0: a picture of 810 x 720 (288 : 256) centred in 1280.
    const float* rect = MORVANE::HandleManager->screenRect[0];
    EXPECT_FLOAT_EQ(rect[0], 235.0f);
    EXPECT_FLOAT_EQ(rect[1], 0.0f);
    EXPECT_FLOAT_EQ(rect[2], 1045.0f);
    EXPECT_FLOAT_EQ(rect[3], 720.0f);
    EXPECT_EQ(Var(Hud(), "z1"), "235.000000");
    EXPECT_EQ(Manager().max_frame_step, 1.0f);

    // Leaving gives the Manager back.
    Manager().ChangeToState(GameStateID_Menu);
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 120));
    EXPECT_EQ(MORVANE::HandleManager, nullptr);
}

TEST_F(InGameRun, ZoomSettingsPlaceThePictureAndDamagedValuesCentreIt)
{
    const struct {
        const char* zoom;
        float left;
    } cases[] = {{"0", 235.0f}, {"1", 117.5f}, {"2", 0.0f}, {"3", 235.0f}, {"-7", 235.0f}, {"wide", 235.0f}};
    for (const auto& c : cases) {
        StartGame(false, 1.0 / 60.0, {{"zoom1", c.zoom}});
        EXPECT_FLOAT_EQ(l_game->CalcSidePanelPos(0), c.left) << c.zoom;
        EXPECT_FLOAT_EQ(MORVANE::HandleManager->screenRect[0][0], c.left) << c.zoom;
        EXPECT_FLOAT_EQ(MORVANE::HandleManager->screenRect[0][2], 1280.0f - c.left) << c.zoom;
        TearDown();
    }
}

TEST_F(InGameRun, DamagedSettingsTakeTheirDefaults)
{
    // Values a settings file may hold that are no choice of the game.
    StartGame(false, 1.0 / 60.0, {{"difficulty", "9"}, {"highquality", "-3"}});
    EXPECT_EQ(optionDifficulty, 1);
    EXPECT_EQ(l_game->quality_in_use, 1);
    EXPECT_EQ(use_256_texture, 0);
    EXPECT_FALSE(IsPolygonRendererOn());
    TearDown();

    // The score goes to the table of the difficulty played, not of the
    // value the file holds ("7" is not the two-pilot Air Commodore table).
    const struct {
        bool two;
        const char* difficulty;
        unsigned int table;
    } cases[] = {{false, "7", 1}, {false, "2", 2}, {true, "7", 5}, {true, "-1", 5}};
    for (const auto& c : cases) {
        StartGame(c.two, 1.0 / 60.0, {{"difficulty", c.difficulty}});
        EXPECT_EQ(optionDifficulty, int(c.table % 4)) << c.difficulty;
        ASSERT_NE(leaderboard_handler.current_table, nullptr);
        EXPECT_EQ(leaderboard_handler.current_table->id, c.table) << c.two << " " << c.difficulty;
        TearDown();
    }
}

TEST_F(InGameRun, QualityChangesDuringPlaySwitchOnlyTheScreenWidth)
{
    StartGame(false, 1.0 / 60.0, {{"highquality", "0"}});
    EXPECT_EQ(use_256_texture, 1);
    Manager().settings->Set("highquality", "1");
    l_game->ApplyQualityChange(true);
    EXPECT_EQ(use_256_texture, 0) << "0 to 1 switches at once";
    EXPECT_EQ(l_game->quality_in_use, 1);
    Manager().settings->Set("highquality", "2");
    l_game->ApplyQualityChange(true);
    EXPECT_FALSE(IsPolygonRendererOn()) << "the polygon renderer waits for the next game";
    EXPECT_EQ(l_game->quality_in_use, 1);
}

TEST_F(InGameRun, KeysFireAndSteerPlayerOneInAOnePlayerGame)
{
    StartGame(false);
    // Player two's keys fly the only ship too.
    const struct {
        const char* what;
        std::vector<uint32> keys;
        float x, y;
        bool fire;
    } cases[] = {
        {"right", {kCursorRight}, 2.5f, 0.0f, false},
        {"D", {kKeyD}, 2.5f, 0.0f, false},
        {"right and fast", {kCursorRight, kRightShift}, 2.5f * 1.3f, 0.0f, false},
        {"up and right", {kCursorUp, kCursorRight}, 2.5f * 0.70710678f, -2.5f * 0.70710678f, false},
        {"fire", {kCtrl}, 0.0f, 0.0f, true},
        {"second set's fire", {kLeftAmiga}, 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        for (uint32 key : c.keys)
            driver->KeyDown(key);
        driver->Run(2);
        // Touch factor 1 ("slival_factor1" 0): the Manager moves by the step given.
        ASSERT_FALSE(l_game->seen.skipped);
        EXPECT_NEAR(l_game->seen.move_x[0], c.x, 1e-4) << c.what;
        EXPECT_NEAR(l_game->seen.move_y[0], c.y, 1e-4) << c.what;
        EXPECT_EQ((l_game->seen.input[0] & PlayerInput_Fire) != 0, c.fire) << c.what;
        EXPECT_EQ(l_game->seen.move_x[1], 0.0f) << c.what;
        for (uint32 key : c.keys)
            driver->KeyUp(key);
        driver->Run(2);
        EXPECT_EQ(l_game->seen.move_x[0], 0.0f) << c.what << ": released";
        EXPECT_EQ(l_game->fire_counter[0], 0u) << c.what << ": released";
    }
}

TEST_F(InGameRun, TwoPlayerKeysReachTheirOwnShips)
{
    StartGame(true);
    EXPECT_TRUE(l_game->two_players);
    driver->KeyDown(kKeyD);
    driver->KeyDown(kCtrl);
    driver->Run(2);
    EXPECT_FLOAT_EQ(l_game->seen.move_x[1], 2.5f);
    EXPECT_EQ(l_game->seen.move_x[0], 0.0f);
    EXPECT_NE(l_game->seen.input[0] & PlayerInput_Fire, 0);
    EXPECT_EQ(l_game->seen.input[1] & PlayerInput_Fire, 0);
    EXPECT_EQ(l_game->fire_counter[0], 2u) << "two frames held";
}

TEST_F(InGameRun, KeysLetGoStopTheShipAndItsFireFromTheNextFrame)
{
    // Every held key let go at once (as the platform does when the window
    // loses the focus, OS4Events.HeldKeysAreReleasedWhenTheWindowLosesFocus):
    // the game sees them up from the next frame on, and no ship flies on.
    StartGame(false);
    driver->KeyDown(kCursorRight);
    driver->KeyDown(kCtrl);
    driver->Run(3);
    EXPECT_GT(l_game->seen.move_x[0], 0.0f);
    for (uint32 key : std::vector<uint32>(driver->HeldKeys()))
        driver->KeyUp(key);
    driver->Run(1);
    for (int i = 0; i < 30; ++i) {
        driver->Step();
        ASSERT_EQ(l_game->seen.move_x[0], 0.0f) << i;
        ASSERT_EQ(l_game->seen.input[0] & PlayerInput_Fire, 0) << i;
    }
}

TEST_F(InGameRun, OnScreenButtonsAndTheMouseFireAndLaunchNovas)
{
    StartGame(false);
    driver->KeyDown(kRightAlt);
    driver->Step();
    EXPECT_NE(l_game->seen.input[0] & PlayerInput_Nova, 0) << "the nova key";
    driver->KeyUp(kRightAlt);
    driver->Step();
    // Either set's on-screen nova launches one nova; both buttons are reset.
    for (const char* button : {"pushnova1", "pushnova2"}) {
        SetVar(Hud(), button, "1");
        driver->Step();
        EXPECT_NE(l_game->seen.input[0] & PlayerInput_Nova, 0) << button;
        EXPECT_EQ(Var(Hud(), "pushnova1"), "0");
        EXPECT_EQ(Var(Hud(), "pushnova2"), "0");
        driver->Step();
        EXPECT_EQ(l_game->seen.input[0] & PlayerInput_Nova, 0) << button << ": once";
    }
    // The right mouse button: one nova a click.
    driver->Pointer(2, 3, 600, 400);
    driver->Step();
    EXPECT_NE(l_game->seen.input[0] & PlayerInput_Nova, 0);
    driver->Step();
    EXPECT_EQ(l_game->seen.input[0] & PlayerInput_Nova, 0) << "held: no second nova";
    driver->Pointer(2, 0, 600, 400);
    driver->Step();
    driver->Pointer(2, 3, 600, 400);
    driver->Step();
    EXPECT_NE(l_game->seen.input[0] & PlayerInput_Nova, 0) << "a new click";
    driver->Pointer(2, 0, 600, 400);
    // The left mouse button fires while held, unless a direction key is held.
    driver->Pointer(1, 3, 600, 400);
    driver->Step();
    EXPECT_NE(l_game->seen.input[0] & PlayerInput_Fire, 0);
    driver->KeyDown(kCursorRight);
    driver->Run(2);
    EXPECT_EQ(l_game->seen.input[0] & PlayerInput_Fire, 0) << "a direction key takes the mouse's part";
    driver->KeyUp(kCursorRight);
    driver->Pointer(1, 0, 600, 400);
    driver->Run(2);
}

TEST_F(InGameRun, RelativeMouseMovementWaitsForTheNextTick)
{
    // Frames twice as fast as ticks: movement gathered in a frame without a
    // tick goes with the next tick.
    StartGame(false, 1.0 / 120.0);
    int with_tick = 0;
    float moved = 0.0f;
    for (int i = 0; i < 20; ++i) {
        // 10 pixels: 0.01 of the screen.
        driver->Pointer(-1, 2, 10.0f, 0.0f);
        driver->Step();
        if (!l_game->seen.skipped) {
            ++with_tick;
            moved += l_game->seen.move_x[0];
        } else {
            EXPECT_EQ(l_game->seen.move_x[0], 0.0f) << i;
        }
    }
    EXPECT_NEAR(with_tick, 10, 1);
    // 20 movements of 0.01 of the screen at 200 units a screen: what has not
    // gone with a tick yet waits for the next one.
    EXPECT_NEAR(moved + l_game->pointer_movement[0] * 200.0f, 20 * 0.01f * 200.0f, 0.01f);
    EXPECT_GT(moved, 30.0f);
}

TEST_F(InGameRun, TicksRunAtTheSetRateAtMostOneAFrame)
{
    const struct {
        const char* hertz;
        double frame_seconds;
        int frames;
        int ticks;
    } cases[] = {
        {"0", 1.0 / 120.0, 240, 120},  // 60 a second over 2 s
        {"1", 1.0 / 60.0, 120, 100},   // 50 a second over 2 s
        {"2", 1.0 / 60.0, 120, 120},   // 1000 a second, but one a frame
        {"1", 1.0 / 20.0, 40, 40},     // slow frames: one a frame, the game runs slower
        {"9", 1.0 / 120.0, 240, 120},  // no such rate: 60
    };
    for (const auto& c : cases) {
        StartGame(false, c.frame_seconds, {{"hertz", c.hertz}});
        const int before = Ticks();
        driver->Run(unsigned(c.frames));
        EXPECT_NEAR(Ticks() - before, c.ticks, 1) << "hertz " << c.hertz;
        TearDown();
    }
}

TEST_F(InGameRun, WithThePolygonRendererEveryFrameTicksAndMoves)
{
    StartGame(false, 1.0 / 120.0, {{"highquality", "2"}});
    EXPECT_TRUE(IsPolygonRendererOn());
    const int before = Ticks();
    driver->KeyDown(kCursorRight);
    driver->Run(20);
    EXPECT_EQ(Ticks() - before, 20) << "one tick per rendered frame";
    EXPECT_TRUE(l_game->seen.skipped) << "Update runs no tick of its own";
    EXPECT_FLOAT_EQ(l_game->seen.move_x[0], 2.5f) << "movement passed in every frame";
    driver->KeyUp(kCursorRight);
}

TEST_F(InGameRun, PauseStopsTheTicksUntilPausedAgain)
{
    StartGame(false);
    driver->Run(5);
    // Back pauses the game (through the display's pause button).
    driver->Command(QM::SpecialCommand_Back);
    driver->Step();
    driver->Step();
    EXPECT_EQ(Var(Hud(), "clickpause3"), "1");
    ASSERT_NE(l_game->sub_states.ActiveID(), -1);
    EXPECT_EQ(l_game->sub_states.ActiveID(), GameStateID_Menu_Options) << "the pause menu";
    const int paused_at = Ticks();
    driver->Run(30);
    EXPECT_EQ(Ticks(), paused_at);
    EXPECT_EQ(GamePauseOn, 1);
    // The pause command again goes on.
    driver->Command(QM::SpecialCommand_Pause);
    driver->Step();
    EXPECT_EQ(Var(Hud(), "clickpause3"), "0");
    driver->Run(30);
    EXPECT_GT(Ticks(), paused_at + 20);
    EXPECT_EQ(l_game->sub_states.ActiveID(), -1) << "the pause menu closed";
}

TEST_F(InGameRun, ThePauseMenuGoesOnOrLeavesTheGame)
{
    const struct {
        const char* button;
        float y;  // in the page's own units; it is drawn 80 higher
        int state;
    } cases[] = {{"fly on", 460.0f, GameStateID_InGame},
                 {"leave", 548.0f, GameStateID_Menu},
                 // The page opens with the focus on Fly on: Return at once flies on.
                 {"return", 0.0f, GameStateID_InGame}};
    for (const auto& c : cases) {
        StartGame(false);
        driver->Command(QM::SpecialCommand_Pause);
        ASSERT_TRUE(SubStateUp(60)) << c.button;
        ASSERT_NE(l_game->sub_states.current->layouts[QM::GameStateLayoutID_Main], nullptr);
        if (c.y == 0.0f) {
            driver->Command(QM::SpecialCommand_Confirm);
            driver->Step();
        } else {
            ClickPage(640.0f, c.y);
        }
        EXPECT_TRUE(RunUntil([&] { return Var(Hud(), "clickpause3") == "0" || Current() != GameStateID_InGame; }, 60))
            << c.button;
        EXPECT_TRUE(RunUntil([&] { return Current() == c.state && l_game->sub_states.ActiveID() == -1; }, 90))
            << c.button;
        TearDown();
    }
}

TEST_F(InGameRun, AnEntranceShowsTheBannerOnceInFiveSeconds)
{
    StartGame(false);
    NewStg = 2;
    MORVANE::HandleManager->entranceTouched = true;
    driver->Step();
    EXPECT_FALSE(MORVANE::HandleManager->entranceTouched);
    EXPECT_EQ(l_game->sub_states.ActiveID(), GameStateID_SubLevel);
    EXPECT_EQ(Var(Hud(), "clickpause3"), "1") << "the game waits under the banner";
    ASSERT_TRUE(RunUntil([&] { return l_game->sub_states.current != nullptr; }, 10));
    driver->Step();
    EXPECT_EQ(Var(l_game->sub_states.current->layouts[QM::GameStateLayoutID_Main], "level"), "sublevel2");
    // Back and pause do nothing over the banner; it closes itself and play goes on.
    driver->Command(QM::SpecialCommand_Back);
    driver->Step();
    EXPECT_EQ(l_game->sub_states.ActiveID(), GameStateID_SubLevel);
    ASSERT_TRUE(RunUntil([&] { return Var(Hud(), "clickpause3") == "0"; }, 240));
    ASSERT_TRUE(RunUntil([&] { return l_game->sub_states.ActiveID() == -1; }, 60));
    const int ticks = Ticks();
    driver->Run(10);
    EXPECT_GT(Ticks(), ticks) << "the game goes on into the level";

    // A second entrance within 5 s of the first shows nothing.
    MORVANE::HandleManager->entranceTouched = true;
    driver->Step();
    EXPECT_EQ(l_game->sub_states.ActiveID(), -1);
    EXPECT_EQ(Var(Hud(), "clickpause3"), "0");
}

TEST_F(InGameRun, TheGameEndingLeavesForTheMenu)
{
    StartGame(false);
    driver->Run(5);
    FrameCallType = FrameCall_Leave;
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 120));
    EXPECT_EQ(MORVANE::HandleManager, nullptr);
}

// A game played in a program run leaves nothing for the next one: the
// second game's first tick leaves the game core as the first game's did,
// after a game that steered, fired and flew a lap of the planet.
TEST_F(InGameRun, ASecondGameStartsFromWhatTheFirstStartedFrom)
{
    StartGame(false);
    l_game->hold_ships = false;
    const std::vector<DigestItem> first = l_game->first_tick;
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(RunUntil([] { return IntroScrollCounter == 0; }, 400));
    driver->KeyDown(kCursorRight);
    driver->KeyDown(kCtrl);
    driver->Run(30);
    driver->KeyUp(kCursorRight);
    driver->KeyUp(kCtrl);
    YCoord = 8180;
    ChrCnt = 0;
    BanCnt = StageTilePtr;
    ASSERT_TRUE(RunUntil([] { return YCoord < 100; }, 60)) << "the planet wraps";
    ASSERT_EQ(flagSurfaceOverflown, 1);
    FrameCallType = FrameCall_Leave;
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 120));

    l_game->first_tick.clear();
    l_game->hold_ships = true;   // as the first game began
    Manager().ChangeToState(GameStateID_InGame);
    ASSERT_TRUE(RunUntilSettled(GameStateID_InGame, 200));
    const std::vector<DigestItem>& second = l_game->first_tick;
    ASSERT_EQ(second.size(), first.size()) << "the second game began";
    std::string differing;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].value != second[i].value)
            differing += " " + first[i].name;
    EXPECT_EQ(differing, "") << "left set by the first game";
}

TEST_F(InGameRun, AFinishedGamesScoreGoesThroughTheNameEntryIntoTheTable)
{
    StartGame(false);
    QM::Leaderboard_Table* table = leaderboard_handler.current_table;
    ASSERT_NE(table, nullptr) << "the table of mode and difficulty";
    ASSERT_EQ(table->entries.Count(), 12u);

    // A score below the twelfth opens nothing.
    QM::Leaderboard_Score low;
    low.value = 0;
    Manager().leaderboards.EnterScore(table->id, low, nullptr);
    driver->Step();
    EXPECT_EQ(l_game->sub_states.ActiveID(), -1);
    EXPECT_EQ(Var(Hud(), "clickpause3"), "0");

    // The best score yet: the game pauses under the name entry.
    QM::Leaderboard_Score best;
    best.value = 99999999;
    Manager().leaderboards.EnterScore(table->id, best, nullptr);
    EXPECT_EQ(SubState_EnterName::rank, 1u);
    driver->Step();
    EXPECT_EQ(l_game->sub_states.ActiveID(), GameStateID_EnterName);
    EXPECT_EQ(Var(Hud(), "clickpause3"), "1");
    ASSERT_TRUE(SubStateUp(60));
    QM::Layout* page = l_game->sub_states.current->layouts[QM::GameStateLayoutID_Main];
    ASSERT_NE(page, nullptr) << "layout_enter_name.xml loads";
    // Back and pause do nothing here.
    driver->Command(QM::SpecialCommand_Back);
    driver->Run(3);
    EXPECT_TRUE(MatchesGolden("frontend_enter_name"));
    EXPECT_EQ(l_game->sub_states.ActiveID(), GameStateID_EnterName);
    // The name is typed, then OK is clicked (drawn 80 units higher: 1280 x 720 on 1024 x 768).
    SetVar(page, "edittxtname", "ACE");
    ClickPage(640.0f, 540.0f);
    ASSERT_TRUE(RunUntil([&] { return l_game->sub_states.ActiveID() == -1; }, 60));
    EXPECT_EQ(Var(Hud(), "clickpause3"), "0") << "the game goes on";
    EXPECT_STREQ(table->GetEntryByRank(1, true)->name, "ACE");
    EXPECT_EQ(table->GetEntryByRank(1, true)->score.value, 99999999u);
    EXPECT_EQ(table->entries.Count(), 13u);
}

TEST_F(InGameRun, ReturnInTheNameFieldConfirmsTheName)
{
    StartGame(false);
    QM::Leaderboard_Table* table = leaderboard_handler.current_table;
    ASSERT_NE(table, nullptr);
    QM::Leaderboard_Score best;
    best.value = 99999999;
    Manager().leaderboards.EnterScore(table->id, best, nullptr);
    ASSERT_TRUE(SubStateUp(120, GameStateID_EnterName));
    QM::Layout* page = l_game->sub_states.current->layouts[QM::GameStateLayoutID_Main];
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsEditing()) << "the page opens typing into the name field";
    // Typed on the keyboard, then Return, as a player does.
    for (char c : std::string("ACE\r")) {
        QM::keyboard_char = c;
        driver->Step();
    }
    ASSERT_TRUE(RunUntil([&] { return l_game->sub_states.ActiveID() == -1; }, 60)) << "Return pressed OK";
    EXPECT_EQ(Var(Hud(), "clickpause3"), "0") << "the game goes on";
    EXPECT_STREQ(table->GetEntryByRank(1, true)->name, "ACE");
}

// The page's score stands in the table while the name is typed; a name and
// score that stood there already are kept once.
TEST_F(InGameRun, ANameAndScoreThatStandAlreadyAreKeptOnce)
{
    StartGame(false);
    QM::Leaderboard_Table* table = leaderboard_handler.current_table;
    ASSERT_NE(table, nullptr);
    QM::Leaderboard_Score same;
    same.value = 1000000;  // the default "ACE"
    Manager().leaderboards.EnterScore(table->id, same, nullptr);
    EnterName("ACE");
    EXPECT_EQ(table->entries.Count(), 12u);
    EXPECT_STREQ(table->GetEntryByRank(1, true)->name, "ACE");
    EXPECT_EQ(table->GetEntryByRank(1, true)->score.value, 1000000u);
    EXPECT_EQ(table->GetEntryByRank(2, true)->score.value, 800000u);
}

TEST_F(InGameRun, TheScoreHandlersReadAndWriteTheGameCore)
{
    StartGame(false);
    EXPECT_EQ(leaderboard_handler.hitabl, HiTabl);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(HiTabl) + 4, 24).find("BRAVEST AVIATORS"), std::string::npos)
        << "the high-score list is written where the game shows it";
    EXPECT_NE(achievement_handler.print_letter, nullptr);
    EXPECT_NE(AchievementRenderHook, nullptr);

    // The game's end is read from the players' records: its score, the
    // demo flag, the two-pilot flag and both pilots' states.
    auto finished = [](const char* score, int demo, int two, int state2) {
        SubState_EnterName::rank = 0;
        SubState_EnterName::hiscore = QM::Leaderboard_Score();
        std::memcpy(Pl1Dat.score, score, 8);
        std::memcpy(Pl2Dat.score, "00000001", 8);
        Pl1Dat.state = PlayerState_Out;
        Pl2Dat.state = state2;
        GamDem = demo;
        flagLatestGameWasTwoPlayer = two;
        leaderboard_handler.CheckAndAddNewHiscore();
    };
    finished("99999998", 1, 0, PlayerState_Out);
    EXPECT_EQ(SubState_EnterName::rank, 0u) << "the attract demo enters nothing";
    finished("99999998", 0, 1, PlayerState_Play);
    EXPECT_EQ(SubState_EnterName::rank, 0u) << "pilot 2 still flies";
    finished("99999998", 0, 0, PlayerState_Play);
    EXPECT_EQ(SubState_EnterName::rank, 1u);
    EXPECT_EQ(SubState_EnterName::hiscore.value, 99999998u) << "pilot 1's score alone";
    GamDem = 0;
    flagLatestGameWasTwoPlayer = 0;

    // A new round's reset reaches the game's own flags and counters.
    flagNovaMissileFired = 1;
    flagSurfaceOverflown = 1;
    counterBonusStarsTotal = 5;
    IntroScrollCounter = 126;
    l_game->DoBeforeZYUpdate();
    EXPECT_EQ(flagNovaMissileFired, 0);
    EXPECT_EQ(flagSurfaceOverflown, 0);
    EXPECT_EQ(counterBonusStarsTotal, 0);

    FrameCallType = FrameCall_Leave;
    ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 120));
    EXPECT_EQ(AchievementRenderHook, nullptr) << "no message is drawn once the game is left";
}

// A new game starts with an explosion on record: the stealth flight over the
// surface can only be won after a lap of the planet, which wipes the record
// and is the flight over the whole surface.
TEST_F(InGameRun, ALapOfThePlanetIsFlownOverAndLetsTheStealthFlightBeWonOnce)
{
    constexpr unsigned kStealth = 13;
    StartGame(false);
    ASSERT_TRUE(RunUntil([] { return IntroScrollCounter == 0; }, 400));
    EXPECT_EQ(flagExplosionOccurred, 1);
    EXPECT_EQ(flagSurfaceOverflown, 0);
    // Nothing that could shoot or be shot: no explosion gets on record.
    auto quiet = [] {
        EneAdr = nullptr;
        std::memset(EneDat, 0, sizeof EneDat);
        std::memset(BulDat, 0, sizeof BulDat);
    };
    auto scrollTo = [](int y, bool topOfMap) {
        YCoord = y;
        ChrCnt = 0;
        BanCnt = StageTilePtr + (topOfMap ? 0 : kMapBytes - kMapRowBytes * (y / 16));
    };
    scrollTo(8180, true);
    ASSERT_TRUE(RunUntil([&] { quiet(); return YCoord < 100; }, 60)) << "the planet wraps";
    EXPECT_EQ(flagSurfaceOverflown, 1);
    EXPECT_EQ(flagExplosionOccurred, 0);
    EXPECT_EQ(counterOverflownPlanet, 1);
    QM::Leaderboard_Achievement* stealth = Manager().leaderboards.achievements[kStealth];
    EXPECT_FALSE(stealth->achieved);

    // Twice past the end of the surface: one announcement.
    int announced = 0;
    uint32_t last_frame = 0;
    auto watch = [&] {
        quiet();
        if (last_frame == 0 && achievement_handler.frame_counter != 0 &&
            achievement_handler.shown_achievement == kStealth)
            ++announced;
        last_frame = achievement_handler.frame_counter;
    };
    for (int pass = 0; pass < 2; ++pass) {
        scrollTo(8032, false);
        ASSERT_TRUE(RunUntil([&] { watch(); return YCoord > 8060; }, 200)) << pass;
        ASSERT_TRUE(RunUntil([&] { watch(); return achievement_handler.frame_counter == 0; }, 1200)) << pass;
    }
    EXPECT_TRUE(stealth->achieved);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(flagSurfaceOverflown, 1) << "the flag stays for the rest of the game";
}

TEST_F(InGameRun, AGameComesBackFromSleepPaused)
{
    StartGame(false);
    driver->Run(3);
    Manager().Sleep();
    Manager().WakeUp();
    driver->Run(8);
    EXPECT_EQ(Var(Hud(), "clickpause3"), "1");
    EXPECT_EQ(Var(Hud(), "clickpause1"), "1");
    EXPECT_EQ(GamePauseOn, 1);
}

TEST_F(InGameRun, OnScreenButtonPlacesComeFromTheSettings)
{
    StartGame(false, 1.0 / 60.0, {{"xfire1", "1100"}});
    EXPECT_EQ(Var(Hud(), "xfire1"), "1100");
    EXPECT_EQ(Var(Hud(), "yfire1"), "604") << "-1 keeps the display's own place";
}

TEST_F(InGameRun, HeadsUpDisplayGolden)
{
    StartGame(false);
    driver->Run(20);
    EXPECT_TRUE(MatchesGolden("frontend_ingame_hud"));
}

TEST_F(InGameRun, SubLevelBannerGolden)
{
    StartGame(false);
    NewStg = 1;
    MORVANE::HandleManager->entranceTouched = true;
    driver->Run(50);
    ASSERT_EQ(l_game->sub_states.ActiveID(), GameStateID_SubLevel);
    EXPECT_TRUE(MatchesGolden("frontend_sublevel_banner"));
}

TEST_F(InGameRun, AGameOverOffersTheContinueThenListsTheScoresAndReturnsToTheMenu)
{
    for (bool two_players : {false, true}) {
        SCOPED_TRACE(two_players ? "two players" : "one player");
        StartGame(two_players);
        l_game->hold_ships = false;
        driver->Run(5);
        LoseLastLife(Pl1Dat);
        if (two_players)
            LoseLastLife(Pl2Dat);
        EnterName("ACE");
        EXPECT_EQ(Var(Hud(), "clickpause3"), "0") << "the game goes on";
        ASSERT_TRUE(RunUntil([&] { return Pl1Dat.continueOffered != 0; }, 600)) << "the continue prompt comes";
        EXPECT_EQ(Pl1Dat.panelImage, FireToContPtr);
        if (two_players) {
            EXPECT_NE(Pl2Dat.continueOffered, 0);
            EXPECT_EQ(Pl2Dat.panelImage, FireToContPtr);
        }
        // Nobody fires: the high-score list follows the prompt's wait...
        ASSERT_TRUE(RunUntil([&] { return EndLis != 0; }, 600)) << "the high-score list starts";
        EXPECT_EQ(Tables, HiTabl);
        EXPECT_EQ(Pl1Dat.state, PlayerState_GameOver) << "no continue was taken";
        if (two_players) {
            // ... which a press ends.
            TapFire();
            ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 60)) << "a press leaves the list";
        } else {
            // ... and its end leaves for the menu. The list waits 20100 ticks;
            // the test shortens the wait to its last 200.
            Timers = 200;
            ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 1200)) << "back to the menu";
        }
        EXPECT_EQ(MORVANE::HandleManager, nullptr);
        TearDown();
    }
}

TEST_F(InGameRun, APressAtTheContinuePromptOrTheListIsTakenInEitherHalfFrame)
{
    // The game's end reads presses in every second tick only: a tap in a
    // frame whose tick is the other one still continues, and still leaves.
    for (int half : {0, 1}) {
        SCOPED_TRACE(half);
        StartGame(false);
        l_game->hold_ships = false;
        driver->Run(5);
        LoseLastLife(Pl1Dat);
        EnterName("ACE");
        ASSERT_TRUE(RunUntil([&] { return Pl1Dat.continueOffered != 0; }, 600));
        ASSERT_TRUE(RunUntil([&] { return ActiveScreenNum == half; }, 3));
        TapFire();
        ASSERT_TRUE(RunUntil([&] { return Pl1Dat.state == PlayerState_Entering; }, 5)) << "a continue";
        EXPECT_GT(Pl1Dat.lives, 0);
        EXPECT_EQ(std::string(Pl1Dat.score, sizeof Pl1Dat.score), "00000000");
        ASSERT_TRUE(RunUntil([&] { return Pl1Dat.state == PlayerState_Play; }, 300)) << "the ship flies in";
        EXPECT_EQ(EndLis, 0);
        EXPECT_EQ(Current(), GameStateID_InGame);

        // Its next game over, with no continue taken, reaches the list; a tap there leaves.
        LoseLastLife(Pl1Dat);
        EnterName("ACE");
        ASSERT_TRUE(RunUntil([&] { return EndLis != 0; }, 1200));
        ASSERT_TRUE(RunUntil([&] { return ActiveScreenNum == half; }, 3));
        TapFire();
        ASSERT_TRUE(RunUntil([&] { return Current() == GameStateID_Menu; }, 60)) << "a press leaves the list";
        TearDown();
    }
}

// Esc on a page below the pause page does what the page's Back button does:
// the pause page comes back and the game stays paused. On the pause page
// itself Esc flies on.
TEST_F(InGameRun, EscOnAPageOfThePauseMenuGoesBackToThePauseMenu)
{
    const struct {
        const char* page;
        float x, y;  // the pause page's button, in its own units (drawn 80 higher)
        int id;
    } cases[] = {{"graphics", 280.0f, 460.0f, GameStateID_Menu_Graphics},
                 {"sound", 280.0f, 548.0f, GameStateID_Menu_Audio},
                 {"controls", 1000.0f, 460.0f, GameStateID_Menu_Controls},
                 // No Back button, only Done: Esc does what Done does.
                 {"on-screen buttons", 1000.0f, 548.0f, GameStateID_Menu_ButtonConfig}};
    StartGame(false);
    driver->Command(QM::SpecialCommand_Pause);
    ASSERT_TRUE(SubStateUp(60, GameStateID_Menu_Options));
    for (const auto& c : cases) {
        ClickPage(c.x, c.y);
        ASSERT_TRUE(SubStateUp(90, c.id)) << c.page;
        driver->Command(QM::SpecialCommand_Back);
        EXPECT_TRUE(SubStateUp(90, GameStateID_Menu_Options)) << c.page;
        EXPECT_EQ(Var(Hud(), "clickpause3"), "1") << c.page << ": the game stays paused";
    }
    driver->Command(QM::SpecialCommand_Back);
    EXPECT_TRUE(RunUntil([&] { return Var(Hud(), "clickpause3") == "0"; }, 60)) << "Esc on the pause page flies on";
}

// A quit while the name entry is open (the window closed, a signal: the
// platform ends the loop and the manager saves at once) keeps the score
// under what was typed so far, or under no name when nothing was.
TEST_F(InGameRun, AQuitDuringTheNameEntryKeepsTheNewScore)
{
    for (const char* typed : {"MAV", ""}) {
        StartGame(false);
        QM::Leaderboard_Table* table = leaderboard_handler.current_table;
        ASSERT_NE(table, nullptr);
        const unsigned int id = table->id;
        QM::Leaderboard_Score best;
        best.value = 99999997;
        Manager().leaderboards.EnterScore(id, best, nullptr);
        ASSERT_TRUE(SubStateUp(120, GameStateID_EnterName)) << typed;
        SetVar(l_game->sub_states.current->layouts[QM::GameStateLayoutID_Main], "edittxtname", typed);
        driver->Step();
        driver->Quit();
        driver->Step();
        TearDown();

        QM::Leaderboards saved(nullptr);
        LeaderBoardHandler tables{};
        tables.RegisterLeaderboards(saved);
        ASSERT_TRUE(QM::LeaderboardsXML(saved).Load()) << typed;
        QM::Leaderboard_TableEntry* top = saved.GetTableByID(id)->GetEntryByRank(1, true);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->score.value, 99999997u) << typed;
        EXPECT_STREQ(top->name, typed);
        EXPECT_EQ(saved.GetTableByID(id)->entries.Count(), 13u) << "entered once";
        std::remove(QM::PathBuilder::Access().BuildCPath("leaderboards.dat", QM::PATH_SAVE_DATA));
    }
}

// At 50 ticks a second on a 60 Hz display every sixth frame runs no tick
// and the game stands still in it: the progress of a stretch flown over
// (3 percent at line 2100 of the surface) is counted once all the same.
TEST_F(InGameRun, AchievementProgressIsCountedOncePerTickAlsoInFramesWithoutOne)
{
    // Two ticks a line, and a frame without one every five ticks: the six
    // starts meet line 2100 at every phase.
    for (int start = 2090; start <= 2095; ++start) {
        StartGame(false, 1.0 / 60.0, {{"hertz", "1"}});
        ASSERT_TRUE(RunUntil([] { return IntroScrollCounter == 0; }, 400));
        auto quiet = [] {
            EneAdr = nullptr;
            std::memset(EneDat, 0, sizeof EneDat);
            std::memset(BulDat, 0, sizeof BulDat);
        };
        YCoord = start;
        ChrCnt = 0;
        BanCnt = StageTilePtr + kMapBytes - kMapRowBytes * (start / 16);
        PercentCompletedTotal = 0;
        PercentCompletedToAdd = 0;
        int frames_without_tick = 0;
        ASSERT_TRUE(RunUntil([&] {
            quiet();
            frames_without_tick += l_game->seen.skipped ? 1 : 0;
            return YCoord > 2102;
        }, 200)) << start;
        EXPECT_GT(frames_without_tick, 0);
        EXPECT_EQ(PercentCompletedTotal, 3) << "from line " << start;
        TearDown();
    }
}
