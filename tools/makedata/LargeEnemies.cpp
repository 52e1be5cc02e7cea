// The large enemies: "TWO" (the second underworld level's carrier: a top and
// a bottom part, each with its common mask), "BIGONE" (the first level's
// cruiser, top and bottom with mask planes) and "FINAL" (the last enemy: its
// body, its jaw below and its two wings).
#include "tools/makedata/Effects.h"
#include "tools/makedata/Families.h"
#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

using namespace pal;

// Battle damage: burnt holes and embers over what is drawn.
void Scorch(Canvas& c, int seed, int holes) {
    const Canvas before = c;
    for (int k = 0; k < holes; ++k) {
        const uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(k), 3u);
        const int x = static_cast<int>(h % static_cast<uint32_t>(c.w)), y = static_cast<int>((h >> 12) % static_cast<uint32_t>(c.h));
        const int r = 2 + static_cast<int>(h >> 24) % 4;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r && before.Get(x + dx, y + dy))
                    c.Set(x + dx, y + dy, dx * dx + dy * dy <= r * r / 4 ? kSmoke[4] : kSmoke[3]);
        if (before.Get(x, y)) c.Set(x, y, kOrange);
    }
}

// A gun port: a dark socket with a lit barrel end.
void GunPort(Canvas& c, int x, int y, bool lit) {
    Disc(c, x, y, 4, 4, kMetal[4]);
    Disc(c, x, y + 1, 2, 2, lit ? kOrange : kMetal[3]);
    if (lit) c.Set(x - 1, y, kWhite);
}

// A glaring eye: a slit asleep, a burning pupil awake.
void Eye(Canvas& c, int cx, int cy, bool open) {
    Disc(c, cx, cy, 8, 5, kSmoke[4]);
    if (open) {
        Disc(c, cx, cy, 6, 3, kOrange);
        Disc(c, cx, cy, 2, 2, kWhite);
    } else {
        Line(c, cx - 5, cy, cx + 4, cy, kStage[3]);
    }
}

// ---- "TWO" -----------------------------------------------------------------

// The carrier's top: a wide hull whose hatch opens by `open` (0 to 5).
void CarrierTop(Canvas& c, int open) {
    Disc(c, 64, 24, 62, 21, kStage[5]);
    Disc(c, 62, 22, 58, 18, kStage[3]);
    Disc(c, 60, 19, 50, 12, kStage[1]);
    Disc(c, 56, 16, 30, 6, kStage[0]);
    for (int k = 0; k < 4; ++k) {
        GunPort(c, 18 + k * 8, 30, false);
        GunPort(c, 110 - k * 8, 30, false);
    }
    // The hatch in the middle, its doors drawn back by `open`.
    FillRect(c, 48, 14, 32, 20, kSmoke[4]);
    Disc(c, 64, 24, 6 + open, 4 + open, open ? kRed : kSmoke[4]);
    if (open >= 3) Disc(c, 64, 24, 2 + open / 2, 2, kOrange);
    const int door = 16 - open * 3;
    ShadedBox(c, 48, 14, door, 20, kMetal);
    ShadedBox(c, 80 - door, 14, door, 20, kMetal);
    Outline(c, kSmoke[4]);
}

// The carrier's bottom: a gondola with its cannon.
void CarrierBottom(Canvas& c) {
    Triangle(c, 2, 0, 62, 0, 32, 38, kStage[3]);
    Triangle(c, 6, 0, 58, 0, 32, 32, kStage[1]);
    Triangle(c, 12, 0, 40, 0, 28, 22, kStage[0]);
    ShadedBall(c, 32, 14, 9, 8, kMetal);
    ThickLine(c, 32, 18, 32, 32, 1, kMetal[4]);
    Disc(c, 32, 33, 2, 2, kOrange);
    Outline(c, kSmoke[4]);
    // The top row joins the top part: no outline along it.
    for (int x = 0; x < c.w; ++x)
        if (c.Get(x, 0) == kSmoke[4]) c.Set(x, 0, kStage[3]);
}

