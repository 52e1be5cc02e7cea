// The large and final enemies of the air-enemy family (declared in Enemies.h).
#include "game/core/Enemies.h"

#include <cstdint>

#include "game/core/Globals.h"

namespace {

// The large enemy's swoop profile and the hatch frames of its top piece.
constexpr uint8_t Attack[64] = {1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  9,
                                9,  10, 11, 11, 12, 13, 14, 15, 16, 16, 16, 16, 16, 16, 16, 16,
                                16, 16, 15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9,  9,
                                8,  8,  7,  7,  6,  6,  5,  5,  4,  4,  3,  3,  2,  2,  1,  1};
// Indexed by (Countr >> 3) & 31, so an entry lasts 8 ticks and the cycle 256. The hatch stands
// fully open (5) while Countr & 255 is 80 to 175, the same window in which TwoPartTop fires from
// it.
constexpr uint8_t OpnTab[32] = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5,
                                5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0};

constexpr int kOrbitBytes = 1600;   // 400 steps of (dx, dy), big-endian words
constexpr int kOrbitStep = 4;
constexpr int kLowHitPoints = 15;   // at or below: the damaged pictures
// The cast to int8_t turns this into -1. The tests here ask whether BigEne is 0, so the sign does
// not matter to them.
constexpr uint8_t kBigEneOnScreen = 255;
constexpr uint8_t kBigEneWreck = 100;

EnemyStruct& Top() { return EneDat[kSlotTop]; }
EnemyStruct& Bottom() { return EneDat[kSlotBottom]; }

// A hit never rounds away: 1 stays 1, and 5 becomes 2. Negative input also gives 1, which is why
// BossBody halves negative sums itself.
int Halved(int damage) {
    if (damage == 0) return 0;
    int h = damage / 2;
    return h < 1 ? 1 : h;
}

// Damage of the last tick, halved when asked; true when it destroys.
bool TakeHalved(EnemyStruct& e, bool halve, int flash) {
    int damage = e.damage;
    // Cleared at once, so a hit is counted a single time.
    e.damage = 0;
    if (halve) damage = Halved(damage);
    if (damage == 0) return false;
    int left = e.hitPoints - damage;
    e.hitPoints = static_cast<int8_t>(left);
    // Zero hit points is still alive: 3 points less 3 damage survives and flashes, less 4 it is
    // destroyed.
    if (left < 0) return true;
    e.flash = static_cast<uint8_t>(flash);
    return false;
}

int16_t ReadBigEndian(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

void FreeLargeEnemySlots() {
    // x = 0 marks a slot as free. The loop relies on the four slot numbers being consecutive from
    // kSlotTop to kSlotPuffA.
    for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot) EneDat[slot].x = 0;
    BigEne = 0;
}

// Both conditions are needed: the hit that destroys the top sets the ground flag and leaves the
// hit points below zero.
bool TopDestroyed() { return (Top().flags & EnemyFlag_Ground) != 0 && Top().hitPoints < 0; }

void SetSize(EnemyStruct& e, int height, int width, int boxOffset, int boxWidth) {
    e.height = static_cast<int16_t>(height);
    e.width = static_cast<int16_t>(width);
    e.boxOffsetX = static_cast<int16_t>(boxOffset);
    e.boxWidth = static_cast<int16_t>(boxWidth);
}

// The destroyed top: the wreck scrolls away, then the four slots are freed.
// True when it is handled so.
bool WreckScrolls(EnemyStruct& e, bool& draw) {
    if (!TopDestroyed()) return false;
    // Both pieces call this, but the top alone moves and frees the wreck, so it scrolls once per
    // tick. The bottom follows by copying the top's position.
    if (&e == &Top()) {
        BigEne = static_cast<int8_t>(kBigEneWreck);
        e.y += StpScr * kOne;
        if (Whole(e.y) > 511) {
            FreeLargeEnemySlots();
            draw = false;
        }
    }
    return true;
}

// ---- Underworld level 1 -----------------------------------------------------

