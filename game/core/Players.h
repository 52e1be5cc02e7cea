#pragma once

#include <cstdint>

// The players family: the two ship records and the routines that live on
// them. x and y are playfield coordinates; the visible screen spans x 256 to
// 543 and y 256 to 511.

// One missile of a weapon block's volley, and one missile slot in flight.
struct MissileStruct {
    int16_t x;       // pattern: offset from worldX; in flight: position; 0 = free
    int16_t y;
    int16_t dx;
    int16_t dy;      // negative = up
    int8_t height;
    uint8_t image;   // 64 + missile picture, 84 to 87 nova missile
    int8_t delay;
    int8_t damage;   // negative = piercing
};

constexpr int kMissileSlots = 12;

struct PlayerStruct {
    int32_t x;
    int32_t y;
    int32_t worldX;
    int32_t worldY;
    int32_t drawHeight;
    int32_t tilt;            // 0 full left, 6 level, 12 full right
    int8_t slotModes[kMissileSlots];
    const MissileStruct* pattern;
    uint16_t fireInterval;
    uint16_t volleySize;
    uint16_t rearVolleySize;
    uint16_t oldPhase[2];
    uint16_t newPhase[2];
    uint8_t state;           // 0 play, 100 exploding, 150 entering, 200 game over, 255 out
    uint8_t present;
    uint8_t freeEntry;
    uint8_t input;           // PlayerInput bits
    uint8_t noContinue;
    uint16_t fireTimer;
    uint8_t entryCounter;
    int32_t startX;
    uint8_t lives;
    uint8_t explosion;
    int32_t timer;
    uint16_t fadeCount;
    uint16_t fadeStart;
    uint16_t fadeProgress;
    uint16_t* panelImage;
    uint16_t* readyImage;
    uint16_t* overImage;
    uint16_t panelX;
    uint8_t repeatDelay;
    uint16_t weapon;
    uint16_t level;
    uint16_t hitWidth;
    uint16_t hitHeight;
    int16_t novas;
    uint8_t novaActive;
    uint8_t continueOffered;
    uint8_t bonus;
    uint8_t bonusCounted;
    char score[8];
    char lastExtra[4];
    uint16_t nameCountdown;
    MissileStruct missiles[kMissileSlots];
    uint32_t autofire;
    uint8_t fireLatch;
    float touchFactor;
    uint8_t sticky;
    float moveX;
    float moveY;
    float carryX;
    float carryY;
};

// Bits of PlayerStruct::input.
enum : uint8_t {
    PlayerInput_Up = 0x01,
    PlayerInput_Right = 0x02,
    PlayerInput_Down = 0x04,
    PlayerInput_Left = 0x08,
    PlayerInput_Fire = 0x10,
    PlayerInput_Nova = 0x20,
};

// Values of PlayerStruct::state.
enum : uint8_t {
    PlayerState_Play = 0,
    PlayerState_Exploding = 100,
    PlayerState_Entering = 150,
    PlayerState_GameOver = 200,
    PlayerState_Out = 255,
};

extern PlayerStruct Pl1Dat;
extern PlayerStruct Pl2Dat;

// Converted images (owned by the data-file buffers).
extern uint16_t* Ship1Ptr;
extern uint16_t* Ship2Ptr;
extern uint16_t* ShipExpl1Ptr;
extern uint16_t* ShipExpl2Ptr;
extern uint16_t* GetReady1Ptr;
extern uint16_t* GetReady2Ptr;
extern uint16_t* GameOver1Ptr;
extern uint16_t* GameOver2Ptr;
extern uint16_t* FireToContPtr;
extern uint16_t* SpBf1A;
extern uint16_t* SpBf2A;
// Per player the left and the right half of the booster flame, 96 bytes each.
extern uint16_t* Booster1Adr[2];
extern uint16_t* Booster2Adr[2];
extern uint16_t* Sprite1Adr[2];
extern uint16_t* Sprite2Adr[2];

void InitPlayers();
void ResPly(PlayerStruct* player);
void SomPly(PlayerStruct* player);
void DemPly(PlayerStruct* player);
void MovPly();
void DoMvPl(PlayerStruct* player);
void Faders();
void ExtLiv();
