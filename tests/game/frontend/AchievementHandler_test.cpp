/*
 * Checks the achievements from the counters that earn them to the message drawn on screen. The
 * boards object holds the list and the message queue, the handler holds the counters:
 * CheckAchievementConditions marks what the counters have earned, TriggerAchievementMessages
 * offers a queued entry to the handler, and Render moves the running message on by a frame. The
 * fixture ties both together and starts a round before a test. The percentage lives outside both
 * objects in PercentCompletedTotal, so without NewRound it would carry over into the next test.
 */
#include "game/frontend/AchievementHandler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/media/Music.h"
#include "engine/online/Leaderboard.h"
#include "tests/support/TestSupport.h"

using QM::Leaderboards;
using Zephyrant::AchievementCounters;
using Zephyrant::AchievementHandler;

namespace {

struct Draw {
    char c;
    int x, y;
};
std::vector<Draw> l_draws;

// Takes the place of the letter printer and notes where letters land instead of drawing them.
// Shade and two of the colours are checked here, so a wrong palette fails at the letter that used
// it.
void RecordLetter(char c, int x, int y, unsigned int shade, const uint16_t* colours)
{
    EXPECT_EQ(shade, 0x222u);
    EXPECT_EQ(colours[0], 0x0FF2);
    EXPECT_EQ(colours[3], 0x0CC2);
    l_draws.push_back({c, x, y});
}

// Runs the message machinery until every queued achievement was shown;
// returns the ids in the order their messages started.
std::vector<unsigned int> ShowAll(Leaderboards& boards, AchievementHandler& h)
{
    std::vector<unsigned int> shown;
    // Goes on while something is queued or a message still runs, because the last message leaves
    // the queue before it has finished. A message takes 459 Render calls, so all 36 need about
    // 16500 frames; the cap merely stops a message that never ends.
    for (int frame = 0; frame < 100000 && (boards.message_queue.Count() > 0 || h.frame_counter != 0); ++frame) {
        boards.TriggerAchievementMessages();
        // The counter is 1 right after a message was accepted and Render moves it to 2 in the same
        // pass, so an id is noted once. This needs a handler outside the demo and two-player
        // games, where the counter would stay at 1.
        if (h.frame_counter == 1)
            shown.push_back(h.shown_achievement);
        h.Render();
    }
    return shown;
}

class Achievements : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler.RegisterAchievements(boards);
        handler.NewRound();
        // The list is shared by the whole program run, so letters of an earlier test must go.
        l_draws.clear();
    }

    Leaderboards boards{nullptr};
    AchievementHandler handler;
};

}  // namespace

TEST(AchievementConditions, ThresholdsAndIdsBeyondTheList)
{
    AchievementCounters none;
    // Covers the 36 known ids, 0 to 35, and four beyond them: an unknown id must answer false.
    for (unsigned int id = 0; id < 40; ++id)
        EXPECT_FALSE(Zephyrant::AchievementConditionHolds(id, none, 0, false)) << id;

    // A null set leaves the counters alone, so the case rests on the total: id 0 fails at 1
    // percent and holds at 2. Other rows spoil one part of a condition. Id 11 wants exactly 13
    // tanks on stage 0, so 14 tanks fail and so do 13 on stage 1. Id 36 is past the end and fails
    // however high the counts are.
    const struct {
        unsigned int id;
        std::function<void(AchievementCounters&)> set;
        int32_t total;
        bool holds;
    } cases[] = {
        {0, nullptr, 1, false},
        {0, nullptr, 2, true},
        {9, nullptr, 79, false},
        {9, nullptr, 80, true},
        {14, [](AchievementCounters& g) { g.counterBonusStarsTotal = 1; }, 0, true},
        {20, [](AchievementCounters& g) { g.counterBonusStarsTotal = 249; }, 0, false},
        {10, [](AchievementCounters& g) { g.ComGamCounter = 99; }, 0, false},
        {11, [](AchievementCounters& g) { g.counterTanksDestroyed = 14; }, 0, false},
        {11, [](AchievementCounters& g) { g.counterTanksDestroyed = 13, g.Stagen = 1; }, 0, false},
        {13, [](AchievementCounters& g) { g.YCoord = 8051; }, 0, false},
        {21, [](AchievementCounters& g) { g.ComGamCounter = 100, g.flagNovaMissileFired = 1; }, 0, false},
        {30, [](AchievementCounters& g) { g.ComGamCounter = 100; }, 0, false},
        {33, [](AchievementCounters& g) { g.Stagen = 1, g.YCoord = 9000, g.flagHadWeaponUpgrade = 1; }, 0, false},
        {34, [](AchievementCounters& g) { g.Stagen = 2, g.YCoord = 9000; }, 0, true},
        {34, [](AchievementCounters& g) { g.Stagen = 2, g.YCoord = 9000, g.flagNovaFiredUnderworld = 1; }, 0, false},
        // Signed comparisons: a negative count is below every threshold.
        {19, [](AchievementCounters& g) { g.counterBonusStarsTotal = -500; }, 0, false},
        {36, [](AchievementCounters& g) { g.counterBonusStarsTotal = 1000, g.ComGamCounter = 1000; }, 100, false},
    };
    for (const auto& c : cases) {
        AchievementCounters g;
        // Set before the case's own function so that the function could still clear it. It keeps
        // id 13, which wants no explosion, from holding by accident.
        g.flagExplosionOccurred = 1;
        if (c.set)
            c.set(g);
        EXPECT_EQ(Zephyrant::AchievementConditionHolds(c.id, g, c.total, false), c.holds) << c.id;
    }
}