Bytes TwoFile() {
    Bytes out;
    std::vector<Canvas> tops, bottoms;
    for (int i = 0; i < 8; ++i) {
        Canvas c(128, 48);
        CarrierTop(c, i < 6 ? i : 2);
        if (i == 6) Flash(c);
        if (i == 7) Scorch(c, 7, 24);
        tops.push_back(c);
    }
    for (int i = 0; i < 3; ++i) {
        Canvas c(64, 39);
        CarrierBottom(c);
        if (i == 1) Flash(c);
        if (i == 2) Scorch(c, 8, 12);
        bottoms.push_back(c);
    }
    for (const Canvas& c : tops) PutBob(out, c, 5);
    PutBob(out, MaskOf(tops), 1);
    for (const Canvas& c : bottoms) PutBob(out, c, 5);
    PutBob(out, MaskOf(bottoms), 1);
    return out;
}

// ---- "BIGONE" --------------------------------------------------------------

// The cruiser's fore part: an armoured bow with running lights that blink
// between frames 0 and 1.
void CruiserTop(Canvas& c, int blink) {
    Disc(c, 48, 32, 46, 30, kStage[5]);
    Disc(c, 46, 30, 42, 27, kStage[3]);
    Disc(c, 44, 28, 34, 20, kStage[1]);
    Disc(c, 42, 26, 18, 10, kStage[0]);
    ShadedBall(c, 48, 22, 10, 8, kViolet);
    Disc(c, 46, 20, 3, 2, kSky);
    for (int k = 0; k < 4; ++k) Disc(c, 14 + k * 22, 28, 2, 2, (k + blink) % 2 ? kOrange : kRed);
    FillRect(c, 0, 31, 96, 1, kStage[4]);
    Outline(c, kSmoke[4]);
}

// Its aft part: the engine block with twin guns and glowing exhausts.
void CruiserBottom(Canvas& c, int blink) {
    Triangle(c, 2, 0, 94, 0, 48, 46, kStage[4]);
    Triangle(c, 6, 0, 90, 0, 48, 40, kStage[2]);
    Triangle(c, 10, 0, 60, 0, 40, 24, kStage[0]);
    GunPort(c, 30, 10, blink == 1);
    GunPort(c, 66, 10, blink == 0);
    Disc(c, 48, 30, 8, 6, kMetal[3]);
    Disc(c, 48, 32, 5, 4, blink ? kOrange : kFlame);
    Disc(c, 48, 33, 2, 2, kWhite);
    Outline(c, kSmoke[4]);
}

Bytes BigOneFile() {
    Bytes out;
    for (int i = 0; i < 4; ++i) {
        Canvas c(96, 32);
        CruiserTop(c, i == 1);
        if (i == 2) Flash(c);
        if (i == 3) Scorch(c, 30, 14);
        PutBob(out, c, 6);
    }
    for (int i = 0; i < 4; ++i) {
        Canvas c(96, 48);
        CruiserBottom(c, i == 1);
        if (i == 2) Flash(c);
        if (i == 3) Scorch(c, 31, 16);
        PutBob(out, c, 6);
    }
    return out;
}

// ---- "FINAL" ---------------------------------------------------------------

// The final enemy's body: a horned skull, 0 asleep, 1 awake, 2 hit.
void FinalBody(Canvas& c, bool awake) {
    Disc(c, 48, 28, 44, 26, kStage[4]);
    Disc(c, 46, 26, 40, 22, kStage[2]);
    Disc(c, 44, 22, 30, 14, kStage[0]);
    Triangle(c, 6, 4, 20, 14, 12, 20, kGrey[2]);        // horns
    Triangle(c, 90, 4, 76, 14, 84, 20, kGrey[3]);
    Eye(c, 34, 18, awake);
    Eye(c, 62, 18, awake);
    Outline(c, kSmoke[4]);
}

