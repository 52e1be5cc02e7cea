/*
 * Runs the ground targets from the map row that brings them in to the picture drawn of them.
 * ConGro looks up the entries of the coming row and copies matching templates into free slots of
 * GroDat, where x equal to 0 marks a free slot. MovGro then scrolls the targets, takes the damage
 * stored in them, runs their behaviour and lists their visible rows in PriTab, which PriGro draws,
 * so PriGro has to come after MovGro. Shots leave as a request in the target's own record, which
 * lasts until the next MovGro.
 */
#include "game/core/Grounds.h"

#include <cstring>
#include <initializer_list>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Globals.h"
#include "game/core/ManagerView.h"
#include "game/core/Records.h"
#include "game/core/Sound.h"

// One entry more than there are slots, so the closing entry with x 0 still fits when every slot is
// drawn.
PrintStruct PriTab[kGroundSlots + 1];

namespace {

// One template as its table row: the kind's size, hit box, hit points, the
// frames of the static life cycle (dead, last, flash odd, flash even), the
// mask of the random start delay, points (two packed-decimal bytes), hit
// sound and the few fields some kinds start with.
struct TemplateRow {
    uint8_t type;
    int16_t width, height;
    int16_t boxOffsetX, boxWidth;
    int8_t hitPoints, hitPoints2;
    uint8_t deadFrame, lastFrame, flashFrameOdd, flashFrameEven;
    uint8_t delayMask;
    uint8_t scoreLow, scoreHigh;
    uint8_t hitSound;
    uint8_t frame;
    int8_t timer;
    uint8_t fireCooldown;
};

// Fields without a column start at zero, among them x, flags and image. The width turns into
// 16-pixel words, so 48 gives 3. The delay holds only the random mask here; StartNewGroundEnemy
// makes the real delay from it.
GroundStruct Make(const TemplateRow& r) {
    GroundStruct g{};
    g.type = r.type;
    g.widthWords = static_cast<int16_t>(r.width / 16);
    g.height = r.height;
    g.boxOffsetX = r.boxOffsetX;
    g.boxWidth = r.boxWidth;
    g.hitPoints = r.hitPoints;
    g.hitPoints2 = r.hitPoints2;
    g.deadFrame = r.deadFrame;
    g.lastFrame = r.lastFrame;
    g.flashFrameOdd = r.flashFrameOdd;
    g.flashFrameEven = r.flashFrameEven;
    g.delay = r.delayMask;
    g.scoreLow = r.scoreLow;
    g.scoreHigh = r.scoreHigh;
    g.hitSound = r.hitSound;
    g.frame = r.frame;
    g.timer = r.timer;
    g.fireCooldown = r.fireCooldown;
    return g;
}

}  // namespace

// type, width, height, box offset, box width, hit points, second hit points,
// frames dead/last/flash odd/flash even, delay mask, points low, high, hit
// sound, first frame, timer, fire cooldown.
// Surface.
GroundStruct EntDat = Make({0x27, 32, 32, 0, 0, 3, 0, 2, 8, 1, 0, 0, 0x00, 0x00, 0, 0, 0, 0});
// The points read as packed decimal, high byte first: 0x02 and 0x50 are 250. Frames 0 to 7 are the
// eight directions, so this one starts at 4, pointing down.
GroundStruct AimDat = Make({0x20, 48, 48, 12, 24, 3, 0, 9, 18, 8, 0, 0, 0x50, 0x02, 18, 4, 0, 0});
GroundStruct HouDat = Make({0x21, 32, 32, 0, 32, 3, 0, 2, 8, 1, 0, 0, 0x50, 0x01, 18, 0, 0, 0});
GroundStruct BotDat = Make({0x21, 32, 32, 0, 32, 3, 0, 2, 8, 1, 0, 0, 0x00, 0x02, 18, 0, 0, 0});
GroundStruct TopDat = Make({0x21, 32, 32, 0, 32, 3, 0, 2, 8, 1, 0, 0, 0x00, 0x04, 18, 0, 0, 0});
GroundStruct CroDat = Make({0x22, 32, 32, 0, 32, 3, 0, 6, 12, 0, 0, 7, 0x00, 0x03, 10, 0, 0, 0});
GroundStruct LefDat = Make({0x25, 32, 32, 0, 32, 3, 0, 2, 8, 1, 0, 0, 0x00, 0x01, 18, 0, 0, 0});
GroundStruct RigDat = Make({0x26, 32, 32, 0, 32, 3, 0, 2, 8, 1, 0, 0, 0x00, 0x01, 18, 0, 0, 0});
// Offset 16 with width -16 puts the right edge of the box at x and the left edge at x + 16, so the
// box has no inside.
GroundStruct HanDat = Make({0x01, 64, 32, 16, -16, 0, 0, 0, 0, 0, 0, 63, 0x00, 0x02, 18, 0, 0, 0});
// Underworld level 1.
GroundStruct GreDat = Make({0x20, 48, 48, 8, 32, 3, 0, 4, 11, 3, 0, 0, 0x00, 0x04, 18, 0, 0, 0});
GroundStruct HolDat = Make({0x29, 16, 16, 16, -16, 49, 0, 12, 25, 11, 8, 0, 0x00, 0x00, 0, 0, 0, 0});
GroundStruct LigDat = Make({0x28, 16, 16, 0, 16, 3, 0, 12, 25, 11, 8, 0, 0x00, 0x01, 10, 0, 0, 0});
GroundStruct ShaDat = Make({0x28, 16, 16, 0, 16, 3, 0, 12, 25, 11, 8, 0, 0x00, 0x01, 10, 0, 0, 0});
// The brain has two sets of hit points: 23 while it is closed and 15 once it is open.
GroundStruct BraDat = Make({0x04, 64, 48, 8, 48, 23, 15, 0, 0, 0, 0, 0, 0x00, 0x10, 13, 0, 0, 0});
// Underworld level 2.
GroundStruct ShlDat = Make({0x22, 32, 48, 2, 28, 7, 0, 3, 9, 2, 0, 7, 0x50, 0x02, 18, 0, 0, 0});
// The mask 31 gives a delay of 1 to 32, which the bean uses as a number of rows and not as a count
// of calls.
GroundStruct BeaDat = Make({0x03, 48, 64, 8, 32, 47, 0, 0, 0, 0, 0, 31, 0x00, 0x25, 11, 0, 0, 0});
// The timer starts at 1, so the first undisturbed call already releases a bug.
GroundStruct SkyDat = Make({0x20, 48, 48, 0, 48, 31, 0, 6, 12, 3, 0, 0, 0x00, 0x20, 18, 0, 1, 0});
// Underworld level 3.
GroundStruct HeaDat = Make({0x20, 32, 48, 2, 28, 7, 0, 2, 7, 1, 0, 0, 0x00, 0x04, 13, 0, 0, 0});
GroundStruct HidDat = Make({0x00, 64, 64, 0, 64, 63, 31, 0, 0, 0, 0, 127, 0x00, 0x05, 12, 0, 0, 0});
GroundStruct BldDat = Make({0x02, 64, 64, 8, 48, 31, 0, 0, 0, 0, 0, 31, 0x00, 0x15, 10, 0, 0, 26});
GroundStruct MouDat = Make({0x05, 32, 32, -4, 40, 23, 0, 0, 0, 0, 0, 0, 0x00, 0x25, 11, 0, 0, 0});
// An arm's frame, 6 to 11, says which arm it is and stays fixed. Frames below 6 of the same type
// belong to the mouth.
GroundStruct ArmDt0 = Make({0x05, 32, 32, -4, 40, 7, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 11, 6, 0, 0});
GroundStruct ArmDt1 = Make({0x05, 32, 32, -4, 40, 7, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 11, 7, 0, 0});
GroundStruct ArmDt2 = Make({0x05, 32, 32, -4, 40, 7, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 11, 8, 0, 0});
GroundStruct ArmDt3 = Make({0x05, 32, 32, -4, 40, 7, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 11, 9, 0, 0});
GroundStruct ArmDt4 = Make({0x05, 32, 32, -4, 40, 7, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 11, 10, 0, 0});
GroundStruct ArmDt5 = Make({0x05, 32, 32, -4, 40, 7, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 11, 11, 0, 0});

