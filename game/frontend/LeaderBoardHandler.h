#pragma once

#include <cstdint>

// The score glue meets the converted game through seams it does not own:
// read_finished_game (the game's end) and hitabl (where the high-score list is
// written); GameCoreLinks.h points them at the game core.

namespace QM {
class Leaderboard_Table;
class Leaderboards;
class Settings;
}  // namespace QM

namespace Zephyrant {

// What the high-score handler reads of the converted game when a player's
// game ends: GamDem, flagLatestGameWasTwoPlayer and, of Pl1Dat and Pl2Dat,
// score and state.
struct FinishedGameScores {
    bool demo = false;
    bool two_player = false;
    // 8 ASCII digits each, most significant first.
    unsigned char score[2][8] = {};
    int state[2] = {0, 0};
};

// Fills the values from the game's globals; set by the game core.
typedef void (*ReadFinishedGameFunc)(FinishedGameScores& game);

// HiTabl, the game core's high-score list: rows of a big-endian x, a
// big-endian y and 26 text bytes; a row with x 0 ends it.
constexpr unsigned int hitabl_rows = 15;
constexpr unsigned int list_row_size = 30;
constexpr unsigned int hitabl_size = hitabl_rows * list_row_size;
// A player's state from which the game is over for that player.
constexpr int player_state_out = 200;

// The game's eight score tables (one player, then two players, each by
// difficulty 0 to 3) and the glue between them and the game's scores.
// A plain global: zero before anything runs.
struct LeaderBoardHandler {
    // Registers the eight tables, each filled with the twelve defaults.
    void RegisterLeaderboards(QM::Leaderboards& registry);
    // The table of the settings "mode" and "difficulty" (table 0 when there
    // is none), then UpdateHiTabl.
    void Init(const QM::Settings& settings);
    // A player's game ended: reads the game through read_finished_game.
    void CheckAndAddNewHiscore();
    // Enters player 1's score, or in a two-player game the sum of both once
    // both are out; nothing during the attract demo.
    void CheckAndAddNewHiscore(const FinishedGameScores& game);
    // Rewrites HiTabl from the current table and takes its best score.
    void UpdateHiTabl();
    // The best score as 8 digits, exactly 8 bytes (no terminator): spaces
    // without a table, untouched for an empty table. A value of more than
    // 8 digits shows its lowest 8, as the game's own score does.
    void GetCurrentHiscoreAs8Chars(unsigned char* out) const;

    uint32_t best_score;
    QM::Leaderboard_Table* current_table;
    QM::Leaderboards* leaderboards;

    // Where the converted game meets the handler; null: no game to read,
    // no list to write.
    ReadFinishedGameFunc read_finished_game;
    unsigned char* hitabl;
};

extern LeaderBoardHandler leaderboard_handler;

// The display name, a symbolic id nothing reads, the score server's id and
// an empty text, for each of the eight tables.
extern const char* const l_leaderboard_info[8][4];

// The value of 8 digits, most significant first; each character counts as
// (c - '0') modulo 256.
unsigned int ConvertCharToIntScore(const unsigned char* digits);
// The 8 lowest decimal digits, most significant first, no terminator.
void ConvertIntToCharScore(unsigned char* out, unsigned int value);
// 24 columns of spaces with the text centred (length 0: all of it; at most
// 24 characters are taken) and a zero at column 24.
void PrintChar24(char* out, const char* text, unsigned int length);

}  // namespace Zephyrant
