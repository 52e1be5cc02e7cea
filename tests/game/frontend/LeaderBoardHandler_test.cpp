/*
 * Drives the high-score handler on a registry held in memory, from picking a table to the text the
 * game shows. The fixture registers settings and tables, lends the handler a row buffer and
 * installs a callback that stands for name entry. Init reads mode and difficulty, picks the
 * current table and fills the rows, so these are there once Use has run. A finished game's score
 * arrives as eight digit characters, becomes a number for ranking, and is turned back into digits
 * for the rows and the best-score field.
 */
#include "game/frontend/LeaderBoardHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Closure.h"
#include "engine/core/Settings.h"
#include "engine/online/Leaderboard.h"

using QM::Leaderboard_Score;
using QM::Leaderboard_Table;
using QM::Leaderboards;
using QM::TString;
using Zephyrant::FinishedGameScores;
using Zephyrant::LeaderBoardHandler;

namespace {

// Copies exactly eight digits and no terminator, so both texts need at least eight characters. In
// the cases below states 200 and 255 let a two-player score in, and 3 holds it back.
FinishedGameScores Game(const char* score1, const char* score2 = "00000000", bool two = false, int state1 = 200,
                        int state2 = 200)
{
    FinishedGameScores g;
    std::memcpy(g.score[0], score1, 8);
    std::memcpy(g.score[1], score2, 8);
    g.two_player = two;
    g.state[0] = state1;
    g.state[1] = state2;
    return g;
}

// The in-game state's part: asks for a name for ranks 1 to 12 and enters
// the score under it.
struct NameEntry {
    // Holds the rank of each call, also those past 12 where nothing is inserted, so a test can
    // tell a low rank from no question at all.
    std::vector<unsigned int> ranks;
    void OnEnterName(Leaderboard_Table* table, unsigned int rank, Leaderboard_Score score)
    {
        ranks.push_back(rank);
        if (rank <= 12)
            table->InsertScore(score, TString("pilot"));
    }
};

class HighScores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Init reads both settings, so they are registered first; hitabl is set here too, because
        // Init already writes the rows into it.
        settings.RegisterValue("difficulty", "0");
        settings.RegisterValue("mode", "0");
        handler.RegisterLeaderboards(boards);
        handler.hitabl = hitabl;
        QM::ClosureDispMethod_3<NameEntry, Leaderboard_Table*, unsigned int, Leaderboard_Score> ask(
            &names, &NameEntry::OnEnterName);
        boards.SetEnterNameCallback(&ask);
    }

    void Use(int mode, int difficulty)
    {
        settings.Set("mode", mode);
        settings.Set("difficulty", difficulty);
        handler.Init(settings);
    }

    // A row takes 30 bytes: x and y of two bytes each, 24 characters, a closing 0 and one spare
    // byte. The text of row 2 starts at 2 * 30 + 4 = 64.
    std::string Row(unsigned int row) const
    {
        return std::string(reinterpret_cast<const char*>(hitabl + row * 30 + 4), 24);
    }
    unsigned int X(unsigned int row) const { return hitabl[row * 30] << 8 | hitabl[row * 30 + 1]; }
    unsigned int Y(unsigned int row) const { return hitabl[row * 30 + 2] << 8 | hitabl[row * 30 + 3]; }

    QM::Settings settings;
    Leaderboards boards{nullptr};
    LeaderBoardHandler handler{};
    NameEntry names;
    unsigned char hitabl[Zephyrant::hitabl_size];
};

}  // namespace

