#pragma once

#include <cstdint>

// The weapons family: firing, the players' missiles, the nova and every hit
// test that involves a player.

struct PlayerStruct;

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

void TstFir();
void MovMis();
void SmartB();
void ChkMis(PlayerStruct* player);
void ChkGro(PlayerStruct* player);
void ChkBul(PlayerStruct* player);
void ChkCol(PlayerStruct* player);