TEST(AchievementTexts, TheTableAndTheMessageLines)
{
    for (unsigned int id = 0; id < Zephyrant::achievement_count; ++id) {
        std::string online = Zephyrant::l_achievement_info[id][3];
        EXPECT_EQ(online.size(), 18u);
        // Columns 2 and 3 have fixed lengths, and column 3 differs between rows in its last two
        // characters at most.
        EXPECT_EQ(online.substr(0, 16), std::string(Zephyrant::l_achievement_info[0][3]).substr(0, 16));
        EXPECT_EQ(std::string(Zephyrant::l_achievement_info[id][2]).size(), 7u);
    }
    AchievementHandler h;
    // 36 is the first id without a row in the table, so the general text is used, as for 1000
    // below.
    h.PrepareText(36);
    EXPECT_STREQ(h.lines[0].c_str(), "*****                  *****");
    EXPECT_STREQ(h.lines[1].c_str(), "*** ACHIEVEMENT ***");
    EXPECT_STREQ(h.lines[2].c_str(), " **               **");
    // Lines are centred on column 402 by the sum of their letter advances: six stars make 48, two
    // spaces 12 and the word 84, together 144, so the line starts at 330.
    EXPECT_EQ(h.line_start[1], 402 - 144 / 2);
    h.PrepareText(1000);
    EXPECT_STREQ(h.lines[1].c_str(), "*** ACHIEVEMENT ***");
    h.PrepareText(15);
    EXPECT_STREQ(h.lines[0].c_str(), "COLLECTED 5");
    EXPECT_STREQ(h.lines[1].c_str(), "BONUS STARS");
    EXPECT_TRUE(h.lines[2].IsEmpty());
    // An empty line has width 0 and so starts at the centre itself.
    EXPECT_EQ(h.line_start[2], 402);
    // Advances: ' ' and 'I' 6; '!', 'A', 'L', 'O', 'S', 'T' 7; ',' 2; '.' 5; 'U' 9; others 8.
    EXPECT_EQ(h.line_start[1], 402 - (8 + 7 + 8 + 9 + 7 + 6 + 7 + 7 + 7 + 8 + 7) / 2);
}

