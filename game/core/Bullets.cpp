/*
 * Keeps the pool of enemy bullets BulDat, where x equal to 0 marks a free record. ConBul turns the
 * fire requests of enemies and ground targets into StrBul calls, which fill a free record, and
 * MovBul then moves and draws the live ones. The age field decides the treatment: 0 is an aimed
 * bullet flying straight, anything else a seeker that steers and grows older. A preset direction
 * travels to StrBul in the globals RelBlX and RelBlY, so these must be set just before the call
 * and cleared after it.
 */
#include "game/core/Bullets.h"

#include <cstdlib>
#include <cstring>

#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/Records.h"
#include "game/core/Sound.h"

// Picture index of each seeker direction (0 up, 8 right, 16 down, 24 left).
const uint8_t SeakerFrame[32] = {24, 25, 26, 27, 28, 29, 30, 31, 16, 17, 18, 19, 20, 21, 22, 23,
                                 8,  9,  10, 11, 12, 13, 14, 15, 0,  1,  2,  3,  4,  5,  6,  7};

namespace {

// Positions and speeds are 16.16 fixed point, so this is one pixel.
constexpr int kOne = 65536;
constexpr int kEasyBulletSlots = 16;      // difficulties 0 to 2
constexpr int kAimedHeight = 7;
constexpr int kSeekerHeight = 12;
constexpr int kSeekerHomingAge = 120;     // from this age a seeker drifts away
constexpr int kSeekerLaunchAge = 25;      // from this age it flies
constexpr int32_t kSeekerTurn = 2048;     // 1/32 pixel per tick
// 1.5 pixels per tick, reached from rest after 48 turn steps of 2048.
constexpr int32_t kSeekerTopSpeed = 98304;
// Two 16 x 7 pictures of two bytes per pixel, so stepping by this changes the colour set and keeps
// the picture.
constexpr int kAimedFrameBytes = 448;
constexpr int kSeekerFrameBytes = 384;
constexpr int kSeekerSetBytes = 12288;
constexpr int kFragmentFrameBytes = 512;
constexpr uint8_t kLargeEnemyKind = EnemyKind_Large;
constexpr int kSeekerMuzzleRow = 38;      // a large enemy's seeker leaves 38 rows below its top
constexpr uint8_t kGroundFire = 0x20;     // a ground target's shot request
constexpr uint8_t kGunLeft = 0x25;        // the gun emplacements fire seekers
constexpr uint8_t kGunRight = 0x26;

// A state with its top bit set counts as negative, meaning the player is out of play.
bool InPlay(const PlayerStruct& p) { return static_cast<int8_t>(p.state) >= 0; }

struct PlayerMeasure {
    int dx1, dy1, dx2, dy2, sum1, sum2, bits;
};

PlayerMeasure Measure(int x, int y) {
    PlayerMeasure m;
    BulPla(x, y, &m.dx1, &m.dy1, &m.dx2, &m.dy2, &m.sum1, &m.sum2, &m.bits);
    return m;
}

const uint16_t* Frame(const uint16_t* base, int bytes) { return base ? base + bytes / 2 : nullptr; }

// The colour set advances every second tick and repeats after 16. An unknown code, or a picture
// buffer that is not there yet, gives null and DrawBullet then draws nothing.
const uint16_t* BulletPicture(int code) {
    const int step = (Countr >> 1) & 7;
    if (code == 0x58) return Frame(Bull00Ptr, step * kAimedFrameBytes);
    if (code == 0x59) return Frame(Bull01Ptr, step * kAimedFrameBytes);
    if (code >= BulletCode_Seeker && code < BulletCode_Seeker + 32)
        return Frame(SeakerPtr, SeakerFrame[code - BulletCode_Seeker] * kSeekerFrameBytes + step * kSeekerSetBytes);
    // Four pictures per colour set: with code 0x55 and Countr 6 the index is 1 + 2 * 6 = 13,
    // picture 1 of set 3.
    if (code >= 0x54 && code < 0x58) return Frame(SmartBombPtr, (code - 84 + 2 * (Countr & 14)) * kFragmentFrameBytes);
    return nullptr;
}

void DrawBullet(const BulletStruct& b, int code) {
    const uint16_t* picture = BulletPicture(code);
    if (picture) PrintSprite2(picture, (b.x >> 16) - XCoord + 256, b.y >> 16, 16, b.height, 1);
}

// Moves one speed towards the target side by the seeker's turn step.
void Steer(int32_t& speed, bool towardsLess) {
    if (towardsLess) {
        if (speed > -kSeekerTopSpeed) speed -= kSeekerTurn;
    } else if (speed < kSeekerTopSpeed) {
        speed += kSeekerTurn;
    }
}

// Takes the steepness of the flight as vertical over horizontal speed, scaled by 256; the | 1
// prevents a division by zero. The count c rises from 0 for a nearly vertical path as it flattens,
// and is then mirrored or shifted into its quadrant. Speeds of 65536 right and 65536 up give r =
// 255, c = 4 and direction 4, halfway between up and right.
int SeekerDirection(const BulletStruct& b) {
    const int a = std::abs(b.speedX);
    const int s = std::abs(b.speedY);
    const int r = s / ((a >> 8) | 1);
    const int c = (r <= 24) + (r < 78) + (r < 137) + (r < 210) + (r < 312) + (r < 479) + (r < 844) + (r < 2599);
    const bool right = b.speedX >= 0;
    const bool down = b.speedY >= 0;
    int d;
    if (right && down)
        d = (c ^ 7) + 8;
    else if (down)
        d = c + 16;
    else if (right)
        d = c;
    else
        d = (c ^ 7) + 24;
    return d & 31;
}

void MoveSeeker(BulletStruct& b, int slot) {
    const int x = b.x >> 16;
    const int y = b.y >> 16;
    // Homes on the player with the smaller summed distance, measured afresh each tick; a tie goes
    // to player 2.
    if (b.age < kSeekerHomingAge) {
        PlayerMeasure m = Measure(x, y);
        const bool one = m.sum1 < m.sum2;
        Steer(b.speedX, one ? (m.bits & 1) : (m.bits & 4));
        Steer(b.speedY, one ? (m.bits & 2) : (m.bits & 8));
    } else {
        // Past the homing age the players are ignored: the seeker sways sideways with the counter
        // and gains downward speed until it leaves below row 511.
        Steer(b.speedX, (x & 255) < (Countr & 255));
        Steer(b.speedY, false);
    }
    // Age grows on even ticks only, so going from 1 to 25 takes about 48 ticks. The speeds build
    // up meanwhile, which lets a waiting seeker leave at full speed.
    if ((Countr & 1) == 0) b.age = static_cast<uint8_t>(b.age + 1);
    if (b.age < kSeekerLaunchAge) {
        if (Countr & 1) b.y += StpScr * kOne;
    } else {
        b.x += b.speedX;
        b.y += b.speedY;
    }
    if ((b.y >> 16) > 511) {
        b.x = 0;
        return;
    }
    // Even and odd slots take turns, so each seeker turns its picture by at most one direction
    // every second tick.
    if ((Countr & 1) != (slot & 1)) {
        const int current = b.spriteCode - BulletCode_Seeker;
        const int wanted = SeekerDirection(b);
        if (current != wanted) {
            // Wrapping the difference to 0..31 finds the shorter way round: from 2 to 30 it is
            // -28, then 4, so the picture steps down to 1.
            int diff = current - wanted;
            if (diff < 0) diff += 32;
            const int turned = diff <= 15 ? current - 1 : current + 1;
            b.spriteCode = static_cast<int8_t>(BulletCode_Seeker + (turned & 31));
        }
    }
    // Above this row the seeker stays alive undrawn, as it may still steer back down.
    if ((b.y >> 16) < 246) return;
    DrawBullet(b, b.spriteCode);
}

void MoveAimed(BulletStruct& b) {
    b.x += b.speedX;
    b.y += b.speedY;
    const int y = b.y >> 16;
    if (y < 244 || y > 511) {
        b.x = 0;
        return;
    }
    int code = b.spriteCode;
    // With SmrCnt running, bullets neither flicker nor vanish at the sides; only the row limits
    // above still free them.
    if (SmrCnt == 0) {
        const int x = b.x >> 16;
        if (x <= XCoord - 16 || x >= XCoord + 288) {
            b.x = 0;
            return;
        }
        if ((Countr & 4) == 0) code += 1;
    }
    DrawBullet(b, code);
}

}  // namespace