void BigOneFrames(EnemyStruct& e, int animationBit) {
    if (e.hitPoints <= kLowHitPoints) {
        e.frame = 3;
    } else if (e.flash) {
        // A flash of 6 counts 5, 4, 3, 2, 1, 0 and so shows picture 2 three times, alternating
        // with picture 0. Low hit points take precedence and leave the count untouched.
        --e.flash;
        e.frame = (e.flash & 1) ? 2 : 0;
    } else {
        e.frame = (Countr & animationBit) ? 0 : 1;
    }
}

void BigOneBottom(EnemyStruct& e, bool& draw) {
    const EnemyStruct& top = Top();
    // The bottom has no movement of its own; it is placed 32 pixels below the top on each call.
    e.x = top.x;
    e.y = top.y + 32 * kOne;
    e.image = BigOneBotPtr;
    SetSize(e, 48, e.width, e.boxOffsetX, e.boxWidth);
    if (WreckScrolls(e, draw)) return;
    // A destroyed bottom keeps its slot as a wreck hanging from the top, and hits on it are thrown
    // away.
    if (e.flags & EnemyFlag_Unshootable) {
        e.damage = 0;
        e.frame = 3;
        return;
    }
    // Read before TakeHalved changes it, because Flickr is given the hit points from before this
    // hit.
    int old = e.hitPoints;
    if (TakeHalved(e, true, 6)) {
        e.flags |= EnemyFlag_Unshootable;
        e.frame = 3;
        return;
    }
    Flickr(kSlotBottom, old, 40, 8, 0);
    BigOneFrames(e, 16);
}

void BigOneTop(EnemyStruct& e, bool& draw) {
    e.image = BigOneTopPtr;
    if (WreckScrolls(e, draw)) return;
    if (EllipseAdr) {
        e.param += kOrbitStep;
        // Wraps after the last step: 1596 + 4 = 1600 is beyond 1599 and becomes 0.
        if (e.param < 0 || e.param > kOrbitBytes - 1) e.param = 0;
        int dx = ReadBigEndian(EllipseAdr + e.param);
        int dy = ReadBigEndian(EllipseAdr + e.param + 2);
        // Beyond this scroll position the orbit is mirrored left to right.
        if (YCoord > 3999) dx = -dx;
        e.x += dx * 16;
        e.y += dy * 16;
    }
    // Seen as unsigned so that it can count to 250; as a signed byte it would turn negative after
    // 127.
    uint8_t& sink = reinterpret_cast<uint8_t&>(e.counter);
    if (sink < 250) {
        ++sink;
        // Added on 250 ticks, in all 5,000,000 units. At 65536 to the pixel, the scale kWander
        // uses, the orbit sinks by about 76 pixels and then stays level.
        e.y += 20000;
    }
    // Picture 3 is also the damaged picture, so the top becomes vulnerable as soon as the bottom
    // is down to kLowHitPoints, not just when it is destroyed.
    const bool bottomGone = Bottom().x == 0 || Bottom().kind != EnemyKind_Large || Bottom().frame == 3;
    int old = e.hitPoints;
    if (!bottomGone) {
        // Hits on a shielded top are dropped, or they would all count at once when the bottom
        // goes.
        e.damage = 0;
    } else if (TakeHalved(e, true, 6)) {
        // With the ground flag and negative hit points TopDestroyed becomes true, and from the
        // next call WreckScrolls takes over both pieces.
        e.flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
        Bottom().flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
        e.frame = 3;
        BigEne = static_cast<int8_t>(kBigEneWreck);
        return;
    }
    if (bottomGone) Flickr(kSlotTop, old, 0, 0, 0);
    BigOneFrames(e, 32);
    const int m = YCoord > 5999 ? 40 : 48;
    // Setting bit 0 and clearing it after the remainder makes k even and holds each value for two
    // ticks: with m = 48, Countr 98 and 99 both give 2. The shorter cycle of 40 makes the shots
    // come more often.
    const int k = ((Countr | 1) % m) & 254;
    const int x = Whole(e.x);
    const int y = Whole(e.y);
    if (k == 2) {
        RequestShot(e, x + 53, y + 56);
    } else if (k == 20) {
        RequestShot(e, x + 33, y + 56);
    } else if (k == 8 || k == 14) {
        // Two statements fix the order of the random draws, which is unspecified between function
        // arguments. The | 63 keeps dirY from being 0.
        const int dirX = static_cast<int8_t>(Random());
        const int dirY = static_cast<int>((Random() * 4) | 63);
        RequestShot(e, x + 43, y + 56, dirX, dirY);
    }
}

