/*
 * Keeps the enemies in a fixed set of records, where a world x of 0 marks a free slot, and runs
 * them from placement to removal. ConEne takes wave entries as YCoord reaches their triggers and
 * fills slots; PriEne then walks the slots, runs the behaviour of each kind and draws the result.
 * Positions and speeds are 16.16 fixed point, so 65536 is one pixel. Records are also the exchange
 * with other code: hits arrive in damage and are consumed by the next behaviour call, and shots
 * leave as a request with the Fire flag. PriEne works in two passes chosen by LowHig, low-flying
 * kinds first, and the Processed flag keeps an enemy from moving twice.
 */
#include "game/core/Enemies.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/core/Drawing.h"
#include "game/core/Bullets.h"
#include "game/core/Globals.h"
#include "game/core/Paths.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Records.h"
#include "game/core/Sound.h"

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

// The cleared records have x 0, so every slot starts free. The null EneAdr makes ConEne idle until
// a wave list is set, apart from its own switch to ApeAir.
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

// Only x is cleared. The other fields keep stale values until InitRecord fills the slot again, so
// a record must not be read without testing x first.
void FreeEnemies() {
    for (EnemyStruct& e : EneDat) e.x = 0;
}

// ---- Shared helpers ------------------------------------------------------------

namespace {

constexpr int kScreenTop = 256;     // y of screen row 0
constexpr int kScreenBottom = 511;  // last row on screen; past it an enemy has gone
// Picture offsets in the behaviours are byte counts that Offset turns into pixels: 2048 bytes is
// 1024 pixels, one 32 by 32 picture.
constexpr int kBytesPerPixel = 2;
constexpr int kTrainRows = 32;      // full height of a train picture
constexpr int kBugRows = 16;        // full height of a bug picture

// The table entry the 32 headings move by, per speed unit.
struct DirectStruct {
    int16_t dx;
    int16_t dy;
};
// Heading 0 is up, 8 right, 16 down and 24 left. Vertical steps are longer than horizontal ones
// (5957 against 4096), so a full turn traces an ellipse. At speed 16 heading 8 moves 16 x 4096 =
// 65536, one pixel right per frame.
constexpr DirectStruct Direct[32] = {
    {0, -5957},     {800, -5841},   {1568, -5515},  {2272, -4957},  {2896, -4212},  {3408, -3304},
    {3792, -2280},  {4016, -1163},  {4096, 0},      {4016, 1163},   {3792, 2280},   {3408, 3304},
    {2896, 4212},   {2272, 4957},   {1568, 5515},   {800, 5841},    {0, 5957},      {-800, 5841},
    {-1568, 5515},  {-2272, 4957},  {-2896, 4212},  {-3408, 3304},  {-3792, 2280},  {-4016, 1163},
    {-4096, 0},     {-4016, -1163}, {-3792, -2280}, {-3408, -3304}, {-2896, -4212}, {-2272, -4957},
    {-1568, -5515}, {-800, -5841},
};

// Swinger: four frame thresholds, the maximum (and falling) speed, the
// acceleration. Small enemy: dive speed, acceleration, attack distance.
constexpr int32_t Swing0[6] = {-2 * kOne, -kOne, kOne, 2 * kOne, 3 * kOne, 12288};
// In pixels per frame: thresholds -2.5, -1.5, 1.5 and 2.5, maximum 4, acceleration 0.25. The
// thresholds must rise, because the frame is chosen by the first one that the speed lies below.
constexpr int32_t Swing1[6] = {-163840, -98304, 98304, 163840, 4 * kOne, 16384};
constexpr int32_t Serch0[3] = {4 * kOne, 8192, 64 * kOne};
constexpr int32_t Serch1[3] = {5 * kOne, 12288, 56 * kOne};
// Frame sequence for the swinger in the parade, which has no speed of its own to pick a frame
// from. The end frames 0 and 4 are held for six steps and the middle one for two, like a pendulum.
constexpr uint8_t SwnTab[32] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3,
                                4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1};
constexpr uint8_t kBugFlutter[8] = {0, 1, 2, 3, 3, 2, 1, 0};

// One sixteenth of a pixel per frame, added to or taken from speedX at each step.
constexpr int kWobbleStep = 4096;
constexpr int kExplosionFrames = 8;

// What one call of a kind's behaviour leaves for the drawing step.
struct DrawOrder {
    // A behaviour that frees its slot sets this to false; one that only changes image and frame
    // can leave the order as it is.
    bool draw = true;
    const uint16_t* picture = nullptr;  // null: image and frame
    int rows = -1;                      // -1: height
    // Columns cut off at each side, used for trains and bugs that move sideways through a tunnel
    // mouth.
    int clipLeft = 0;
    int clipRight = 0;
};

bool InUnderworldHard() { return Stagen != 0 && optionDifficulty >= 2; }
const int32_t* SwingTable() { return InUnderworldHard() ? Swing1 : Swing0; }
const int32_t* SerchTable() { return InUnderworldHard() ? Serch1 : Serch0; }

// The player with the smaller horizontal distance to x; player 2 on a tie.
PlayerStruct* NearerAcross(int x) {
    int d1 = std::abs(Pl1Dat.worldX - x);
    int d2 = std::abs(Pl2Dat.worldX - x);
    return d1 < d2 ? &Pl1Dat : &Pl2Dat;
}

// Consumes the damage of the last tick: true when it destroys the enemy,
// otherwise a hit sets the flash countdown.
bool TakeDamage(EnemyStruct& e, int damage, int flash) {
    // Leaving here on zero damage keeps a running flash countdown from being overwritten.
    if (damage == 0) return false;
    int left = e.hitPoints - damage;
    e.hitPoints = static_cast<int8_t>(left);
    // The test uses the int, not the narrowed field. Destruction needs a result below zero, so 0
    // hit points still take one hit and 3 hit points survive a total damage of 3.
    if (left < 0) return true;
    e.flash = static_cast<uint8_t>(flash);
    return false;
}

bool TakeHit(EnemyStruct& e, int flash) {
    int damage = e.damage;
    // Cleared before it is applied, so the same hit cannot count again in the next frame.
    e.damage = 0;
    return TakeDamage(e, damage, flash);
}

// The explosion of a destroyed ordinary, swinger, small or masked ordinary.
void StartExplosion(EnemyStruct& e) {
    // From the next frame on a nonzero dying makes PriEne call Explode instead of the behaviour;
    // the rest of the current frame draws the first explosion picture.
    e.dying = kExplosionFrames;
    e.image = ExplosionPtr;
    e.height = 32;
    // The explosion's frames are stepped through image; frame 0 keeps the
    // picture inside the explosion set whatever the flight frame was.
    e.frame = 0;
    // Dropping Fire cancels a shot requested earlier in the same frame, as the swinger does before
    // it tests for a hit.
    e.flags = static_cast<uint8_t>((e.flags & ~EnemyFlag_Fire) | EnemyFlag_Unshootable);
}

// A flash countdown step; the new value.
int FlashStep(EnemyStruct& e) {
    if (e.flash) --e.flash;
    return e.flash;
}

const uint16_t* Offset(const uint16_t* picture, int bytes) {
    return picture ? picture + bytes / kBytesPerPixel : nullptr;
}

// Enemies that are exploding still hold their slot and are counted, which Explode relies on to
// find the last ordinary.
int CountOccupied(int kind) {
    int n = 0;
    for (const EnemyStruct& e : EneDat)
        if (e.x != 0 && e.kind == kind) ++n;
    return n;
}

