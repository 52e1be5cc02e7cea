// The hardware sprites: the ship's seven tilts and its explosion (32 wide, in
// sprite pairs), the seeking missile's 32 directions, the missiles and the
// messages.
#include "tools/makedata/Families.h"

#include <cstring>

namespace makedata {

namespace {

// One tilt of the player's ship, 32 x 30; tilt 3 is level.
void DrawShipTilt(Canvas& c, int tilt) {
    const int lean = (tilt - 3) * 2;
    Triangle(c, 16 + lean, 0, 2 - lean / 2, 26, 30 - lean / 2, 26, 2);
    Triangle(c, 16 + lean, 6, 9, 22, 23, 22, 3);
    FillRect(c, 14 + lean, 10, 4, 6, 1);
}

void DrawShipExplosion(Canvas& c, int frame) {
    for (int k = 0; k < 6; ++k) {
        uint32_t h = Hash(static_cast<uint32_t>(frame), static_cast<uint32_t>(k));
        int r = 3 + frame * 3 / 2 + static_cast<int>(h % 5);
        Disc(c, 8 + static_cast<int>(h % 16), 15 + static_cast<int>((h >> 8) % 30), r, r, 1 + k % 3);
    }
}

// A seeking missile pointing in one of 32 directions, clockwise from up.
void DrawSeeker(Canvas& c, int direction) {
    const int64_t dx = Sin30(direction, 32), dy = -Cos30(direction, 32);
    // a steps along the heading and b across it, rounded to pixels.
    auto at = [&](int a, int b, bool y) {
        int64_t v = y ? a * dy + b * dx : a * dx - b * dy;
        return static_cast<int>((v + (v >= 0 ? 1 : -1) * (int64_t{1} << 29)) / (int64_t{1} << 30));
    };
    Triangle(c, 8 + at(6, 0, false), 6 + at(6, 0, true), 8 + at(-5, 4, false), 6 + at(-5, 4, true),
             8 + at(-5, -4, false), 6 + at(-5, -4, true), 1);
    c.Set(8, 6, 3);
}

// The 17 missile pictures, heights from their offsets in the picture table.
Bytes MissileFile() {
    static const int kOffsets[18] = {0, 32, 76, 128, 192, 256, 336, 416, 512, 608, 720, 832, 960, 1088, 1232, 1376, 1520, 1660};
    Bytes out;
    for (int k = 0; k < 17; ++k) {
        Canvas c(16, (kOffsets[k + 1] - kOffsets[k]) / 4);
        int w = 1 + k % 4;
        FillRect(c, 8 - w, 0, 2 * w, c.h, 2);
        FillRect(c, 8 - w / 2 - 1, 1, w + 1, c.h - 2, 1);
        c.Set(8, 0, 3);
        PutSprite(out, c);
    }
    return out;
}

// GET READY and GAME OVER of each player and the continue prompt, each a
// 32 x 48 message in two sprites; colour 1 is the key colour recoloured by
// rows, colour 2 the shade.
Bytes ReadyFile() {
    static const char* const kMessages[5][2] = {
        {"GET", "READY"}, {"GET", "READY"}, {"GAME", "OVER"}, {"GAME", "OVER"}, {"PRESS", "FIRE"}};
    Bytes out;
    for (const auto& m : kMessages) {
        Canvas c(32, 48);
        for (int line = 0; line < 2; ++line) {
            int x = (32 - TextWidth(m[line])) / 2 + 1;
            Text(c, x + 1, 4 + line * 16 + 1, m[line], 2);
            Text(c, x, 4 + line * 16, m[line], 1);
        }
        PutSpritePair(out, c);
    }
    return out;
}

}  // namespace

void AddSprites(Set& set) {
    Bytes ship, shipexp, seak;
    for (int t = 0; t < 7; ++t) {
        Canvas c(32, 30);
        DrawShipTilt(c, t);
        PutSpritePair(ship, c);
    }
    for (int f = 0; f < 10; ++f) {
        Canvas c(32, 60);
        DrawShipExplosion(c, f);
        PutSpritePair(shipexp, c);
    }
    for (int d = 0; d < 32; ++d) {
        Canvas c(16, 12);
        DrawSeeker(c, d);
        PutSprite(seak, c);
    }
    set.push_back({"SHIP", ship});
    set.push_back({"SHIPEXP", shipexp});
    set.push_back({"READY", ReadyFile()});
    set.push_back({"SEAK", seak});
    set.push_back({"MISSILE", MissileFile()});
}

}  // namespace makedata
