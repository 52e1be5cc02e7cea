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
