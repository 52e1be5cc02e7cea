// The underworld's creatures: five-plane bobs in the palettes of their
// levels (the stage ramp is red flesh in the first, green in the second,
// brown in the third, blood red in the blood palette). Frames follow each
// creature's life as the game steps it.
#include "tools/makedata/Effects.h"
#include "tools/makedata/Families.h"
#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

using namespace pal;

// An eye looking down at the player, its lid open by `open` (0 shut to 4).
void Eye(Canvas& c, int cx, int cy, int r, int open, int lid) {
    Disc(c, cx, cy, r, r, lid);
    if (open <= 0) {
        Line(c, cx - r + 1, cy, cx + r - 2, cy, kSmoke[4]);
        return;
    }
    const int ry = r * open / 4 < 1 ? 1 : r * open / 4;
    Disc(c, cx, cy, r - 1, ry, kWhite);
    Disc(c, cx, cy + ry / 3, r / 2, ry * 2 / 3 < 1 ? 1 : ry * 2 / 3, kRed);
    Disc(c, cx, cy + ry / 3, r / 4 < 1 ? 1 : r / 4, ry / 3 < 1 ? 1 : ry / 3, kSmoke[4]);
    c.Set(cx - r / 3, cy - ry / 2, kWhite);
}

// A tentacle from (x0, y0) curling towards (x1, y1), thinning to its tip.
void Tentacle(Canvas& c, int x0, int y0, int x1, int y1, int curl, int radius, const Ramp& ramp) {
    constexpr int kJoints = 6;
    for (int k = 0; k <= kJoints; ++k) {
        const int x = x0 + (x1 - x0) * k / kJoints + SinOf(curl, k, kJoints * 2);
        const int y = y0 + (y1 - y0) * k / kJoints;
        const int r = radius - radius * k / (kJoints + 2);
        Disc(c, x, y, r, r, ramp[2]);
        Disc(c, x - 1, y - 1, r / 2, r / 2, ramp[1]);
    }
}

// ---- The first level: the green pod, the lights, the shades, the brain --------

// The pod: leaves that part over frames 0 to 2 to show its glowing seed.
void GreenPod(Canvas& c, int open) {
    constexpr int cx = 24, cy = 24;
    for (int k = 0; k < 6; ++k) {
        const int turn = k * 2 + 1;
        Disc(c, cx + SinOf(14, turn, 12), cy - CosOf(14, turn, 12), 8, 8, kGreen[3]);
    }
    Disc(c, cx, cy, 13, 13, kGreen[4]);
    Disc(c, cx, cy, 4 + open * 3, 4 + open * 3, kOrange);
    Disc(c, cx, cy, 2 + open * 2, 2 + open * 2, kWhite);
    // The leaves: a closed bud, then leaves drawn back.
    for (int k = 0; k < 4; ++k) {
        const int turn = k * 2 + 1;
        const int d = 4 + open * 4;
        const Heading h{cx + SinOf(d, turn, 8), cy - CosOf(d, turn, 8), turn, 8};
        Triangle(c, h, 12 - open * 2, 0, -8, -7, -8, 7, kGreen[1]);
        Line(c, h, 10 - open * 2, 0, -7, 0, kGreen[0]);
        Triangle(c, h, -8, 7, 12 - open * 2, 0, -4, 7, kGreen[2]);
    }
    Outline(c, kSmoke[4]);
}

void DrawGreen(Canvas& c, int frame) {
    if (frame < 3) {
        GreenPod(c, frame);
    } else if (frame == 3) {
        GreenPod(c, 1);
        Flash(c);
    } else if (frame < 11) {
        DrawBurst(c, 24, 24, 22, frame - 4, 7, 20);
    } else {
        DrawRuin(c, 24, 24, 16, 21, frame == 11);
    }
}

