// The hardware sprites: the ship's seven tilts and its explosion (32 wide, in
// sprite pairs), the seeking missile's 32 directions, the missiles and the
// messages. Sprites have three colours: light, middle and dark.
#include "tools/makedata/Families.h"
#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

using pal::kSpriteDark;
using pal::kSpriteLight;
using pal::kSpriteMid;

constexpr int kTilts = 7, kLevelTilt = 3;
constexpr int kShipBodyRows = 27;   // the booster's flame takes the rows below

// One wing from the spine out to its tip (tip left of the spine when
// tipX < spine); a low wing (the side the ship rolls to) is foreshortened
// and in shadow, a high one catches the light on its leading edge.
void ShipWing(Canvas& c, int spine, int tipX, bool low, bool high) {
    Triangle(c, spine, 8, tipX, 20, spine, 22, low ? kSpriteDark : kSpriteMid);
    Triangle(c, tipX, 20, tipX + (tipX < spine ? 4 : -4), 23, spine, 22, kSpriteDark);
    if (high) Line(c, spine, 9, tipX, 19, kSpriteLight);
}

void ShipFuselage(Canvas& c, int spine) {
    Triangle(c, spine, 0, spine - 3, 12, spine + 3, 12, kSpriteMid);
    FillRect(c, spine - 3, 12, 6, 12, kSpriteMid);
    Triangle(c, spine - 3, 18, spine - 7, 25, spine - 2, 25, kSpriteMid);   // tail fins
    Triangle(c, spine + 3, 18, spine + 7, 25, spine + 2, 25, kSpriteMid);
    Line(c, spine - 1, 3, spine - 2, 22, kSpriteLight);
    FillRect(c, spine - 3, 24, 2, 3, kSpriteDark);   // engines
    FillRect(c, spine + 1, 24, 2, 3, kSpriteDark);
}

// The booster flames below the two engines, in the light colour: the game
// burns that colour in its flame colours, in the rows below the body only.
void ShipFlames(Canvas& c, int spine) {
    for (int engine : {spine - 3, spine + 1}) {
        FillRect(c, engine, kShipBodyRows, 2, 2, kSpriteLight);
        c.Set(engine < spine ? engine + 1 : engine, kShipBodyRows + 2, kSpriteLight);
    }
}

void ShipCockpit(Canvas& c, int spine) {
    Disc(c, spine, 10, 2, 3, kSpriteDark);
    c.Set(spine - 1, 8, kSpriteLight);
}

// One tilt of the player's ship, 32 x 30: tilt 0 rolls fully left, tilt 3 is
// level, tilt 6 rolls fully right; the spine moves one pixel a tilt.
void DrawShipTilt(Canvas& c, int tilt) {
    const int roll = tilt - kLevelTilt;
    const int spine = 16 + roll;
    const int leftTip = spine - 14 + (roll < 0 ? -roll * 2 : 0) + (roll > 0 ? roll : 0);
    const int rightTip = spine + 14 - (roll > 0 ? roll * 2 : 0) - (roll < 0 ? -roll : 0);
    ShipWing(c, spine, leftTip, roll < 0, roll > 0);
    ShipWing(c, spine, rightTip, roll > 0, roll < 0);
    ShipFuselage(c, spine);
    ShipCockpit(c, spine);
    Outline(c, kSpriteDark);
    FillRect(c, 0, kShipBodyRows, 32, 30 - kShipBodyRows, 0);
    ShipFlames(c, spine);
}

// The ship's explosion, 32 x 60 around the ship's middle: frame j is shown
// in palette j of the explosion colours, white hot first and dark red last,
// so the drawing only grows and thins out.
void DrawShipExplosion(Canvas& c, int frame) {
    constexpr int cx = 16, cy = 28, kPuffs = 9;
    const int reach = 4 + frame * 13 / 9;
    for (int k = 0; k < kPuffs; ++k) {
        if (frame >= 6 && k % 2 == 1) continue;
        const uint32_t h = Hash(static_cast<uint32_t>(k), 31u);
        // The cloud spreads up and down more than across: the sprites are
        // 32 wide but 60 high.
        const int dist = k == 0 ? 0 : reach * (5 + static_cast<int>(h % 4)) / 8;
        const int x = cx + SinOf(dist / 2, k * 7 + static_cast<int>(h >> 8) % 3, 56);
        const int y = cy - CosOf(dist * 3 / 2, k * 7 + static_cast<int>(h >> 8) % 3, 56);
        const int r = (reach * (k == 0 ? 6 : 4)) / 8 + 1 > 9 ? 9 : (reach * (k == 0 ? 6 : 4)) / 8 + 1;
        Disc(c, x, y, r, r, kSpriteDark);
        Disc(c, x - r / 5, y - r / 5, r * 2 / 3, r * 2 / 3, kSpriteMid);
        if (frame < 7) Disc(c, x - r / 3, y - r / 3, r / 3, r / 3, kSpriteLight);
    }
}