// The jaw below it: closed (0, 1 hit), opening (2 to 7), open and pulsing
// (7, 8, 9 hit), broken (10, 11), flashing and dying (12 to 14).
void FinalJaw(Canvas& c, int open, bool broken, int glow) {
    Triangle(c, 2, 0, 94, 0, 48, 47, kStage[4]);
    Triangle(c, 6, 0, 90, 0, 48, 42, kStage[2]);
    const int gape = open * 3;
    Disc(c, 48, 14, 8 + gape, 4 + gape, kSmoke[4]);
    if (open > 0) {
        Disc(c, 48, 14 + gape / 3, 4 + gape / 2, 2 + gape / 2, broken ? kSmoke[3] : glow ? kOrange : kRed);
        if (!broken && glow) Disc(c, 48, 14, 2 + gape / 4, 1 + gape / 4, kWhite);
    }
    for (int k = 0; k < 6; ++k) {
        const int x = 34 + k * 5 - gape;
        Triangle(c, x, 10 - gape / 2, x + 4, 10 - gape / 2, x + 2, 14 - gape / 2, kGrey[0]);
    }
    if (broken) Scorch(c, 50, 10);
    Outline(c, kSmoke[4]);
}

void DrawFinalJaw(Canvas& c, int frame) {
    if (frame < 2) {
        FinalJaw(c, 0, false, 0);
        if (frame == 1) Flash(c);
    } else if (frame < 10) {
        FinalJaw(c, frame < 7 ? frame - 1 : 6, false, frame == 8);
        if (frame == 9) Flash(c);
    } else {
        FinalJaw(c, 6, true, 0);
        if (frame == 12 || frame == 13) Flash(c);
        if (frame == 14) Scorch(c, 51, 20);
    }
}

// A wing, drawn for the left side (the right wing is its mirror): closed
// (0, 1 blinking, 2 hit), unfolding (3 to 8), open (8), shifted (9), hit and
// dying (10, 11).
void FinalWing(Canvas& c, int frame) {
    const int unfold = frame < 3 ? 0 : frame < 8 ? frame - 3 : 5;
    Triangle(c, 79, 4, 79, 28, 10 + (5 - unfold) * 8, 16 - unfold, kStage[3]);
    Triangle(c, 79, 6, 79, 20, 16 + (5 - unfold) * 8, 12 - unfold, kStage[1]);
    for (int k = 0; k < 4; ++k) {
        const int x = 72 - k * (6 + unfold * 2);
        Line(c, 79, 16, x, 6 + k * 5, kStage[4]);
    }
    if (unfold > 0)
        for (int k = 0; k < 3; ++k) GunPort(c, 66 - k * (4 + unfold * 2), 18, frame == 1 || frame == 9);
    Disc(c, 78, 16, 4, 8, kStage[0]);
    Outline(c, kSmoke[4]);
    if (frame == 2 || frame == 11) Flash(c);
    if (frame >= 10) Scorch(c, 60 + frame, 8);
}

void Mirror(Canvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w / 2; ++x) {
            const int a = c.Get(x, y), b = c.Get(c.w - 1 - x, y);
            c.Set(x, y, b);
            c.Set(c.w - 1 - x, y, a);
        }
}

Bytes FinalFile() {
    Bytes out;
    for (int i = 0; i < 3; ++i) {
        Canvas c(96, 28);
        FinalBody(c, i > 0);
        if (i == 2) Flash(c);
        PutBob(out, c, 5);
    }
    out.resize(out.size() + 1008, 0);
    for (int i = 0; i < 15; ++i) {
        Canvas c(96, 48);
        DrawFinalJaw(c, i);
        PutBob(out, c, 5);
    }
    out.resize(out.size() + 2880, 0);
    for (int i = 0; i < 24; ++i) {
        Canvas c(80, 32);
        FinalWing(c, i % 12);
        if (i >= 12) Mirror(c);
        PutBob(out, c, 6);
    }
    return out;
}

}  // namespace

void AddLargeEnemies(Set& set) {
    set.push_back({"TWO", TwoFile()});
    set.push_back({"BIGONE", BigOneFile()});
    set.push_back({"FINAL", FinalFile()});
}

}  // namespace makedata