// ---- Underworld level 2 -----------------------------------------------------

void TwoPartBottom(EnemyStruct& e, bool& draw) {
    const EnemyStruct& top = Top();
    e.x = top.x + 29 * kOne;
    e.y = top.y + 48 * kOne;
    e.image = TwoPartBotPtr;
    SetSize(e, 39, 64, 2, 60);
    if (WreckScrolls(e, draw)) return;
    if (e.flags & EnemyFlag_Unshootable) {
        e.damage = 0;
        e.frame = 2;
        return;
    }
    int old = e.hitPoints;
    // Damage to this piece is halved at difficulty 3 only, while the top's is halved at every
    // difficulty.
    if (TakeHalved(e, optionDifficulty == 3, 6)) {
        e.flags |= EnemyFlag_Unshootable;
        e.frame = 2;
        return;
    }
    Flickr(kSlotBottom, old, 56, 8, 12);
    if (e.hitPoints <= kLowHitPoints) {
        e.frame = 2;
    } else {
        e.frame = 0;
        if (e.flash && (--e.flash & 1)) e.frame = 1;
    }
}

// A wander run: v = (R & 0x8C) | 3, bit 7 forced by the edges, negative runs
// or-ed with 0x70.
int8_t WanderRun(int position, int low, int high) {
    // Gives runs of 3, 7, 11 or 15 steps forwards, or -1, -5, -9 or -13 backwards. Bits 0 and 1
    // are set, so a run is never 0.
    unsigned v = (Random() & 0x8C) | 3;
    // Below the low edge the run is forced forwards, above the high edge backwards, which keeps
    // the wandering near its range.
    if (position < low) v &= 0x7F;
    if (position > high) v |= 0x80;
    if (v & 0x80) v |= 0x70;
    return static_cast<int8_t>(v);
}

void WanderStep(int8_t& run, int32_t& position) {
    constexpr int32_t kWander = 49152;   // 0.75 pixel
    // The run counts towards 0, where TwoPartTop draws a new one.
    if (run < 0) {
        position -= kWander;
        ++run;
    } else if (run > 0) {
        position += kWander;
        --run;
    }
}

const PlayerStruct* SwoopTarget() {
    // The player asked first changes every 512 ticks. One whose state is not 0 is passed over, and
    // null means that neither qualifies.
    const PlayerStruct* first = (Countr & 512) ? &Pl2Dat : &Pl1Dat;
    const PlayerStruct* other = first == &Pl1Dat ? &Pl2Dat : &Pl1Dat;
    if (first->state == 0) return first;
    if (other->state == 0) return other;
    return nullptr;
}

