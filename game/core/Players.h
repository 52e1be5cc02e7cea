#pragma once

#include <cstdint>

// The players family: the two ship records and the routines that live on
// them. x and y are playfield coordinates; the visible screen spans x 256 to
// 543 and y 256 to 511.
//
// The ships take input only through the Manager's setters (the demo writes its
// recorded bytes); Sprite1Adr/Sprite2Adr and Booster1Adr/Booster2Adr hold per
// player (index 0 player 1) the left and right half drawn last. HitPlayer and
// PlayerExplosionStep are the hit and the explosion step every hit test and
// MovePlayerMissiles share.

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
    uint16_t oldPhase;       // wave phases of the sine weapon
    uint16_t newPhase;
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
    uint8_t fireLatch;       // FireLatch values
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

// Values of PlayerStruct::fireLatch (0: fire not held).
enum : uint8_t {
    FireLatch_Pressed = 1,   // held; no tick has taken the press yet
    FireLatch_Taken = 2,     // held and taken: manual fire waits for a release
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
// The two halves of the ship last drawn, by player (index 0 player 1):
// Sprite1Adr the left half, Sprite2Adr the right one, whose shadow the
// 256-wide screen corrects.
extern uint16_t* Sprite1Adr[2];
extern uint16_t* Sprite2Adr[2];

// Picture layout of the ship, explosion and message images, in pixels.
constexpr int kShipWidth = 16;
constexpr int kShipPicturePixels = 16 * 30;                  // one tilt image
constexpr int kShipVariantPixels = 14 * kShipPicturePixels;  // one brightness variant
constexpr int kShipBodyRows = 27;                            // the flame takes rows 27 to 29
constexpr int kFlameRows = 3;
constexpr int kFlamePixels = kFlameRows * kShipWidth;
constexpr int kExplosionHalfPixels = 16 * 60;
constexpr int kPanelHalfPixels = 16 * 48;
constexpr int kPanelRows = 36;
constexpr int kPanelY = 281;

// Ticks and counts of the player code.
constexpr uint8_t kEntryTicks = 145;
constexpr uint8_t kEntryRiseTicks = 59;   // the ship rises by itself from here
constexpr int32_t kEntryShieldTicks = 300;
constexpr int32_t kBlinkTicks = 49;
constexpr uint8_t kExplosionTicks = 70;
constexpr int32_t kExplodingTimer = 9999;
constexpr int kHitLift = 12;
constexpr uint16_t kReadyPanelTicks = 128;
constexpr uint16_t kOverPanelTicks = 300;
constexpr uint16_t kContinuePanelTicks = 999;
constexpr uint8_t kMaxLivesForExtra = 4;
constexpr int32_t kAbsent = 999;          // x, y, worldX and worldY of a player not on screen

// Playfield bounds of the ship (pointer movement clamps to them; a digital
// step is made only while inside the inner ones).
constexpr int kShipLeft = 256, kShipRight = 514, kShipTop = 256, kShipBottom = 482;
constexpr int kStepLeft = 256, kStepRight = 512, kStepTop = 258, kStepBottom = 480;
constexpr int kTiltLeft = 0, kTiltLevel = 6, kTiltRight = 12;

// The booster flame's colours, orange to yellow (12-bit).
extern const uint16_t FlameCol[5];

void InitPlayers();
void ResPly(PlayerStruct* player);
void SomPly(PlayerStruct* player);
void DemPly(PlayerStruct* player);
// Puts a player back at the entry point, or out once its game is over.
void StrPla(PlayerStruct* player);
void MovPly();
void DoMvPl(PlayerStruct* player);
void PrintPlayer(PlayerStruct* player, const uint16_t* image, unsigned short flameKey);
void Faders();
void DoFade(PlayerStruct* player, uint16_t* buffer);
void ExtLiv();
void HanExt(PlayerStruct* player);
// The explosion of a hit ship and the respawn or game over after it; the
// first step of MovePlayerMissiles.
void PlayerExplosionStep(PlayerStruct* player);
// A hit by a bullet or an enemy body: the ship explodes (positioned: the
// sound plays at the ship).
void HitPlayer(PlayerStruct* player, bool positioned);
// 0 for Pl1Dat, 1 for Pl2Dat.
int PlayerIndex(const PlayerStruct* player);
