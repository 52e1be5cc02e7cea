#include "game/core/Weapons.h"

#include <cstring>

#include "game/core/DataFiles.h"
#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/Palettes.h"
#include "game/core/Players.h"
#include "game/core/Records.h"
#include "game/core/Score.h"
#include "game/core/Sound.h"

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

namespace {

// One missile of a volley: offset from the ship, step per tick, height,
// missile picture, ticks before launch, damage (negative: piercing).
constexpr MissileStruct E(int x, int y, int dx, int dy, int height, int picture, int delay, int damage) {
    return {static_cast<int16_t>(x),        static_cast<int16_t>(y),
            static_cast<int16_t>(dx),       static_cast<int16_t>(dy),
            static_cast<int8_t>(height),    static_cast<uint8_t>(kMissileImageBase + picture),
            static_cast<int8_t>(delay),     static_cast<int8_t>(damage)};
}

constexpr int8_t P = SlotMode_Previous, N = SlotMode_New, U = SlotMode_Unused;

// The weapon blocks: fire interval, weapon, front and rear volley, slot
// modes, hit box, and the volley in the order the new-volley slots take it.
// Weapon 0 spreads, 1 fires long beams (from level 3 also backwards), 2
// stacks its shots, 3 is the sine weapon whose leading missiles weave.
const MissileBlockStruct kBlocks[kWeapons * kWeaponLevels] = {
    // weapon 0, level 0
    {1, 0, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 8, 8,
     {E(6, -9, -1, -8, 8, 0, 1, 1),
      E(18, -9, 1, -8, 8, 0, 1, 1)}},
    // weapon 0, level 1
    {3, 0, 4, 0, {P, P, P, P, N, N, N, N, U, U, U, U}, 8, 8,
     {E(6, -9, -1, -8, 8, 0, 1, 1),
      E(18, -9, 1, -8, 8, 0, 1, 1),
      E(-1, -9, -4, -8, 8, 0, 4, 1),
      E(25, -9, 4, -8, 8, 0, 4, 1)}},
    // weapon 0, level 2
    {3, 0, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 8, 8,
     {E(6, -9, -1, -9, 8, 0, 1, 1),
      E(18, -9, 1, -9, 8, 0, 1, 1),
      E(-1, -9, -4, -9, 8, 0, 3, 1),
      E(25, -9, 4, -9, 8, 0, 3, 1),
      E(-6, -9, -8, -9, 8, 0, 5, 1),
      E(30, -9, 8, -9, 8, 0, 5, 1)}},
    // weapon 0, level 3
    {3, 0, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 12, 11,
     {E(6, -12, -1, -9, 11, 1, 3, 1),
      E(18, -12, 1, -9, 11, 1, 3, 1),
      E(-1, -9, -4, -9, 8, 0, 5, 1),
      E(25, -9, 4, -9, 8, 0, 5, 1),
      E(-6, -9, -8, -9, 8, 0, 7, 1),
      E(30, -9, 8, -9, 8, 0, 7, 1)}},
    // weapon 0, level 4
    {3, 0, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 12, 11,
     {E(6, -12, -1, -10, 11, 1, 1, 2),
      E(18, -12, 1, -10, 11, 1, 1, 2),
      E(-1, -12, -4, -10, 11, 1, 3, 1),
      E(25, -12, 4, -10, 11, 1, 3, 1),
      E(-6, -9, -8, -10, 8, 0, 5, 1),
      E(30, -9, 8, -10, 8, 0, 5, 1)}},
    // weapon 0, level 5
    {3, 0, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 12, 11,
     {E(6, -12, -1, -10, 11, 1, 1, 2),
      E(18, -12, 1, -10, 11, 1, 1, 2),
      E(-1, -12, -4, -10, 11, 1, 3, 1),
      E(25, -12, 4, -10, 11, 1, 3, 1),
      E(-6, -12, -8, -10, 11, 1, 5, 2),
      E(30, -12, 8, -10, 11, 1, 5, 2)}},
    // weapon 1, level 0
    {3, 1, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 8, 20,
     {E(5, -21, 0, -8, 20, 2, 1, 1),
      E(17, -21, 0, -8, 20, 2, 1, 1)}},
    // weapon 1, level 1
    {3, 1, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 12, 25,
     {E(1, -26, -1, -8, 25, 3, 1, 1),
      E(18, -26, 1, -8, 25, 3, 1, 1)}},
    // weapon 1, level 2
    {4, 1, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 16, 36,
     {E(-1, -37, 0, -9, 36, 4, 1, 2),
      E(20, -37, 0, -9, 36, 4, 1, 2)}},
    // weapon 1, level 3
    {4, 1, 2, 2, {P, P, N, N, U, U, U, U, N, N, P, P}, 16, 36,
     {E(-1, -37, 0, -9, 36, 4, 1, 2),
      E(20, -37, 0, -9, 36, 4, 1, 2),
      E(-1, 31, -1, 9, 25, 6, 1, 1),
      E(20, 31, 1, 9, 25, 6, 1, 1)}},
    // weapon 1, level 4
    {6, 1, 3, 2, {P, P, P, N, N, N, U, U, N, N, P, P}, 16, 43,
     {E(-1, -44, -1, -10, 43, 5, 1, 2),
      E(18, -44, 1, -10, 43, 5, 1, 2),
      E(10, -26, 0, -10, 25, 3, 6, 1),
      E(-1, 31, -1, 10, 25, 6, 1, 1),
      E(20, 31, 1, 10, 25, 6, 1, 1)}},
    // weapon 1, level 5
    {6, 1, 3, 3, {P, P, P, N, N, N, N, N, N, P, P, P}, 16, 43,
     {E(-1, -44, -1, -10, 43, 5, 1, 2),
      E(18, -44, 1, -10, 43, 5, 1, 2),
      E(10, -26, 0, -10, 25, 3, 6, 1),
      E(10, 25, 0, 10, 25, 6, 6, 1),
      E(-1, 31, -1, 10, 36, 7, 1, 2),
      E(20, 31, 1, 10, 36, 7, 1, 2)}},
    // weapon 2, level 0
    {2, 2, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 8, 17,
     {E(5, -18, 0, -8, 17, 8, 1, 1),
      E(19, -18, 0, -8, 17, 9, 1, 1)}},
    // weapon 2, level 1
    {5, 2, 3, 0, {P, P, P, N, N, N, U, U, U, U, U, U}, 16, 22,
     {E(8, -23, 0, -8, 22, 10, 1, 1),
      E(5, -18, 0, -8, 17, 8, 6, 1),
      E(19, -18, 0, -8, 17, 9, 6, 1)}},
    // weapon 2, level 2
    {7, 2, 4, 0, {P, P, P, P, N, N, N, N, U, U, U, U}, 16, 22,
     {E(8, -23, 0, -9, 22, 10, 1, 1),
      E(8, -23, 0, -9, 22, 10, 6, 1),
      E(5, -18, 0, -9, 17, 8, 10, 1),
      E(19, -18, 0, -9, 17, 9, 10, 1)}},
    // weapon 2, level 3
    {7, 2, 5, 0, {P, P, P, P, P, N, N, N, N, N, U, U}, 16, 22,
     {E(1, -23, -1, -9, 22, 11, 1, 1),
      E(15, -23, 1, -9, 22, 11, 1, 1),
      E(8, -23, 0, -9, 22, 10, 6, 1),
      E(5, -18, 0, -9, 17, 8, 10, 1),
      E(19, -18, 0, -9, 17, 9, 10, 1)}},
    // weapon 2, level 4
    {6, 2, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 16, 22,
     {E(-1, -23, 0, -10, 22, 11, 1, 2),
      E(17, -23, 0, -10, 22, 11, 1, 2),
      E(-1, -23, -1, -10, 22, 11, 5, 1),
      E(17, -23, 1, -10, 22, 11, 5, 1),
      E(-1, -23, -2, -10, 22, 11, 9, 1),
      E(17, -23, 2, -10, 22, 11, 9, 1)}},
    // weapon 2, level 5
    {7, 2, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 16, 34,
     {E(-1, -35, 0, -10, 34, 12, 2, 2),
      E(17, -35, 0, -10, 34, 12, 2, 2),
      E(-1, -23, 0, -10, 22, 11, 6, 2),
      E(17, -23, 0, -10, 22, 11, 6, 2),
      E(-1, -23, 0, -10, 22, 11, 10, 2),
      E(17, -23, 0, -10, 22, 11, 10, 2)}},
    // weapon 3, level 0
    {5, 3, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 8, 24,
     {E(6, -25, 0, -8, 24, 13, 1, 1),
      E(18, -25, 0, -8, 24, 13, 1, 1)}},
    // weapon 3, level 1
    {3, 3, 2, 0, {P, P, N, N, U, U, U, U, U, U, U, U}, 12, 24,
     {E(1, -25, 0, -8, 24, 14, 1, 1),
      E(16, -25, 0, -8, 24, 14, 1, 1)}},
    // weapon 3, level 2
    {5, 3, 4, 0, {P, P, P, P, N, N, N, N, U, U, U, U}, 12, 24,
     {E(1, -25, 0, -9, 24, 14, 1, 1),
      E(16, -25, 0, -9, 24, 14, 1, 1),
      E(4, -25, 0, -9, 24, 13, 6, 1),
      E(20, -25, 0, -9, 24, 13, 6, 1)}},
    // weapon 3, level 3
    {5, 3, 4, 0, {P, P, P, P, N, N, N, N, U, U, U, U}, 16, 22,
     {E(-1, -23, -1, -9, 22, 15, 1, 2),
      E(17, -23, 1, -9, 22, 15, 1, 2),
      E(-1, -23, -1, -9, 22, 15, 6, 2),
      E(17, -23, 1, -9, 22, 15, 6, 2)}},
    // weapon 3, level 4
    {6, 3, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 16, 29,
     {E(-1, -30, -1, -10, 29, 16, 1, 2),
      E(17, -30, 1, -10, 29, 16, 1, 2),
      E(-1, -23, -2, -10, 22, 15, 5, 2),
      E(17, -23, 2, -10, 22, 15, 5, 2),
      E(-1, -23, 0, -10, 22, 15, 9, 2),
      E(17, -23, 0, -10, 22, 15, 9, 2)}},
    // weapon 3, level 5
    {7, 3, 6, 0, {P, P, P, P, P, P, N, N, N, N, N, N}, 16, 29,
     {E(-1, -30, -1, -10, 29, 16, 1, 2),
      E(17, -30, 1, -10, 29, 16, 1, 2),
      E(-1, -30, -4, -10, 29, 16, 6, 2),
      E(17, -30, 4, -10, 29, 16, 6, 2),
      E(-1, -30, -1, -10, 29, 16, 11, 2),
      E(17, -30, 1, -10, 29, 16, 11, 2)}},
};

}  // namespace