void TwoPartTop(EnemyStruct& e, bool& draw) {
    e.image = TwoPartTopPtr;
    SetSize(e, 48, 128, 2, 120);
    if (WreckScrolls(e, draw)) return;
    if (!(e.flags & EnemyFlag_Started)) {
        // Waits for the start of a 256-tick phase, so a swoop is entered at its beginning, where
        // speedX is chosen and the dive table starts.
        if ((Countr & 254) == 0) e.flags |= EnemyFlag_Started;
    }
    if (e.flags & EnemyFlag_Started) {
        // Phases of 256 ticks alternate: wandering while bit 8 is clear, a swoop while it is set.
        if (!(Countr & 256)) {
            if (e.counter == 0) e.counter = WanderRun(Whole(e.x), 276, 491);
            if (e.timer == 0) e.timer = WanderRun(Whole(e.y), 248, 295);
            WanderStep(e.counter, e.x);
            WanderStep(e.timer, e.y);
        } else {
            if ((Countr & 254) == 0) {
                const PlayerStruct* target = SwoopTarget();
                if (!target)
                    e.speedX = 0;
                else
                    e.speedX = target->worldX - 48 < Whole(e.x) ? -32768 : 32768;
            }
            e.x += e.speedX;
            // Each table entry lasts two ticks. Steps 0 to 63 go down and 64 to 127 take the same
            // entries back in reverse, so a full swoop ends at the height where it began.
            int t = (Countr >> 1) & 127;
            if (t < 64)
                e.y += Attack[t] * (kOne / 8);
            else
                e.y -= Attack[127 - t] * (kOne / 8);
        }
    }
    const int x = Whole(e.x);
    const int y = Whole(e.y);
    // At kLowHitPoints or below the top no longer fires.
    if (e.hitPoints >= 16) {
        // True when Countr & 127 is 120 or 121. Bit 7 then picks the side: 120 fires at x + 2, 248
        // at x + 110.
        if (((Countr + 8) & 126) == 0) {
            RequestShot(e, (Countr & 128) ? x + 110 : x + 2, y + 38);
        } else if ((Countr & 255) >= 80 && (Countr & 255) <= 175 && ((Countr & 14) == 0 || (Countr & 14) == 2)) {
            const int dirX = static_cast<int8_t>(Random());
            const int dirY = static_cast<int>(Random() | 64);
            RequestShot(e, (Countr & 2) ? x + 72 : x + 44, y + 32, dirX, dirY);
        }
    }
    // The flag is tested here, not the picture: picture 2 of this bottom also means merely
    // damaged, and a damaged bottom still shields the top.
    const bool bottomGone =
        Bottom().x == 0 || Bottom().kind != EnemyKind_Large || (Bottom().flags & EnemyFlag_Unshootable);
    int old = e.hitPoints;
    if (!bottomGone) {
        e.damage = 0;
    } else if (TakeHalved(e, true, 6)) {
        e.flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
        Bottom().flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
        e.frame = 7;
        BigEne = static_cast<int8_t>(kBigEneWreck);
        return;
    }
    if (bottomGone) Flickr(kSlotTop, old, 20, 8, 10);
    if (e.hitPoints <= kLowHitPoints) {
        e.frame = 7;
    } else if (e.flash) {
        // Parity is taken before the count goes down, so a flash of 6 begins with picture 6 and
        // alternates with the current hatch picture.
        bool even = (e.flash & 1) == 0;
        --e.flash;
        e.frame = static_cast<int8_t>(even ? 6 : OpnTab[(Countr >> 3) & 31]);
    } else {
        e.frame = static_cast<int8_t>(OpnTab[(Countr >> 3) & 31]);
    }
}

}  // namespace

void LargeEnemyBehaviour(int slot, bool& draw) {
    EnemyStruct& e = EneDat[slot];
    if (slot != kSlotTop && slot != kSlotBottom) {
        draw = false;
        return;
    }
    // Set just from 0, so the wreck value is not overwritten while the pieces scroll away.
    if (slot == kSlotBottom && BigEne == 0) BigEne = static_cast<int8_t>(kBigEneOnScreen);
    const bool level2 = Stagen == 2;
    if (slot == kSlotTop) {
        if (level2)
            TwoPartTop(e, draw);
        else
            BigOneTop(e, draw);
        // A top that has left the screen can no longer be destroyed: the
        // pieces go, so the scroll is not held for it.
        if (e.x != 0 && !TopDestroyed() && Whole(e.y) > 511) {
            FreeLargeEnemySlots();
            draw = false;
        }
    } else {
        if (level2)
            TwoPartBottom(e, draw);
        else
            BigOneBottom(e, draw);
    }
}

void PuffDrawerBehaviour(int slot, bool& draw) {
    EnemyStruct& e = EneDat[slot];
    e.flags |= EnemyFlag_Unshootable | EnemyFlag_Processed | EnemyFlag_Ground;
    PuffStruct& p = slot == kSlotPuffA ? ExpTab[0] : ExpTab[1];
    if (p.counter == 0) {
        draw = false;
        return;
    }
    // A puff started with counter 8 shows pictures 0 to 7, one per call, and then stops being
    // drawn.
    e.frame = static_cast<int8_t>(p.counter == 8 ? 0 : e.frame + 1);
    --p.counter;
    e.image = ExplosionPtr;
    // On stage 3 the puff has a position of its own and scrolls with StpScr. Elsewhere its
    // position is an offset from the top piece, so it travels with the enemy.
    if (Stagen == 3) {
        p.y = static_cast<int16_t>(p.y + StpScr);
        e.x = p.x * kOne;
        e.y = p.y * kOne;
    } else {
        e.x = (p.x + Whole(Top().x)) * kOne;
        e.y = (p.y + Whole(Top().y)) * kOne;
    }
    // A slot at world x 0 would read as free.
    if (e.x == 0) e.x = 1;
}