// The light and the shade share their frames: 0 to 7 a turning cycle, 8 to
// 10 the glow before a shot, 11 the hit, 12 to 24 the burst, 25 the husk.
template <typename Body>
void DrawOrbFrame(Canvas& c, int frame, int seed, Body body) {
    if (frame <= 11) {
        body(c, frame < 11 ? frame : 0);
        Outline(c, kSmoke[4]);
        if (frame == 11) Flash(c);
    } else if (frame < 25) {
        DrawBurst(c, 8, 8, 8, frame - 12, 13, seed);
    } else {
        DrawRuin(c, 8, 8, 6, seed, false);
    }
}

void LightOrb(Canvas& c, int frame) {
    ShadedBall(c, 8, 8, 7, 7, kViolet);
    const int glow = frame >= 8 ? frame - 7 : 0;   // 1 to 3 before a shot
    Disc(c, 8, 8, 2 + glow, 2 + glow, glow ? kOrange : kSky);
    Disc(c, 8, 8, 1 + glow / 2, 1 + glow / 2, kWhite);
    if (frame < 8) Disc(c, 8 + SinOf(5, frame, 8), 8 - CosOf(5, frame, 8), 1, 1, kWhite);
}

void ShadeOrb(Canvas& c, int frame) {
    Disc(c, 8, 8, 7, 7, kViolet[4]);
    for (int k = 0; k < 3; ++k) {
        const int turn = frame + k * 8 / 3;
        Disc(c, 8 + SinOf(4, turn, 8), 8 - CosOf(4, turn, 8), 2, 2, kViolet[2]);
    }
    const int glow = frame >= 8 ? frame - 7 : 0;
    Disc(c, 8, 8, 2 + glow / 2, 2 + glow / 2, glow ? kRed : kViolet[3]);
    Disc(c, 8, 8, 1, 1, glow ? kOrange : kViolet[0]);
}

// The brain: an armoured shell (0 resting, 1 about to fire, 2 hit) that
// opens over frames 3 to 11 to bare the brain (12 and 13 pulse, 14 hit),
// 15 to 17 its burst.
constexpr int kBrainOpen = 8;   // how far each half of the shell draws back

void BrainTissue(Canvas& c, int pulse) {
    ShadedBall(c, 32, 24, 18 + pulse, 15 + pulse, kStage);
    for (int k = 0; k < 4; ++k) Tentacle(c, 20 + k * 8, 13, 21 + k * 7, 35, 2 - k, 2, kStage);
    Line(c, 32, 10, 32, 38, kStage[4]);
}

// The shell's halves, each drawn back `open` pixels from the middle.
void BrainShell(Canvas& c, int open, int vents) {
    for (int side = 0; side < 2; ++side) {
        const int dir = side ? 1 : -1;
        Canvas half(c.w, c.h);
        ShadedBall(half, 32, 24, 24, 21, kViolet);
        for (int k = 0; k < 3; ++k) Disc(half, 32 + dir * 14, 12 + k * 11, 2, 2, vents ? kOrange : kViolet[4]);
        Line(half, 32 + dir * 4, 6, 32 + dir * 6, 42, kViolet[4]);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int from = x - dir * open;   // where this pixel was before the half moved
                if ((dir < 0 ? from < 32 : from >= 32) && half.Get(from, y)) c.Set(x, y, half.Get(from, y));
            }
    }
}

void Brain(Canvas& c, int open, int vents, int pulse) {
    if (open > 0) BrainTissue(c, pulse);
    BrainShell(c, open, vents);
    Outline(c, kSmoke[4]);
}

void DrawBrain(Canvas& c, int frame) {
    if (frame < 3) {
        Brain(c, 0, frame == 1, 0);
        if (frame == 2) Flash(c);
    } else if (frame < 12) {
        Brain(c, (frame - 2) * kBrainOpen / 9, 1, 0);
    } else if (frame < 15) {
        Brain(c, kBrainOpen, 1, frame == 13 ? 1 : 0);
        if (frame == 14) Flash(c);
    } else {
        DrawBurst(c, 32, 24, 28, frame - 15 + 2, 5, 30);
    }
}

// ---- The second level: the shelter, the bean, the sky nest ---------------------