const MissileBlockStruct* const WepTab[kWeapons * kWeaponLevels] = {
    &kBlocks[0],  &kBlocks[1],  &kBlocks[2],  &kBlocks[3],  &kBlocks[4],  &kBlocks[5],
    &kBlocks[6],  &kBlocks[7],  &kBlocks[8],  &kBlocks[9],  &kBlocks[10], &kBlocks[11],
    &kBlocks[12], &kBlocks[13], &kBlocks[14], &kBlocks[15], &kBlocks[16], &kBlocks[17],
    &kBlocks[18], &kBlocks[19], &kBlocks[20], &kBlocks[21], &kBlocks[22], &kBlocks[23],
};

// The nova's missiles fan out forwards and backwards, the outer ones later.
const MissileStruct MsBlSm[kMissileSlots] = {
    E(-1, -17, -1, -8, 16, 20, 1, -1), E(17, -17, 1, -8, 16, 21, 1, -1),
    E(-1, -17, -4, -5, 16, 22, 4, -1), E(17, -17, 4, -5, 16, 23, 4, -1),
    E(-1, -17, -9, -2, 16, 20, 10, -1), E(17, -17, 9, -2, 16, 21, 10, -1),
    E(-1, 31, -9, 2, 16, 22, 10, -1),  E(17, 31, 9, 2, 16, 23, 10, -1),
    E(-1, 31, -4, 5, 16, 20, 4, -1),   E(17, 31, 4, 5, 16, 21, 4, -1),
    E(-1, 31, -1, 8, 16, 22, 1, -1),   E(17, 31, 1, 8, 16, 23, 1, -1),
};

