#pragma once

// The score family: score arithmetic, the score panel, the game-over and
// name-entry flow.

struct PlayerStruct;

// Eight-digit values for AddSco.
extern char AddCom[8];   // 1000 points of the end bonus
extern char AddBon[8];   // 1000 points per bonus percent

void AddSco(PlayerStruct* player, const char* digits);
void PriSco();
void PrUpHi();
void PriLiv();
void PriSmr();
void EntNam();