namespace {

// The three entrances: scroll position, column, level.
struct EntranceRow {
    int32_t yCoord;
    int column;
    int level;
};
// ConGro compares YCoord with these for equality, and only when ChrCnt is 0, so a value that the
// scroll does not stop on at such a moment would never open its level.
const EntranceRow kEntrances[3] = {
    {3856, 11, 1},
    {5264, 9, 2},
    {7632, 12, 3},
};

// Map entries that start targets. A condition limits some of them.
enum Condition : uint8_t {
    Always,
    HousePartner,     // the entry right of it in the row below is kHousePartner
    HangarRange,      // YCoord 1000 to 7999
    HoleRange,        // YCoord up to 6599
    BeanColumns,      // columns 0 to 21
    BloodChance,      // YCoord up to 3549, and then R below 64
};
struct MapTargetRow {
    int stage;
    int entry;
    GroundStruct* tmpl;
    Condition condition;
};
// The stage belongs to the key because the same entry can mean different targets: 37600 is a hole
// on level 1 and blood on level 3.
const MapTargetRow kMapTargets[] = {
    // Surface: guns, buildings, the turret, the cross and the hangars.
    {0, 22960, &RigDat, Always},
    {0, 23920, &TopDat, Always},
    {0, 23840, &BotDat, Always},
    {0, 24960, &AimDat, Always},
    {0, 32800, &CroDat, Always},
    {0, 22080, &HouDat, HousePartner},
    {0, 22800, &LefDat, Always},
    {0, 640, &HanDat, HangarRange},
    // Level 1: the brain, lights, shades, greens and holes.
    {1, 3440, &BraDat, Always},
    {1, 160, &LigDat, Always},
    {1, 560, &ShaDat, Always},
    {1, 23680, &GreDat, Always},
    {1, 37600, &HolDat, HoleRange},
    // Level 2: beans, shelters and the skies that breed bugs.
    {2, 29280, &BeaDat, BeanColumns},
    {2, 37920, &ShlDat, Always},
    {2, 3280, &SkyDat, Always},
    // Level 3: the mouth with its six arms, hiders, blood and heads.
    {3, 17040, &ArmDt4, Always},
    {3, 35840, &HidDat, Always},
    {3, 19440, &ArmDt0, Always},
    {3, 20080, &ArmDt3, Always},
    {3, 37600, &BldDat, BloodChance},
    {3, 37920, &HeaDat, Always},
    {3, 13600, &ArmDt5, Always},
    {3, 16080, &ArmDt1, Always},
    {3, 14960, &MouDat, Always},
    {3, 13120, &ArmDt2, Always},
};
constexpr int kHousePartner = 23760;
constexpr int kHangarFirstY = 1000, kHangarLastY = 7999;
constexpr int kHoleLastY = 6599;
constexpr int kBeanLastColumn = 21;
constexpr int kBloodLastY = 3549;
constexpr unsigned kBloodChance = 64;

// Rows: the top of the screen is row 256, the bottom row 511.
constexpr int kScreenTop = 256;
constexpr int kScreenEnd = 512;
constexpr int kLastScreenRow = 511;
constexpr int kHoleLastRow = 461;
constexpr int kEntranceMissedRow = 507;
constexpr int kEntranceHalf = 16;
constexpr int kBytesPerWordRow = 32;   // one 16-pixel column of a row

// Flash lengths and the frames shown meanwhile.
constexpr uint8_t kFlashCross = 4, kFlashSky = 15, kFlashOther = 3;
constexpr uint8_t kCrossDeadFrame = 6;
// Read downwards from index 14, since the flash count of 15 is lowered before it is used: two
// blinks, then the frames climb from 2 to 5, hold there and fall back to 0.
const uint8_t SkyFlk[16] = {0, 2, 3, 4, 5, 5, 5, 5, 4, 3, 2, 0, 1, 0, 1, 0};

// The turret: the turn towards each wanted direction, the muzzles.
const int8_t RotNum[16] = {0, 1, 1, 1, 1, -1, -1, -1, 0, 1, 1, 1, 1, -1, -1, -1};
// The first eight values are the muzzle's x offsets for directions 0 to 7, the last eight its y
// offsets.
const int8_t AimAdd[16] = {19, 26, 30, 27, 20, 13, 9, 14, 6, 10, 15, 23, 28, 23, 15, 10};
constexpr int kDirections = 8;

// The light's frames in the last 24 calls of its cycle.
const uint8_t LightC[24] = {8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, 9, 9, 9, 9, 8, 8, 8, 8};
constexpr uint8_t kLightFireCycle = 12;
constexpr uint8_t kLightGlowCycles = 24;

// The bonus star a turret, green, sky or head leaves.
constexpr int kStarLeft = 8, kStarRight = 20, kStarAbove = 12, kStarBelow = 16;
// Heads are 32 pixels wide and the other star-leaving targets 48, so their middle lies 8 pixels
// further left.
constexpr int kStarShiftLevel3 = 8;
constexpr uint8_t kStarStateLimit = 75;
constexpr uint8_t kMaxBonus = 99;

constexpr int32_t kOnePixel = 65536;   // 16.16
constexpr int kBugKind = 13, kTankKind = 7, kMaskedKind = 8;

// These tests leave out bit 0 of Countr, so each holds for two neighbouring values:
// EveryEighthTick is true at 0 and 1 out of 0 to 7, EverySixteenthTick at 0 and 1 out of 0 to 15.
bool OddCall() { return (Countr & 2) != 0; }
bool EveryOtherCall() { return (Countr & 2) == 0; }
bool EveryEighthTick() { return (Countr & 6) == 0; }
bool EverySixteenthTick() { return (Countr & 14) == 0; }

// A target has room for one request, so a second Fire in the same call replaces the first. The
// direction is cleared to keep an earlier preset from leaking into this shot.
void Fire(GroundStruct& g, int dx, int dy) {
    g.fireX = static_cast<int16_t>(g.x + dx);
    g.fireY = static_cast<int16_t>(g.y + dy);
    g.fireDirX = g.fireDirY = 0;
    g.flags |= GroundFlag_Fire;
}

// A shot in a preset direction, which stays with this request alone.
void FireToward(GroundStruct& g, int dx, int dy, int towardX, int towardY) {
    // Fire comes first because it clears the direction that is set next.
    Fire(g, dx, dy);
    g.fireDirX = static_cast<int16_t>(towardX);
    g.fireDirY = static_cast<int16_t>(towardY);
}

// Damage since the last call, taken and cleared.
int TakeDamage(GroundStruct& g) {
    int d = g.damage;
    g.damage = 0;
    return d;
}

// Damage on the second hit points: halved on difficulty 3, at least 1.
int SecondDamage(int d) {
    if (optionDifficulty == 3) {
        // Halving rounds down, so 5 becomes 2 and 1 would become 0; the floor of 1 keeps weak hits
        // from doing nothing.
        d >>= 1;
        if (d < 1) d = 1;
    }
    return d;
}

// Only valid for a reference into GroDat itself; a copy or a template would give a meaningless
// number.
int Slot(const GroundStruct& g) { return static_cast<int>(&g - GroDat); }

int ScreenColumn(const GroundStruct& g, int dx) { return g.x + dx - XCoord; }

// What a behaviour asks of the rest of the call.
enum class After { Normal, Hidden, Removed };

// ---- Static targets --------------------------------------------------------

void CollectStar(GroundStruct& g) {
    int x = g.x;
    if (Stagen == 3) x -= kStarShiftLevel3;
    bool collected = false;
    for (PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        // A player who already has 99 does not use the star up, so it stays for the other one.
        if (p->state >= kStarStateLimit || p->bonus >= kMaxBonus) continue;
        if (p->worldX < x - kStarLeft || p->worldX > x + kStarRight) continue;
        if (p->worldY < g.y - kStarAbove || p->worldY > g.y + kStarBelow) continue;
        p->bonus += 1;
        collected = true;
    }
    if (!collected) return;
    // Both players can gain from the same star in one call, yet the counters count it once.
    counterBonusStarsTotal += 1;
    if (Stagen == 0)
        counterBonusStarsStage0 += 1;
    else
        counterBonusStarsStageX += 1;
    PlaySfx(13, g);
    // One frame past the last makes StaticTarget's test for equality fail, so the star can't be
    // taken twice: a turret goes from 18 to 19.
    g.frame = static_cast<uint8_t>(g.lastFrame + 1);
}

// Turns one step at a time towards the nearer player, with RotPau calls of rest after a step, and
// shoots only when it already points the right way. The cooldown stops at 1 and falls to 0 only in
// an aimed call, so the shot comes in the aimed call after that.
void Turret(GroundStruct& g) {
    if (g.fireCooldown > 1) g.fireCooldown -= 1;
    if (g.timer != 0) {
        g.timer -= 1;
        return;
    }
    int dx1, dy1, dx2, dy2, sum1, sum2, bits;
    BulPla(g.x + 19, g.y + 16, &dx1, &dy1, &dx2, &dy2, &sum1, &sum2, &bits);
    // Only the two sums are used from BulPla's results; on a tie player 1 is the aim.
    const PlayerStruct& p = sum2 < sum1 ? Pl2Dat : Pl1Dat;
    int dx = p.worldX - 6 - g.x;
    if (dx == 0) dx = 1;
    // The slope is scaled by 64, and 384 adds 6 pixels of height. Setting bit 0 of the divisor
    // keeps it from being 0. A player 100 to the right and 100 above gives 6784 / 101 = 67, which
    // is direction 1, up and right. The limits 26 and 154 split the half circle into sectors of
    // about 45 degrees.
    int r = ((g.y - p.worldY) * 64 + 384) / (dx | 1);
    int wanted = r >= 154 ? 0 : r >= 26 ? 1 : r >= -26 ? 2 : r >= -154 ? 3 : 4;
    // The slope is the same for opposite directions, so a player on the left needs half a turn
    // more. Up on that side comes out as 4 + 4 = 8, which the mask turns back into 0.
    if (dx < 0) wanted += 4;
    wanted &= kDirections - 1;
    // The table picks the shorter way round: from 7 to 1 the index is 1 - 7 + 8 = 2, giving +1, so
    // the turret passes through 0. An exact half turn goes upwards too.
    int turn = RotNum[(wanted - g.frame + kDirections) & 15];
    if (turn != 0) {
        g.frame = static_cast<uint8_t>((g.frame + turn) & (kDirections - 1));
        // The flash ends on its even frame, so this has to follow the turn or a hit would leave
        // the turret pointing elsewhere.
        g.flashFrameEven = g.frame;
        g.timer = static_cast<int8_t>(RotPau);
        if (g.fireCooldown < 1) g.fireCooldown = 1;
        return;
    }
    if (g.fireCooldown == 0) {
        int f = g.frame & (kDirections - 1);
        Fire(g, AimAdd[f], AimAdd[f + kDirections]);
        g.fireCooldown = BulPau;
    } else if (g.fireCooldown == 1) {
        g.fireCooldown = 0;
    }
}

void Green(GroundStruct& g) {
    constexpr int kCycle = 70, kTurn = 34, kShot = 35;
    g.timer += 1;
    if (g.timer >= kCycle) {
        g.timer = 0;
        g.frame = 0;
        return;
    }
    // The second half of the cycle mirrors the first, so the frames close in the order they
    // opened. Timer 45 gives 25 and frame 2, timer 46 gives 24 and frame 1. The peak of 35 occurs
    // only at timer 35, hence one shot a cycle.
    int v = g.timer > kTurn ? kCycle - g.timer : g.timer;
    g.frame = v > 24 ? 2 : v > 19 ? 1 : 0;
    if (v == kShot) Fire(g, 20, 18);
}

void Sky(GroundStruct& g) {
    constexpr int kRightRelease = 32;
    // The two free bits give 23, 31, 55 or 63. The first two run down to 0 and release a bug with
    // a speed of minus one pixel; the others reach 32 first and release one with plus one pixel.
    // Either way the wait is 23 or 31 calls.
    if (g.timer == 0) g.timer = static_cast<int8_t>((Random() & 40) | 23);
    g.timer -= 1;
    if (g.timer == 0) {
        DoePut(static_cast<int16_t>(ScreenColumn(g, 16)), static_cast<int16_t>(g.y - 163), kBugKind, -kOnePixel,
               nullptr);
    } else if (g.timer == kRightRelease) {
        DoePut(static_cast<int16_t>(ScreenColumn(g, 16)), static_cast<int16_t>(g.y - 163), kBugKind, kOnePixel,
               nullptr);
        g.timer = 0;
    }
}

void Gun(GroundStruct& g) {
    if (g.timer == 0) {
        unsigned r = Random();
        // Bit 6 of the draw decides whether this gun shoots at all: -1 keeps it silent, otherwise
        // it waits 64 to 127 calls, which still fits the signed byte. After its single shot it
        // goes to -1 as well.
        g.timer = (r & 64) ? -1 : static_cast<int8_t>((r & 63) + 64);
    }
    if (g.timer <= 0) return;
    g.timer -= 1;
    if (g.timer != 0) return;
    if (g.type == GroundType_LeftGun)
        Fire(g, 2, 7);
    else
        Fire(g, 20, 9);
    g.timer = -1;
}

void Light(GroundStruct& g) {
    // Counts down from LigBul and starts over after 0. The shot falls on 12, inside the glow that
    // covers the last 24 values, so LigBul has to be at least 12 for the light to shoot.
    g.cycle = g.cycle == 0 ? LigBul : static_cast<uint8_t>(g.cycle - 1);
    if (g.cycle == kLightFireCycle) Fire(g, 4, 4);
    if (g.cycle < kLightGlowCycles)
        g.frame = LightC[g.cycle];
    else if (EveryOtherCall())
        g.frame = static_cast<uint8_t>((g.frame + 1) & 7);
}

After Hole(GroundStruct& g) {
    g.flags |= GroundFlag_NoHit;
    if (g.y > kHoleLastRow) {
        g.x = 0;
        return After::Removed;
    }
    if (g.timer == 0) {
        unsigned r = Random();
        // A draw of 128 or more turns negative as a signed byte, and such a hole stays empty.
        // Lower draws wait 64 to 127 calls, with the sound 20 calls before the enemy comes out,
        // and happen once.
        g.timer = r < 128 ? static_cast<int8_t>((r & 63) + 64) : static_cast<int8_t>(r);
    }
    if (g.timer > 0) {
        g.timer -= 1;
        if (g.timer == 20) PlaySfx(1, g);
        if (g.timer == 0) {
            g.timer = -1;
            DoePut(static_cast<int16_t>(ScreenColumn(g, 6)), static_cast<int16_t>(g.y - 262), kMaskedKind, 0,
                   nullptr);
        }
    }
    return After::Normal;
}

void Entrance(GroundStruct& g) {
    g.flags |= GroundFlag_NoHit;
    g.frame = (Countr & 31) <= 7 ? 0 : 1;
    EntCnt = 0;
    // A missed entrance closes the level again, unless the stage already
    // ends through it.
    if (g.y > kEntranceMissedRow) {
        // ConGro places an entrance only while NewStg is 0, so clearing it here lets a later one
        // appear. Once NextSt is set, NewStg is the level about to start and has to survive.
        if (NextSt == 0) NewStg = 0;
    } else {
        CheckEntrance(g);
    }
}

void OwnBehaviour(GroundStruct& g) {
    switch (g.type) {
    case GroundType_Static:
        if (Stagen == 0) Turret(g);
        else if (Stagen == 1) Green(g);
        else if (Stagen == 2) Sky(g);
        break;   // the head has nothing of its own
    case GroundType_Cross:
        // The starting delay is at least 1, so the decrement can't wrap round from 0. After the
        // random first wait the frame changes every 8 undisturbed calls.
        if (--g.delay == 0) {
            g.delay = 8;
            g.frame ^= 1;
        }
        break;
    case GroundType_LeftGun:
    case GroundType_RightGun:
        Gun(g);
        break;
    case GroundType_Entrance:
        Entrance(g);
        break;
    case GroundType_Light:
        Light(g);
        break;
    default:
        break;
    }
}

// The frame number is the life cycle: below deadFrame the target lives, from there up to lastFrame
// it is blowing up, and at lastFrame it rests as wreck or star. A call that takes damage or shows
// a flash returns before OwnBehaviour, so a target's own timers stand still while it is being hit.
After StaticTarget(GroundStruct& g) {
    if (g.type == GroundType_Hole && Hole(g) == After::Removed) return After::Removed;
    if (g.frame >= g.lastFrame) {
        if (g.type == GroundType_Static && g.frame == g.lastFrame) CollectStar(g);
        return After::Normal;
    }
    if (g.frame >= g.deadFrame) {
        if (EveryOtherCall()) g.frame += 1;
        return After::Normal;
    }
    const bool sky = g.type == GroundType_Static && Stagen == 2;
    // The shelter of level 2 has the same type as the cross, so the stage decides which flash
    // frames apply.
    const bool cross = g.type == GroundType_Cross && Stagen == 0;
    if (int d = TakeDamage(g)) {
        if (g.type == GroundType_Cross)
            g.flash = kFlashCross;
        else if (sky) {
            // A running flash keeps its count, so steady hits can't restart it and put off the
            // shots at 6 and 5.
            if (g.flash == 0) g.flash = kFlashSky;
        } else
            g.flash = kFlashOther;
        g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
        // Death needs a value below 0, so 3 hit points bear 3 points of damage and go with the
        // fourth.
        if (g.hitPoints < 0) {
            g.flags |= GroundFlag_NoHit;
            g.frame = g.deadFrame;
        }
        return After::Normal;
    }
    if (g.flash != 0) {
        g.flash -= 1;
        if (cross) {
            // The count of 4 is lowered first, so the frames shown are 3, 4, 5 and then 0 again.
            g.frame = g.flash != 0 ? static_cast<uint8_t>(kCrossDeadFrame - g.flash) : 0;
        } else if (sky) {
            g.frame = SkyFlk[g.flash & 15];
            // The sky's shots are its answer to being hit: they come in two successive flash
            // calls, while SkyFlk shows frame 5.
            if (g.flash == 6) Fire(g, 33, 14);
            if (g.flash == 5) Fire(g, 6, 14);
        } else {
            g.frame = (g.flash & 1) ? g.flashFrameOdd : g.flashFrameEven;
        }
        return After::Normal;
    }
    OwnBehaviour(g);
    return After::Normal;
}

// ---- Creatures -------------------------------------------------------------

void Hider(GroundStruct& g) {
    constexpr uint8_t kDeadCount = 16;
    constexpr uint8_t kOpenFrame = 4, kLastOpening = 6, kOpenPhase = 100;
    constexpr uint8_t kDeadFrameA = 10, kDeadFrameB = 1, kLastWince = 3;
    constexpr uint8_t kOpenEnd = 11, kDestroyedEnd = 15;
    // MovGro flips the toggle before each behaviour, so a step happens in every second call.
    // Clearing the toggle when opening or closing starts gives the first step a fixed delay of two
    // calls.
    const bool step = (g.flags & GroundFlag_Toggle) == 0;
    if ((g.flags & GroundFlag_Open) == 0) {
        if (g.state > 1) {
            // Destroyed while closed: from 16 the count takes 15 calls to reach 1, swapping frames
            // 10 and 1 and ending on 10. At 1 it stays a wreck for good.
            g.state -= 1;
            g.frame = g.frame == kDeadFrameA ? kDeadFrameB : kDeadFrameA;
            return;
        }
        if (g.state != 0) return;
        // The delay runs only once the hider's top row is on the screen. Closing stays set after
        // the lid has shut, so a hider opens once and no more.
        if (g.y >= kScreenTop && (g.flags & GroundFlag_Closing) == 0 && --g.delay == 0) {
            g.frame = kOpenFrame;
            g.flags = static_cast<uint8_t>((g.flags | GroundFlag_Open) & ~GroundFlag_Toggle);
            PlaySfx(2, g);
            return;
        }
        // Damage is taken before the frame is tested, so hits that land during the wince of frames
        // 1 to 3 are dropped.
        int d = TakeDamage(g);
        if (g.frame == 0) {
            if (d == 0) return;
            g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
            if (g.hitPoints < 0) {
                counterHidersDestroyed += 1;
                g.state = kDeadCount;
                g.flags |= GroundFlag_NoHit;
                return;
            }
            g.frame = 1;
        } else if (step) {
            g.frame = g.frame >= kLastWince ? 0 : static_cast<uint8_t>(g.frame + 1);
        }
        return;
    }
    if (g.hitPoints2 < 0) {   // destroyed open
        if (step && g.frame < kDestroyedEnd) g.frame += 1;
        return;
    }
    // Must come before the opening test: the cycle is 0 here too, and the hider would open again.
    // Damage is thrown away while the lid moves.
    if (g.flags & GroundFlag_Closing) {
        g.damage = 0;
        if (step) g.frame -= 1;
        if (g.frame < kOpenFrame) {
            g.frame = 0;
            g.flags &= static_cast<uint8_t>(~GroundFlag_Open);
        }
        return;
    }
    if (g.cycle == 0) {   // opening
        g.damage = 0;
        if (step) g.frame += 1;
        if (g.frame > kLastOpening) g.cycle = kOpenPhase;
        return;
    }
    if (g.frame >= kOpenEnd) return;
    // A hit or its flash returns before the cycle is lowered, so hits hold up the attack and do
    // not skip a shot.
    if (int d = TakeDamage(g)) {
        g.hitPoints2 = static_cast<int8_t>(g.hitPoints2 - SecondDamage(d));
        if (g.hitPoints2 < 0) {
            counterHidersDestroyed += 1;
            g.frame = kDeadFrameA;
            g.flags |= GroundFlag_NoHit;
        } else {
            g.flash = 4;
        }
        return;
    }
    if (g.flash != 0) {
        g.flash -= 1;
        g.frame = (g.flash & 2) ? 9 : 8;
        return;
    }
    // Folds the 100 calls into two runs of 50, so frame 8 shows at 70 to 79 and at 20 to 29. The
    // shots at 77, 73 and 25 fall within those spans.
    int v = g.cycle > 50 ? g.cycle - 50 : g.cycle;
    g.frame = (v >= 20 && v <= 29) ? 8 : 7;
    if (g.cycle == 25) Fire(g, 26, 30);
    if (g.cycle == 73) Fire(g, 30, 16);
    if (g.cycle == 77) Fire(g, 15, 17);
    if (--g.cycle == 0) g.flags = static_cast<uint8_t>((g.flags | GroundFlag_Closing) & ~GroundFlag_Toggle);
}

void Hangar(GroundStruct& g) {
    constexpr uint8_t kGateOpen = 9;
    if (!OddCall()) return;
    if (g.frame == 0) {
        if (g.y >= kScreenTop && --g.delay == 0) g.frame = 1;
    } else if (g.frame < kGateOpen) {
        g.frame += 1;
    } else if (g.timer == 0) {
        // Set before the demo test, so the hangar counts as emptied either way and releases one
        // tank at most.
        g.timer = -1;
        if (!GamDem)
            DoePut(static_cast<int16_t>(ScreenColumn(g, 14)), static_cast<int16_t>(g.y - 225), kTankKind, 0,
                   nullptr);
    }
}

After Blood(GroundStruct& g) {
    constexpr int kRisen = 23;
    constexpr uint8_t kDying = 6, kLastDying = 11;
    // Shots are kept off by default, and the flag is dropped further down only for blood that has
    // risen and is not dying.
    g.flags |= GroundFlag_NoHit;
    if (g.y < kScreenTop) return After::Hidden;
    if (g.delay != 0) {
        // The call that brings the delay to 0 goes on into the rise at once, so the sound and the
        // first frame come together.
        if (--g.delay != 0) return After::Hidden;
        PlaySfx(6, g);
    }
    if (g.timer < kRisen) {
        g.timer += 1;
        g.frame = static_cast<uint8_t>(g.timer / 8);
        return After::Normal;
    }
    if (g.frame >= kDying) {
        if (EveryEighthTick() && g.frame < kLastDying) g.frame += 1;
        return After::Normal;
    }
    g.flags &= static_cast<uint8_t>(~GroundFlag_NoHit);
    // Starts at 26 from the template, so the first shot, at 14, comes in the twelfth call after
    // the rise. Later rounds start from BldBul.
    g.fireCooldown = g.fireCooldown == 0 ? BldBul : static_cast<uint8_t>(g.fireCooldown - 1);
    if (g.fireCooldown < 24)
        g.frame = (g.fireCooldown & 8) ? 4 : 3;
    else
        g.frame = 2;
    if (g.fireCooldown == 9 || g.fireCooldown == 14) Fire(g, 28, 4);
    if (int d = TakeDamage(g)) {
        g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
        if (g.hitPoints < 0) {
            g.frame = kDying;
            g.flags |= GroundFlag_NoHit;
            return After::Normal;
        }
        g.flash = 6;
    }
    if (g.flash != 0) {
        g.flash -= 1;
        g.frame = (g.flash & 1) ? 5 : 2;
    }
    return After::Normal;
}

After Bean(GroundStruct& g) {
    constexpr int kRiseRow = 240;
    constexpr uint8_t kRisen = 5, kIdle = 8, kLastWince = 12, kDying = 13, kLastDying = 20;
    if (g.frame < kRisen) {
        g.flags |= GroundFlag_NoHit;
        // With a delay of 1 to 32 the bean breaks out somewhere from row 241 to row 272.
        if (g.y < kRiseRow + g.delay) return After::Hidden;
        if (g.y == kRiseRow + g.delay) PlaySfx(6, g);
        // Kept at 16 through the rise, so the first shots, at 13 and 12, follow in the third and
        // fourth call after it.
        g.timer = 16;
        if (EverySixteenthTick()) g.frame += 1;
        return After::Normal;
    }
    if (g.frame >= kDying) {
        g.flags |= GroundFlag_NoHit;
        if (EveryEighthTick() && g.frame < kLastDying) g.frame += 1;
        return After::Normal;
    }
    g.flags &= static_cast<uint8_t>(~GroundFlag_NoHit);
    if (int d = TakeDamage(g)) {
        g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
        if (g.hitPoints < 0) {
            counterBeansDestroyed += 1;
            g.frame = kDying;
        } else {
            // A new hit starts the wince again at frame 8, and no shot is fired until it has run
            // out.
            g.frame = kIdle;
        }
        return After::Normal;
    }
    if (g.frame >= kIdle) {   // wincing
        if (OddCall()) g.frame += 1;
        if (g.frame > kLastWince) {
            g.frame = 7;
            g.timer = 0;
        }
        return After::Normal;
    }
    if (g.timer == 0) {
        g.frame = 7;
        // While idle, a draw whose low five bits are 0 starts the next attack, so the pause has no
        // fixed length.
        if ((Random() & 31) == 0) {
            g.timer = 23;
            g.frame = 5;
        }
        return After::Normal;
    }
    g.timer -= 1;
    g.frame = (g.timer >= 8 && g.timer <= 15) ? 6 : 5;
    if (g.timer == 13) Fire(g, 4, 8);
    if (g.timer == 12) Fire(g, 35, 16);
    return After::Normal;
}

// Goes through four spans of frames: closed 0 to 2, opening 3 to 11, open 12 to 14, dying 15 to
// 17. The timer stands still during the opening. Closed, it shoots a fan in four fixed directions
// near the end of each round; open, it fires once, at 0, without a preset direction.
void Brain(GroundStruct& g) {
    constexpr uint8_t kOpening = 3, kOpen = 12, kDying = 15, kLastDying = 17;
    struct FanShot {
        int8_t timer;
        int8_t towardX, towardY;
    };
    static const FanShot kFan[4] = {{20, -50, 50}, {15, -25, 50}, {10, 15, 50}, {5, 50, 50}};
    if (g.frame >= kDying) {
        if (EverySixteenthTick() && g.frame < kLastDying) g.frame += 1;
        return;
    }
    if (g.frame >= kOpening && g.frame < kOpen) {
        if (EveryEighthTick()) g.frame += 1;
        return;
    }
    g.timer = g.timer == 0 ? static_cast<int8_t>(BraBul) : static_cast<int8_t>(g.timer - 1);
    if (g.frame < kOpening) {
        g.frame = g.timer < 25 ? 1 : 0;
        for (const FanShot& s : kFan)
            if (g.timer == s.timer) FireToward(g, 28, 11, s.towardX, s.towardY);
        if (int d = TakeDamage(g)) {
            g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
            if (g.hitPoints < 0) {
                g.frame = kOpening;
                g.flags |= GroundFlag_NoHit;
                return;
            }
            g.flash = 5;
        }
        if (g.flash != 0) {
            g.flash -= 1;
            if (g.flash & 1) g.frame = 2;
        }
        return;
    }
    // Open.
    g.flags &= static_cast<uint8_t>(~GroundFlag_NoHit);
    if (g.timer == 0) Fire(g, 28, 14);
    if (int d = TakeDamage(g)) {
        g.hitPoints2 = static_cast<int8_t>(g.hitPoints2 - SecondDamage(d));
        if (g.hitPoints2 < 0) {
            g.frame = kDying;
            g.flags |= GroundFlag_NoHit;
            return;
        }
        g.flash = 6;
    }
    g.frame = (Countr & 31) < 24 ? 13 : 12;
    if (g.flash != 0) {
        g.flash -= 1;
        if (g.flash & 1) g.frame = 14;
    }
}

// Whether another type-5 target with hit points lies within 64 rows.
bool MouthCovered(const GroundStruct& mouth) {
    for (const GroundStruct& o : GroDat) {
        // Destroyed arms no longer count, so the mouth can be hit once the arms near it are gone.
        // For a mouth at row 300 that means arms from row 237 to 364.
        if (&o == &mouth || o.x == 0 || o.type != GroundType_LevelEnd || o.hitPoints < 0) continue;
        if (o.y > mouth.y - 64 && o.y <= mouth.y + 64) return true;
    }
    return false;
}

void MouthOrArm(GroundStruct& g) {
    constexpr uint8_t kDead = 5, kFirstArm = 6;
    constexpr int kFireTop = 264, kFireBottom = 471;
    if (g.frame >= kFirstArm) {
        // An arm only takes damage; the mouth does the shooting. Its hit points, not its frame,
        // show that it is destroyed, and Drawn looks at them.
        if (int d = TakeDamage(g)) {
            g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
            PutPuf(Slot(g));
            if (g.hitPoints < 0) g.flags |= GroundFlag_NoHit;
        }
        return;
    }
    if (g.frame == kDead) {
        // For 75 calls after its end, puffs appear at random from 64 pixels left to 63 right of x
        // and from 32 rows above to 31 below y.
        if (g.timer > 0) {
            g.timer -= 1;
            if ((Random() & 6) == 0) {
                int px = g.x - 64 + static_cast<int>(Random() & 127);
                int py = g.y - 32 + static_cast<int>(Random() & 63);
                AftPuf(static_cast<int16_t>(px), static_cast<int16_t>(py));
            }
        }
        return;
    }
    g.flags &= static_cast<uint8_t>(~GroundFlag_NoHit);
    // Runs through 0 to 126 as Countr advances by 64. Below 24 the mouth shows frames 0 to 2 and
    // can't be hit; for the rest it is open.
    int t = (Countr * 2) & 126;
    if (t < 24) {
        g.frame = static_cast<uint8_t>(t / 8);
        g.flags |= GroundFlag_NoHit;
    } else {
        g.frame = 3;
        if (g.y >= kFireTop && g.y <= kFireBottom && EveryOtherCall()) {
            // Drawn in two statements so that x takes the first random byte and y the second; as
            // call arguments their order would not be fixed. The cast gives -128 to 127.
            int towardX = static_cast<int8_t>(Random());
            int towardY = static_cast<int8_t>(Random());
            FireToward(g, 12, 20, towardX, towardY);
        }
    }
    // Has to come after the flag was cleared above, or an open mouth would lose the protection of
    // its arms.
    if (MouthCovered(g)) g.flags |= GroundFlag_NoHit;
    if (int d = TakeDamage(g)) {
        g.hitPoints = static_cast<int8_t>(g.hitPoints - d);
        if (g.hitPoints < 0) {
            g.frame = kDead;
            g.timer = 75;
            g.flags |= GroundFlag_NoHit;
            return;
        }
        g.flash = 4;
        PutPuf(Slot(g));
    }
    if (g.flash != 0) {
        g.flash -= 1;
        if (g.flash & 1) g.frame = 4;
    }
}

void UpdateBox(GroundStruct& g) {
    g.boxLeft = static_cast<int16_t>(g.x + g.boxOffsetX);
    g.boxRight = static_cast<int16_t>(g.boxLeft + g.boxWidth);
    g.boxTop = static_cast<int16_t>(g.y);
    g.boxBottom = static_cast<int16_t>(g.y + g.height);
}

After Behaviour(GroundStruct& g) {
    if (g.type >= GroundType_Static) return StaticTarget(g);
    switch (g.type) {
    case GroundType_Hider: Hider(g); break;
    case GroundType_Hangar: Hangar(g); break;
    case GroundType_Blood: return Blood(g);
    case GroundType_Bean: return Bean(g);
    case GroundType_Brain: Brain(g); break;
    case GroundType_LevelEnd:
        // The box moves to the new row before the behaviour here, since MovGro's own update comes
        // only afterwards.
        UpdateBox(g);
        MouthOrArm(g);
        break;
    default: break;
    }
    return After::Normal;
}

bool Drawn(const GroundStruct& g) {
    if (g.type == GroundType_Hole || !g.image) return false;
    // An arm has no picture of its own until it is destroyed.
    if (g.type == GroundType_LevelEnd && g.frame >= 6 && g.hitPoints >= 0) return false;   // a living arm
    return true;
}

}  // namespace