TEST_F(HighScores, EightTablesWithTwelveDefaults)
{
    ASSERT_EQ(boards.tables.Count(), 8u);
    const char* const names[] = {"CADET",        "LIEUTENANT",        "ZEPHYRON LEADER",        "AIR COMMODORE",
                                 "DUAL - CADET", "DUAL - LIEUTENANT", "DUAL - ZEPHYRON LEADER", "DUAL - AIR COMMODORE"};
    for (unsigned int id = 0; id < 8; ++id) {
        Leaderboard_Table* t = boards.tables[id];
        EXPECT_EQ(t->id, id);
        EXPECT_STREQ(t->name.c_str(), names[id]);
        // The ids share their first 16 characters, so what tells two tables apart sits in the last
        // two.
        EXPECT_EQ(t->online_id.Length(), 18u);
        EXPECT_EQ(std::memcmp(t->online_id.c_str(), boards.tables[0]->online_id.c_str(), 16), 0);
        EXPECT_EQ(t->max_name_length, 11u);
        ASSERT_EQ(t->entries.Count(), 12u);
        EXPECT_STREQ(t->entries[0]->name, "ACE");
        EXPECT_EQ(t->entries[0]->score.value, 1000000u);
        EXPECT_STREQ(t->entries[11]->name, "SUN");
        EXPECT_EQ(t->entries[11]->score.value, 10000u);
        EXPECT_EQ(t->entries[11]->score.date, Leaderboard_Score::date_default);
    }
    EXPECT_NE(boards.tables[0]->online_id.c_str(), std::string(boards.tables[7]->online_id.c_str()));
}

TEST_F(HighScores, ModeAndDifficultyPickTheTable)
{
    // Mode 1 adds 4 to the difficulty: {1, 2} gives table 6. The difficulties 8, 7, 5 and -1
    // become 1 before that, so {1, 7} gives 1 + 4 = 5.
    const struct {
        int mode, difficulty;
        unsigned int table;
    } cases[] = {{0, 0, 0}, {0, 3, 3}, {1, 0, 4}, {1, 2, 6},
                 // What the game plays: a difficulty that is no index plays 1,
                 // a mode other than 1 (or yes, true) one pilot.
                 {0, 8, 1}, {1, 7, 5}, {1, 5, 5}, {0, -1, 1}, {2, 3, 3}, {-1, 2, 2}};
    for (const auto& c : cases) {
        Use(c.mode, c.difficulty);
        ASSERT_NE(handler.current_table, nullptr);
        EXPECT_EQ(handler.current_table->id, c.table) << c.mode << " " << c.difficulty;
    }
    Use(1, 2);
    EXPECT_EQ(Row(1), "(DUAL - ZEPHYRON LEADER)");
}