TEST_F(Achievements, MessageSlidesInAndOutOneAtATime)
{
    handler.print_letter = RecordLetter;
    // Two entries are queued at once so that the second has to wait for the first.
    boards.achievements[14]->MarkAchieved(true);
    boards.achievements[15]->MarkAchieved(true);
    boards.TriggerAchievementMessages();
    EXPECT_EQ(handler.frame_counter, 1u);
    EXPECT_EQ(handler.shown_achievement, 14u);
    EXPECT_EQ(handler.top_line, 223);
    // While one runs the next stays queued.
    EXPECT_FALSE(handler.OnTriggerAchievementMessage(boards.achievements[15]));
    boards.TriggerAchievementMessages();
    EXPECT_EQ(boards.message_queue.Count(), 1u);

    std::map<uint32_t, int> top_at;  // frame -> first line's y as drawn
    while (handler.frame_counter != 0) {
        l_draws.clear();
        handler.Render();
        ASSERT_FALSE(l_draws.empty());
        // The key is the counter after drawing. The last Render sets it back to 0, which is filed
        // as 460 so that it sorts behind 459.
        top_at[handler.frame_counter == 0 ? 460 : handler.frame_counter] = l_draws.front().y;
        if (handler.frame_counter == 200) {
            // The text's second line, centred, with the 'U' one column further right.
            std::string line;
            // Text lines are 11 rows apart, so the second line is picked out by its distance from
            // the first letter drawn. Its advances add up to 88, which puts its start at 402 - 44
            // = 358.
            for (const Draw& d : l_draws)
                if (d.y == l_draws.front().y + 11)
                    line += d.c;
            EXPECT_EQ(line, "BONUS STAR -");
            auto u = std::find_if(l_draws.begin(), l_draws.end(), [](const Draw& d) { return d.c == 'U'; });
            EXPECT_EQ(u->x, 358 + 8 + 7 + 8 + 1);
        }
    }
    // The message makes two trips. The first goes down from 223 to 290 and is back at 224 on frame
    // 179; frame 180 starts the second at 223, which reaches 292 and ends at 224. On the way up
    // the first two steps are one row and the others two.
    EXPECT_EQ(top_at[2], 223);
    EXPECT_EQ(top_at[71], 223 + 67);  // down by one each frame but 67 and 69
    EXPECT_EQ(top_at[179], 223 + 67 - 1 - 1 - 2 * 32);
    EXPECT_EQ(top_at[180], 223);
    EXPECT_EQ(top_at[251], 223 + 69);
    EXPECT_EQ(top_at[460], 223 + 69 - 1 - 1 - 2 * 33);
    // Frames 2 to 459 and the final one: no frame was skipped or drawn without a letter.
    EXPECT_EQ(top_at.size(), 459u);

    // The next one starts now; the attract demo and two-player games hold it still.
    boards.TriggerAchievementMessages();
    EXPECT_EQ(handler.shown_achievement, 15u);
    handler.counters.GamDem = 255;
    handler.Render();
    // Cleared first so that the two-player flag has to hold the message by itself.
    handler.counters.GamDem = 0;
    handler.counters.flagLatestGameWasTwoPlayer = 1;
    handler.Render();
    EXPECT_EQ(handler.frame_counter, 1u);

    // A new game cuts a running message short.
    QM::SoundManager silent;
    EXPECT_EQ(handler.Init(silent), 0u) << "no catalogue, no jingle";
    EXPECT_EQ(handler.frame_counter, 0u);
    // With this flag at 1 after Init, id 13 is not within reach from the start.
    EXPECT_EQ(handler.counters.flagExplosionOccurred, 1);
}