void InitGrounds() {
    BulPau = RotPau = 0;
    AimPtr = HousePtr = BottomPtr = TopPtr = CrossPtr = LeftPtr = RightPtr = HangarPtr = nullptr;
    EnterPtr = GreenPtr = LightPtr = ShadePtr = BrainPtr = ShelterPtr = BeanPtr = SkyPtr = nullptr;
    HeadPtr = HiderPtr = BloodPtr = MouthPtr = nullptr;
    std::memset(GroDat, 0, sizeof GroDat);
    std::memset(PriTab, 0, sizeof PriTab);
}

void FreeGrounds() {
    // Clearing x is enough to free a slot, and x 0 in the first print entry makes PriGro stop at
    // once.
    for (GroundStruct& g : GroDat) g.x = 0;
    PriTab[0].x = 0;
}

// Takes the first free slot; with none left the target is dropped without notice. Columns 0 to 23
// give x from 256 to 624, so a placed target can't look like a free slot.
void StartNewGroundEnemy(const GroundStruct* tmpl, int column) {
    for (GroundStruct& g : GroDat) {
        if (g.x != 0) continue;
        g = *tmpl;
        g.x = static_cast<uint16_t>(column * 16 + 256);
        // Starts wholly above the screen: a height of 48 gives row 208, with its last line on row
        // 255.
        g.y = static_cast<uint16_t>(kScreenTop - g.height);
        // Size of one frame at two bytes a pixel: 3 words by 48 lines by 32 is 4608.
        g.frameBytes = static_cast<uint16_t>(g.widthWords * g.height * kBytesPerWordRow);
        g.hitPoints = PlacedHitPoints(g.hitPoints);
        // The mask gives the range: 7 makes 1 to 8, and 0 makes 1. The added 1 matters to
        // behaviours that lower the delay before testing it.
        g.delay = static_cast<uint8_t>((Random() & tmpl->delay) + 1);
        return;
    }
}