// A run of the sway of small enemies and weapon ships: w = (R & 15) | 7,
// negated when bit 5 of the same R is set.
void NewWobble(EnemyStruct& e) {
    unsigned r = Random();
    // The OR with 7 leaves two lengths, 7 and 15. Timer gets the opposite run, so the speed change
    // is undone: with w = 7 speedX falls by 7 x 4096 = 28672 and then rises by the same amount.
    int w = static_cast<int>((r & 15) | 7);
    if (r & 32) w = -w;
    e.counter = static_cast<int8_t>(w);
    e.timer = static_cast<int8_t>(-w);
}

// One step of a sway run; true when the run and its return are both done.
bool WobbleStep(EnemyStruct& e) {
    if (e.counter < 0) {
        e.speedX += kWobbleStep;
        ++e.counter;
    } else if (e.counter > 0) {
        e.speedX -= kWobbleStep;
        --e.counter;
    }
    // When the first run ends, timer is moved into counter and cleared, which starts the return
    // run. Both must be zero before the caller may draw a new run, otherwise a sideways speed
    // would be left over.
    if (e.counter != 0) return false;
    if (e.timer != 0) {
        e.counter = e.timer;
        e.timer = 0;
        return false;
    }
    return true;
}

bool PastBottom(const EnemyStruct& e) { return Whole(e.y) > kScreenBottom; }
// Zero x is the whole mark of a free slot, so callers must stop using the record after this and
// tell the drawing step to skip it.
void Free(EnemyStruct& e) { e.x = 0; }

}  // namespace

int8_t PlacedHitPoints(int v) {
    // Capped at 127 because the result is stored in a signed byte; the final boss's 89 would
    // double to 178.
    if (optionDifficulty == 3) v = std::min(v * 2, 127);
    // With one player about a quarter is taken off: 31 becomes 31 - 8 = 23 and 3 becomes 2. The
    // cap value 127 is a special case that gives 96, where the formula would give 95.
    if (!TwoPla) v = v == 127 ? 96 : v - ((v + 1) >> 2);
    return static_cast<int8_t>(v);
}

// No bullet is made here. The record has room for one request, so a second call in the same frame
// replaces the first.
void RequestShot(EnemyStruct& e, int x, int y, int dirX, int dirY) {
    e.fireX = static_cast<int16_t>(x);
    e.fireY = static_cast<int16_t>(y);
    e.fireDirX = static_cast<int16_t>(dirX);
    e.fireDirY = static_cast<int16_t>(dirY);
    e.flags |= EnemyFlag_Fire;
}

// ---- Placement ----------------------------------------------------------------

// The record of a new enemy at world x (whole pixels) and y + 256.
static void InitRecord(EnemyStruct& e, int worldX, int row, int kind, int param, const int16_t* path) {
    // A kind outside the table is placed with an empty row; the behaviour
    // code ignores it.
    static const KindStruct kNoKind = {};
    const KindStruct& k = kind >= 0 && kind < kEnemyKinds ? KinEne[kind] : kNoKind;
    // The shift is done on an unsigned value because left-shifting a negative int is not defined
    // in older C++ standards.
    e.x = static_cast<int32_t>(static_cast<uint32_t>(worldX) << 16);
    e.y = static_cast<int32_t>(static_cast<uint32_t>(row) << 16);
    e.height = static_cast<int16_t>(k.height);
    // The table counts one 16-pixel word more than the picture is wide: 3 words give 32 pixels, 7
    // give 96.
    e.width = static_cast<int16_t>((k.widthWords - 1) * 16);
    // Starting values only; Draw recomputes the box from the position whenever the enemy is drawn.
    e.boxLeft = static_cast<int16_t>(k.box[0]);
    e.boxRight = static_cast<int16_t>(k.box[1]);
    e.boxTop = static_cast<int16_t>(k.box[2]);
    e.boxBottom = static_cast<int16_t>(k.box[3]);
    e.hitPoints = PlacedHitPoints(k.hitPoints);
    e.hitSound = k.hitSound;
    // The pointer is copied at placement, so a later change in KinEne does not reach enemies
    // already placed. Scarpio depends on it, since its behaviour sets no image.
    e.image = k.image;
    e.scoreLow = k.scoreLow;
    e.scoreHigh = k.scoreHigh;
    e.counter = k.counter;
    e.timer = k.timer;
    e.boxOffsetX = k.boxOffsetX;
    e.boxWidth = k.boxWidth;
    e.speedX = 0;
    e.pathCount = 0;
    e.pathHeading = 0;
    e.pathTurn = 0;
    e.pathTurnPeriod = 0;
    e.param = param;
    e.path = path;
    e.state = 0;
    e.dying = 0;
    e.flags = 0;
    e.flash = 0;
    e.damage = 0;
    e.frame = 0;
    e.kind = static_cast<int8_t>(kind);
    e.fireX = e.fireY = 0;
    e.fireDirX = e.fireDirY = 0;
    // A bug without a path flies freely, and timer 1 selects that branch in BugBehaviour. The sign
    // of param carries the side: zero or negative turns counter from 0 to -1, which means left,
    // and param keeps the size as vertical speed.
    if (kind == EnemyKind_Bug && !path) {
        e.timer = 1;
        if (e.param <= 0) {
            e.counter = static_cast<int8_t>(~e.counter);
            e.param = -e.param;
        }
    }
}

void PuttIn(short x, short y, short kind, int param, int slot, const int16_t* path) {
    if (slot < 0 || slot >= kEnemySlots) return;
    // Small x values are screen columns and get the scroll position added; values from
    // kWaveBackgroundX up name a fixed place on the background and do not depend on XCoord.
    int worldX = x < kWaveBackgroundX ? x + XCoord : x - kWaveBackgroundBase;
    // The shift by 256 keeps y positive for enemies that start above the screen: a wave y of -32
    // is stored as 224.
    InitRecord(EneDat[slot], worldX, y + kScreenTop, kind, param, path);
}

void DoePut(short x, short y, short kind, int param, const int16_t* path) {
    if (NonEne && !GamDem) return;
    // The search runs from the top slot down and the enemy is dropped when no slot is free. The
    // order matters to ParadeBehaviour, which picks its picture by slot number.
    for (int slot = kEnemySlots - 1; slot >= 0; --slot) {
        if (EneDat[slot].x == 0) {
            PuttIn(x, y, kind, param, slot, path);
            return;
        }
    }
}

// The pieces of a large enemy or of the final enemy (and their puff
// drawers) work only in their own slots, 23 down to 20 in the order of the
// wave list. Each takes the highest of those slots not yet holding a piece;
// an enemy placed there since the clear-all before them moves to a free
// slot, or is dropped when there is none.
static bool IsPieceKind(int kind) {
    return kind == EnemyKind_Large || kind == EnemyKind_Explosion || kind == EnemyKind_FinalBoss;
}

static bool IsPiece(const EnemyStruct& e) { return e.x != 0 && IsPieceKind(e.kind); }

static void PutPiece(short x, short y, short kind, const int16_t* path) {
    if (NonEne && !GamDem) return;
    int slot = kSlotPuffA;
    while (slot >= kSlotTop && IsPiece(EneDat[slot])) --slot;
    // All piece slots already hold pieces, so the new one is dropped rather than replacing one.
    if (slot < kSlotTop) return;
    EnemyStruct& there = EneDat[slot];
    if (there.x != 0) {
        for (int free = kSlotTop - 1; free >= 0; --free) {
            if (EneDat[free].x == 0) {
                // The whole record moves, with its path position, counters and pending shot, so
                // the enemy goes on in its new slot where it stopped. If no slot is free, PuttIn
                // below overwrites it.
                EneDat[free] = there;
                break;
            }
        }
    }
    PuttIn(x, y, kind, 0, slot, path);
}