TEST_F(Achievements, ProgressOfAScriptedRun)
{
    std::map<unsigned int, std::string> reached;  // id -> where
    // Flies a stage row by row from 0, updating the percentage before the conditions are tested,
    // as these read it. Going in single steps lets the map name the exact row at which an id was
    // first earned, such as 0@1100.
    auto fly = [&](int32_t stage, int32_t to) {
        handler.counters.Stagen = stage;
        for (int32_t y = 0; y <= to; ++y) {
            handler.counters.YCoord = y;
            handler.Update();
            boards.CheckAchievementConditions(0xFFFFFFFFu);
            for (const QM::Leaderboard_Achievement* a : boards.achievements)
                if (a->achieved && !reached.count(a->id))
                    reached[a->id] = std::to_string(stage) + "@" + std::to_string(y);
        }
    };
    // Any value but 0 means that the stage is still scrolling in, so passing row 1100 must not
    // earn the first 2 percent.
    handler.counters.IntroScrollCounter = 7;
    fly(0, 1200);
    EXPECT_EQ(PercentCompletedTotal, 0) << "1100 counts only after the scroll-in";
    handler.NewRound();
    handler.counters.IntroScrollCounter = 0;
    // Stage 0 gives its last share at row 7400, where the total reaches the 20 percent that id 3
    // asks for.
    fly(0, 8050);
    EXPECT_EQ(PercentCompletedTotal, 20);
    EXPECT_EQ(reached[0], "0@1100");
    EXPECT_EQ(reached[1], "0@2100");
    EXPECT_EQ(reached[3], "0@7400");
    EXPECT_FALSE(reached.count(13)) << "explosions happened";
    fly(1, 8200);
    EXPECT_EQ(PercentCompletedTotal, 40);
    EXPECT_EQ(reached[33], "1@8152");
    // Update turns a raised level into flagHadWeaponUpgrade, and the flag outlives the level. That
    // is why id 35 is still refused at the end, although the level is back at 0 for stage 3.
    handler.counters.Pl1Level = 2;
    fly(2, 8200);
    EXPECT_EQ(PercentCompletedTotal, 60);
    EXPECT_EQ(handler.counters.flagHadWeaponUpgrade, 1);
    EXPECT_FALSE(reached.count(34)) << "the weapon was upgraded";
    handler.counters.Pl1Level = 0;
    fly(3, 8200);
    EXPECT_EQ(PercentCompletedTotal, 70);
    EXPECT_EQ(reached[8], "3@3700");
    // The third underworld level ends: 80 percent.
    handler.counters.flagStage3Completed = 1;
    handler.Update();
    // Update uses the flag up and remembers the result in underworld3_done, so the end of the
    // level is counted once.
    EXPECT_EQ(handler.counters.flagStage3Completed, 0);
    EXPECT_TRUE(handler.underworld3_done);
    EXPECT_EQ(PercentCompletedTotal, 80);
    boards.CheckAchievementConditions(0xFFFFFFFFu);
    EXPECT_TRUE(boards.achievements[9]->achieved);
    EXPECT_FALSE(boards.achievements[35]->achieved) << "the weapon was upgraded in this game";

    // The final enemy falls: the whole empire.
    handler.counters.ComGamCounter = 100;
    // No Update runs here: testing the conditions is enough to lift the percentage from 80 to 100.
    boards.CheckAchievementConditions(0xFFFFFFFFu);
    EXPECT_EQ(PercentCompletedTotal, 100);
    EXPECT_TRUE(boards.achievements[10]->achieved);
    EXPECT_TRUE(boards.achievements[29]->achieved);

    handler.NewRound();
    EXPECT_EQ(PercentCompletedTotal, 0);
    EXPECT_FALSE(handler.underworld3_done);
}

