// The surface's ground targets: five-plane bobs, their last frames the wreck.
#include "tools/makedata/Families.h"

namespace makedata {

namespace {

// A gun turret whose barrel points in one of 16 directions, clockwise from up.
void DrawTurret(Canvas& c, int direction) {
    const int cx = c.w / 2, cy = c.h / 2, r = c.w / 3;
    Disc(c, cx, cy, r, r, 27);
    Ring(c, cx, cy, r, 2, 26);
    Line(c, cx, cy, cx + SinOf(r * 14 / 10, direction, 16), cy - CosOf(r * 14 / 10, direction, 16), 2);
    Disc(c, cx, cy, r / 3, r / 3, 23);
}

void DrawBuilding(Canvas& c, int style, int frame) {
    FillRect(c, 2, 4, c.w - 4, c.h - 6, 29 - style);
    FillRect(c, 2, 4, c.w - 4, 3, 7);
    for (int y = 10; y < c.h - 4; y += 7)
        for (int x = 6; x < c.w - 6; x += 8) FillRect(c, x, y, 4, 4, frame % 2 ? 22 : 14);
}

}  // namespace

void AddGroundTargets(Set& set) {
    set.push_back({"AIM", Frames(20, 48, 48, 5, 4, DrawTurret)});
    static const char* const kBuildings[5] = {"HOUSE", "BOTTOM", "TOP", "LEFT", "RIGHT"};
    for (int b = 0; b < 5; ++b)
        set.push_back({kBuildings[b], Frames(9, 32, 32, 5, 3, [b](Canvas& c, int i) { DrawBuilding(c, b, i); })});
    set.push_back({"CROSS", Frames(13, 32, 32, 5, 3, [](Canvas& c, int i) {
        FillRect(c, 12, 2, 8, 28, 7);
        FillRect(c, 2, 12, 28, 8, 7);
        Disc(c, 16, 16, 3, 3, i % 2 ? 22 : 2);
    })});
    set.push_back({"HANGAR", Frames(10, 64, 32, 5, 3, [](Canvas& c, int i) {
        Disc(c, 32, 30, 30, 26, 27);
        FillRect(c, 20, 14, 24, 18, i % 2 ? 1 : 12);
    })});
    set.push_back({"ENTER", Frames(2, 32, 32, 5, 0, [](Canvas& c, int i) {
        Disc(c, 16, 16, 15, 15, i ? 22 : 14);
        Disc(c, 16, 16, 10, 10, 1);
        Text(c, 13, 13, "?", 2);
    })});
}

}  // namespace makedata