void CheckEntrance(const GroundStruct& entrance) {
    for (const PlayerStruct* p : {&Pl1Dat, &Pl2Dat}) {
        if (p->state >= PlayerState_Exploding) continue;
        int cx = entrance.x;
        int cy = entrance.y;
        if (p->worldX > cx - kEntranceHalf && p->worldX < cx + kEntranceHalf &&
            p->worldY > cy - kEntranceHalf && p->worldY < cy + kEntranceHalf) {
            if (MORVANE::CurrentManagerView) MORVANE::CurrentManagerView->entranceTouched = true;
            EnterUnderworld(NewStg);
            return;
        }
    }
}

bool LevelEndTargetExists() {
    for (const GroundStruct& g : GroDat)
        if (g.x != 0 && g.type == GroundType_LevelEnd && g.frame < 5) return true;
    return false;
}

// Adds the visible rows of the target to the print table.
static void AddBlock(const GroundStruct& g, int& n) {
    if (g.y + g.height <= kScreenTop) return;
    const int rowPixels = g.widthWords * 16;
    int top = g.y;
    int lines = g.height;
    const uint16_t* pixels = g.image + (g.frameBytes / 2) * g.frame;
    // Rows above the screen are cut and the pixel pointer skips them: a 48-line target at row 230
    // loses 26 rows and keeps 22.
    if (top < kScreenTop) {
        lines -= kScreenTop - top;
        pixels += (kScreenTop - top) * rowPixels;
        top = kScreenTop;
    }
    // At row 500 a target of 32 lines keeps 12. MovGro has already removed those below row 511, so
    // at least one line is left.
    if (top + lines > kScreenEnd) lines = kScreenEnd - top;
    PrintStruct& b = PriTab[n++];
    b.x = g.x;
    b.y = static_cast<uint16_t>(top);
    b.lines = static_cast<uint16_t>(lines);
    b.rowBytes = static_cast<uint16_t>(g.widthWords * kBytesPerWordRow);
    b.pixels = pixels;
}