const int16_t SinTab[12] = {0, 4, 6, 4, 0, -4, -6, -4, 0, 4, 6, 4};

// ---- Weapon blocks and firing -------------------------------------------------------

namespace {

constexpr uint8_t kRepeatDelay = 15;   // a held button fires again after this
constexpr uint16_t kNewVolleyPhase = 4;
constexpr int8_t kNovaFlash = 50;
constexpr int8_t kGroundFlash = 12;
constexpr int kMaxNovas = 8;
constexpr int kNovaBoxValue = 10;
constexpr int kHeightExtension = 10;   // a missile's box reaches 10 above and below
constexpr int kNovaBoxBefore = 32;     // a nova missile's box reaches 32 around it
constexpr int kNovaBoxAfter = 48;
constexpr int kPiercingDamage = 2;
constexpr int kCollisionDamage = 10;
constexpr uint16_t kEnemyHitScore = 0x5000;   // 50 points
constexpr uint16_t kGroundHitScore = 0x2500;  // 25 points

// Missiles live on the screen's rows and the background under the window.
constexpr int kMissileTop = 243, kMissileBottom = 512;
constexpr int kMissileLeftOfCamera = 15, kMissileRightOfCamera = 287;

// The nova's ring and missiles.
constexpr int kRingOffsetX = 8, kRingOffsetY = -22;
constexpr int kRingHeight = 16;
constexpr int kNovaMissilesAbove = 175;   // missiles are loaded while SmrCnt is above this
constexpr int kNovaMissileTick = 14;      // ... and its low four bits are 14

// Enemy and ground-target flags the hit tests read.
constexpr uint8_t kGroundCannotBeShot = 0x04;
constexpr uint8_t kGroundBonusStar = 0x20;
constexpr int kFinalEnemySlot = 23;
constexpr int8_t kFinalEnemyBurning = 7;   // frames of slot 23 below this still burn
constexpr int8_t kWeaponShipExploding = 5;

// The sound effects of firing, by weapon.
constexpr int kFireSound[kWeapons] = {8, 14, 9, 15};

// The hit margin of the ship: generous at the two easier difficulties.
int HitMargin() { return optionDifficulty <= 1 ? 3 : 0; }

// A big-endian signed 16-bit value of a data table.
int ReadBE16(const uint8_t* at) { return static_cast<int16_t>(static_cast<uint16_t>((at[0] << 8) | at[1])); }

// Whole pixels as 16.16 fixed point (the shift done unsigned).
int32_t ToFixed(int pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 16); }