void ReleaseLostLargeEnemy() {
    if (BigEne == 0) return;
    // BigEne is kept while either piece still holds a large enemy and is cleared once both are
    // gone by some other way.
    for (int slot = kSlotTop; slot <= kSlotBottom; ++slot)
        if (EneDat[slot].x != 0 && EneDat[slot].kind == EnemyKind_Large) return;
    BigEne = 0;
}

// ---- The final enemy -----------------------------------------------------------

namespace {

constexpr int kClockOpen = 1;        // the bottom was destroyed twice
constexpr int kClockShift = 200;     // pieces stand shifted on alternate calls
constexpr int kClockFinal = 250;     // the final phase
// Twelve pictures of 80 x 32 pixels at two bytes each, matching wing pictures 0 to 11. The right
// wing's set follows the left one's.
constexpr int kRightWingBytes = 61440;
constexpr uint8_t kBodyDying = 100;

EnemyStruct& Body() { return EneDat[kSlotTop]; }
// The final enemy uses the slots differently: its bottom piece sits in kSlotPuffA, its wings in
// kSlotBottom and kSlotPuffB.
EnemyStruct& BossBottom() { return EneDat[kSlotPuffA]; }
// The bottom's timer is the clock that all pieces share. It is read as unsigned because it runs to
// 250.
int Clock() { return static_cast<uint8_t>(BossBottom().timer); }

bool BodyDying() { return Body().state != 0; }
bool BodyFlashing() { return Body().flash != 0 && !BodyDying(); }

bool Shifted() {
    // From 200 to 249 the pieces jump to and fro, two ticks each way; from 250 they stay shifted.
    int c = Clock();
    return c >= kClockFinal || (c >= kClockShift && (Countr & 2));
}

void BossBody(EnemyStruct& e) {
    e.image = FinalTopPtr;
    SetSize(e, 28, 96, 2, 92);
    int c = Clock();
    // Until the final phase the body cannot be hurt. MovFin moves it while the clock is 0, and
    // then it stands still until 250.
    if (c < kClockFinal) {
        e.flags |= EnemyFlag_Unshootable;
        e.damage = 0;
        if (c == 0) {
            MovFin(1, kSlotTop);
            e.frame = 0;
        } else if (c >= kClockShift) {
            e.frame = (Countr & 2) ? 1 : 0;
        } else {
            e.frame = 0;
        }
        return;
    }
    // Done once, guarded by the started flag. Repeating it would make the pieces shootable again
    // after the death of the body has closed them.
    if (c == kClockFinal && !(e.flags & EnemyFlag_Started)) {
        e.flags |= EnemyFlag_Started;
        for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot)
            EneDat[slot].flags &= static_cast<uint8_t>(~EnemyFlag_Unshootable);
        LefRigLEFT = static_cast<int8_t>(LefRigLEFT & ~1);
        LefRigRIGHT = static_cast<int8_t>(LefRigRIGHT & ~1);
    }
    MovFin(2, kSlotTop);
    // Hits on the body itself do not count; the damage comes from the two wings and the bottom,
    // summed below.
    e.damage = 0;
    const int x = Whole(e.x);
    const int y = Whole(e.y);
    if (!BodyDying()) {
        if (optionDifficulty == 3 && (Countr & 30) == 16) {
            int column = x - XCoord;
            int row = y + 60 - 256;
            if ((Random() & 1) == 0)
                DoePut(static_cast<short>(column + 80 + (Random() & 63)), static_cast<short>(row), EnemyKind_Bug,
                       -kOne, nullptr);
            else
                DoePut(static_cast<short>(column - 48 + (Random() & 63)), static_cast<short>(row), EnemyKind_Bug, kOne,
                       nullptr);
        }
        if ((Countr & 7) == 0) {
            // Drawn again until at most 223; the table repeats after 256
            // draws, so a table without such a value ends the search there.
            unsigned r = Random();
            for (int tries = 1; r > 223 && tries < 256; ++tries) r = Random();
            if (r > 223) r &= 127;
            // With r from 0 to 223 the shots start anywhere from x - 68 to x + 155, the breadth of
            // body and wings together.
            RequestShot(e, x - 68 + static_cast<int>(r), y + 56);
        }
        int sum = 0;
        for (int slot = kSlotBottom; slot <= kSlotPuffA; ++slot) {
            sum += static_cast<int8_t>(EneDat[slot].damage);
            EneDat[slot].damage = 0;
        }
        // Halved would turn a negative sum into 1, so those are divided plainly: -5 becomes -2.
        if (optionDifficulty == 3) sum = sum > 0 ? Halved(sum) : sum / 2;
        if (sum != 0) {
            int8_t before = e.counter;
            e.counter = static_cast<int8_t>(before - sum);
            // counter serves as the body's hit points, and the crossing below zero destroys it: 3
            // less 5 gives -2. A counter that was negative already does not trigger this.
            if (before >= 0 && e.counter < 0) {
                for (int slot = kSlotTop; slot <= kSlotPuffA; ++slot)
                    EneDat[slot].flags |= EnemyFlag_Ground | EnemyFlag_Unshootable;
                // Slightly longer than the state's 100, so the blinking lasts until the state has
                // run down to 1.
                e.flash = 102;
                e.state = kBodyDying;
            } else {
                e.flash = 6;
            }
        }
    }
    if (e.flash) --e.flash;
    e.frame = 1;
    if (e.flash && (Countr & 2)) e.frame = 2;
    if (BodyDying()) {
        e.flags |= EnemyFlag_Unshootable;
        // Stops at 1, not 0, so BodyDying stays true and ComGam is set again on each later call.
        if (e.state > 1) --e.state;
        if (e.state == 1) ComGam = 255;
    }
}