TEST_F(HighScores, FinishedGamesEnterTheirScore)
{
    // Ranks follow from the defaults, which run from 1000000 down to 10000. The two-player sum
    // 300000 + 350000 = 650000 beats the default of 600000 and takes rank 3, while a lone 600000
    // ties with it and gets 4.
    const struct {
        const char* what;
        int mode;
        FinishedGameScores game;
        unsigned int rank;  // 0: nothing entered
    } cases[] = {
        {"top", 0, Game("02000000"), 1},
        {"middle", 0, Game("00300000"), 5},
        {"tie with a default ranks below it", 0, Game("00600000"), 4},
        {"last place", 0, Game("00015000"), 12},
        {"tie with the last default", 0, Game("00010000"), 13},
        {"zero", 0, Game("00000000"), 13},
        {"two players: the sum", 1, Game("00300000", "00350000", true), 3},
        {"two players, one still flying", 1, Game("00300000", "00350000", true, 200, 3), 0},
        {"two players, one left", 1, Game("00300000", "00350000", true, 255, 200), 3},
        {"attract demo", 0, [] {
             FinishedGameScores g = Game("09000000");
             g.demo = true;
             return g;
         }(), 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own registry, or the scores entered by earlier cases would shift the
        // ranks of later ones.
        Leaderboards fresh(nullptr);
        LeaderBoardHandler h{};
        h.RegisterLeaderboards(fresh);
        NameEntry n;
        QM::ClosureDispMethod_3<NameEntry, Leaderboard_Table*, unsigned int, Leaderboard_Score> ask(
            &n, &NameEntry::OnEnterName);
        fresh.SetEnterNameCallback(&ask);
        settings.Set("mode", c.mode);
        settings.Set("difficulty", 1);
        h.Init(settings);
        h.CheckAndAddNewHiscore(c.game);
        if (c.rank == 0) {
            EXPECT_TRUE(n.ranks.empty()) << c.what;
            continue;
        }
        // The question comes exactly once, with rank 13 too; it is the callback that inserts
        // nothing then.
        ASSERT_EQ(n.ranks, (std::vector<unsigned int>{c.rank})) << c.what;
        Leaderboard_Table* t = fresh.GetTableByID(c.mode > 0 ? 5 : 1);
        // The table grows to 13 entries instead of dropping its last default; twelve is a limit of
        // the name question and the shown list.
        EXPECT_EQ(t->entries.Count(), c.rank <= 12 ? 13u : 12u) << c.what;
        if (c.rank <= 12) {
            EXPECT_STREQ(t->entries[c.rank - 1]->name, "pilot") << c.what;
        }
    }

    // A full table still answers its rank; the name is asked for 1 to 12 only.
    Use(0, 0);
    // One default, 1000000, stands above 900000 at first, so the ranks run 2, 3 and on to 12. From
    // the twelfth game on the callback inserts nothing more and the rank stays 13.
    for (int i = 0; i < 20; ++i)
        handler.CheckAndAddNewHiscore(Game("00900000"));
    EXPECT_EQ(names.ranks.size(), 20u);
    EXPECT_EQ(names.ranks[0], 2u);
    EXPECT_EQ(names.ranks[1], 3u) << "a second equal score ranks below the first";

    // Without a table nothing is entered (the registry has one, unused).
    LeaderBoardHandler none{};
    none.leaderboards = &boards;
    names.ranks.clear();
    const unsigned int before = boards.GetTableByID(0)->entries.Count();
    none.CheckAndAddNewHiscore(Game("00900000"));
    EXPECT_TRUE(names.ranks.empty());
    EXPECT_EQ(boards.GetTableByID(0)->entries.Count(), before);
}

TEST_F(HighScores, TheGameIsReadThroughItsSeam)
{
    Use(0, 2);
    handler.read_finished_game = nullptr;
    handler.CheckAndAddNewHiscore();
    EXPECT_TRUE(names.ranks.empty());
    handler.read_finished_game = [](FinishedGameScores& g) { g = Game("01500000"); };
    handler.CheckAndAddNewHiscore();
    EXPECT_EQ(names.ranks, (std::vector<unsigned int>{1}));
}

TEST_F(HighScores, HighScoreListRows)
{
    std::memset(hitabl, 0xAA, sizeof hitabl);
    Use(0, 0);
    EXPECT_EQ(handler.best_score, 1000000u);
    EXPECT_EQ(Row(0), " ** BRAVEST AVIATORS ** ");
    EXPECT_EQ(Row(1), "        (CADET)         ");
    // Rank, dot and space take 4 characters, the name field 12 and the value 8, which makes 24.
    EXPECT_EQ(Row(2), " 1. ACE         01000000");
    EXPECT_EQ(Row(13), "12. SUN         00010000");
    EXPECT_EQ(Row(14), std::string(24, ' '));
    // The twelve entries lie 11 apart in y: row 2 at 98, row 13 at 98 + 11 * 11 = 219.
    const unsigned int xy[][2] = {{91, 66}, {95, 82}, {91, 98}, {91, 109}, {91, 219}, {0, 0}};
    const unsigned int rows[] = {0, 1, 2, 3, 13, 14};
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(X(rows[i]), xy[i][0]) << rows[i];
        EXPECT_EQ(Y(rows[i]), xy[i][1]) << rows[i];
    }
    for (unsigned int row = 0; row < 15; ++row) {
        EXPECT_EQ(hitabl[row * 30 + 28], 0) << row;
        EXPECT_EQ(hitabl[row * 30 + 29], 0xAA) << "the row's last byte is left alone: " << row;
    }

    // Names in upper case, cut to 11; a value of more than 8 digits is cut at the row's end.
    Leaderboard_Table* t = boards.GetTableByID(0);
    Leaderboard_Score s;
    s.value = 1234567890;
    t->InsertScore(s, TString("maximilian the great"));
    handler.UpdateHiTabl();
    // The row keeps the leading eight of ten digits, while the best-score field keeps the trailing
    // eight.
    EXPECT_EQ(Row(2), " 1. MAXIMILIAN  12345678");
    EXPECT_EQ(hitabl[2 * 30 + 28], 0);
    EXPECT_EQ(handler.best_score, 1234567890u);

    // A table of fewer entries shows blank rows; row 14 always closes the list.
    Leaderboard_Table* small = boards.RegisterTable(20, "SHORT", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    small->FillWithDefaults("ONE", 5u, static_cast<const char*>(nullptr));
    handler.current_table = small;
    handler.UpdateHiTabl();
    EXPECT_EQ(Row(2), " 1. ONE         00000005");
    EXPECT_EQ(Row(3), std::string(24, ' '));
    EXPECT_EQ(Row(13), std::string(24, ' '));
    EXPECT_EQ(X(14), 0u);

    // With no table the whole buffer is cleared, even the spare byte that a normal update leaves
    // alone.
    handler.current_table = nullptr;
    handler.UpdateHiTabl();
    EXPECT_EQ(handler.best_score, 0u);
    for (unsigned char b : hitabl)
        ASSERT_EQ(b, 0);
}

TEST_F(HighScores, BestScoreFillsExactlyEightCharacters)
{
    unsigned char field[9];
    std::memset(field, '#', sizeof field);
    // No table gives eight blanks, whereas an empty table, at the end, leaves the field as it was.
    handler.current_table = nullptr;
    handler.GetCurrentHiscoreAs8Chars(field);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 9), "        #");

    Use(0, 0);
    handler.GetCurrentHiscoreAs8Chars(field);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 9), "01000000#");

    Leaderboard_Score s;
    s.value = 123456789;
    boards.GetTableByID(0)->InsertScore(s, TString("BIG"));
    // The field follows the table's first entry at the time of the call, so no Init or
    // UpdateHiTabl is needed after the insert. 123456789 loses its leading digit.
    handler.GetCurrentHiscoreAs8Chars(field);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 9), "23456789#");

    Leaderboard_Table* empty = boards.RegisterTable(30, "EMPTY", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    handler.current_table = empty;
    std::memset(field, '#', sizeof field);
    handler.GetCurrentHiscoreAs8Chars(field);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 9), "#########");
}