// Also drops the picture pointers, so the pictures must be converted after this call for bullets
// to show.
void InitBullets() {
    BulSpd = 0;
    Bull00Ptr = Bull01Ptr = SeakerPtr = nullptr;
    RelBlX = RelBlY = 0;
    // Whole records, so a new Manager starts from the same pool every time.
    std::memset(BulDat, 0, sizeof BulDat);
}

void FreeBullets() {
    for (BulletStruct& b : BulDat) b.x = 0;
}

// Measures to a point 12 right of and 16 below each player's position. With player 1 at 300, 400
// and the point 320, 380 this gives dx1 = 8, dy1 = 36, sum1 = 44 and bit 1, since the player is to
// the left but not above.
void BulPla(int x, int y, int* dx1, int* dy1, int* dx2, int* dy2, int* sum1, int* sum2, int* bits) {
    const int x1 = Pl1Dat.worldX + 12, y1 = Pl1Dat.worldY + 16;
    const int x2 = Pl2Dat.worldX + 12, y2 = Pl2Dat.worldY + 16;
    *dx1 = std::abs(x1 - x);
    *dy1 = std::abs(y1 - y);
    *dx2 = std::abs(x2 - x);
    *dy2 = std::abs(y2 - y);
    *sum1 = *dx1 + *dy1;
    *sum2 = *dx2 + *dy2;
    *bits = (x1 < x ? 1 : 0) | (y1 < y ? 2 : 0) | (x2 < x ? 4 : 0) | (y2 < y ? 8 : 0);
}

