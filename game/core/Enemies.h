#pragma once

#include <cstdint>

// The air-enemy family: the 24 enemy records, the kind table, the wave
// lists and the routines that place, move and draw the enemies.
//
// With BigEnemies.h and Bullets.h: PriEne runs each kind's behaviour into a
// draw order that PrintBob2 then gets; the large and final enemies (kinds 9,
// 10, 2 in slots 20 to 23) live in BigEnemies.cpp. A kind outside the table is
// placed with an empty row; ReleaseLostLargeEnemy clears BigEne when no
// large-enemy piece is left, and a live top piece below the screen frees its
// slots, so the scroll holds at 3100 and 8150 only for an enemy that can still
// be destroyed. The final enemy's aimed shot draws its random offset at most
// 256 times. Enemy tests build their world without data files
// (tests/game/core/EnemyTestWorld.h).

struct EnemyStruct {
    int32_t x;               // 16.16 world x; 0 = free slot
    int32_t y;               // 16.16 screen row + 256
    int32_t speedX;
    int16_t pathCount;
    uint16_t pathHeading;
    int16_t pathTurn;
    int16_t pathTurnPeriod;
    int32_t param;
    const int16_t* path;
    int16_t boxLeft;
    int16_t boxRight;
    int16_t boxTop;
    int16_t boxBottom;
    int8_t hitPoints;
    uint8_t hitSound;
    uint8_t state;
    int8_t counter;
    int8_t timer;
    uint8_t dying;
    uint8_t flags;
    int8_t kind;
    uint16_t* image;
    int16_t height;
    uint8_t scoreLow;
    uint8_t scoreHigh;
    uint8_t flash;
    int16_t fireX;
    int16_t fireY;
    uint8_t damage;
    int8_t frame;
    int16_t boxOffsetX;
    int16_t boxWidth;
    int16_t width;
    int16_t fireDirX;        // preset direction of the requested shot; 0 = aimed at a player
    int16_t fireDirY;
};

// Bits of EnemyStruct::flags.
enum : uint8_t {
    EnemyFlag_FirstShot = 0x01,    // also: turn away left (masked ordinary)
    EnemyFlag_SecondShot = 0x02,   // also: climb (masked ordinary)
    EnemyFlag_Started = 0x04,      // top piece of the level-2 large enemy
    EnemyFlag_Ground = 0x08,       // the ships fly over it
    EnemyFlag_Fire = 0x20,         // a shot is requested from (fireX, fireY)
    EnemyFlag_Processed = 0x40,
    EnemyFlag_Unshootable = 0x80,
};

constexpr int kEnemySlots = 24;
extern EnemyStruct EneDat[kEnemySlots];

// One row of the kind table.
struct KindStruct {
    uint16_t height;
    int16_t widthWords;
    uint16_t box[4];
    int8_t hitPoints;
    uint8_t hitSound;
    uint16_t* image;
    uint8_t scoreLow;
    uint8_t scoreHigh;
    int8_t counter;
    int8_t timer;
    int16_t boxOffsetX;
    int16_t boxWidth;
};

constexpr int kEnemyKinds = 14;
enum : int {
    EnemyKind_Ordinary = 0,
    EnemyKind_Swinger = 1,
    EnemyKind_FinalBoss = 2,
    EnemyKind_Train = 3,
    EnemyKind_Small = 4,
    EnemyKind_WeaponBox = 5,
    EnemyKind_WeaponShip = 6,
    EnemyKind_Tank = 7,
    EnemyKind_MaskedOrdinary = 8,
    EnemyKind_Large = 9,
    EnemyKind_Explosion = 10,
    EnemyKind_Parade = 11,
    EnemyKind_Scarpio = 12,
    EnemyKind_Bug = 13,
};
extern KindStruct KinEne[kEnemyKinds];

// One entry of a wave list; every list ends with trigger kWaveEnd.
struct WaveStruct {
    int16_t trigger;
    int16_t x;
    int16_t y;
    int8_t kind;
    const int16_t* path;
};
constexpr int16_t kWaveEnd = 32767;