void BossWing(EnemyStruct& e, bool left) {
    const EnemyStruct& body = Body();
    // The offset is in bytes and the pointer counts 16-bit pixels, hence the half. A null pointer
    // is passed on without an offset.
    e.image = left ? FinalWingPtr : const_cast<uint16_t*>(FinalWingPtr ? FinalWingPtr + kRightWingBytes / 2 : nullptr);
    SetSize(e, 32, 80, e.boxOffsetX, e.boxWidth);
    // The left wing is 80 wide and the body 96, so both wings touch the body's edges.
    int x = Whole(body.x) + (left ? -80 : 96);
    int y = Whole(body.y) + (left ? 38 : 40);
    const int c = Clock();
    const bool shifted = Shifted();
    if (shifted) {
        x -= 2;
        y += left ? 6 : 2;
        if (left && e.frame > 8) y -= 1;
    }
    if (c >= kClockFinal && !(Countr & 32) && !BodyFlashing()) y += left ? 1 : 2;
    e.x = x * kOne;
    e.y = y * kOne;
    if (c == 0 && e.frame < 3) {
        // Alive and closed: it fires and takes its own damage.
        if ((Countr & 15) == (left ? 0 : 2)) {
            // Folds 0 to 63 into -32 to 31: 40 becomes -24.
            int spread = static_cast<int>(Random() & 63);
            const int muzzle = x + (left ? 20 : 38) + static_cast<int>(Random() & 15);
            RequestShot(e, muzzle, y + 20, spread >= 32 ? spread - 64 : spread, 50);
        }
        if (TakeHalved(e, optionDifficulty == 3, 6)) {
            e.flags |= EnemyFlag_Unshootable;
            // Picture 3 starts the opening, and BossBottomPiece takes it as the sign that this
            // wing is beaten.
            e.frame = 3;
            return;
        }
        e.frame = (Countr & 32) ? 1 : 0;
        if (e.flash && (--e.flash & 1)) e.frame = 2;
        return;
    }
    // Opens by one picture every 8 ticks up to 8, ignoring hits. From then on damage is left in
    // place for BossBody to collect in the final phase.
    if (e.frame < 8) {
        e.damage = 0;
        if ((Countr & 7) == 0) ++e.frame;
        return;
    }
    // Dying comes before flashing, flashing before the final phase, and that before the shifting.
    // Once the body's state is 1 the blinking ends on picture 10.
    if (BodyDying()) {
        e.flags |= EnemyFlag_Unshootable;
        e.frame = (Body().state != 1 && (Body().flash & 1)) ? 11 : 10;
    } else if (BodyFlashing()) {
        e.frame = (Body().flash & 1) ? 11 : 10;
    } else if (c >= kClockFinal) {
        e.frame = (Countr & 32) ? 9 : 10;
    } else if (c >= kClockShift && shifted) {
        e.frame = 9;
    } else {
        e.frame = 8;
    }
}

