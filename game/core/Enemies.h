#pragma once

#include <cstdint>

// The air-enemy family: the 24 enemy records, the kind table, the wave
// lists and the routines that place, move and draw the enemies.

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
};

// Bits of EnemyStruct::flags.
enum : uint8_t {
    EnemyFlag_Processed = 0x40,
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

constexpr int kSurfaceWaves = 175;
extern const WaveStruct PrEne0[kSurfaceWaves];
extern const WaveStruct ApEne1[];
extern const WaveStruct ApEne2[];
extern const WaveStruct ApEne3[];
extern const WaveStruct ApeFin[];
// Entries of the level lists.
extern const int ApEne1Count, ApEne2Count, ApEne3Count, ApeFinCount;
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

// Places an enemy of the kind into the highest free slot (x below 800 a
// screen column); param 16.16; path null for none.
void DoePut(int16_t x, int16_t y, int16_t kind, int32_t param, const int16_t* path);
// Explosion puffs: at (x, y), or near ground target groundSlot.
void AftPuf(int16_t x, int16_t y);
void PutPuf(int groundSlot);
void InitEnemies();
// Frees all 24 records (their first field set to 0).
void FreeEnemies();
void ConEne();
void PriEne();
