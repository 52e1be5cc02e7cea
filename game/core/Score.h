#pragma once

#include <cstdint>

// The score family: score arithmetic, the score panel, the end of a game
// (continue prompt, high-score list, leaving the game screen) and the
// timeline of the recorded attract demo.
//
// Scores are 8 ASCII digits; AddSco wraps at 100 000 000, PreAdd takes the
// packed word hundreds pair first. Every panel text is drawn as exactly its
// field's characters (ScoHig 8, no terminator; the frame rate through
// FrameRateText). EntNam runs the end of a game, HanDem the attract timeline
// (kDemo... counts, one per PriSco call). A continue countdown already at 0
// ends at once.

struct PlayerStruct;

// Eight-digit values for AddSco, ASCII digits, most significant first.
extern char AddCom[8];   // 1000 points of the end bonus
extern char AddBon[8];   // 1000 points per bonus percent
extern char AddCol[8];   // 10 000 points of a weapon or nova box
extern char AddBuf[8];   // PreAdd's work value; its first four digits stay 0

// The high-score field of the panel: exactly 8 characters, no terminator.
extern char ScoHig[8];

// The attract demo's timeline, in HanDem calls (one per PriSco).
constexpr int32_t kDemoPressFrom = 11;
constexpr int32_t kDemoScores = 2000;
constexpr int32_t kDemoPoints = 2600;
constexpr int32_t kDemoPoints2 = 3150;
constexpr int32_t kDemoCredits = 3650;
constexpr int32_t kDemoCredits2 = 4200;
constexpr int32_t kDemoCredits3 = 4760;
constexpr int32_t kDemoEnd = 5410;

// Frames from a player's game over to the continue prompt, and from the
// prompt to the high-score list once every player is done.
constexpr uint16_t kContinueDelay = 100;
constexpr int16_t kExitGameDelay = 200;

void AddSco(PlayerStruct* player, const char* digits);
// Adds a word of two packed decimal bytes, the hundreds pair in its low
// byte: nibbles a b c d (a the top one) add 1000 c + 100 d + 10 a + b.
void PreAdd(PlayerStruct* player, unsigned short value);
void PriSco();
void PrUpHi();
void PriLiv();
void PriSmr();
void EntNam();
void DoName(PlayerStruct* player);
void HanDem();
