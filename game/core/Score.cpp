#include "game/core/Score.h"

#include "game/core/Players.h"

char AddCom[8] = {'0', '0', '0', '0', '1', '0', '0', '0'};
char AddBon[8] = {'0', '0', '0', '0', '1', '0', '0', '0'};
char AddCol[8] = {'0', '0', '0', '1', '0', '0', '0', '0'};
char AddBuf[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};

// Adds an eight-digit decimal value to the player's eight score digits; the
// score wraps past 99999999.
void AddSco(PlayerStruct* player, const char* digits) {
    int carry = 0;
    for (int i = 7; i >= 0; --i) {
        int d = (player->score[i] - '0') + (digits[i] - '0') + carry;
        carry = d >= 10;
        player->score[i] = static_cast<char>('0' + (d % 10));
    }
}

void PreAdd(PlayerStruct* player, unsigned short value) {
    AddBuf[4] = static_cast<char>('0' + ((value >> 4) & 15));
    AddBuf[5] = static_cast<char>('0' + (value & 15));
    AddBuf[6] = static_cast<char>('0' + (value >> 12));
    AddBuf[7] = static_cast<char>('0' + ((value >> 8) & 15));
    AddSco(player, AddBuf);
}

void PriSco() {}
void PrUpHi() {}
void PriLiv() {}
void PriSmr() {}
void EntNam() {}