// The record is written only after every refusal has been passed, so a refused shot leaves its
// slot free.
void StrBul(int x, int y, char seeker, char target) {
    if (SmrCnt != 0) return;
    if (!InPlay(Pl1Dat) && !InPlay(Pl2Dat)) return;
    const int capacity = optionDifficulty == 3 ? kBulletSlots : kEasyBulletSlots;
    BulletStruct* b = nullptr;
    for (int i = 0; i < capacity && !b; ++i)
        if (BulDat[i].x == 0) b = &BulDat[i];
    if (!b) return;
    if (seeker) {
        b->x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
        b->y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
        b->speedX = b->speedY = 0;
        b->height = kSeekerHeight;
        // Beside a large enemy a seeker starts pointing down and flies at once.
        b->spriteCode = static_cast<int8_t>(BigEne ? BulletCode_Seeker + 16 : BulletCode_Seeker);
        b->age = BigEne ? 24 : 1;
        return;
    }
    int dx, dy;
    bool left, up;
    // A preset counts only when its horizontal part is not 0; otherwise the shot is aimed at a
    // player.
    if (RelBlX != 0) {
        dx = std::abs(RelBlX);
        dy = std::abs(RelBlY);
        left = RelBlX < 0;
        up = RelBlY < 0;
        RelBlX = 0;
    } else {
        PlayerMeasure m = Measure(x, y);
        // Targets 1 and 2 force that player. Otherwise the nearer one in play is taken, player 2
        // on a tie.
        const bool two = target == 2 ||
                         (target != 1 && (!InPlay(Pl1Dat) || (InPlay(Pl2Dat) && m.sum2 <= m.sum1)));
        dx = two ? m.dx2 : m.dx1;
        dy = two ? m.dy2 : m.dy1;
        left = two ? (m.bits & 4) : (m.bits & 1);
        up = two ? (m.bits & 8) : (m.bits & 2);
    }
    const int s = BulSpd;
    int32_t speedX, speedY;
    // The longer axis gets the full BulSpd / 256 pixels per tick, the other its share. With BulSpd
    // 512, dx 50 and dy 100, speedY is 131072 and speedX 253 * 256 = 64768.
    if (dy >= dx) {
        speedY = s * 256;
        speedX = static_cast<int16_t>((dx * s) / (dy | 1)) * 256;
    } else {
        speedX = s * 256;
        speedY = static_cast<int16_t>((dy * s) / (dx | 1)) * 256;
    }
    if (left) speedX = -speedX;
    if (up) speedY = -speedY;
    // On the lowest difficulty no aimed bullet flies upwards.
    if (optionDifficulty == 0 && speedY < 0) return;
    b->x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
    b->y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
    b->speedX = speedX;
    b->speedY = speedY;
    b->height = kAimedHeight;
    b->spriteCode = BulletCode_Aimed;
    b->age = 0;
    PlaySfx(13, static_cast<float>(x - XCoord));
}

namespace {

// An aimed shot of one request: its own preset direction, or none, reaches
// StrBul through RelBlX and RelBlY and is spent whether the shot is made or
// refused, so it never bends another shooter's bullet.
void StartAimed(int x, int y, int dirX, int dirY) {
    RelBlX = dirX;
    if (dirX != 0) RelBlY = dirY;
    StrBul(x, y, 0, 0);
    RelBlX = 0;
}

}  // namespace

void ConBul() {
    constexpr int kDemoQuiet = 2000;
    if (GamDem && DemCnt >= kDemoQuiet) return;
    for (EnemyStruct& e : EneDat) {
        if (!(e.flags & EnemyFlag_Fire)) continue;
        // Cleared before the x test, so a request from an enemy that is gone is dropped, not kept
        // for the record's next user.
        e.flags &= static_cast<uint8_t>(~EnemyFlag_Fire);
        if (e.x == 0) continue;
        if (e.kind == kLargeEnemyKind && e.fireY - (e.y >> 16) == kSeekerMuzzleRow) {
            PlaySfx(16, e);
            StrBul(e.fireX, e.fireY, 1, 0);
        } else {
            StartAimed(e.fireX, e.fireY, e.fireDirX, e.fireDirY);
        }
    }
    for (GroundStruct& g : GroDat) {
        if (!(g.flags & kGroundFire) || g.x == 0) continue;
        if (g.type == kGunLeft || g.type == kGunRight) {
            PlaySfx(16, g);
            StrBul(g.fireX, g.fireY, 1, 0);
        } else {
            StartAimed(g.fireX, g.fireY, g.fireDirX, g.fireDirY);
        }
    }
}

void MovBul() {
    // Walks the whole pool whatever the difficulty, since the smaller limit applies only when a
    // bullet is started.
    for (int slot = 0; slot < kBulletSlots; ++slot) {
        BulletStruct& b = BulDat[slot];
        if (b.x == 0) continue;
        if (b.age == 0)
            MoveAimed(b);
        else
            MoveSeeker(b, slot);
    }
}
