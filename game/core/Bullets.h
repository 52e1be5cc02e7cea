#pragma once

#include <cstdint>

// The enemy-bullet family: a pool of 32 bullet records.

struct BulletStruct {
    int32_t x;       // 16.16 world x; 0 = free slot
    int32_t y;       // 16.16 screen row + 256
    int32_t speedX;
    int32_t speedY;
    int8_t height;
    int8_t spriteCode;
    uint8_t age;
};

constexpr int kBulletSlots = 32;
extern BulletStruct BulDat[kBulletSlots];

extern int16_t BulSpd;
extern int32_t RelBlX;
extern int32_t RelBlY;
extern uint8_t SmrCnt;
extern uint16_t* Bull00Ptr;
extern uint16_t* Bull01Ptr;
extern uint16_t* SeakerPtr;
extern uint16_t* SmartBombPtr;
extern uint16_t* SmartBombMisPtr;

// Picture codes of BulletStruct::spriteCode.
enum : int8_t {
    BulletCode_Aimed = 0x58,    // and 0x59, its second picture
    BulletCode_Seeker = 0x60,   // + direction 0 to 31
};
extern const uint8_t SeakerFrame[32];

void InitBullets();
void FreeBullets();
void StrBul(int x, int y, char seeker, char target);
void ConBul();
void MovBul();
void BulPla(int x, int y, int* dx1, int* dy1, int* dx2, int* dy2, int* sum1, int* sum2, int* bits);