// Whether a hit target's damage has passed its hit points: an enemy's
// difference taken as an int, a ground target's as a byte whose top bit is set.
bool Destroyed(const EnemyStruct& e) { return e.hitPoints - e.damage < 0; }
bool Destroyed(const GroundStruct& g) { return static_cast<uint8_t>(g.hitPoints - g.damage) & 0x80; }

}  // namespace


void TstFir() {
    DoFiCh(&Pl1Dat);
    DoFiCh(&Pl2Dat);
}

// A volley: with the new volley still in flight it becomes the previous
// one (unless that is in flight too), then the new-volley slots take the
// pattern.
static bool FireVolley(PlayerStruct* p) {
    int newInFlight = 0, previousInFlight = 0;
    for (int j = 0; j < kMissileSlots; ++j) {
        if (p->missiles[j].x == 0) continue;
        if (p->slotModes[j] == SlotMode_New) ++newInFlight;
        else if (p->slotModes[j] == SlotMode_Previous) ++previousInFlight;
    }
    if (newInFlight != 0) {
        if (previousInFlight != 0) return false;
        p->oldPhase = p->newPhase;
        for (int j = 0; j < p->volleySize; ++j) p->missiles[j] = p->missiles[p->volleySize + j];
        for (int j = 0; j < p->rearVolleySize; ++j)
            p->missiles[kMissileSlots - 1 - j] = p->missiles[kMissileSlots - 1 - p->rearVolleySize - j];
    }
    p->newPhase = kNewVolleyPhase;
    int k = 0;
    for (int j = 0; j < kMissileSlots && k < kVolleyEntries; ++j)
        if (p->slotModes[j] == SlotMode_New) p->missiles[j] = p->pattern[k++];
    return true;
}