// Takes all entries that are due in one call. The first entry not yet due stops the loop, so
// triggers must rise along the list. Nothing is taken while StpScr is 0.
void ConEne() {
    constexpr int kAirWaveYCoord = 7800;
    constexpr uint8_t kAllLevels = 14;
    // The comparison with YCoord is exact, so the switch to the other list happens only if this
    // runs while YCoord is 7800.
    if (Stagen == 0 && optionDifficulty == 3 && Complt == kAllLevels && YCoord == kAirWaveYCoord) EneAdr = ApeAir;
    // The end entry is never taken, so a list is never read past it.
    while (EneAdr && EneAdr->trigger != kWaveEnd && EneAdr->trigger <= YCoord && StpScr != 0) {
        // The cursor moves on before the entry is used, so the continue below cannot meet the same
        // entry again.
        const WaveStruct& w = *EneAdr++;
        if (w.x == kWaveClearAll) {
            FreeEnemies();
            continue;
        }
        int x = w.x;
        if (w.kind == EnemyKind_WeaponShip) {
            // The column in the list is ignored for this kind; the ship appears at a random column
            // from 64 to 191.
            x = static_cast<int>(Random() & 127) + 64;
        } else if (w.kind == EnemyKind_Swinger || w.kind == EnemyKind_MaskedOrdinary) {
            // The two draws are separate statements because C++ does not fix the order in which
            // the operands of one expression are evaluated.
            unsigned r1 = Random();
            unsigned r2 = Random();
            x = static_cast<int16_t>(static_cast<int>(r1) - 64 + static_cast<int>(r2 & 127));
        }
        // A masked ordinary starts with a param of one pixel per frame, its downward speed. The
        // other kinds placed through DoePut start with 0.
        if (IsPieceKind(w.kind))
            PutPiece(static_cast<short>(x), w.y, w.kind, w.path);
        else
            DoePut(static_cast<short>(x), w.y, w.kind, w.kind == EnemyKind_MaskedOrdinary ? kOne : 0, w.path);
    }
}

// Turns the enemy in the slot into a weapon box in place, so no free slot is needed.
void StrBox(int weapon, int slot) {
    if (slot < 0 || slot >= kEnemySlots) return;
    EnemyStruct& e = EneDat[slot];
    // Both must be read before InitRecord overwrites the record. The column is relative to the
    // screen because a box moves in screen columns.
    int column = Whole(e.x) - XCoord;
    int row = Whole(e.y);
    // The real column goes into param, 8 further right to centre a 16-pixel box in a 32-pixel
    // enemy. The 99 lasts only until WeaponBoxBehaviour rebuilds x from param.
    InitRecord(e, XCoord + 99, row + 12, EnemyKind_WeaponBox, (column + 8) * kOne, nullptr);
    // A nonzero weapon gives the fixed value 10, which the behaviour does not step on. Otherwise
    // the start is 0, 2, 4 or 6; the values are even because the lowest bit of the frame is used
    // for blinking.
    e.timer = static_cast<int8_t>(weapon ? 10 : (Random() & 6));
    // The box first heads towards the farther side: from column 135 or less it goes right,
    // otherwise left, with counter turned from 0 to -1.
    if (column <= 135) {
        e.speedX = 2 * kOne;
    } else {
        e.counter = static_cast<int8_t>(~e.counter);
        e.speedX = -2 * kOne;
    }
}

// ---- Puffs ---------------------------------------------------------------------

static void StartPuff(PuffStruct& p, int x, int y) {
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.counter = 8;
}

void AftPuf(short x, short y) {
    // Two puffs are shared by all callers. The one with the lower counter is restarted, the first
    // one on a tie.
    PuffStruct& p = ExpTab[1].counter < ExpTab[0].counter ? ExpTab[1] : ExpTab[0];
    StartPuff(p, x, y);
    FlkCnt = static_cast<int8_t>(Random() & 15);
}

void PutPuf(int groundSlot) {
    if (groundSlot < 0 || groundSlot >= kGroundSlots) return;
    const GroundStruct& g = GroDat[groundSlot];
    PuffStruct& p = ExpTab[1].counter < ExpTab[0].counter ? ExpTab[1] : ExpTab[0];
    // Scatters the puff from 16 pixels before to 15 pixels after the ground object's position, in
    // x and likewise in y.
    int x = g.x - 16 + static_cast<int>(Random() & 31);
    int y = g.y - 16 + static_cast<int>(Random() & 31);
    StartPuff(p, x, y);
    FlkCnt = static_cast<int8_t>(Random() & 15);
}

void Flickr(int slot, int oldHitPoints, int y, int lift, int xBase) {
    const EnemyStruct& e = EneDat[slot];
    PuffStruct* p;
    if (e.hitPoints < 16) {
        // Below 16 hit points puffs no longer depend on hits: bit 3 of Countr alternates between
        // the two, and one still running is left to finish.
        p = (Countr & 8) ? &ExpTab[0] : &ExpTab[1];
        if (p->counter != 0) return;
    } else {
        // With more hit points a puff comes when the low three bits grow, which happens on
        // crossing a multiple of 8. From 40 to 39 they go from 0 to 7 and a puff starts; from 39
        // to 38 they go from 7 to 6 and nothing happens.
        if ((e.hitPoints & 7) <= (oldHitPoints & 7)) return;
        p = ExpTab[0].counter < ExpTab[1].counter ? &ExpTab[0] : &ExpTab[1];
    }
    int x = static_cast<int>(Random() & 63) + xBase;
    // A puff whose x lies from 16 to 47 is raised by lift, so it can follow a part that stands
    // higher than its sides.
    StartPuff(*p, x, x >= 16 && x <= 47 ? y - lift : y);
    FlkCnt = 8;
    PlaySfx(7, e);
}

// ---- Small routines of the behaviour code -----------------------------------------

void CPitch(int slot) {
    // Picks one of 16 flight pictures from the direction of movement, with 0 up, 4 right, 8 down
    // and 12 left. It compares 64 times the slope with the tangents at the borders of 22.5 degree
    // sectors, so no angle is computed. Moving one pixel right and one down gives q = 1024 and r =
    // -64, which is picture 6.
    EnemyStruct& e = EneDat[slot];
    int q = e.speedX >> 6;
    int base = q < 0 ? 8 : 0;
    // Avoids dividing by zero when there is almost no sideways speed.
    if (q == 0) q = 64;
    int r = -e.param / q;
    int v;
    if (r >= 0)
        v = r > 321 ? 0 : r > 95 ? 1 : r > 42 ? 2 : r > 12 ? 3 : 4;
    else
        v = r >= -13 ? 4 : r >= -43 ? 5 : r >= -96 ? 6 : r > -323 ? 7 : 8;
    // The mask joins the ends of the circle: leftward base 8 with v = 8 is 16, which becomes
    // picture 0, straight up.
    e.frame = static_cast<int8_t>((base + v) & 15);
}

void BulHed(char sideShots, int slot) {
    // Lets shots through on two counts out of eight.
    if ((Countr & 6) != 0) return;
    EnemyStruct& e = EneDat[slot];
    const int x = Whole(e.x) + 12 + static_cast<int>(Random() & 63);
    const int y = Whole(e.y) + 36;
    if (sideShots != 0 && (Countr & 8)) {
        RequestShot(e, x, y);
        return;
    }
    int spread = static_cast<int>(Random() & 127);
    // Maps 0 to 127 onto -64 to 63, so the shots fan out to both sides while the downward part
    // stays 100.
    RequestShot(e, x, y, spread >= 64 ? spread - 128 : spread, 100);
}