void MovGro() {
    int n = 0;
    for (GroundStruct& g : GroDat) {
        // Cleared before the test for a free slot, so a slot that was given up can't keep an old
        // request to fire.
        g.flags &= static_cast<uint8_t>(~GroundFlag_Fire);
        if (g.x == 0) continue;
        g.flags ^= GroundFlag_Toggle;
        // The scroll is added before the behaviour, so row tests and muzzle positions use the row
        // shown in this frame.
        g.y = static_cast<uint16_t>(g.y + StpScr);
        const After after = Behaviour(g);
        // A hidden target keeps its slot but gets neither a new box nor a place in the print
        // table.
        if (after == After::Removed || g.x == 0 || after == After::Hidden) continue;
        if (g.y > kLastScreenRow) {
            g.x = 0;
            continue;
        }
        if (g.type != GroundType_Hole) UpdateBox(g);
        if (Drawn(g)) AddBlock(g, n);
    }
    // Ends the list, so entries left from a longer table of the last call are not drawn.
    PriTab[n] = PrintStruct{};
}

void PriGro() {
    for (const PrintStruct& b : PriTab) {
        if (b.x == 0) break;
        PriBlk2(b);
    }
}

// Whether the entry's condition lets it start a target in this column.
static bool ConditionHolds(Condition c, const uint8_t* row, int column) {
    switch (c) {
    case Always: return true;
    case HousePartner: {
        // The partner lies one column right in the row below, which ends
        // where the map ends.
        const uint8_t* partner = row + kMapRowBytes + (column + 1) * 2;
        if (partner + 2 > StageTilePtr + kMapBytes) return false;
        return ExtractTileValueFromMap(partner) == kHousePartner;
    }
    case HangarRange: return YCoord >= kHangarFirstY && YCoord <= kHangarLastY;
    case HoleRange: return YCoord <= kHoleLastY;
    case BeanColumns: return column <= kBeanLastColumn;
    // The row is tested first, so outside that range no random byte is used up.
    case BloodChance: return YCoord <= kBloodLastY && Random() < kBloodChance;
    }
    return false;
}