TEST_F(Achievements, EveryAchievementIsReachedAnnouncedOnceSavedAndReloaded)
{
    zeph_test::PrivateVolumes();
    const std::string path = QM::PathBuilder::Access().BuildCPath("leaderboards.dat", QM::PATH_SAVE_DATA);
    ::unlink(path.c_str());
    const char* saved_key = QM::TextCrypt::key;
    // Saving and loading must use the same key, so the test sets its own and puts the shared one
    // back at the end.
    QM::TextCrypt::key = "TEST PILOT KEY";

    typedef std::function<void(AchievementHandler&)> Setup;
    auto percent = [](int32_t p) { return Setup([p](AchievementHandler&) { PercentCompletedTotal = p; }); };
    auto stars = [](int32_t n) { return Setup([n](AchievementHandler& h) { h.counters.counterBonusStarsTotal = n; }); };
    // Finishes the game at one difficulty. The missile flag is set because a finish without it
    // would belong to id 21.
    auto done = [](int32_t difficulty) {
        return Setup([difficulty](AchievementHandler& h) {
            h.counters.ComGamCounter = 100;
            h.counters.optionDifficulty = difficulty;
            h.counters.flagNovaMissileFired = 1;
        });
    };
    // The row index is the id. A setup may also meet conditions of lower ids, which are achieved
    // by then, but not those of higher ones: 250 stars meet the smaller star counts as well. Id 10
    // therefore uses difficulty 9, which matches none of ids 29 to 32, and sets the missile flag
    // to leave id 21 open.
    const Setup setups[Zephyrant::achievement_count] = {
        percent(2), percent(5), percent(10), percent(20), percent(30), percent(40), percent(50), percent(60),
        percent(70), percent(80),
        [](AchievementHandler& h) {
            h.counters.ComGamCounter = 100;
            h.counters.flagNovaMissileFired = 1;
            h.counters.optionDifficulty = 9;
        },
        [](AchievementHandler& h) { h.counters.counterTanksDestroyed = 13; },
        [](AchievementHandler& h) { h.counters.counterTrainsDestroyed = 31; },
        [](AchievementHandler& h) { h.counters.YCoord = 8050, h.counters.flagExplosionOccurred = 0; },
        stars(1), stars(5), stars(10), stars(25), stars(50), stars(100), stars(250),
        [](AchievementHandler& h) { h.counters.ComGamCounter = 100, h.counters.optionDifficulty = 9; },
        [](AchievementHandler& h) { h.counters.counterBonusStarsStage0 = 50; },
        [](AchievementHandler& h) { h.counters.Stagen = 1, h.counters.counterBonusStarsStageX = 74; },
        [](AchievementHandler& h) { h.counters.Stagen = 2, h.counters.counterBonusStarsStageX = 33; },
        [](AchievementHandler& h) { h.counters.Stagen = 3, h.counters.counterBonusStarsStageX = 37; },
        [](AchievementHandler& h) { h.counters.Stagen = 1, h.counters.counterScarpiosDestroyed = 20; },
        [](AchievementHandler& h) { h.counters.Stagen = 2, h.counters.counterBeansDestroyed = 33; },
        [](AchievementHandler& h) { h.counters.Stagen = 3, h.counters.counterHidersDestroyed = 69; },
        done(0), done(1), done(2), done(3),
        [](AchievementHandler& h) { h.counters.Stagen = 1, h.counters.YCoord = 8152; },
        [](AchievementHandler& h) { h.counters.Stagen = 2, h.counters.YCoord = 8152; },
        [](AchievementHandler& h) {
            h.counters.Stagen = 3;
            h.counters.flagStage3Completed = 1;
            // The condition looks at underworld3_done, not at the counter, so Update has to carry
            // the flag over.
            h.Update();
        },
    };
    std::vector<unsigned int> shown;
    for (unsigned int id = 0; id < Zephyrant::achievement_count; ++id) {
        handler.NewRound();
        // NewRound resets the percentage and underworld3_done; the fresh counters then remove what
        // the previous setup left, and the explosion flag keeps id 13 closed until its turn.
        handler.counters = AchievementCounters();
        handler.counters.flagExplosionOccurred = 1;
        boards.CheckAchievementConditions(0xFFFFFFFFu);
        ASSERT_FALSE(boards.achievements[id]->achieved) << id << " before its condition";
        setups[id](handler);
        boards.CheckAchievementConditions(0xFFFFFFFFu);
        // Tested a second time on purpose: an entry already achieved must not be queued again,
        // which the count of 1 below would reveal.
        boards.CheckAchievementConditions(0xFFFFFFFFu);
        EXPECT_TRUE(boards.achievements[id]->achieved) << id;
        std::vector<unsigned int> now = ShowAll(boards, handler);
        EXPECT_EQ(std::count(now.begin(), now.end(), id), 1) << id;
        shown.insert(shown.end(), now.begin(), now.end());
    }
    // Once sorted, 36 entries that equal their own index leave no room for a missing or a doubled
    // id.
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(shown.size(), Zephyrant::achievement_count) << "each announced once";
    for (unsigned int id = 0; id < Zephyrant::achievement_count; ++id)
        EXPECT_EQ(shown[id], id);

    ASSERT_TRUE(QM::LeaderboardsXML(boards).Save());
    Leaderboards reloaded(nullptr);
    AchievementHandler second;
    // Registered before loading, so that the marks in the file have entries to land on.
    second.RegisterAchievements(reloaded);
    ASSERT_TRUE(QM::LeaderboardsXML(reloaded).Load());
    for (const QM::Leaderboard_Achievement* a : reloaded.achievements)
        EXPECT_TRUE(a->achieved) << a->id;
    // Achieved for good: never tested or announced again.
    second.counters.counterBonusStarsTotal = 1000;
    reloaded.CheckAchievementConditions(0xFFFFFFFFu);
    EXPECT_EQ(reloaded.message_queue.Count(), 0u);

    QM::TextCrypt::key = saved_key;
    ::unlink(path.c_str());
}