// Moves one pixel whatever the step; step sets how fast the run is used up. A run must reach
// exactly 0, so step has to divide it. The runs MovFin draws are even, which suits steps of 1 and
// 2.
static void WalkStep(int8_t& run, unsigned step, int32_t& position) {
    if (run < 0) {
        position -= kOne;
        run = static_cast<int8_t>(run + step);
    } else {
        position += kOne;
        run = static_cast<int8_t>(run - step);
    }
}

// Wanders by random runs, vertical in LefRigRIGHT and horizontal in LefRigLEFT, despite those
// names. Both are globals, so two enemies moving this way at once would share their runs.
void MovFin(unsigned char step, int slot) {
    EnemyStruct& e = EneDat[slot];
    // A new vertical run of 2 or 6 is drawn when the last is used up. Above row 240 it goes down,
    // below 271 up, and between them either way, which keeps y near the top of the screen.
    if (LefRigRIGHT == 0) {
        unsigned r = Random();
        int y = Whole(e.y);
        if (y < 240)
            LefRigRIGHT = static_cast<int8_t>((r & 4) | 2);
        else if (y <= 271)
            LefRigRIGHT = static_cast<int8_t>((r & 8) ? ((r & 12) | 250) : ((r & 12) | 2));
        else
            LefRigRIGHT = static_cast<int8_t>((r & 12) | 250);
    }
    WalkStep(LefRigRIGHT, step, e.y);
    // The same for x, with runs of 2, 6, 10 or 14. Left of 336 it goes right, right of 463 left,
    // and between them bit 4 of the draw decides.
    if (LefRigLEFT == 0) {
        unsigned r = Random();
        int x = Whole(e.x);
        if (x < 336)
            LefRigLEFT = static_cast<int8_t>((r & 12) | 2);
        else if (x > 463 || (r & 16))
            LefRigLEFT = static_cast<int8_t>((r & 28) | 242);
        else
            LefRigLEFT = static_cast<int8_t>((r & 28) | 2);
    }
    WalkStep(LefRigLEFT, step, e.x);
}

void OvrEnt(PlayerStruct* player, unsigned short left, unsigned short top, unsigned short right,
            unsigned short bottom, unsigned short* counter) {
    // A player in one of these states is left out altogether: neither the count nor the mark
    // changes.
    if (player->state == 100 || player->state > 174) return;
    ++*counter;
    int x = player->worldX;
    int y = player->worldY;
    // Bit 7 is set here and not cleared, so one call with the player outside leaves a lasting mark
    // beside the count. The left, top and right edges belong to the inside, the bottom edge does
    // not.
    if (!(left <= x && x <= right && top <= y && y < bottom)) *counter |= 0x80;
}

// ---- Kind behaviours ------------------------------------------------------------------

namespace {

void OrdinaryBehaviour(EnemyStruct& e, DrawOrder& d, bool& passEnds) {
    if (e.pathCount == 0) {
        if (!e.path) {
            Free(e);
            d.draw = false;
            return;
        }
        const int16_t* entry = e.path;
        // The path pointer is not moved on here, since the slot is freed and the path is finished.
        if (entry[0] == kFlightEndCount && entry[1] == kFlightEndRemove) {
            Free(e);
            d.draw = false;
            return;
        }
        e.path += kPathEntryWords;
        if (entry[0] == kFlightEndCount && entry[1] == kFlightEndPass) {
            // The pass ends here; the entry is used up, so the next frame goes on.
            passEnds = true;
            d.draw = false;
            return;
        }
        e.pathCount = entry[0];
        e.pathHeading = static_cast<uint16_t>(entry[1]);
        e.pathTurn = entry[2];
        e.pathTurnPeriod = entry[3];
    }
    // The flash length is 0 because an ordinary has no hit pictures.
    if (TakeHit(e, 0)) {
        StartExplosion(e);
        return;
    }
    // One heading word holds both values: the low five bits are the direction and the next three
    // the speed, from 8 to 64 in steps of 8. Heading 40 is direction 8 at speed 16.
    int speed = ((e.pathHeading >> 2) & 56) + 8;
    const DirectStruct& dir = Direct[e.pathHeading & 31];
    e.x += speed * dir.dx;
    e.y += speed * dir.dy;
    if (e.pathTurnPeriod != 0 && --e.pathTurnPeriod == 0) {
        e.pathHeading = static_cast<uint16_t>(e.pathHeading + e.pathTurn);
        // Path already points past the current entry, so the word before it is this entry's turn
        // period. A period of 0 means no turning.
        e.pathTurnPeriod = e.path[-1];
    }
    // The 32 headings share 16 pictures, two to each.
    e.frame = static_cast<int8_t>((e.pathHeading >> 1) & 15);
    --e.pathCount;
}

void SwingerBehaviour(EnemyStruct& e, DrawOrder& d) {
    const int32_t* t = SwingTable();
    const int32_t max = t[4];
    const int32_t acc = t[5];
    int x = Whole(e.x);
    int y = Whole(e.y);
    // A flag for each shot keeps it from repeating. The else lets at most one go out per frame,
    // because the record holds a single request.
    if (!(e.flags & EnemyFlag_FirstShot) && y > 255) {
        e.flags |= EnemyFlag_FirstShot;
        RequestShot(e, x + 11, y + 32);
    } else if (!(e.flags & EnemyFlag_SecondShot) && y > 415) {
        e.flags |= EnemyFlag_SecondShot;
        RequestShot(e, x + 11, y + 32);
    }
    // The swinger steers until it is 30 rows below both players. For this kind param is the
    // horizontal speed.
    if (y - 30 < Pl1Dat.worldY || y - 30 < Pl2Dat.worldY) {
        PlayerStruct* target = NearerAcross(x);
        PlayerStruct* other = target == &Pl1Dat ? &Pl2Dat : &Pl1Dat;
        // When the nearer player has already been passed, the lower one is chased instead.
        if (target->worldY < other->worldY && y > target->worldY + 30) target = other;
        // The speed stops at the maximum; a decay step below may have left
        // it between two steps of the acceleration.
        if (target->worldX < x) {
            if (e.param > -max) e.param = std::max(-max, e.param - acc);
        } else {
            if (e.param < max) e.param = std::min(max, e.param + acc);
        }
    } else if (e.param > 0) {
        // Past both players the sideways speed fades by 1/32 pixel per frame and stops at 0
        // without changing sign.
        e.param = std::max(0, e.param - 2048);
    } else if (e.param < 0) {
        e.param = std::min(0, e.param + 2048);
    }
    if (TakeHit(e, 6)) {
        StartExplosion(e);
        return;
    }
    e.x += e.param;
    int f = e.param < t[0] ? 0 : e.param < t[1] ? 1 : e.param < t[2] ? 2 : e.param < t[3] ? 3 : 4;
    // Pictures 5 to 9 are the hit versions of 0 to 4, shown while bit 1 of the countdown is clear.
    if (e.flash && (FlashStep(e) & 2) == 0) f += 5;
    e.frame = static_cast<int8_t>(f);
    e.y += max;
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
    }
}

void SmallDiving(EnemyStruct& e, bool again);

// From now on bit 0 of counter is the turning side, 1 for left. Its use as sway run ends here.
void SmallAttackStart(EnemyStruct& e, PlayerStruct* target) {
    e.state = 2;
    e.counter = target->worldX < Whole(e.x) ? 1 : 0;
}

