#include "game/core/Weapons.h"

#include "game/core/Palettes.h"

uint16_t* MissilePtr;

// Offsets in bytes of the 17 missile pictures in "MISSILE" (4 bytes a row,
// 415 rows); each picture's palette is one of WepCol's first four.
MisPicStruct MissilePics[kMissilePictures + 1] = {
    {WepCol + 0, 0, 0, nullptr},    {WepCol + 0, 32, 0, nullptr},   {WepCol + 4, 76, 0, nullptr},
    {WepCol + 4, 128, 0, nullptr},  {WepCol + 8, 192, 0, nullptr},  {WepCol + 8, 256, 0, nullptr},
    {WepCol + 12, 336, 0, nullptr}, {WepCol + 12, 416, 0, nullptr}, {WepCol + 0, 512, 0, nullptr},
    {WepCol + 4, 608, 0, nullptr},  {WepCol + 8, 720, 0, nullptr},  {WepCol + 12, 832, 0, nullptr},
    {WepCol + 0, 960, 0, nullptr},  {WepCol + 4, 1088, 0, nullptr}, {WepCol + 8, 1232, 0, nullptr},
    {WepCol + 12, 1376, 0, nullptr}, {WepCol + 0, 1520, 0, nullptr}, {nullptr, 1660, 0, nullptr},
};

void TstFir() {}
void MovMis() {}
void SmartB() {}
void ChkMis(PlayerStruct*) {}
void ChkGro(PlayerStruct*) {}
void ChkBul(PlayerStruct*) {}
void ChkCol(PlayerStruct*) {}
