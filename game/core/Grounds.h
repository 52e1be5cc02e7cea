#pragma once

#include <cstdint>

#include "game/core/Tiles.h"

// The ground-target family: the 24 records of the targets painted into the
// scrolling ground, their templates and the routines that place, move and
// draw them.
//
// Templates are table rows (Make); map entries that start them are kMapTargets
// (stage, entry, template, condition); MovGro fills PriTab, which PriGro
// stamps. Targets only request shots (flag 0x20, fireX/fireY, RelBlX/RelBlY
// for a preset direction); ConBul fires them. A house's partner is read only
// inside the map.

struct GroundStruct {
    uint16_t x;          // world x of the left edge; 0 = free slot
    uint16_t y;          // screen row + 256 of the top edge
    int16_t height;
    int16_t widthWords;
    uint16_t* image;
    uint8_t type;
    uint8_t cycle;
    uint8_t deadFrame;
    int16_t boxOffsetX;
    int16_t boxWidth;
    uint8_t damage;
    uint8_t frame;
    uint16_t frameBytes;
    int8_t hitPoints;
    uint8_t state;
    uint8_t flash;
    uint8_t flags;
    int8_t hitPoints2;
    uint8_t lastFrame;
    uint8_t flashFrameOdd;
    uint8_t flashFrameEven;
    int8_t timer;
    uint8_t fireCooldown;
    int16_t fireX;
    int16_t fireY;
    uint8_t delay;
    uint8_t scoreLow;
    uint8_t scoreHigh;
    uint8_t hitSound;
    int16_t boxLeft;
    int16_t boxRight;
    int16_t boxTop;
    int16_t boxBottom;
    int16_t fireDirX;    // preset direction of the requested shot; 0 = aimed at a player
    int16_t fireDirY;
};

constexpr int kGroundSlots = 24;
extern GroundStruct GroDat[kGroundSlots];

// Ground-target types. The static ones (0x20 and above) share a life cycle
// of living frames, an explosion and a wreck.
enum : uint8_t {
    GroundType_Hider = 0x00,
    GroundType_Hangar = 0x01,
    GroundType_Blood = 0x02,
    GroundType_Bean = 0x03,
    GroundType_Brain = 0x04,
    GroundType_LevelEnd = 0x05,  // mouth and arms; the end of level 3 waits for the mouth
    GroundType_Static = 0x20,    // turret, green, sky or head, by the stage
    GroundType_Building = 0x21,
    GroundType_Cross = 0x22,     // cross and shelter
    GroundType_LeftGun = 0x25,
    GroundType_RightGun = 0x26,
    GroundType_Entrance = 0x27,
    GroundType_Light = 0x28,
    GroundType_Hole = 0x29,
};

// Bits of GroundStruct::flags.
enum : uint8_t {
    GroundFlag_Open = 0x02,       // the hider is open
    GroundFlag_NoHit = 0x04,
    GroundFlag_Toggle = 0x08,     // toggled at every call
    GroundFlag_Closing = 0x10,    // the hider's open phase has ended
    GroundFlag_Fire = 0x20,       // shot requested from fireX, fireY
};

// The print table: one block per drawn target and an end entry (x 0).
extern PrintStruct PriTab[kGroundSlots + 1];

// Templates whose images the conversion sets.
extern GroundStruct GreDat, LigDat, ShaDat, BraDat, ShlDat, BeaDat, SkyDat, HeaDat, HidDat,
    BldDat, MouDat, ArmDt0, ArmDt1, ArmDt2, ArmDt3, ArmDt4, ArmDt5, AimDat, HouDat, BotDat,
    TopDat, CroDat, LefDat, RigDat, HanDat, EntDat;

extern uint16_t* GreenPtr;
extern uint16_t* LightPtr;
extern uint16_t* ShadePtr;
extern uint16_t* BrainPtr;
extern uint16_t* ShelterPtr;
extern uint16_t* BeanPtr;
extern uint16_t* SkyPtr;
extern uint16_t* HeadPtr;
extern uint16_t* HiderPtr;
extern uint16_t* BloodPtr;
extern uint16_t* MouthPtr;
extern uint16_t* AimPtr;
extern uint16_t* HousePtr;
extern uint16_t* BottomPtr;
extern uint16_t* TopPtr;
extern uint16_t* CrossPtr;
extern uint16_t* LeftPtr;
extern uint16_t* RightPtr;
extern uint16_t* HangarPtr;
extern uint16_t* EnterPtr;

void InitGrounds();
// Places a copy of the template in the lowest free slot, in map column
// `column`, just above the screen; nothing when all slots are taken.
void StartNewGroundEnemy(const GroundStruct* tmpl, int column);
void FreeGrounds();
void MovGro();
void PriGro();
void ConGro();

// The entrance step of one entrance target: a player in play strictly inside
// its 32 x 32 square raises the Manager's entranceTouched and ends the
// surface so that the level in NewStg follows.
void CheckEntrance(const GroundStruct& entrance);
// Whether the end of level 3 may go on waiting: a type-5 target exists.
bool LevelEndTargetExists();