// Dives with a sway until a player is near enough, then switches to the attack. The attack
// distance is subtracted from the player's row, so at 64 it starts once the enemy is less than 64
// rows above that player, or below.
void SmallDiving(EnemyStruct& e, bool again) {
    const int32_t* t = SerchTable();
    e.frame = 8;
    int x = Whole(e.x);
    int y = Whole(e.y);
    if (!(e.flags & EnemyFlag_FirstShot) && y > 255) {
        e.flags |= EnemyFlag_FirstShot;
        RequestShot(e, x + 11, y + 32);
    }
    if (Pl1Dat.state < 100 || Pl2Dat.state < 100) {
        PlayerStruct* target = NearerAcross(x);
        if (target->worldY - Whole(t[2]) < y) {
            SmallAttackStart(e, target);
            return;
        }
    }
    if (WobbleStep(e)) {
        NewWobble(e);
        // A finished sway run takes its next step at once, so the sway has no idle frame. The
        // false argument limits this to one repeat.
        if (again) SmallDiving(e, false);
    }
}

void SmallBehaviour(EnemyStruct& e, DrawOrder& d) {
    const int32_t* t = SerchTable();
    if (e.state == 0) {
        e.param = t[0];
        e.state = 1;
        e.frame = 8;
        e.speedX = 0;
        NewWobble(e);
    }
    if (e.state == 1) SmallDiving(e, true);
    // Tested after the dive, so an attack that starts in this frame also takes its first turning
    // step in it.
    if (e.state == 2) {
        int x = Whole(e.x);
        int y = Whole(e.y);
        // Pictures 4 and 12 are level flight to the right and left, so the second shot leaves from
        // the side the nose points to.
        if (!(e.flags & EnemyFlag_SecondShot) && (e.frame == 4 || e.frame == 12)) {
            e.flags |= EnemyFlag_SecondShot;
            if (e.frame == 4)
                RequestShot(e, x + 32, y + 11);
            else
                RequestShot(e, x - 8, y + 11);
        }
        if (std::abs(e.speedX) < t[0]) e.speedX += (e.counter & 1) ? -t[1] : t[1];
        // The downward speed keeps falling and turns into a climb, so the attack is an arc that
        // leads back off the screen. In this kind param is the vertical speed.
        e.param -= t[1];
        CPitch(static_cast<int>(&e - EneDat));
    }
    if (TakeHit(e, 8)) {
        StartExplosion(e);
        return;
    }
    if (e.flash && (FlashStep(e) & 2)) e.frame = static_cast<int8_t>(e.frame + 16);
    e.x += e.speedX;
    e.y += e.param;
    int column = Whole(e.x) - XCoord;
    int row = Whole(e.y);
    // Removed once outside the screen on any side; the top limit of 225 is 31 rows above the first
    // screen row.
    if (column < -31 || column > 287 || row < 225 || row > kScreenBottom) {
        Free(e);
        d.draw = false;
    }
}

void MaskedBehaviour(EnemyStruct& e, DrawOrder& d) {
    int x = Whole(e.x);
    int y = Whole(e.y);
    unsigned bits;
    // Read unsigned because the start value 200 is stored as -56 in a signed byte.
    uint8_t& timer = reinterpret_cast<uint8_t&>(e.timer);
    if (timer != 0) {
        --timer;
        int dx1, dy1, dx2, dy2, sum1, sum2, dir;
        BulPla(x, y, &dx1, &dy1, &dx2, &dy2, &sum1, &sum2, &dir);
        // Low bit set means accelerate left, the next one up. BulPla's dir holds two such bits for
        // each player, and the smaller sum decides whose are used.
        bits = sum1 < sum2 ? (dir & 3) : ((dir >> 2) & 3);
        if (timer == 0 && x < 433) e.flags |= EnemyFlag_FirstShot;
    } else {
        int column = x - XCoord;
        // Leaving the sides removes the enemy only after the homing time has run out; before that
        // it can turn back.
        if (column <= -32 || column > 288) {
            Free(e);
            d.draw = false;
            return;
        }
        bits = e.flags & 3;
        // The row compared with moves as Countr runs, so the enemy is turned upward at varying
        // heights.
        if (y > static_cast<int>((~Countr) & 255) + kScreenTop) bits |= 2;
    }
    const int32_t limit = ParMov;
    const int32_t step = ParAcc;
    if (bits & 1) {
        if (e.speedX >= -limit) e.speedX -= step;
    } else if (e.speedX <= limit) {
        e.speedX += step;
    }
    // An upward speed beyond the limit is stepped back instead of left alone. The test comes
    // before the step, so the speed can pass the limit by one step.
    if (bits & 2)
        e.param = e.param >= -limit ? e.param - step : e.param + step;
    else if (e.param <= limit)
        e.param += step;
    CPitch(static_cast<int>(&e - EneDat));
    // The first call sets a shot countdown of 19; later ones reload it from ParBul after a shot.
    if (e.state == 0) {
        e.counter = 19;
        e.state = 255;
    } else if (--e.counter == 0) {
        RequestShot(e, x + 12, y + 12);
        e.counter = static_cast<int8_t>(ParBul);
    }
    if (TakeHit(e, 8)) {
        StartExplosion(e);
        return;
    }
    // In the last seven counts before a shot the normal picture shows on odd counts, which makes
    // the enemy flicker as a warning.
    bool visible = e.counter <= 7 && (e.counter & 1);
    if (e.flash && (FlashStep(e) & 1) == 0) visible = true;
    if (visible) {
        e.image = OrdinaryPtr;
    } else {
        if (GetBuf && OrdinaryMaskPtr)
            GetBob2(GetBuf, OrdinaryMaskPtr + (e.frame & 15) * 1024, x - XCoordShake + 256, y, 32, 32);
        e.image = GetBuf;
        // GetBuf holds a single picture, so Draw must not step to another frame in it. CPitch sets
        // the flight frame again in the next call.
        e.frame = 0;
    }
    e.x += e.speedX;
    e.y += e.param;
}

// A copy of a weapon box beside the first one, for the second ship in a
// two-on-one game on the easier difficulties.
void SecondBox(const EnemyStruct& box) {
    if (!(flagTwoOnOne && optionDifficulty <= 1 && Pl1Dat.state < 200 && Pl2Dat.state < 200)) return;
    for (int slot = kEnemySlots - 1; slot >= 0; --slot) {
        if (EneDat[slot].x == 0) {
            EneDat[slot] = box;
            // The copy mirrors the first box: the speed is reversed and counter changes side, so
            // the two drift apart.
            EneDat[slot].speedX = -box.speedX;
            EneDat[slot].counter = static_cast<int8_t>(~box.counter);
            return;
        }
    }
}

void WeaponBoxBehaviour(EnemyStruct& e, DrawOrder& d);