void DoFiCh(PlayerStruct* p) {
    if (p->state != PlayerState_Play) return;
    if (p->input & PlayerInput_Nova) {
        p->input &= static_cast<uint8_t>(~PlayerInput_Nova);
        if (SmrCnt == 0) {
            if (p->novas > 0) {
                flagNovaFiredUnderworld = 1;
                flagNovaMissileFired = 1;
                FlkCnt = kNovaFlash;
                PlaySfx(17, p);
                p->novas -= 1;
                p->novaActive = kNovaTicks;
                SmrCnt = kNovaTicks;
                BulClr();
            } else {
                PlaySfx(6, p);
            }
        }
    }
    if (p->novaActive != 0) return;
    const bool fire = (p->input & PlayerInput_Fire) != 0;
    if (p->fireTimer != 0) {
        p->fireTimer -= 1;
        if (p->repeatDelay != 0) p->repeatDelay -= 1;
        if (!fire) p->repeatDelay = 0;
        return;
    }
    if (!fire) {
        p->repeatDelay = 0;
        return;
    }
    if (p->repeatDelay != 0) {
        p->repeatDelay -= 1;
        return;
    }
    if (!p->pattern || !FireVolley(p)) return;
    p->fireTimer = p->fireInterval;
    p->repeatDelay = kRepeatDelay;
    if (p->weapon < kWeapons) PlaySfx(kFireSound[p->weapon], p);
}

// ---- Missiles in flight ------------------------------------------------------------

void MovMis() {
    MovePlayerMissiles(&Pl2Dat);
    MovePlayerMissiles(&Pl1Dat);
    SinMov(&Pl2Dat);
    SinMov(&Pl1Dat);
}

static void DrawMissile(const MissileStruct& m) {
    const int x = m.x - XCoord + 256;
    if (m.image >= kNovaImageBase && m.image < kNovaImageBase + kNovaImages) {
        if (!SmartBombMisPtr) return;
        const int variant = (Countr >> 1) & (kNovaVariants - 1);
        PrintSprite2(SmartBombMisPtr + (variant * kNovaImages + m.image - kNovaImageBase) * kNovaImagePixels, x, m.y,
                     16, m.height, 1);
    } else if (m.image >= kMissileImageBase && m.image < kMissileImageBase + kMissilePictures) {
        const MisPicStruct& pic = MissilePics[m.image - kMissileImageBase];
        if (!pic.image) return;
        PrintSprite2(pic.image + ((Countr >> 1) & 3) * kMissileVariantPixels, x, m.y, 16, m.height, 0);
    }
}

void MovePlayerMissiles(PlayerStruct* p) {
    PlayerExplosionStep(p);
    if (p->state >= PlayerState_GameOver) return;
    for (MissileStruct& m : p->missiles) {
        if (m.x == 0) continue;
        if (m.delay != 0) {
            m.delay -= 1;
            if (m.delay != 0) continue;   // still waiting: the slot holds the ship offset
            m.x = static_cast<int16_t>(m.x + p->worldX);
            m.y = static_cast<int16_t>(m.y + p->worldY);
        } else {
            m.x = static_cast<int16_t>(m.x + m.dx);
            m.y = static_cast<int16_t>(m.y + m.dy);
        }
        if (!(kMissileTop < m.y && m.y < kMissileBottom && XCoord - kMissileLeftOfCamera <= m.x &&
              m.x <= XCoord + kMissileRightOfCamera)) {
            m.x = 0;
            continue;
        }
        DrawMissile(m);
    }
}

void SinMov(PlayerStruct* p) {
    if (p->weapon != 3 || p->level == 0) return;
    if (GamDem) p->oldPhase = p->newPhase = static_cast<uint16_t>(Countr);
    p->oldPhase &= 7;
    p->newPhase &= 7;
    const int v = p->volleySize;
    auto weave = [p](int slot, int phase) {
        if (slot < kMissileSlots && p->missiles[slot].x != 0)
            p->missiles[slot].x = static_cast<int16_t>(p->missiles[slot].x + SinTab[phase]);
    };
    weave(0, p->oldPhase);
    weave(v, p->newPhase);
    weave(1, p->oldPhase + 4);
    weave(v + 1, p->newPhase + 4);
    p->oldPhase += 1;
    p->newPhase += 1;
}

// ---- The nova ------------------------------------------------------------------------