TEST(ScoreDigits, ConvertAndCentre)
{
    // Characters are not checked: ':' follows '9' in ASCII, so it counts as 10 in the last place.
    const struct {
        const char* digits;
        unsigned int value;
    } to_int[] = {{"00012345", 12345}, {"99999999", 99999999}, {"00000000", 0}, {"0000000:", 10}};
    for (const auto& c : to_int)
        EXPECT_EQ(Zephyrant::ConvertCharToIntScore(reinterpret_cast<const unsigned char*>(c.digits)), c.value)
            << c.digits;

    const struct {
        unsigned int value;
        const char* digits;
    } to_chars[] = {{123456789, "23456789"}, {0, "00000000"}, {42, "00000042"}, {4294967295u, "94967295"}};
    for (const auto& c : to_chars) {
        unsigned char out[9] = "########";
        out[8] = '#';
        Zephyrant::ConvertIntToCharScore(out, c.value);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9), std::string(c.digits) + "#");
    }

    // The left margin is half the free space, rounded down: (CADET) has 7 characters, 24 - 7 = 17,
    // so 8 blanks go before and 9 after. Length 0 means the whole text, and a length past its end,
    // such as 30 for AB, stops at the end.
    const struct {
        const char* text;
        unsigned int length;
        const char* row;
    } centre[] = {
        {"(CADET)", 0, "        (CADET)         "},
        {"ABCDEF", 3, "          ABC           "},
        {"", 0, "                        "},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"AB", 30, "           AB           "},
    };
    for (const auto& c : centre) {
        char out[26];
        out[25] = '#';
        Zephyrant::PrintChar24(out, c.text, c.length);
        EXPECT_EQ(std::string(out), c.row) << c.text;
        EXPECT_EQ(out[25], '#');
    }
    char blank[25];
    Zephyrant::PrintChar24(blank, nullptr, 0);
    EXPECT_EQ(std::string(blank), std::string(24, ' '));
}