void WeaponShipBehaviour(EnemyStruct& e, DrawOrder& d) {
    int slot = static_cast<int>(&e - EneDat);
    // Frames below 5 are the live ship and its flash, 5 and above its destruction.
    if (e.frame < 5) {
        e.frame = 0;
        if (TakeHit(e, 4)) {
            e.flags |= EnemyFlag_Unshootable;
            e.frame = 5;
            return;
        }
        // A flash of 4 counts down to 3, 2, 1, 0 and so shows frames 1 to 4 in turn before frame 0
        // returns.
        if (e.flash) e.frame = static_cast<int8_t>(4 - FlashStep(e));
    }
    // A newly placed ship has both at zero and gets its first sway run here, otherwise WobbleStep
    // would report a finished run.
    if (e.counter == 0 && e.timer == 0) NewWobble(e);
    if (WobbleStep(e)) {
        NewWobble(e);
        WobbleStep(e);
    }
    e.x += e.speedX;
    int x = Whole(e.x);
    int y = Whole(e.y);
    if (e.frame < 5) {
        // State counts down from ShpBul to 0 and starts again. The straight shot comes at 16, the
        // left one at 8 and the right one at 0, so ShpBul must be at least 16 for the full set.
        if (e.state == 16) {
            RequestShot(e, x + 11, y + 40);
        } else if (e.state == 8) {
            RequestShot(e, x + 2, y + 40, -32, (Countr & 63) | 64);
        } else if (e.state == 0) {
            RequestShot(e, x + 20, y + 40, 32, (Countr & 63) | 64);
        }
        if (e.state == 0)
            e.state = ShpBul;
        else
            --e.state;
    }
    e.y += 81920;
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
        return;
    }
    if (e.frame >= 5) {
        if ((Countr & 2) == 0) ++e.frame;
        if (e.frame >= 11) {
            // StrBox must come first: it replaces the ship's record by the box, and SecondBox
            // copies that box.
            StrBox(0, slot);
            SecondBox(e);
        }
    }
}

void WeaponBoxBehaviour(EnemyStruct& e, DrawOrder& d) {
    constexpr int32_t kStep = 8192;
    // The record can come straight from StrBox in the same PriEne pass, and StrBox clears the
    // flags, so Processed has to be set again.
    e.flags |= EnemyFlag_Unshootable | EnemyFlag_Processed;
    int column = Whole(e.param);
    if (e.counter < 0) {
        // Turning back changes only the side. Speed then shifts by 1/8 pixel per frame, so the box
        // swings on past columns 71 and 201 before it returns.
        if (column < 71) e.counter = static_cast<int8_t>(~e.counter);
        if (e.speedX > -4 * kOne) e.speedX -= kStep;
    } else {
        if (column > 201) e.counter = static_cast<int8_t>(~e.counter);
        if (e.speedX < 4 * kOne) e.speedX += kStep;
    }
    e.y += GamDem ? 24576 : 32768;
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
        return;
    }
    e.param += e.speedX;
    // Rebuilt from the screen column, so the box keeps its place on the screen when the view
    // scrolls sideways.
    e.x = static_cast<int32_t>(static_cast<uint32_t>(Whole(e.param) + XCoord) << 16);
    // The speed passes exactly through 0 on each swing, since it changes in steps of 8192 from a
    // multiple of it. There the contents move on by 2, from 6 back to 0.
    if (e.speedX == 0 && e.timer != 10) e.timer = static_cast<int8_t>((e.timer + 2) & 6);
    e.frame = static_cast<int8_t>(e.timer + ((Countr >> 2) & 1));
}

// The road test of a tank at world (x, y). Only ground that has scrolled in
// is known: a point above the newest line of the map finds no road, so a tank
// that reaches the top of the screen while the scroll is held stops there
// instead of reading the oldest lines of the ring as the road ahead.
bool OnRoad(int x, int y) {
    using MORVANE::PolygonRenderer;
    bool road = true;
    if (PolygonRenderer::IsUsedNow()) {
        const PolygonRenderer& renderer = PolygonRenderer::Access();
        if (y - 241 - renderer.tilePhase < 0) return false;
        uint16_t c = renderer.GetTileColorAt(x, y);
        // The renderer's colour 0 also counts as road, while the background picture below must
        // show the road colour itself. When both are in use, both must agree.
        road = c == 0 || c == kRoadColour;
    }
    if (!PolygonRenderer::DrawsAlone()) {
        constexpr int kBackgroundWidth = 384;
        constexpr int kBackgroundLines = 256;
        int column = x - 254;
        int ahead = y - 257;   // screen line of the road ahead
        if (!BackgroundPtr || column < 0 || column >= kBackgroundWidth || ahead < 0) return false;
        // The background is a ring of 256 lines, so the line number wraps.
        int line = (YCoCnt + ahead) % kBackgroundLines;
        road = road && BackgroundPtr[line * kBackgroundWidth + column] == kRoadColour;
    }
    return road;
}

void TankBehaviour(EnemyStruct& e, DrawOrder& d) {
    e.flags |= EnemyFlag_Ground | EnemyFlag_Processed;
    // Ground kinds are carried down with the scroll; their own movement is added to it.
    e.y += StpScr * kOne;
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
        return;
    }
    if (e.frame < 3) {
        // The tank comes into view one row at a time, up to its full 32 rows. Height doubles as
        // the number of rows drawn and the height of the hit box.
        if (e.counter < 32) ++e.counter;
        e.height = e.counter;
        e.frame = 0;
        if (OnRoad(Whole(e.x), Whole(e.y))) {
            e.y -= kOne;
            if ((Countr & 2) == 0) e.frame = 1;
        }
        if (TakeHit(e, 4)) {
            ++counterTanksDestroyed;
            e.image = ExplosionPtr;
            e.frame = 3;
            e.flags = static_cast<uint8_t>((e.flags & ~EnemyFlag_Fire) | EnemyFlag_Unshootable);
        } else {
            if (e.flash && (FlashStep(e) & 1)) e.frame = 2;
            // The first shot waits until 20 rows are visible. Timer starts at 0, so it then goes
            // at once, and TanBul sets the later gaps.
            if (e.counter >= 20 && (e.timer == 0 || --e.timer == 0)) {
                RequestShot(e, Whole(e.x) + 12, Whole(e.y) + 10);
                e.timer = static_cast<int8_t>(TanBul);
            }
        }
    } else {
        // A destroyed tank still scrolls with the ground but no longer drives or shoots.
        if ((Countr & 2) == 0) ++e.frame;
        if (e.frame > 10) {
            Free(e);
            d.draw = false;
            return;
        }
    }
    // A dying tank's frames 3 to 10 are the eight explosion frames.
    if (e.frame >= 3) d.picture = Offset(ExplosionPtr, (e.frame - 3) * 2048);
}

// Loads the next entry of a train or bug track; false when the track ended.
bool NextTrackEntry(EnemyStruct& e) {
    if (e.pathCount != 0) return true;
    if (!e.path) return false;
    const int16_t* entry = e.path;
    // Path is left on the end entry, so further calls also report the end. The sign of a count
    // gives the axis: negative entries move sideways, positive ones vertically.
    if (entry[0] == 0 && entry[1] == 0) return false;
    e.path += kPathEntryWords;
    e.pathCount = entry[0];
    e.pathHeading = static_cast<uint16_t>(entry[1]);
    e.pathTurn = entry[2];
    e.pathTurnPeriod = entry[3];
    return true;
}

void TrackMove(EnemyStruct& e, bool countDown) {
    // The heading field is unsigned, so the cast brings back negative steps. On a track it is a
    // distance in pixels, not a direction.
    int step = static_cast<int16_t>(e.pathHeading);
    if (e.pathCount < 0)
        e.x += step * kOne;
    else
        e.y += step * kOne;
    e.y += StpScr * kOne;
    // A wreck keeps its count, so it does not go on to the next track entry.
    if (!countDown) return;
    if (e.pathCount < 0)
        ++e.pathCount;
    else if (e.pathCount > 0)
        --e.pathCount;
}

// Side clipping of a train or bug partly inside a tunnel at the side.
void TrackClip(const EnemyStruct& e, DrawOrder& d, int full, int rightEdge) {
    // In sideways movement height holds the visible columns. All rows are drawn then, and the
    // hidden part is clipped at the side given by bit 7 of the frame word.
    if (e.pathCount >= 0 || e.height == full) return;
    d.rows = full;
    if (e.pathTurn & 128)
        d.clipRight = Whole(e.x) - XCoord + 256 + e.height;
    else
        d.clipLeft = Whole(e.x) - XCoord + rightEdge - e.height;
}

