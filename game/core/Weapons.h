#pragma once

#include <cstdint>

#include "game/core/Players.h"

// The weapons family: firing, the players' missiles, the nova and every hit
// test that involves a player.
//
// The weapon blocks are one table row per weapon and level in Weapons.cpp,
// read through WeaponBlock (held to the table). The nova's expansion table
// ends at its end mark or its 101st value; its shake keeps XCoordShake on the
// background.

struct EnemyStruct;

// One picture of the missile picture table: the palette of colour variant 0,
// the byte offset of its sprite rows in "MISSILE", its height and image.
struct MisPicStruct {
    const uint16_t* palette;
    uint16_t offset;
    uint16_t height;
    uint16_t* image;
};

constexpr int kMissilePictures = 17;
// 17 pictures and the end record holding only the end offset.
extern MisPicStruct MissilePics[kMissilePictures + 1];
extern uint16_t* MissilePtr;

// Slot modes of a weapon block.
enum : int8_t {
    SlotMode_Unused = -1,
    SlotMode_New = 0,        // takes the next volley
    SlotMode_Previous = 1,   // holds the volley fired before
};

constexpr int kVolleyEntries = 6;

// A weapon block: one weapon at one level.
struct MissileBlockStruct {
    uint16_t fireInterval;
    uint16_t weapon;
    uint16_t volleySize;       // front volley
    uint16_t rearVolleySize;
    int8_t slotModes[kMissileSlots];
    uint16_t hitWidth;
    uint16_t hitHeight;        // extended by 10 above and below
    MissileStruct pattern[kVolleyEntries];
};

constexpr int kWeapons = 4;
constexpr int kWeaponLevels = 6;
constexpr int kTopLevel = kWeaponLevels - 1;
// Weapon-major: block = WepTab[weapon * 6 + level].
extern const MissileBlockStruct* const WepTab[kWeapons * kWeaponLevels];
// WepTab's block of a weapon and level, both held to the table.
const MissileBlockStruct* WeaponBlock(int weapon, int level);

// The nova's twelve piercing missiles, slot k taking entry k.
extern const MissileStruct MsBlSm[kMissileSlots];
// One wave of 8 steps of the sine weapon, repeated so that index + 4 gives
// the opposite phase.
extern const int16_t SinTab[12];

// Missile image codes.
constexpr uint8_t kMissileImageBase = 64;    // + index into MissilePics
constexpr uint8_t kNovaImageBase = 84;       // 84 to 87 nova missile images
constexpr int kNovaImages = 4;
constexpr int kNovaImagePixels = 16 * 16;
constexpr int kNovaVariants = 8;
constexpr int kMissileVariantPixels = 13280 / 2;   // between colour variants of MissilePtr

// The nova: the next value of the expansion table ("OUTIN", 101 big-endian
// values), whether the last nova was fired (read by the achievements).
extern const uint8_t* ValAdr;
extern uint8_t flagNovaMissileFired;
constexpr int kOutInValues = 101;
constexpr int kCirclePoints = 64;
constexpr uint8_t kNovaTicks = 255;
constexpr int kRingFragments = 8;

void TstFir();
void DoFiCh(PlayerStruct* player);
void PutMis(const MissileBlockStruct* block, PlayerStruct* player);
void WepBox(PlayerStruct* player, int enemySlot);
void MovMis();
void MovePlayerMissiles(PlayerStruct* player);
void SinMov(PlayerStruct* player);
void SmartB();
void BulClr();
void ChkMis(PlayerStruct* player);
void ChkGro(PlayerStruct* player);
void ChkBul(PlayerStruct* player);
void ChkCol(PlayerStruct* player);
