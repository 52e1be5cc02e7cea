#pragma once

#include <cstdint>

#include "game/core/Records.h"

// The enemy-bullet family: the routines over the pool of 32 bullet records
// (Records.h).

void InitBullets();
void FreeBullets();
void StrBul(int x, int y, char seeker, char target);
void ConBul();
void MovBul();
void BulPla(int x, int y, int* dx1, int* dy1, int* dx2, int* dy2, int* sum1, int* sum2, int* bits);