void TrainBehaviour(EnemyStruct& e, DrawOrder& d) {
    e.flags |= EnemyFlag_Ground | EnemyFlag_Processed;
    if (!NextTrackEntry(e)) {
        Free(e);
        d.draw = false;
        return;
    }
    // On a track pathTurn is a frame word: the low six bits are the visible size, bit 6 means
    // inside a tunnel and bit 7 selects the end that is hidden. The addition makes the visible
    // size grow or shrink as the train moves.
    e.pathTurn = static_cast<int16_t>(e.pathTurn + e.pathTurnPeriod);
    // The height mask lets a frame word name more rows than a train picture
    // has; it stops at the picture's full height.
    e.height = static_cast<int16_t>(std::min(e.pathTurn & 63, kTrainRows));
    bool vertical = e.pathCount >= 0;
    bool alive = e.state == 0;
    bool tunnel = (e.pathTurn & 64) != 0;
    int pictureBytes = 0;
    if (tunnel) {
        e.image = TrainPtr;
        pictureBytes = vertical ? 4096 : 6144;
        e.flags |= EnemyFlag_Unshootable;
        // Damage is thrown away in a tunnel, otherwise it would be applied when the train comes
        // out.
        e.damage = 0;
    } else if (alive) {
        e.flags &= static_cast<uint8_t>(~EnemyFlag_Unshootable);
        e.image = TrainPtr;
        if (TakeHit(e, 4)) {
            ++counterTrainsDestroyed;
            e.image = ExplosionPtr;
            e.flags = static_cast<uint8_t>((e.flags & ~EnemyFlag_Fire) | EnemyFlag_Unshootable);
            e.state = 15;
        } else if (e.flash && (FlashStep(e) & 1)) {
            pictureBytes = 2048;
        }
    } else {
        e.pathHeading = 0;
        e.pathTurnPeriod = 0;
        // A wreck lasts from 15 to 0. Its image moves on at the even values 14 to 2, seven steps,
        // which shows eight explosion pictures.
        if (--e.state == 0) {
            Free(e);
            d.draw = false;
            return;
        }
        if ((e.state & 1) == 0) e.image = const_cast<uint16_t*>(Offset(e.image, 2048));
    }
    // Read again because the hit test above may have just destroyed the train.
    alive = e.state == 0;
    // Skips the hidden rows at the top of the picture, 64 bytes for a row of 32 pixels. With 20
    // rows visible that is 12 x 64 = 768 bytes.
    if ((e.pathTurn & 128) && vertical) pictureBytes += (kTrainRows - e.height) * 64;
    TrackMove(e, alive);
    if (alive && !tunnel && e.height == kTrainRows) {
        if (e.counter == 0)
            e.counter = static_cast<int8_t>(TraBul);
        else
            --e.counter;
        // The picture at 8192 shows for the last counts of the cycle and the shot falls in the
        // middle of them, at 5. A flashing train keeps its flash picture.
        if (e.counter < 10 && !e.flash) pictureBytes = 8192;
        if (e.counter == 5) RequestShot(e, Whole(e.x) + 10, Whole(e.y) + 17);
    }
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
        return;
    }
    if (e.height == 0) d.draw = false;
    e.frame = 0;
    d.picture = Offset(e.image, pictureBytes);
    TrackClip(e, d, kTrainRows, 288);
}

void BugBehaviour(EnemyStruct& e, DrawOrder& d) {
    // Timer 0 is a bug on a track, which cannot be shot; other values are a free-flying one.
    if (e.timer == 0) {
        e.flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
        if (!NextTrackEntry(e)) {
            Free(e);
            d.draw = false;
            return;
        }
        e.pathTurn = static_cast<int16_t>(e.pathTurn + e.pathTurnPeriod);
        e.height = static_cast<int16_t>(std::min(e.pathTurn & 31, kBugRows));
        bool vertical = e.pathCount >= 0;
        e.image = BugPtr;
        int bytes = vertical ? 0 : 512;
        if ((e.pathTurn & 128) && vertical) bytes += (kBugRows - e.height) * 32;
        TrackMove(e, true);
        if (PastBottom(e)) {
            Free(e);
            d.draw = false;
            return;
        }
        if (e.height == 0) d.draw = false;
        e.frame = 0;
        d.picture = Offset(e.image, bytes);
        TrackClip(e, d, kBugRows, 272);
        return;
    }
    if (Whole(e.y) <= 240) {
        Free(e);
        d.draw = false;
        return;
    }
    e.y += StpScr * kOne;
    // In stage 0 the bug does not rise out of the ground: it starts fully visible with a downward
    // speed of 5 pixels.
    if (Stagen == 0 && e.timer < 16) {
        e.timer = 16;
        e.param = 5 * kOne;
    }
    if (e.timer < 16) {
        ++e.timer;
        e.height = e.timer;
        // Starts further down the picture while fewer rows are visible, so its last rows show
        // first and the rest follow as timer grows.
        d.picture = Offset(e.image, 1024 + (16 - e.timer) * 32);
        e.x += e.counter < 0 ? -16384 : 16384;
    } else {
        e.height = 16;
        // Stops at 125 so that the signed byte cannot overflow in a long flight.
        if (e.timer < 125) ++e.timer;
        if (e.timer < 25)
            e.param += 4096;
        else if (e.param > -4 * kOne)
            e.param -= 8192;
        if (e.frame < 7) {
            // Both are exact comparisons, so the speed must land on these values. From 5 pixels,
            // eight steps of 4096 give 360448, which is 44 steps of 8192 above 0; -253952 follows
            // 31 steps later.
            if (e.param == 0 || e.param == -253952) RequestShot(e, Whole(e.x) + 4, Whole(e.y) + 8);
            e.frame = static_cast<int8_t>(2 + kBugFlutter[(Countr >> 1) & 7]);
            if (TakeHit(e, 3)) {
                e.frame = 7;
            } else if (e.flash) {
                FlashStep(e);
                e.frame = 6;
            }
        } else {
            if (Countr & 2) ++e.frame;
            if (e.frame > 12) {
                Free(e);
                d.draw = false;
                return;
            }
        }
        // Bugs that are being destroyed, with frames from 7 up, keep moving as well.
        e.x += e.counter < 0 ? -32768 : 32768;
        e.y += e.param;
    }
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
    }
}

void ScarpioBehaviour(EnemyStruct& e, DrawOrder& d) {
    e.y += StpScr * kOne;
    if (PastBottom(e)) {
        Free(e);
        d.draw = false;
        return;
    }
    int f = (Countr >> 3) & 3;
    // Turns the count 0, 1, 2, 3 into frames 0, 1, 2, 1, a movement back and forth.
    e.frame = static_cast<int8_t>(f == 3 ? 1 : f);
    if (e.timer == 0) {
        int damage = e.damage;
        e.damage = 0;
        if (damage) {
            int left = e.hitPoints - damage;
            e.hitPoints = static_cast<int8_t>(left);
            if (left < 0) {
                ++counterScarpiosDestroyed;
                // A nonzero timer marks the wreck. It is not freed but stays on the ground,
                // showing frame 4 and then 5, until it scrolls off the bottom.
                e.timer = 1;
                e.flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
            } else {
                // A hit pushes it back one row. A flash already running is not restarted, so
                // steady fire cannot hold it at its first value.
                e.y -= kOne;
                if (!e.flash) e.flash = 8;
            }
        }
    }
    if (e.timer == 0) {
        if (e.flash) e.frame = (FlashStep(e) & 2) ? 3 : 2;
        if (Countr & 2) e.y += kOne;
        // Follows the player who is higher up the screen, player 2 when both are level.
        PlayerStruct* target = Pl1Dat.worldY < Pl2Dat.worldY ? &Pl1Dat : &Pl2Dat;
        if (target->worldX - 16 < Whole(e.x)) {
            if (e.param > -98304) e.param -= 4096;
        } else if (e.param < 98304) {
            e.param += 4096;
        }
        e.x += e.param;
        if (--e.counter <= 0) {
            RequestShot(e, Whole(e.x) + 29, Whole(e.y) + 40);
            e.counter = 20;
        }
    } else if (e.timer < 12) {
        ++e.timer;
        e.frame = 4;
    } else {
        e.frame = 5;
    }
}