void BulClr() {
    for (BulletStruct& b : BulDat) {
        b.x = 0;
        b.age = 0;
    }
    ValAdr = InOutPtr;
}

// The next value of the expansion table; its end, like a missing table,
// reads as the end mark.
static int NextExpansion() {
    if (!InOutPtr || !ValAdr || ValAdr < InOutPtr || ValAdr >= InOutPtr + kOutInValues * 2) return -1;
    const int r = ReadBE16(ValAdr);
    ValAdr += 2;
    return r;
}

void SmartB() {
    if (SmrCnt == 0) return;
    PlayerStruct* owner = Pl1Dat.novaActive != 0 ? &Pl1Dat : &Pl2Dat;
    if (SmrCnt == kNovaTicks) ValAdr = InOutPtr;
    SmrCnt -= 1;
    if (owner->novaActive != 0) owner->novaActive -= 1;
    const int r = NextExpansion();
    if (r < 0) {
        SmrCnt = 0;
        owner->novaActive = 0;
        BulClr();
        return;
    }
    if (owner->explosion != 0) {
        BulClr();
        return;
    }
    if (CirclePtr) {
        const int divisor = r | 1;
        for (int i = 0; i < kRingFragments; ++i) {
            const uint8_t* point = CirclePtr + ((Countr & 7) + kRingFragments * i) * 4;
            BulletStruct& b = BulDat[i];
            b.x = ToFixed(ReadBE16(point) / divisor + owner->worldX + kRingOffsetX);
            b.y = ToFixed(-ReadBE16(point + 2) / divisor + owner->worldY + kRingOffsetY);
            b.height = kRingHeight;
            b.spriteCode = static_cast<int8_t>(kNovaImageBase + ((Countr + i) & 3));
        }
    }
    if (SmrCnt > kNovaMissilesAbove && (SmrCnt & 15) == kNovaMissileTick)
        std::memcpy(owner->missiles, MsBlSm, sizeof owner->missiles);
}

// ---- Hit tests -----------------------------------------------------------------------

namespace {

struct Box {
    int left, right, top, bottom;
};

Box MissileBox(const PlayerStruct* p, const MissileStruct& m) {
    if (p->novaActive != 0)
        return {m.x - kNovaBoxBefore, m.x + kNovaBoxAfter, m.y - kNovaBoxBefore, m.y + kNovaBoxAfter};
    return {m.x, m.x + p->hitWidth, m.y - kHeightExtension, m.y + p->hitHeight + kHeightExtension};
}

template <typename Target>
bool Overlaps(const Target& t, const Box& box) {
    return t.boxBottom > box.top && t.boxTop <= box.bottom && t.boxRight > box.left && t.boxLeft <= box.right;
}

// The damage a missile does; one that does not pierce is used up.
int Strike(MissileStruct& m) {
    if (m.damage >= 0) {
        const int d = m.damage;
        m.x = 0;
        return d;
    }
    return kPiercingDamage;
}

}  // namespace

// An enemy or target that a missile destroys is not hit again by the others
// of the same pass: it would score and sound once more. (A piece whose hit
// points were gone before the pass, as the final enemy's in its last phase,
// is not destroyed by a hit and stays a target for every missile.)
void ChkMis(PlayerStruct* p) {
    uint32_t destroyed = 0;   // bit per enemy slot
    for (MissileStruct& m : p->missiles) {
        if (m.x == 0) continue;
        const Box box = MissileBox(p, m);
        EnemyStruct* hit = nullptr;
        for (int i = 0; i < kEnemySlots; ++i) {
            EnemyStruct& e = EneDat[i];
            if (e.x != 0 && e.dying == 0 && !(e.flags & EnemyFlag_Unshootable) && !(destroyed >> i & 1) &&
                Overlaps(e, box)) {
                hit = &e;
                break;
            }
        }
        if (!hit) continue;
        const bool wasAlive = !Destroyed(*hit);
        hit->damage = static_cast<uint8_t>(hit->damage + Strike(m));
        uint16_t score;
        if (Destroyed(*hit)) {
            if (wasAlive) destroyed |= 1u << (hit - EneDat);
            if (hit->kind == EnemyKind_FinalBoss) {
                if (EneDat[kFinalEnemySlot].frame < kFinalEnemyBurning) PlaySfx(5, EneDat[kFinalEnemySlot]);
                else PlaySfx(0, *hit);
            } else {
                PlaySfx(4, *hit);
            }
            score = static_cast<uint16_t>(hit->scoreLow * 256 + hit->scoreHigh);
            if (Stagen == 0) flagExplosionOccurred = 1;
        } else {
            PlaySfx(hit->hitSound, *hit);
            score = kEnemyHitScore;
        }
        PreAdd(p, score);
    }
}

