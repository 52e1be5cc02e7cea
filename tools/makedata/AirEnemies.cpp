// The air enemies, tanks and trains: bobs with a mask plane, in the surface
// palette (the walker in the first underworld level's, the bug in the
// second's). Frames follow the game's use: headings clockwise from up,
// banks from left to right, then flashes and bursts.
#include "tools/makedata/Effects.h"
#include "tools/makedata/Families.h"
#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

using namespace pal;

constexpr int kHeadings = 16;

// The small fighter: a dart with swept wings and a lit canopy. Frames 0 to
// 15 are its headings, 16 to 31 the same lit by a hit.
void DrawSmallFighter(Canvas& c, int frame) {
    const Heading h{16, 16, frame % kHeadings, kHeadings};
    Triangle(c, h, 13, 0, -9, -12, -5, 0, kViolet[2]);   // wings
    Triangle(c, h, 13, 0, -9, 12, -5, 0, kViolet[3]);
    Triangle(c, h, 14, 0, -10, -3, -10, 3, kViolet[1]);   // hull
    Line(c, h, 12, -1, -8, -2, kViolet[0]);
    Triangle(c, h, -6, -2, -12, -6, -9, 0, kRed);          // fins
    Triangle(c, h, -6, 2, -12, 6, -9, 0, kRed);
    Disc(c, h, 4, 0, 2, kSky);                              // canopy
    Disc(c, h, 5, -1, 1, kWhite);
    Outline(c, kViolet[4]);
    if (frame >= kHeadings) Flash(c);
}

void DrawExplosion(Canvas& c, int frame) { DrawBurst(c, 16, 16, 16, frame, 8, 3); }

// The swinger: a broad-winged craft diving down the screen. Frames 0 to 4
// bank it from hard left to hard right, 5 to 9 are the same lit by a hit.
void DrawSwinger(Canvas& c, int frame) {
    const int bank = frame % 5 - 2;
    const int spine = 16 + bank;
    const int leftTip = 2 + (bank < 0 ? -bank * 3 : 0), rightTip = 30 - (bank > 0 ? bank * 3 : 0);
    Triangle(c, leftTip, 8, spine, 4, spine, 20, bank < 0 ? kGreen[3] : kGreen[1]);
    Triangle(c, rightTip, 8, spine, 4, spine, 20, bank > 0 ? kGreen[3] : kGreen[2]);
    Triangle(c, leftTip, 8, leftTip + 3, 14, spine, 12, kGreen[3]);
    Triangle(c, rightTip, 8, rightTip - 3, 14, spine, 12, kGreen[4]);
    ShadedBall(c, spine, 14, 4, 12, kMetal);               // hull, nose down
    Disc(c, spine, 21, 2, 3, kRed);
    c.Set(spine - 1, 20, kOrange);
    Outline(c, kSmoke[4]);
    if (frame >= 5) Flash(c);
}

// The weapon ship: a carrier with the weapon pod under it. Frame 0 flies,
// 1 to 4 flash as the hit fades, 5 to 10 burst open.
void WeaponShip(Canvas& c) {
    Triangle(c, 2, 6, 30, 6, 16, 40, kGrey[2]);
    Triangle(c, 16, 6, 30, 6, 16, 40, kGrey[4]);
    Triangle(c, 2, 6, 8, 2, 10, 14, kRed);
    Triangle(c, 30, 6, 24, 2, 22, 14, kRed);
    ShadedBox(c, 10, 12, 12, 16, kMetal);
    FillRect(c, 12, 16, 8, 8, kDeepBlue);                   // the pod's window
    Disc(c, 14, 18, 2, 2, kSky);
    Disc(c, 16, 34, 3, 4, kOrange);
    Disc(c, 16, 35, 1, 2, kWhite);
    Outline(c, kSmoke[4]);
}

void DrawWeaponShip(Canvas& c, int frame) {
    if (frame < 5) {
        WeaponShip(c);
        if (frame % 2 == 1) Flash(c);
    } else {
        DrawBurst(c, 16, 20, 16, frame - 5, 6, 11);
    }
}

// The weapon boxes: pairs of a box and the same box lit, for the four
// weapons (by the missiles' colours) and, at 10 and 11, the nova.
void DrawWeaponBox(Canvas& c, int frame) {
    static const Ramp kWeaponRamp[6] = {{3, {kOrange, kFlame, kRed}}, {3, {kSky, kDeepBlue, 12}},
                                        {3, {kLime, 4, 5}},        {3, {kWhite, kOrange, kFlame}},
                                        {3, {27, 30, 31}},         {3, {8, 10, 12}}};
    const int kind = frame / 2;
    const bool lit = frame % 2 == 1;
    const Ramp& r = kWeaponRamp[kind];
    FillRect(c, 0, 0, 16, 16, lit ? kWhite : kSmoke[4]);
    ShadedBox(c, 1, 1, 14, 14, r);
    if (kind == 5) {
        Star(c, 8, 8, 6, kWhite, kOrange);
    } else {
        Triangle(c, 8, 2, 5, 8, 11, 8, kWhite);             // a missile
        FillRect(c, 6, 8, 4, 5, kWhite);
        FillRect(c, 7, 13, 2, 2, kFlame);
    }
}