// An entrance must be placed once its level is set to open, or that level
// and every later one could never be entered: with all slots taken, the
// target lowest on the screen (the next to leave it) gives up its slot.
static void MakeRoomForEntrance() {
    GroundStruct* lowest = nullptr;
    for (GroundStruct& g : GroDat) {
        if (g.x == 0) return;
        // Equal rows keep the earlier slot. A free slot has already ended the search, so nothing
        // is given up needlessly.
        if (!lowest || g.y > lowest->y) lowest = &g;
    }
    if (lowest) lowest->x = 0;
}

void ConGro() {
    // Works once for a map row, when the scroll moves and ChrCnt stands at 0; otherwise the same
    // row would place its targets again.
    if (StpScr == 0 || ChrCnt != 0) return;
    if (Stagen == 0 && NewStg == 0) {
        for (const EntranceRow& e : kEntrances) {
            // The bit is 1 shifted by the level, so level 2 tests 0x04, and a completed level gets
            // no entrance.
            if (YCoord != e.yCoord || (Complt & (1 << e.level))) continue;
            NewStg = e.level;
            MakeRoomForEntrance();
            StartNewGroundEnemy(&EntDat, e.column);
            // The row that brings an entrance starts no other targets.
            return;
        }
    }
    if (!StageTilePtr || BanCnt <= StageTilePtr) return;
    // The map is read upwards, so the coming row lies one row before BanCnt.
    const uint8_t* row = BanCnt - kMapRowBytes;
    if (row < StageTilePtr) return;
    for (int column = 0; column < kMapColumns; ++column) {
        const int entry = ExtractTileValueFromMap(row + column * 2);
        for (const MapTargetRow& t : kMapTargets) {
            if (t.stage != Stagen || t.entry != entry) continue;
            if (ConditionHolds(t.condition, row, column)) StartNewGroundEnemy(t.tmpl, column);
            // The first match settles the entry even when its condition fails.
            break;
        }
    }
}
