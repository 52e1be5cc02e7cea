#pragma once

// The score family: score arithmetic, the score panel, the game-over and
// name-entry flow.

struct PlayerStruct;

// Eight-digit values for AddSco.
extern char AddCom[8];   // 1000 points of the end bonus
extern char AddBon[8];   // 1000 points per bonus percent
extern char AddCol[8];   // 10 000 points of a weapon or nova box
extern char AddBuf[8];   // PreAdd's work value; its first four digits stay 0

void AddSco(PlayerStruct* player, const char* digits);
// Adds a word of two packed decimal bytes, the hundreds pair in its low
// byte: nibbles a b c d (a the top one) add 1000 c + 100 d + 10 a + b.
void PreAdd(PlayerStruct* player, unsigned short value);
void PriSco();
void PrUpHi();
void PriLiv();
void PriSmr();
void EntNam();