// A wave entry whose x is this clears all 24 slots.
constexpr int16_t kWaveClearAll = -1;
// Wave x at and above this is a background column + kWaveBackgroundBase.
constexpr int16_t kWaveBackgroundX = 800;
constexpr int16_t kWaveBackgroundBase = 744;   // world x = x - 744

constexpr int kSurfaceWaves = 175;
extern const WaveStruct PrEne0[kSurfaceWaves];
extern const WaveStruct ApEne1[];
extern const WaveStruct ApEne2[];
extern const WaveStruct ApEne3[];
extern const WaveStruct ApeAir[];
extern const WaveStruct Apenes[];
extern const WaveStruct ApeFin[];
// Entries of the level lists.
extern const int ApEne1Count, ApEne2Count, ApEne3Count, ApeAirCount, ApenesCount, ApeFinCount;
// Resume points inside PrEne0 (entries 5, 84, 119, 166).
extern const WaveStruct* ApEne0;
extern const WaveStruct* FrStg1;
extern const WaveStruct* FrStg2;
extern const WaveStruct* FrStg3;

// Explosion puffs A and B.
struct PuffStruct {
    int16_t x;
    int16_t y;
    int16_t counter;
};
extern PuffStruct ExpTab[2];
extern int8_t LefRigLEFT;
extern int8_t LefRigRIGHT;

// Converted images.
extern uint16_t* SmallPtr;
extern uint16_t* ExplosionPtr;
extern uint16_t* SwingerPtr;
extern uint16_t* WeaponShipPtr;
extern uint16_t* WeaponBoxPtr;
extern uint16_t* TankPtr;
extern uint16_t* OrdinaryPtr;
extern uint8_t* OrdinaryMaskPtr;
extern uint16_t* TrainPtr;
extern uint16_t* ScarpioPtr;
extern uint16_t* BigOneTopPtr;
extern uint16_t* BigOneBotPtr;
extern uint16_t* BugPtr;
extern uint16_t* TwoPartTopPtr;
extern uint16_t* TwoPartBotPtr;
extern uint16_t* FinalTopPtr;
extern uint16_t* FinalBotPtr;
extern uint16_t* FinalWingPtr;
extern uint8_t* EllipseAdr;

// Slots of the pieces of a large enemy or of the final enemy.
constexpr int kSlotTop = 20;        // large enemy's top piece, final enemy's body
constexpr int kSlotBottom = 21;     // large enemy's bottom piece, final enemy's left wing
constexpr int kSlotPuffB = 22;      // puff drawer B, final enemy's right wing
constexpr int kSlotPuffA = 23;      // puff drawer A, final enemy's bottom

// The colour tanks drive on (RGB565).
constexpr uint16_t kRoadColour = 0x410A;

struct PlayerStruct;

void InitEnemies();
// Frees all 24 records (their first field set to 0).
void FreeEnemies();
void PuttIn(short x, short y, short kind, int param, int slot, const int16_t* path);
void DoePut(short x, short y, short kind, int param, const int16_t* path);
void ConEne();
void StrBox(int weapon, int slot);
void AftPuf(short x, short y);
void PutPuf(int groundSlot);
void Flickr(int slot, int oldHitPoints, int y, int lift, int xBase);
void CPitch(int slot);
void BulHed(char sideShots, int slot);
void MovFin(unsigned char step, int slot);
void OvrEnt(PlayerStruct* player, unsigned short left, unsigned short top, unsigned short right,
            unsigned short bottom, unsigned short* counter);
void PriEne();

// Shared by the enemy families: the hit-point rule of a placement, a shot
// request from a muzzle, and the sound of an effect at an enemy.
int8_t PlacedHitPoints(int tableValue);
// Requests a shot from (x, y); a non-zero dirX gives it the preset direction
// (dirX, dirY), which stays with this request alone.
void RequestShot(EnemyStruct& e, int x, int y, int dirX = 0, int dirY = 0);
void EnemySound(int number, const EnemyStruct& e);
// Whole pixels of a 16.16 position.
inline int Whole(int32_t v) { return v >> 16; }
constexpr int32_t kOne = 65536;
