// The surface's ground targets: five-plane bobs in the surface palette. Each
// target's frames follow its life as the game steps it: what it does alive,
// the hit flash, the burst, then the ruin (with the bonus star the turret
// leaves, and the ruin once the star is taken).
#include "tools/makedata/Effects.h"
#include "tools/makedata/Families.h"
#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

using namespace pal;

// The turret's frames: 8 barrel directions clockwise from up, the flash,
// 9 burst steps, the ruin with its star and the bare ruin.
constexpr int kTurretDirections = 8, kTurretFlash = 8, kTurretBurst = 9, kTurretFrames = 20;
// A building's frames: standing, the flash, 6 burst steps, the ruin.
constexpr int kBuildingBurst = 6, kBuildingFrames = 9;

// The turret's round concrete pad.
void TurretPad(Canvas& c, int cx, int cy) {
    Disc(c, cx, cy, 15, 15, kGrey[5]);
    Disc(c, cx - 1, cy - 1, 13, 13, kGrey[2]);
    Disc(c, cx, cy, 12, 12, kGrey[3]);
    for (int k = 0; k < 8; ++k) Disc(c, cx + SinOf(13, 2 * k + 1, 16), cy - CosOf(13, 2 * k + 1, 16), 1, 1, kGrey[5]);
}

// The barrel from the dome's middle out in one of 16 directions.
void TurretBarrel(Canvas& c, int cx, int cy, int direction16) {
    const int x1 = cx + SinOf(19, direction16, 16), y1 = cy - CosOf(19, direction16, 16);
    ThickLine(c, cx - 1, cy - 1, x1 - 1, y1 - 1, 3, kMetal[4]);
    ThickLine(c, cx - 1, cy - 1, x1 - 1, y1 - 1, 2, kMetal[2]);
    Line(c, cx - 1, cy - 1, x1 - 1, y1 - 1, kMetal[1]);
    Disc(c, x1, y1, 3, 3, kMetal[4]);
    Disc(c, x1, y1, 1, 1, kRed);
}

void DrawTurret(Canvas& c, int direction) {
    constexpr int cx = 24, cy = 24;
    TurretPad(c, cx, cy);
    TurretBarrel(c, cx, cy, direction * 2);
    ShadedBall(c, cx, cy, 8, 8, kMetal);
    Disc(c, cx - 2, cy - 3, 2, 1, kWhite);
}

void DrawTurretFrame(Canvas& c, int frame) {
    constexpr int cx = 24, cy = 24;
    if (frame < kTurretDirections) {
        DrawTurret(c, frame);
    } else if (frame == kTurretFlash) {
        // The flash alternates with the turret's own direction: no barrel.
        TurretPad(c, cx, cy);
        ShadedBall(c, cx, cy, 8, 8, kMetal);
        Flash(c);
    } else if (frame < kTurretFlash + 1 + kTurretBurst) {
        const int step = frame - kTurretFlash - 1;
        if (step < kTurretBurst / 2) TurretPad(c, cx, cy);
        DrawBurst(c, cx, cy, 22, step, kTurretBurst, 40);
    } else {
        DrawRuin(c, cx, cy, 16, 41, frame == kTurretFrames - 2);
    }
}

// The standing buildings, each a small named drawing on a 32 x 32 plot.
void House(Canvas& c) {
    ShadedBox(c, 5, 12, 22, 17, kGrey);
    Triangle(c, 3, 13, 29, 13, 16, 3, kRed);
    Triangle(c, 16, 3, 29, 13, 16, 13, kStage[4]);
    for (int x = 8; x < 25; x += 7) FillRect(c, x, 17, 4, 4, kDeepBlue);
    FillRect(c, 14, 23, 4, 6, kStage[4]);
}

void FuelTanks(Canvas& c) {
    ShadedBall(c, 10, 17, 8, 11, kMetal);
    ShadedBall(c, 23, 17, 8, 11, kMetal);
    FillRect(c, 6, 15, 21, 2, kRed);
    FillRect(c, 2, 28, 28, 2, kGrey[5]);
}

void RadarDish(Canvas& c) {
    ShadedBox(c, 9, 18, 14, 11, kGrey);
    ThickLine(c, 16, 18, 16, 11, 1, kMetal[3]);
    Disc(c, 16, 10, 12, 6, kMetal[4]);
    Disc(c, 15, 9, 10, 4, kMetal[1]);
    Disc(c, 16, 10, 2, 2, kRed);
}

// A gun bunker whose barrel points to the left (facing -1) or the right.
void GunBunker(Canvas& c, int facing) {
    ShadedBall(c, 16, 18, 12, 10, kGrey);
    const int muzzle = facing < 0 ? 1 : 30;
    ThickLine(c, 16, 14, muzzle, 10, 1, kMetal[4]);
    Line(c, 16, 13, muzzle, 9, kMetal[1]);
    Disc(c, 16, 16, 5, 4, kMetal[3]);
    Disc(c, 15, 15, 2, 1, kWhite);
}

