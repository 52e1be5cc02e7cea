#include "game/core/Enemies.h"

#include <cstring>

#include "game/core/Drawing.h"
#include "game/core/Flow.h"

EnemyStruct EneDat[kEnemySlots];

// Points are two packed-decimal bytes: decimal(low) + 100 x decimal(high).
// The timer of the masked ordinary is 200 (stored as a signed byte).
// height, width words, box words, hit points, hit sound, image, points low,
// high, counter, timer, box offset, box width
KindStruct KinEne[kEnemyKinds] = {
    {32, 3, {0, 0, 32, 32}, 0, 0, nullptr, 0x00, 0x01, 0, 0, 0, 32},  // ordinary
    {32, 3, {0, 0, 32, 32}, 3, 18, nullptr, 0x50, 0x00, 0, 0, 2, 28},  // swinger
    {32, 6, {0, 0, 32, 32}, 89, 18, nullptr, 0x00, 0x00, -1, 0, 2, 76},  // final boss
    {32, 3, {0, 0, 32, 32}, 7, 10, nullptr, 0x00, 0x05, 9, 0, 2, 28},  // train
    {32, 3, {0, 0, 32, 32}, 3, 13, nullptr, 0x00, 0x01, 0, 0, 0, 32},  // small
    {16, 2, {0, 0, 32, 32}, 1, 0, nullptr, 0x00, 0x00, 0, 0, 0, 16},  // weapon box
    {44, 3, {0, 0, 32, 32}, 31, 18, nullptr, 0x00, 0x10, 0, 0, 0, 32},  // weapon ship
    {32, 3, {0, 0, 32, 32}, 7, 18, nullptr, 0x00, 0x05, 0, 0, 2, 28},  // tank
    {32, 3, {0, 0, 32, 32}, 3, 11, nullptr, 0x50, 0x07, 0, -56, 2, 28},  // masked ordinary
    {32, 7, {0, 0, 32, 32}, 127, 12, nullptr, 0x00, 0x50, 0, 0, 4, 86},  // large enemy
    {32, 3, {0, 0, 0, 0}, 0, 0, nullptr, 0x00, 0x00, 0, 0, 32, -32},  // explosion
    {32, 3, {0, 0, 0, 0}, 0, 0, nullptr, 0x00, 0x00, 0, 0, 32, -32},  // parade
    {50, 5, {0, 0, 0, 0}, 47, 11, nullptr, 0x00, 0x25, 20, 0, 8, 48},  // SCARPIO
    {16, 2, {0, 0, 0, 0}, 1, 10, nullptr, 0x00, 0x00, 0, 0, 0, 16},  // bug
};

// The wave lists. Every list ends with trigger kWaveEnd; until the waves of
// the stages are written, the lists hold only ends, so no enemy comes.
const WaveStruct PrEne0[kSurfaceWaves] = {
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
    {kWaveEnd, 0, 0, 0, nullptr},
};
const WaveStruct ApEne1[] = {{kWaveEnd, 0, 0, 0, nullptr}};
const WaveStruct ApEne2[] = {{kWaveEnd, 0, 0, 0, nullptr}};
const WaveStruct ApEne3[] = {{kWaveEnd, 0, 0, 0, nullptr}};
const WaveStruct ApeFin[] = {{kWaveEnd, 0, 0, 0, nullptr}};
const int ApEne1Count = sizeof ApEne1 / sizeof ApEne1[0];
const int ApEne2Count = sizeof ApEne2 / sizeof ApEne2[0];
const int ApEne3Count = sizeof ApEne3 / sizeof ApEne3[0];
const int ApeFinCount = sizeof ApeFin / sizeof ApeFin[0];
const WaveStruct* ApEne0;
const WaveStruct* FrStg1;
const WaveStruct* FrStg2;
const WaveStruct* FrStg3;

PuffStruct ExpTab[2];
int8_t LefRigLEFT;
int8_t LefRigRIGHT;

uint16_t* SmallPtr;
uint16_t* ExplosionPtr;
uint16_t* SwingerPtr;
uint16_t* WeaponShipPtr;
uint16_t* WeaponBoxPtr;
uint16_t* TankPtr;
uint16_t* OrdinaryPtr;
uint8_t* OrdinaryMaskPtr;
uint16_t* TrainPtr;
uint16_t* ScarpioPtr;
uint16_t* BigOneTopPtr;
uint16_t* BigOneBotPtr;
uint16_t* BugPtr;
uint16_t* TwoPartTopPtr;
uint16_t* TwoPartBotPtr;
uint16_t* FinalTopPtr;
uint16_t* FinalBotPtr;
uint16_t* FinalWingPtr;
uint8_t* EllipseAdr;

void InitEnemies() {
    SmallPtr = ExplosionPtr = SwingerPtr = WeaponShipPtr = WeaponBoxPtr = TankPtr = nullptr;
    OrdinaryPtr = TrainPtr = ScarpioPtr = BigOneTopPtr = BigOneBotPtr = BugPtr = nullptr;
    TwoPartTopPtr = TwoPartBotPtr = FinalTopPtr = FinalBotPtr = FinalWingPtr = nullptr;
    OrdinaryMaskPtr = nullptr;
    EllipseAdr = nullptr;
    CharactersetPtr = LetterBuffer = GetBuf = nullptr;
    EneAdr = nullptr;
    BigEne = 0;
    ApEne0 = FrStg1 = FrStg2 = FrStg3 = nullptr;
    ShpBul = TanBul = TraBul = ParBul = LigBul = BraBul = BldBul = 0;
    std::memset(EneDat, 0, sizeof EneDat);
    std::memset(ExpTab, 0, sizeof ExpTab);
    LefRigLEFT = LefRigRIGHT = 0;
}

void FreeEnemies() {
    for (EnemyStruct& e : EneDat) e.x = 0;
}

void ConEne() {}
void PriEne() {}

// Placement and puffs come with the enemies; until then nothing is placed.
void DoePut(int16_t, int16_t, int16_t, int32_t, const int16_t*) {}
void AftPuf(int16_t, int16_t) {}
void PutPuf(int) {}