void BossBottomPiece(EnemyStruct& e) {
    const EnemyStruct& body = Body();
    e.image = FinalBotPtr;
    SetSize(e, 48, 96, e.boxOffsetX, 92);
    int x = Whole(body.x);
    if (Shifted()) x -= 2;
    e.x = x * kOne;
    e.y = body.y + 28 * kOne;
    uint8_t& clock = reinterpret_cast<uint8_t&>(e.timer);
    if (clock == 0) {
        // The bottom stays shielded until both wings have been destroyed.
        const bool wingsOpen = EneDat[kSlotBottom].frame >= 3 && EneDat[kSlotPuffB].frame >= 3;
        if (e.state == 0) {   // closed
            if (!wingsOpen) {
                e.damage = 0;
                e.frame = 0;
                return;
            }
            BulHed(-1, kSlotPuffA);
            if (TakeHalved(e, optionDifficulty == 3, 5)) {
                // The first destruction merely opens the piece: it gets 127 new hit points and
                // cannot be shot until the opening ends.
                e.hitPoints = 127;
                e.flags |= EnemyFlag_Unshootable;
                e.hitSound = 13;
                e.state = 1;
                e.frame = 2;
                return;
            }
            e.frame = (e.flash && (--e.flash & 1)) ? 1 : 0;
        } else if (e.state == 1) {   // opening
            e.damage = 0;
            // The picture advances only on every eighth tick because && skips the increment
            // otherwise. Five advances lead from 2 to 7.
            if ((Countr & 7) == 0 && ++e.frame >= 7) {
                e.frame = 7;
                e.state = 2;
                e.flags &= static_cast<uint8_t>(~EnemyFlag_Unshootable);
            }
        } else {   // open
            BulHed(0, kSlotPuffA);
            if (TakeHalved(e, optionDifficulty == 3, 5)) {
                e.flags |= EnemyFlag_Unshootable;
                // The second destruction starts the shared clock, which ends the body's first
                // movement and leads to the final phase.
                clock = kClockOpen;
                e.frame = 10;
                return;
            }
            if (e.flash)
                e.frame = (--e.flash & 1) ? 9 : 8;
            else
                e.frame = (Countr & 16) ? 8 : 7;
        }
        return;
    }
    // Stops at 250, so the byte cannot wrap to 0 and bring back the closed state. From 1 this
    // takes 249 calls.
    if (clock < kClockFinal) ++clock;
    const int c = clock;
    if (c < 50) {
        e.frame = (Countr & 2) ? 10 : 7;
    } else if (c < kClockShift) {
        e.frame = 10;
    } else if (c < kClockFinal) {
        e.frame = (Countr & 2) ? 11 : 10;
    } else if (BodyDying()) {
        e.flags |= EnemyFlag_Unshootable;
        e.frame = (Body().state != 1 && (Body().flash & 1)) ? 13 : 14;
    } else if (BodyFlashing()) {
        e.frame = (Body().flash & 1) ? 13 : 12;
    } else {
        e.frame = 11;
    }
}

}  // namespace

void FinalBossBehaviour(int slot, bool& draw) {
    // Nothing moves or is drawn until FinLod is set. Afterwards the pieces take their place from
    // the body's slot and their phase from the clock in the bottom's slot.
    if (!FinLod) {
        draw = false;
        return;
    }
    EnemyStruct& e = EneDat[slot];
    switch (slot) {
    case kSlotTop: BossBody(e); break;
    case kSlotBottom: BossWing(e, true); break;
    case kSlotPuffB: BossWing(e, false); break;
    case kSlotPuffA: BossBottomPiece(e); break;
    default: draw = false; break;
    }
}