template <typename Draw>
void DrawBuildingFrame(Canvas& c, int frame, int seed, Draw stand) {
    if (frame == 0) {
        stand(c);
        Outline(c, kSmoke[4]);
    } else if (frame == 1) {
        stand(c);
        Flash(c);
    } else if (frame < 2 + kBuildingBurst) {
        DrawBurst(c, 16, 17, 15, frame - 2, kBuildingBurst, seed);
    } else {
        DrawRuin(c, 16, 18, 12, seed + 1, false);
    }
}

// The cross bunker: its lamp blinks (frames 0 and 1), it shakes when hit
// (2 to 5), bursts (6 to 11) and leaves its ruin (12).
void CrossBunker(Canvas& c, int lamp) {
    ShadedBox(c, 11, 2, 10, 28, kGrey);
    ShadedBox(c, 2, 11, 28, 10, kGrey);
    FillRect(c, 12, 12, 8, 8, kGrey[2]);
    Disc(c, 16, 16, 3, 3, lamp ? kOrange : kRed);
    if (lamp) c.Set(15, 15, kWhite);
    Outline(c, kSmoke[4]);
}

void DrawCrossFrame(Canvas& c, int frame) {
    if (frame < 2) {
        CrossBunker(c, frame);
    } else if (frame < 6) {
        CrossBunker(c, 1);
        if (frame < 4) Flash(c);
    } else if (frame < 12) {
        DrawBurst(c, 16, 16, 15, frame - 6, 6, 60);
    } else {
        DrawRuin(c, 16, 16, 13, 61, false);
    }
}

// The hangar: a hall over the end of its road, whose doors slide apart over
// frames 1 to 9 and show the dark hall a tank leaves by. The road runs on
// through the hall in road colour (a leaving tank finds its way by that
// colour in columns 9 to 38, rows 0 to 31), and the doors never cover it
// left of column 18.
void DrawHangar(Canvas& c, int frame) {
    constexpr int kRoad = 11;
    Disc(c, 32, 31, 30, 26, kGrey[4]);
    Disc(c, 30, 29, 27, 23, kGrey[1]);
    for (int x = 8; x < 58; x += 6) Line(c, x, 8, x, 30, kGrey[3]);
    FillRect(c, 0, 30, 64, 2, kGrey[5]);
    FillRect(c, 9, 0, 30, 32, kRoad);
    FillRect(c, 18, 12, 28, 18, kSmoke[4]);
    const int open = frame * 14 / 9;
    FillRect(c, 18, 12, 14 - open, 18, kMetal[2]);
    FillRect(c, 32 + open, 12, 14 - open, 18, kMetal[2]);
    if (open < 14) {
        Line(c, 31 - open, 12, 31 - open, 29, kMetal[4]);
        Line(c, 32 + open, 12, 32 + open, 29, kMetal[4]);
    }
    FillRect(c, 18, 10, 28, 2, kOrange);
    Outline(c, kSmoke[4]);
}

// The way down: a shaft whose rim lights blink.
void DrawEntrance(Canvas& c, int frame) {
    ShadedBall(c, 16, 16, 15, 15, kGrey);
    Disc(c, 16, 16, 11, 11, kSmoke[4]);
    Disc(c, 17, 17, 7, 7, kDeepBlue);
    Disc(c, 18, 18, 4, 4, kSmoke[4]);
    for (int k = 0; k < 8; ++k)
        Disc(c, 16 + SinOf(13, k, 8), 16 - CosOf(13, k, 8), 1, 1, (k + frame) % 2 ? kOrange : kRed);
}

}  // namespace

void AddGroundTargets(Set& set) {
    set.push_back({"AIM", Frames(kTurretFrames, 48, 48, 5, DrawTurretFrame)});
    set.push_back({"HOUSE", Frames(kBuildingFrames, 32, 32, 5, [](Canvas& c, int i) { DrawBuildingFrame(c, i, 10, House); })});
    set.push_back({"BOTTOM", Frames(kBuildingFrames, 32, 32, 5, [](Canvas& c, int i) { DrawBuildingFrame(c, i, 20, FuelTanks); })});
    set.push_back({"TOP", Frames(kBuildingFrames, 32, 32, 5, [](Canvas& c, int i) { DrawBuildingFrame(c, i, 30, RadarDish); })});
    set.push_back({"CROSS", Frames(13, 32, 32, 5, DrawCrossFrame)});
    set.push_back({"LEFT", Frames(kBuildingFrames, 32, 32, 5,
                                  [](Canvas& c, int i) { DrawBuildingFrame(c, i, 70, [](Canvas& d) { GunBunker(d, -1); }); })});
    set.push_back({"RIGHT", Frames(kBuildingFrames, 32, 32, 5,
                                   [](Canvas& c, int i) { DrawBuildingFrame(c, i, 80, [](Canvas& d) { GunBunker(d, 1); }); })});
    set.push_back({"HANGAR", Frames(10, 64, 32, 5, DrawHangar)});
    set.push_back({"ENTER", Frames(2, 32, 32, 5, DrawEntrance)});
}

}  // namespace makedata