void ParadeBehaviour(EnemyStruct& e, DrawOrder& d) {
    constexpr int kSecondParade = 3160;
    int slot = static_cast<int>(&e - EneDat);
    int column = Whole(e.x) - XCoord;
    if (column < 60) {
        e.x += 4 * kOne;
    } else if (static_cast<uint8_t>(e.timer) <= 94) {
        if (Countr & 2) ++e.timer;
    } else {
        e.x += 4 * kOne;
    }
    if (Whole(e.x) - XCoord > 288) {
        Free(e);
        d.draw = false;
        return;
    }
    e.height = 32;
    e.width = 32;
    e.frame = 0;
    d.draw = true;
    // The slot number decides what is shown, and DemCnt whether it belongs to the first or the
    // second group. A slot without a picture in its group still moves but is not drawn.
    if (DemCnt < kSecondParade) {
        switch (slot) {
        case 23: e.image = SmallPtr; e.frame = static_cast<int8_t>((Countr >> 2) & 15); break;
        case 22:
            if (GetBuf && OrdinaryMaskPtr)
                GetBob2(GetBuf, OrdinaryMaskPtr + (((Countr >> 2) + 5) & 15) * 1024,
                        Whole(e.x) - XCoordShake + 254, Whole(e.y) - 2, 32, 32);
            e.image = GetBuf;
            break;
        case 21: e.image = SwingerPtr; e.frame = static_cast<int8_t>(SwnTab[(Countr >> 1) & 31]); break;
        case 20: e.image = OrdinaryPtr; e.frame = static_cast<int8_t>(((Countr >> 2) + 10) & 15); break;
        default: d.draw = false; break;
        }
    } else {
        switch (slot) {
        case 23: e.image = WeaponShipPtr; e.height = 44; break;
        case 22: e.image = TankPtr; e.frame = (Countr & 2) ? 1 : 0; break;
        case 21: e.image = TrainPtr; break;
        default: d.draw = false; break;
        }
    }
}

// The explosion of a destroyed ordinary, swinger, small or masked ordinary.
// True when the slot is handled further in this call as a weapon box.
bool Explode(EnemyStruct& e, DrawOrder& d) {
    // The explosion rests while bit 1 of Countr is set; the current picture is still drawn.
    if (Countr & 2) return false;
    --e.dying;
    if (e.dying != 0) {
        // Image itself moves on by one picture, 32 x 32 x 2 = 2048 bytes, while frame stays 0.
        e.image = const_cast<uint16_t*>(Offset(e.image, e.height * e.width * kBytesPerPixel));
        return false;
    }
    // A count of 1 is this enemy itself, so it was the last ordinary. The test comes before the
    // slot is freed, and the box takes the slot over.
    if (e.kind == EnemyKind_Ordinary && CountOccupied(EnemyKind_Ordinary) == 1) {
        StrBox(10, static_cast<int>(&e - EneDat));
        return true;
    }
    Free(e);
    d.draw = false;
    return false;
}

bool LowFlying(int kind) {
    return kind == EnemyKind_Scarpio || kind == EnemyKind_Large || kind == EnemyKind_Bug || kind == EnemyKind_Tank ||
           kind == EnemyKind_Train;
}

void Draw(EnemyStruct& e, const DrawOrder& d) {
    int x = Whole(e.x);
    int y = Whole(e.y);
    // The hit box is brought up to date here, before the picture is looked up, so an enemy without
    // a picture still gets one. An enemy that is not drawn keeps its old box.
    e.boxLeft = static_cast<int16_t>(x + e.boxOffsetX);
    e.boxRight = static_cast<int16_t>(e.boxLeft + e.boxWidth);
    e.boxTop = static_cast<int16_t>(y);
    e.boxBottom = static_cast<int16_t>(y + e.height);
    const uint16_t* picture = d.picture;
    if (!picture && e.image) {
        // A tank's height changes as it comes into view, but its pictures are stored 32 rows
        // apart.
        int h = e.kind == EnemyKind_Tank ? 32 : e.height;
        picture = e.image + e.width * h * e.frame;
    }
    if (!picture) return;
    PrintBob2(picture, x - XCoordShake + 256, y, e.width, d.rows >= 0 ? d.rows : e.height, d.clipLeft, d.clipRight,
              e.kind);
}

}  // namespace

void PriEne() {
    for (int slot = 0; slot < kEnemySlots; ++slot) {
        EnemyStruct& e = EneDat[slot];
        if (e.x == 0) continue;
        // The low pass leaves the other kinds unmarked for the pass with LowHig set.
        if (LowHig == 0 && !LowFlying(e.kind)) continue;
        if (e.flags & EnemyFlag_Processed) continue;
        e.flags |= EnemyFlag_Processed;
        DrawOrder d;
        bool passEnds = false;
        bool asBox = false;
        if (e.dying != 0) {
            // After a change into a weapon box the kind is a new one, so the switch below runs
            // that box's behaviour in the same frame.
            asBox = Explode(e, d);
            if (!asBox) {
                if (d.draw && e.x != 0) Draw(e, d);
                continue;
            }
        }
        switch (e.kind) {
        case EnemyKind_Ordinary: OrdinaryBehaviour(e, d, passEnds); break;
        case EnemyKind_Swinger: SwingerBehaviour(e, d); break;
        case EnemyKind_FinalBoss: FinalBossBehaviour(slot, d.draw); break;
        case EnemyKind_Train: TrainBehaviour(e, d); break;
        case EnemyKind_Small: SmallBehaviour(e, d); break;
        case EnemyKind_WeaponBox: WeaponBoxBehaviour(e, d); break;
        case EnemyKind_WeaponShip: WeaponShipBehaviour(e, d); break;
        case EnemyKind_Tank: TankBehaviour(e, d); break;
        case EnemyKind_MaskedOrdinary: MaskedBehaviour(e, d); break;
        case EnemyKind_Large: LargeEnemyBehaviour(slot, d.draw); break;
        case EnemyKind_Explosion: PuffDrawerBehaviour(slot, d.draw); break;
        case EnemyKind_Parade: ParadeBehaviour(e, d); break;
        case EnemyKind_Scarpio: ScarpioBehaviour(e, d); break;
        case EnemyKind_Bug: BugBehaviour(e, d); break;
        default: d.draw = false; break;
        }
        // Ends the whole pass: the slots above this one are not run in this call, and
        // ReleaseLostLargeEnemy is skipped too.
        if (passEnds) return;
        // X is tested again because a behaviour may have freed the slot.
        if (d.draw && e.x != 0) Draw(e, d);
    }
    if (LowHig != 0) ReleaseLostLargeEnemy();
}