// The transport: a bulky hauler, in the 16 headings of its path, clockwise
// from up.
void DrawTransport(Canvas& c, int frame) {
    const Heading h{16, 16, frame, kHeadings};
    Triangle(c, h, 10, -13, -10, -13, -4, -6, kGrey[4]);   // side pods
    Triangle(c, h, 10, 13, -10, 13, -4, 6, kGrey[5]);
    Disc(c, h, 0, -11, 3, kGrey[3]);
    Disc(c, h, 0, 11, 3, kGrey[5]);
    for (int a = -10; a <= 10; a += 2) Disc(c, h, a, 0, 6, a > 4 ? kStage[0] : a > -4 ? kStage[1] : kStage[2]);
    Line(c, h, 10, -3, -9, -3, kStage[0]);
    Disc(c, h, 12, 0, 3, kSky);
    Disc(c, h, 13, -1, 1, kWhite);
    Disc(c, h, -13, -3, 1, kOrange);
    Disc(c, h, -13, 3, 1, kOrange);
    Outline(c, kSmoke[4]);
}

// The walker of the first underworld level: a scuttling armoured crab.
// Frames 0 to 2 step its legs, 3 is the hit, 4 the burst, 5 the husk.
void ScarpioLegs(Canvas& c, int step) {
    for (int k = 0; k < 3; ++k) {
        const int swing = ((k + step) % 3 - 1) * 3;
        const int y = 22 + k * 7;
        ThickLine(c, 20, y, 6, y + swing + 4, 1, kStage[3]);
        ThickLine(c, 6, y + swing + 4, 3, y + swing + 10, 1, kStage[4]);
        ThickLine(c, 43, y, 57, y - swing + 4, 1, kStage[3]);
        ThickLine(c, 57, y - swing + 4, 60, y - swing + 10, 1, kStage[4]);
    }
}

void ScarpioBody(Canvas& c, int step) {
    ScarpioLegs(c, step);
    // Claws reaching forward (down the screen).
    ThickLine(c, 24, 36, 16, 44, 2, kStage[2]);
    ThickLine(c, 40, 36, 48, 44, 2, kStage[2]);
    Triangle(c, 12, 42, 20, 48, 14, 49, kStage[1]);
    Triangle(c, 52, 42, 44, 48, 50, 49, kStage[1]);
    ShadedBall(c, 32, 26, 14, 16, kStage);
    for (int y = 14; y < 36; y += 5) Line(c, 21, y, 43, y, kStage[3]);
    // The tail curls up over the back with its sting.
    Disc(c, 32, 8, 5, 5, kStage[2]);
    Disc(c, 32, 3, 3, 3, kStage[1]);
    Disc(c, 31, 2, 1, 1, kOrange);
    Disc(c, 27, 38, 2, 2, kOrange);
    Disc(c, 37, 38, 2, 2, kOrange);
    c.Set(26, 37, kWhite);
    c.Set(36, 37, kWhite);
    Outline(c, kSmoke[4]);
}

void DrawScarpio(Canvas& c, int frame) {
    if (frame < 3) {
        ScarpioBody(c, frame);
    } else if (frame == 3) {
        ScarpioBody(c, 1);
        Flash(c);
    } else if (frame == 4) {
        DrawBurst(c, 32, 26, 24, 2, 5, 12);
    } else {
        DrawRuin(c, 32, 28, 20, 13, false);
    }
}

// The bug: 0 crawls along a vertical track, 1 along a horizontal one, 2 to
// 5 beat its wings open, 6 is the hit, 7 to 12 the burst.
void BugBody(Canvas& c, bool across) {
    if (across) {
        Disc(c, 8, 8, 6, 4, kStage[2]);
        Disc(c, 7, 7, 4, 2, kStage[0]);
        for (int x = 4; x < 13; x += 4) {
            Line(c, x, 4, x - 1, 1, kStage[4]);
            Line(c, x, 12, x - 1, 15, kStage[4]);
        }
        Disc(c, 13, 8, 2, 2, kRed);
    } else {
        Disc(c, 8, 8, 4, 6, kStage[2]);
        Disc(c, 7, 7, 2, 4, kStage[0]);
        for (int y = 4; y < 13; y += 4) {
            Line(c, 4, y, 1, y - 1, kStage[4]);
            Line(c, 12, y, 15, y - 1, kStage[4]);
        }
        Disc(c, 8, 13, 2, 2, kRed);
    }
    Outline(c, kSmoke[4]);
}