void ChkGro(PlayerStruct* p) {
    uint32_t destroyed = 0;   // bit per ground slot
    for (MissileStruct& m : p->missiles) {
        if (m.x == 0) continue;
        const Box box = MissileBox(p, m);
        GroundStruct* hit = nullptr;
        for (int i = 0; i < kGroundSlots; ++i) {
            GroundStruct& g = GroDat[i];
            if (g.x != 0 && !(g.flags & kGroundCannotBeShot) && !(destroyed >> i & 1) && Overlaps(g, box)) {
                hit = &g;
                break;
            }
        }
        if (!hit) continue;
        const bool wasAlive = !Destroyed(*hit);
        hit->damage = static_cast<uint8_t>(hit->damage + Strike(m));
        uint16_t score;
        if (Destroyed(*hit)) {
            if (wasAlive) destroyed |= 1u << (hit - GroDat);
            PlaySfx(5, *hit);
            score = static_cast<uint16_t>(hit->scoreLow * 256 + hit->scoreHigh);
            if (Stagen == 0) flagExplosionOccurred = 1;
            if (hit->type == kGroundBonusStar) FlkCnt = kGroundFlash;
        } else {
            PlaySfx(hit->hitSound, *hit);
            score = kGroundHitScore;
        }
        PreAdd(p, score);
    }
}

// A player out of play (state 255) has no ship: the world position it was
// last seen at keeps its old value and must not be hit, or the ship would
// explode there and come back into play.
void ChkBul(PlayerStruct* p) {
    if (SmrCnt != 0 || p->timer != 0 || p->state == PlayerState_Out) return;
    const int m = HitMargin();
    // The ship's position as this tick's movement left it: every bullet in
    // the box hits, each lifting the wreck once more.
    const int wx = p->worldX, wy = p->worldY;
    for (BulletStruct& b : BulDat) {
        if (b.x == 0) continue;
        const int bx = b.x >> 16, by = b.y >> 16;
        if (wy + m < by && by <= wy + 23 - m && wx + m < bx && bx <= wx + 25 - m) {
            b.x = 0;
            HitPlayer(p, true);
        }
    }
}

void ChkCol(PlayerStruct* p) {
    if (p->state == PlayerState_Out) return;
    const int m = HitMargin();
    for (int i = 0; i < kEnemySlots; ++i) {
        EnemyStruct& e = EneDat[i];
        if (e.x == 0 || e.dying != 0 || (e.flags & EnemyFlag_Ground)) continue;
        if (!(e.boxBottom > p->worldY + 7 + m && e.boxTop <= p->worldY + 23 - m && e.boxRight > p->worldX + 7 + m &&
              e.boxLeft <= p->worldX + 25 - m))
            continue;
        if (e.kind == EnemyKind_WeaponBox) {
            if (p->explosion == 0) WepBox(p, i);
            continue;
        }
        if (e.kind == EnemyKind_WeaponShip && e.frame >= kWeaponShipExploding) continue;
        if (p->timer != 0) continue;
        e.damage = static_cast<uint8_t>(e.damage + kCollisionDamage);
        HitPlayer(p, false);
    }
}

void WepBox(PlayerStruct* p, int slot) {
    if (slot < 0 || slot >= kEnemySlots) return;
    EnemyStruct& box = EneDat[slot];
    const int value = box.timer;
    box.x = 0;
    if (value == kNovaBoxValue) {
        PlaySfx(23, p);
        if (p->novas < kMaxNovas) p->novas += 1;
        else AddSco(p, AddCol);
        return;
    }
    PlaySfx(24, p);
    std::memset(p->missiles, 0, sizeof p->missiles);
    if (p->level < kTopLevel) p->level += 1;
    else AddSco(p, AddCol);
    PutMis(WeaponBlock(value / 2, p->level), p);
}
