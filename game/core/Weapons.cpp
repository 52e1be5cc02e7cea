#include "game/core/Weapons.h"

#include "game/core/Palettes.h"

uint16_t* MissilePtr;

// Offsets in bytes of the 17 missile pictures in "MISSILE" (4 bytes a row,
// 415 rows); each picture takes one group of WepCol, its colour variant v
// palette v of the group.
MisPicStruct MissilePics[kMissilePictures + 1] = {
    {WepCol + 0, 0, 0, nullptr},    {WepCol + 0, 32, 0, nullptr},   {WepCol + 16, 76, 0, nullptr},
    {WepCol + 16, 128, 0, nullptr},  {WepCol + 32, 192, 0, nullptr},  {WepCol + 32, 256, 0, nullptr},
    {WepCol + 48, 336, 0, nullptr}, {WepCol + 48, 416, 0, nullptr}, {WepCol + 0, 512, 0, nullptr},
    {WepCol + 16, 608, 0, nullptr},  {WepCol + 32, 720, 0, nullptr},  {WepCol + 48, 832, 0, nullptr},
    {WepCol + 0, 960, 0, nullptr},  {WepCol + 16, 1088, 0, nullptr}, {WepCol + 32, 1232, 0, nullptr},
    {WepCol + 48, 1376, 0, nullptr}, {WepCol + 0, 1520, 0, nullptr}, {nullptr, 1660, 0, nullptr},
};

void TstFir() {}
void MovMis() {}
void SmartB() {}
void ChkMis(PlayerStruct*) {}
void ChkGro(PlayerStruct*) {}
void ChkBul(PlayerStruct*) {}
void ChkCol(PlayerStruct*) {}
