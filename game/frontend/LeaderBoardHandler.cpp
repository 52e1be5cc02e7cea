/*
 * Sends a finished game's score into one of eight score tables and rewrites the game core's
 * high-score list from the table in play. RegisterLeaderboards has to run first, since Init can
 * only select a table that the registry holds. Init leaves its choice in current_table, which the
 * score entry, UpdateHiTabl and GetCurrentHiscoreAs8Chars all read. Entering a score here does not
 * call UpdateHiTabl, so hitabl and best_score keep their old contents until that is called.
 */
#include "game/frontend/LeaderBoardHandler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/QM2String.h"
#include "engine/core/Settings.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/Menu.h"

namespace Zephyrant {

LeaderBoardHandler leaderboard_handler;

// The server's ids share their first 16 characters and end in the table's
// two digits.
const char* const l_leaderboard_info[8][4] = {
    {"CADET", "ZYONEcadet", "ZPHYRTBL7Q4M2K9X10", ""},
    {"LIEUTENANT", "ZYONElieutenant", "ZPHYRTBL7Q4M2K9X11", ""},
    {"ZEPHYRON LEADER", "ZYONEzephyronleader", "ZPHYRTBL7Q4M2K9X12", ""},
    {"AIR COMMODORE", "ZYONEaircommodore", "ZPHYRTBL7Q4M2K9X13", ""},
    {"DUAL - CADET", "ZYTWOcadet", "ZPHYRTBL7Q4M2K9X20", ""},
    {"DUAL - LIEUTENANT", "ZYTWOlieutenant", "ZPHYRTBL7Q4M2K9X21", ""},
    {"DUAL - ZEPHYRON LEADER", "ZYTWOzephyronleader", "ZPHYRTBL7Q4M2K9X22", ""},
    {"DUAL - AIR COMMODORE", "ZYTWOaircommodore", "ZPHYRTBL7Q4M2K9X23", ""},
};

namespace {

// The row format in UpdateHiTabl repeats this 11 as plain digits, so the two must change together.
constexpr unsigned int l_name_length = 11;
constexpr unsigned int l_ranks_shown = 12;
// A score row fills this width exactly: 2 for the rank, 2 for ". ", 11 for the name, 1 space and 8
// digits make 24.
constexpr unsigned int l_columns = 24;

// The text must have at least 24 readable bytes, because that many are copied whatever its length;
// shorter text has to be padded with spaces first.
void WriteRow(unsigned char* rows, unsigned int row, unsigned int x, unsigned int y, const char* text)
{
    unsigned char* r = rows + row * list_row_size;
    r[0] = (unsigned char)(x >> 8);
    r[1] = (unsigned char)x;
    r[2] = (unsigned char)(y >> 8);
    r[3] = (unsigned char)y;
    // 24 characters and the terminator; the row's last byte stays as it is.
    std::memcpy(r + 4, text, l_columns);
    r[4 + l_columns] = 0;
}

}  // namespace

unsigned int ConvertCharToIntScore(const unsigned char* digits)
{
    unsigned int value = 0;
    // "00012500" gives 12500. Nothing is skipped or rejected: a space (32) counts as 240 at its
    // place.
    for (unsigned int i = 0; i < 8; ++i)
        value = value * 10u + (unsigned char)(digits[i] - '0');
    return value;
}

void ConvertIntToCharScore(unsigned char* out, unsigned int value)
{
    // Filled from the right, so short values get leading zeros: 12500 becomes "00012500", and
    // 123456789 loses its top digit and becomes "23456789".
    for (int i = 7; i >= 0; --i) {
        out[i] = (unsigned char)('0' + value % 10u);
        value /= 10u;
    }
}

void PrintChar24(char* out, const char* text, unsigned int length)
{
    std::memset(out, ' ', l_columns);
    out[l_columns] = 0;
    if (text == nullptr)
        return;
    // Never more than the 24 columns, nor past the text's end.
    unsigned int available = (unsigned int)strnlen(text, l_columns);
    if (length == 0 || length > available)
        length = available;
    // With an odd remainder the extra space falls on the right: "(CADET)" has 7 characters, so it
    // gets 8 spaces before it and 9 after.
    std::memcpy(out + (l_columns - length) / 2, text, length);
}

void LeaderBoardHandler::RegisterLeaderboards(QM::Leaderboards& registry)
{
    current_table = nullptr;
    leaderboards = &registry;
    for (unsigned int id = 0; id < 8; ++id) {
        QM::Leaderboard_Table* table = registry.RegisterTable(id, l_leaderboard_info[id][0], l_leaderboard_info[id][2],
                                                              QM::Leaderboard_ScoreFormat_Integer, l_name_length);
        if (table == nullptr)
            continue;
        table->FillWithDefaults("ACE", 1000000u, "JET", 800000u, "SKY", 600000u, "FOX", 400000u, "ZAP", 200000u,
                                "RAM", 80000u, "OWL", 60000u, "ION", 50000u, "GUN", 40000u, "AIR", 30000u, "ORB",
                                20000u, "SUN", 10000u, static_cast<const char*>(nullptr));
    }
}

void LeaderBoardHandler::Init(const QM::Settings& settings)
{
    // The difficulty and mode the game plays, checked as it checks them.
    const unsigned int difficulty = PlayedDifficulty(settings);
    const bool two = PlayedByTwo(settings);
    current_table = nullptr;
    if (leaderboards != nullptr) {
        // The id is also the row in l_leaderboard_info, so the order there must stay. Difficulty 2
        // gives table 2 for one player and table 6 for two.
        unsigned int id = two ? difficulty + 4 : difficulty;
        current_table = leaderboards->GetTableByID(id);
        if (current_table == nullptr)
            current_table = leaderboards->GetTableByID(0);
    }
    // Called even when no table was found, so that the list of an earlier table does not stay in
    // hitabl.
    UpdateHiTabl();
}

void LeaderBoardHandler::CheckAndAddNewHiscore()
{
    if (read_finished_game == nullptr)
        return;
    FinishedGameScores game;
    read_finished_game(game);
    CheckAndAddNewHiscore(game);
}

void LeaderBoardHandler::CheckAndAddNewHiscore(const FinishedGameScores& game)
{
    if (current_table == nullptr || game.demo)
        return;
    // With states 200 and 50 the game is still running for one player and nothing is entered; the
    // call made when the second player is out enters the sum once.
    if (game.two_player && (game.state[0] < player_state_out || game.state[1] < player_state_out))
        return;
    QM::Leaderboard_Score score;
    // Two full scores add up to 199999998, which fits 32 bits but has 9 digits.
    score.value = ConvertCharToIntScore(game.score[0]);
    if (game.two_player)
        score.value += ConvertCharToIntScore(game.score[1]);
    score.date = QM::Leaderboard_Score::date_game;
    current_table->owner.EnterScore(current_table->id, score, nullptr);
}

void LeaderBoardHandler::UpdateHiTabl()
{
    // Cleared first, so that a missing or empty table leaves 0 and not the best score of the table
    // before.
    best_score = 0;
    if (current_table == nullptr) {
        if (hitabl != nullptr)
            std::memset(hitabl, 0, hitabl_size);
        return;
    }
    if (QM::Leaderboard_TableEntry* best = current_table->GetEntryByRank(1, true))
        best_score = best->score.value;
    if (hitabl == nullptr)
        return;
    char line[64];
    WriteRow(hitabl, 0, 91, 66, " ** BRAVEST AVIATORS ** ");
    char title[l_columns + 1];
    std::snprintf(line, sizeof line, "(%s)", current_table->name.c_str());
    PrintChar24(title, line, 0);
    WriteRow(hitabl, 1, 95, 82, title);
    for (unsigned int rank = 1; rank <= l_ranks_shown; ++rank) {
        // A rank without an entry still gets a row of spaces with a nonzero x; x 0 would end the
        // list there.
        std::memset(line, ' ', l_columns);
        QM::Leaderboard_TableEntry* entry = current_table->GetEntryByRank(rank, true);
        if (entry != nullptr) {
            char name[l_name_length + 1];
            // The name is copied because strupr changes its text in place; the table's entry keeps
            // its own capitals and small letters.
            std::snprintf(name, sizeof name, "%s", entry->name != nullptr ? entry->name : "");
            strupr(name);
            // A value of more than 8 digits runs past the 24 columns and is cut.
            std::snprintf(line, sizeof line, "%2u. %-11.11s %08u", rank, name, unsigned(entry->score.value));
        }
        // Rows 0 and 1 hold the headings, so rank 1 goes to row 1 + 1 at y 98 and rank 12 to row
        // 13 at y 219.
        WriteRow(hitabl, rank + 1, 91, 98 + 11 * (rank - 1), line);
    }
    std::memset(line, ' ', l_columns);
    // The last of the 15 rows has x 0 and so closes the list.
    WriteRow(hitabl, 14, 0, 0, line);
}

void LeaderBoardHandler::GetCurrentHiscoreAs8Chars(unsigned char* out) const
{
    if (current_table == nullptr) {
        std::memset(out, ' ', 8);
        return;
    }
    if (QM::Leaderboard_TableEntry* best = current_table->GetEntryByRank(1, true))
        ConvertIntToCharScore(out, best->score.value);
}

}  // namespace Zephyrant