// The shelter: a domed bunker of living shell whose lamp blinks (0 and 1),
// 2 hit, 3 to 8 burst, 9 its ruin.
void Shelter(Canvas& c, int lamp) {
    ShadedBall(c, 16, 28, 15, 18, kStage);
    for (int k = 0; k < 4; ++k) Line(c, 3 + k * 2, 16 + k * 8, 29 - k * 2, 16 + k * 8, kStage[4]);
    FillRect(c, 11, 34, 10, 14, kSmoke[4]);
    Disc(c, 16, 34, 5, 4, kSmoke[4]);
    Disc(c, 16, 12, 3, 3, lamp ? kLime : kGreen[3]);
    if (lamp) c.Set(15, 11, kWhite);
    Outline(c, kSmoke[4]);
}

void DrawShelter(Canvas& c, int frame) {
    if (frame < 3) {
        Shelter(c, frame == 1);
        if (frame == 2) Flash(c);
    } else if (frame < 9) {
        DrawBurst(c, 16, 28, 16, frame - 3, 6, 40);
    } else {
        DrawRuin(c, 16, 32, 14, 41, false);
    }
}

// The bean: a pod that rises out of the ground (0 to 4), stands ready (5),
// opens its mouth to spit (6), rests (7), winces when hit (8 to 12) and
// bursts (13 to 19), leaving its husk (20).
void Bean(Canvas& c, int risen, int mouth, int wince) {
    const int sink = (4 - risen) * 10;   // rows still under the ground
    Canvas body(c.w, c.h);
    ShadedBall(body, 24, 30 + sink, 16 - wince, 24, kStage);
    Disc(body, 24, 52 + sink, 19, 8, kStage[3]);
    Eye(body, 17, 22 + sink, 5, wince ? 1 : 3, kStage[2]);
    Eye(body, 31, 22 + sink, 5, wince ? 1 : 3, kStage[2]);
    Disc(body, 24, 38 + sink, 6, mouth ? 5 : 1, kSmoke[4]);
    if (mouth) Disc(body, 24, 40 + sink, 3, 2, kRed);
    Outline(body, kSmoke[4]);
    for (int y = 0; y < 56 && y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (body.Get(x, y)) c.Set(x, y, body.Get(x, y));
    // The hole it rises from.
    Disc(c, 24, 58, 22, 5, kSmoke[4]);
    Disc(c, 24, 59, 18, 3, kSmoke[3]);
}

void DrawBean(Canvas& c, int frame) {
    if (frame < 5)
        Bean(c, frame, 0, 0);
    else if (frame < 8)
        Bean(c, 4, frame == 6, 0);
    else if (frame < 13) {
        Bean(c, 4, 0, 1 + (frame - 8) % 2);
        if (frame % 2 == 0) Flash(c);
    } else if (frame < 20)
        DrawBurst(c, 24, 34, 22, frame - 13, 7, 50);
    else
        DrawRuin(c, 24, 44, 18, 51, false);
}

// The sky nest: a hive hanging in the mist that opens (frames 1 to 5) to
// let its bugs out and to shoot, bursts (6 to 11) and leaves the star (12)
// and its ruin (13).
void SkyNest(Canvas& c, int open) {
    ShadedBall(c, 24, 24, 22, 15, kStage);
    for (int k = 0; k < 5; ++k) Line(c, 6 + k * 2, 14 + k * 5, 42 - k * 2, 14 + k * 5, kStage[3]);
    Disc(c, 24, 24, 9, 9, kStage[4]);
    Disc(c, 24, 24, 2 + open * 3 / 2, 2 + open, kSmoke[4]);
    if (open > 2) Disc(c, 24, 24 + open / 2, 2, 2, kSky);
    for (int side = 0; side < 2; ++side) {
        const int x = side ? 39 : 7;
        Disc(c, x, 15, 4, 3, kStage[4]);
        Disc(c, x, 15, open > 3 ? 3 : 1, open > 3 ? 2 : 1, open > 3 ? kOrange : kSmoke[4]);
    }
    Outline(c, kSmoke[4]);
}

void DrawSky(Canvas& c, int frame) {
    if (frame < 6) {
        SkyNest(c, frame);
        if (frame == 1) Flash(c);
    } else if (frame < 12) {
        DrawBurst(c, 24, 24, 22, frame - 6, 6, 60);
    } else {
        DrawRuin(c, 24, 24, 16, 61, frame == 12);
    }
}

// ---- The third level: the head, the hider, the blood, the mouth ----------------

// The stone head: 0 watching, 1 hit, 2 to 6 burst, 7 its star, 8 its ruin.
void StoneHead(Canvas& c) {
    ShadedBall(c, 16, 22, 14, 20, kStage);
    FillRect(c, 5, 14, 22, 3, kStage[4]);                 // brow
    Eye(c, 10, 19, 3, 3, kStage[3]);
    Eye(c, 22, 19, 3, 3, kStage[3]);
    Triangle(c, 16, 20, 13, 29, 19, 29, kStage[2]);       // nose
    FillRect(c, 9, 33, 14, 3, kSmoke[4]);                  // mouth
    for (int x = 10; x < 23; x += 3) FillRect(c, x, 33, 2, 1, kGrey[1]);
    Outline(c, kSmoke[4]);
}

void DrawHead(Canvas& c, int frame) {
    if (frame < 2) {
        StoneHead(c);
        if (frame == 1) Flash(c);
    } else if (frame < 7) {
        DrawBurst(c, 16, 24, 16, frame - 2, 5, 70);
    } else {
        DrawRuin(c, 16, 26, 13, 71, frame == 7);
    }
}

// The hider: a shell plate (0) that winces shut when hit (1 to 3), opens
// over 4 to 6 to show the eye (7, 8 as it fires, 9 hit) and bursts open
// (10 to 15).
void Hider(Canvas& c, int open, int shot, int wince) {
    ShadedBall(c, 32, 32, 30, 30, kStage);
    Disc(c, 32, 32, 20, 20, kStage[4]);
    if (open > 0) {
        Eye(c, 32, 32, 16, open == 3 && shot ? 4 : open, kStage[4]);
        if (shot) Disc(c, 32, 38, 4, 3, kOrange);
    }
    // The plates slide back from the middle.
    const int slide = open * 6;
    for (int k = 0; k < 2; ++k) {
        const int dir = k ? 1 : -1;
        const int edge = 32 + dir * slide;
        for (int y = 12; y < 52; ++y)
            for (int x = 12; x < 52; ++x) {
                const int dx = x - 32, dy = y - 32;
                if (dx * dx + dy * dy > 20 * 20) continue;
                if ((dir < 0 && x < edge - wince) || (dir > 0 && x >= edge + wince))
                    c.Set(x, y, (x + y) % 7 == 0 ? kStage[3] : kStage[1 + k]);
            }
    }
    for (int k = 0; k < 8; ++k) Disc(c, 32 + SinOf(25, k, 8), 32 - CosOf(25, k, 8), 2, 2, kGrey[4]);
    Outline(c, kSmoke[4]);
}

void DrawHider(Canvas& c, int frame) {
    if (frame == 0)
        Hider(c, 0, 0, 0);
    else if (frame < 4)
        Hider(c, 0, 0, frame % 2);
    else if (frame < 7)
        Hider(c, frame - 3, 0, 0);
    else if (frame < 10) {
        Hider(c, 3, frame >= 8, 0);
        if (frame == 9) Flash(c);
    } else {
        DrawBurst(c, 32, 32, 30, frame - 10, 6, 80);
    }
}

// The blood pool: it wells up (0 to 2), swells to spit (3 and 4), flashes
// when hit (5) and bursts (6 to 11).
void BloodPool(Canvas& c, int rise, int swell) {
    Disc(c, 32, 40, 30, 16, kStage[4]);
    Disc(c, 30, 38, 26, 12, kStage[2]);
    for (int k = 0; k < 5; ++k) {
        const uint32_t h = Hash(static_cast<uint32_t>(k), 90u);
        Disc(c, 8 + static_cast<int>(h % 48), 32 + static_cast<int>(h >> 8) % 16, 2, 1, kStage[0]);
    }
    if (rise > 0) {
        const int r = 6 + rise * 5 + swell * 2;
        ShadedBall(c, 32, 38 - rise * 4, r, r - swell, kStage);
        Disc(c, 32 - r / 3, 36 - rise * 4 - r / 3, 2, 2, kWhite);
        if (rise >= 2) Disc(c, 32, 38 - rise * 4 + r / 3, 4 + swell * 2, 2 + swell, kSmoke[4]);
    }
    Outline(c, kSmoke[4]);
}

void DrawBlood(Canvas& c, int frame) {
    if (frame < 3)
        BloodPool(c, frame, 0);
    else if (frame < 6) {
        BloodPool(c, 2, frame == 4 ? 2 : frame == 3 ? 1 : 0);
        if (frame == 5) Flash(c);
    } else {
        DrawBurst(c, 32, 34, 30, frame - 6, 6, 90);
    }
}

// The mouth at the end of the last level: its jaws open (0 to 2), it spits
// (3), flashes (4), lies dead (5); frames 6 to 11 are the links of its arms.
void Maw(Canvas& c, int open) {
    ShadedBall(c, 16, 16, 15, 14, kStage);
    const int gape = 2 + open * 3;
    Disc(c, 16, 18, 10, gape, kSmoke[4]);
    if (open > 0) Disc(c, 16, 19, 6, gape - 2 > 0 ? gape - 2 : 1, kRed);
    for (int k = 0; k < 5; ++k) {
        const int x = 9 + k * 3;
        Triangle(c, x, 18 - gape, x + 3, 18 - gape, x + 1, 21 - gape, kGrey[0]);
        Triangle(c, x, 18 + gape, x + 3, 18 + gape, x + 1, 15 + gape, kGrey[1]);
    }
    Outline(c, kSmoke[4]);
}

void ArmLink(Canvas& c, int link) {
    const Heading h{16, 16, link, 12};
    Tentacle(c, h.X(-12, 0), h.Y(-12, 0), h.X(12, 0), h.Y(12, 0), 3, 7, kStage);
    Disc(c, h, 0, 0, 2, kRed);
    Outline(c, kSmoke[4]);
}

void DrawMouth(Canvas& c, int frame) {
    if (frame < 4)
        Maw(c, frame < 3 ? frame : 3);
    else if (frame == 4) {
        Maw(c, 3);
        Flash(c);
    } else if (frame == 5)
        DrawRuin(c, 16, 16, 14, 100, false);
    else
        ArmLink(c, frame - 6);
}

}  // namespace

void AddUnderworld(Set& set) {
    set.push_back({"GREEN", Frames(13, 48, 48, 5, DrawGreen)});
    set.push_back({"LIGHT", Frames(26, 16, 16, 5, [](Canvas& c, int i) { DrawOrbFrame(c, i, 22, LightOrb); })});
    set.push_back({"SHADE", Frames(26, 16, 16, 5, [](Canvas& c, int i) { DrawOrbFrame(c, i, 23, ShadeOrb); })});
    set.push_back({"BRAIN", Frames(18, 64, 48, 5, DrawBrain)});
    set.push_back({"SHELTER", Frames(10, 32, 48, 5, DrawShelter)});
    set.push_back({"BEAN", Frames(21, 48, 64, 5, DrawBean)});
    set.push_back({"SKY", Frames(14, 48, 48, 5, DrawSky)});
    set.push_back({"HEAD", Frames(9, 32, 48, 5, DrawHead)});
    set.push_back({"HIDE", Frames(16, 64, 64, 5, DrawHider)});
    set.push_back({"BLOOD", Frames(12, 64, 64, 5, DrawBlood)});
    set.push_back({"MOUTH", Frames(12, 32, 32, 5, DrawMouth)});
}

}  // namespace makedata