void BugFlying(Canvas& c, int beat) {
    const int spread = 2 + beat * 2;
    Triangle(c, 8, 6, 8 - spread - 1, 2 + beat, 6, 11, kSky);
    Triangle(c, 8, 6, 8 + spread + 1, 2 + beat, 10, 11, kSky);
    Disc(c, 8, 8, 3, 5, kStage[2]);
    Disc(c, 7, 7, 1, 3, kStage[0]);
    Disc(c, 8, 12, 2, 2, kRed);
    Outline(c, kSmoke[4]);
}

void DrawBug(Canvas& c, int frame) {
    if (frame < 2)
        BugBody(c, frame == 1);
    else if (frame < 6)
        BugFlying(c, frame - 2);
    else if (frame == 6) {
        BugFlying(c, 2);
        Flash(c);
    } else
        DrawBurst(c, 8, 8, 8, frame - 7, 6, 14);
}

// The tank, driving up the road: 0 and 1 roll its tracks, 2 is the hit.
void DrawTank(Canvas& c, int frame) {
    for (int side = 0; side < 2; ++side) {
        const int x = side ? 24 : 3;
        FillRect(c, x, 3, 5, 27, kSmoke[3]);
        for (int y = 3 + (frame % 2) * 2; y < 30; y += 4) FillRect(c, x, y, 5, 1, kSmoke[1]);
    }
    ShadedBox(c, 8, 6, 16, 22, kGreen);
    ThickLine(c, 16, 14, 16, 1, 1, kMetal[3]);
    ShadedBall(c, 16, 17, 6, 6, kGreen);
    Disc(c, 15, 15, 2, 2, kGreen[0]);
    Outline(c, kSmoke[4]);
    if (frame == 2) Flash(c);
}

// The armoured train car: 0 runs, 1 is the hit, 2 and 3 are the car inside
// a tunnel (on a vertical and on a horizontal track), 4 its gun about to fire.
void TrainCar(Canvas& c, bool firing) {
    ShadedBox(c, 3, 3, 26, 26, kStage);
    FillRect(c, 6, 6, 20, 20, kStage[2]);
    for (int k = 0; k < 4; ++k) {
        Disc(c, k % 2 ? 26 : 6, k / 2 ? 26 : 6, 2, 2, kMetal[3]);
        c.Set(k % 2 ? 25 : 5, k / 2 ? 25 : 5, kMetal[1]);
    }
    ShadedBall(c, 16, 16, 7, 7, kMetal);
    Disc(c, 16, 16, 3, 3, firing ? kOrange : kMetal[4]);
    if (firing) Disc(c, 15, 15, 1, 1, kWhite);
    Outline(c, kSmoke[4]);
}

void DrawTrain(Canvas& c, int frame) {
    TrainCar(c, frame == 4);
    if (frame == 1) Flash(c);
    if (frame == 2 || frame == 3) {
        // In the tunnel only the car's outline shows, in shadow.
        // Along its track the car's coupling catches a little light.
        for (uint8_t& p : c.px)
            if (p) p = static_cast<uint8_t>(p == kSmoke[4] ? kSmoke[3] : kSmoke[4]);
        if (frame == 2)
            FillRect(c, 15, 0, 2, 3, kSmoke[2]);
        else
            FillRect(c, 0, 15, 3, 2, kSmoke[2]);
    }
}

}  // namespace

void AddAirEnemies(Set& set) {
    set.push_back({"SMALL", Frames(32, 32, 32, 6, DrawSmallFighter)});
    set.push_back({"EXPLO", Frames(8, 32, 32, 6, DrawExplosion)});
    set.push_back({"SWING", Frames(10, 32, 32, 6, DrawSwinger)});
    set.push_back({"WEAPON", Frames(11, 32, 44, 6, DrawWeaponShip)});
    set.push_back({"BOX", Frames(12, 16, 16, 6, DrawWeaponBox)});
    set.push_back({"TRANS", Frames(16, 32, 32, 6, DrawTransport)});
    set.push_back({"SCARPIO", Frames(6, 64, 50, 6, DrawScarpio)});
    set.push_back({"BUG", Frames(13, 16, 16, 6, DrawBug)});
    set.push_back({"TANK", Frames(3, 32, 32, 6, DrawTank)});
    set.push_back({"TRAIN", Frames(5, 32, 32, 6, DrawTrain)});
}

}  // namespace makedata
