#include "game/core/Bullets.h"

#include <cstring>

BulletStruct BulDat[kBulletSlots];
int16_t BulSpd;
int32_t RelBlX;
int32_t RelBlY;
uint8_t SmrCnt;
uint16_t* Bull00Ptr;
uint16_t* Bull01Ptr;
uint16_t* SeakerPtr;
uint16_t* SmartBombPtr;
uint16_t* SmartBombMisPtr;

void InitBullets() {
    BulSpd = 0;
    Bull00Ptr = Bull01Ptr = SeakerPtr = nullptr;
    RelBlX = RelBlY = 0;
}

void FreeBullets() {
    for (BulletStruct& b : BulDat) b.x = 0;
}

void ConBul() {}
void MovBul() {}

// Measured with the bullets; until then both players count as at the point.
void BulPla(int, int, int* dx1, int* dy1, int* dx2, int* dy2, int* sum1, int* sum2, int* bits) {
    *dx1 = *dy1 = *dx2 = *dy2 = *sum1 = *sum2 = *bits = 0;
}