constexpr int kSeekerDirections = 32;

// The direction picture p of "SEAK" shows: the game keeps the quarters of
// the turn in the file from the last to the first (pictures 0 to 7 turn
// from left to up, 8 to 15 from down to left, 16 to 23 from right to down,
// 24 to 31 from up to right), each quarter clockwise.
int SeekerDirectionOf(int picture) { return (3 - picture / 8) * 8 + picture % 8; }

// A seeking missile pointing in one of 32 directions, clockwise from up.
void DrawSeeker(Canvas& c, int direction) {
    constexpr int cx = 8, cy = 6;
    // Along and across the heading, rounded to pixels.
    auto at = [&](int along, int across, bool y) {
        return y ? -CosOf(along, direction, 32) + SinOf(across, direction, 32)
                 : SinOf(along, direction, 32) + CosOf(across, direction, 32);
    };
    Triangle(c, cx + at(5, 0, false), cy + at(5, 0, true), cx + at(-4, 3, false), cy + at(-4, 3, true),
             cx + at(-4, -3, false), cy + at(-4, -3, true), kSpriteMid);
    Line(c, cx + at(4, 0, false), cy + at(4, 0, true), cx + at(-3, 0, false), cy + at(-3, 0, true), kSpriteLight);
    Disc(c, cx + at(-5, 0, false) + 1, cy + at(-5, 0, true) + 1, 1, 1, kSpriteDark);
}

// The 17 missile pictures, heights from their offsets in the picture table:
// a shaft with a light core and a dark rim, widening with the weapon's level.
Bytes MissileFile() {
    static const int kOffsets[18] = {0, 32, 76, 128, 192, 256, 336, 416, 512, 608, 720, 832, 960, 1088, 1232, 1376, 1520, 1660};
    Bytes out;
    for (int k = 0; k < 17; ++k) {
        Canvas c(16, (kOffsets[k + 1] - kOffsets[k]) / 4);
        const int w = 1 + k % 4;
        Disc(c, 8, c.h / 2, w + 1, c.h / 2, kSpriteDark);
        Disc(c, 8, c.h / 2, w, c.h / 2 - 1, kSpriteMid);
        FillRect(c, 8 - (w + 1) / 2, 1, w > 1 ? 2 : 1, c.h - 2, kSpriteLight);
        PutSprite(out, c);
    }
    return out;
}

// GET READY and GAME OVER of each player and the continue prompt, each a
// 32 x 48 message in two sprites; colour 1 is the key colour recoloured by
// rows, colour 2 the shade. Only the first 36 rows are shown.
Bytes ReadyFile() {
    static const char* const kMessages[5][2] = {
        {"GET", "READY"}, {"GET", "READY"}, {"GAME", "OVER"}, {"GAME", "OVER"}, {"PRESS", "FIRE"}};
    Bytes out;
    for (const auto& m : kMessages) {
        Canvas c(32, 48);
        for (int line = 0; line < 2; ++line) {
            const int x = (32 - SmallTextWidth(m[line])) / 2 + 1, y = 6 + line * 14;
            SmallText(c, x + 1, y + 1, m[line], kSpriteMid);
            SmallText(c, x, y, m[line], kSpriteLight);
        }
        PutSpritePair(out, c);
    }
    return out;
}

}  // namespace

void AddSprites(Set& set) {
    Bytes ship, shipexp, seak;
    for (int t = 0; t < kTilts; ++t) {
        Canvas c(32, 30);
        DrawShipTilt(c, t);
        PutSpritePair(ship, c);
    }
    for (int f = 0; f < 10; ++f) {
        Canvas c(32, 60);
        DrawShipExplosion(c, f);
        PutSpritePair(shipexp, c);
    }
    for (int p = 0; p < kSeekerDirections; ++p) {
        Canvas c(16, 12);
        DrawSeeker(c, SeekerDirectionOf(p));
        PutSprite(seak, c);
    }
    set.push_back({"SHIP", ship});
    set.push_back({"SHIPEXP", shipexp});
    set.push_back({"READY", ReadyFile()});
    set.push_back({"SEAK", seak});
    set.push_back({"MISSILE", MissileFile()});
}

}  // namespace makedata
