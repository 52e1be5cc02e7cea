// The story and ending slides ("STORY", "END": 240 x 160 in four planes) and
// the team picture ("TEAM": 640 x 200, greys).
#include "tools/makedata/Families.h"

namespace makedata {

namespace {

void DrawStars(Canvas& c, int seed, int level) {
    for (int i = 0; i < 60; ++i) {
        uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(i));
        c.Set(static_cast<int>(h % static_cast<uint32_t>(c.w)), static_cast<int>((h >> 10) % static_cast<uint32_t>(c.h)),
              level - static_cast<int>(h >> 28) % 4);
    }
}

// A planet lit from the top left: discs shrinking towards the light.
void DrawPlanet(Canvas& c, int cx, int cy, int r) {
    for (int k = 0; k < 8; ++k) Disc(c, cx - k * r / 24, cy - k * r / 24, r * (10 - k) / 10, r * (10 - k) / 10, 4 + k);
}

// A ship seen from the side, nose at (x, y), size in sixteenths.
void DrawShipSide(Canvas& c, int x, int y, int s16, int level) {
    auto s = [s16](int v) { return v * s16 / 16; };
    Triangle(c, x, y, x - s(30), y - s(8), x - s(30), y + s(8), level);
    FillRect(c, x - s(38), y - s(3), s(8), s(6), level - 4);
}

Canvas StoryPicture(int i, bool ending) {
    Canvas c(240, 160);
    DrawStars(c, i + (ending ? 10 : 0), 15);
    switch ((i + (ending ? 3 : 0)) % 6) {
        case 0: DrawPlanet(c, 120, 90, 50); Text(c, 60, 10, "A QUIET WORLD", 15); break;
        case 1: DrawPlanet(c, 180, 110, 35); DrawShipSide(c, 90, 60, 24, 14); DrawShipSide(c, 60, 90, 16, 12); break;
        case 2: for (int k = 0; k < 5; ++k) Ring(c, 120, 80, 15 + 14 * k, 4, 15 - 2 * k); Text(c, 84, 74, "ALARM", 15); break;
        case 3: DrawPlanet(c, 120, 170, 90); DrawShipSide(c, 150, 50, 32, 15); break;
        case 4:
            for (int k = 0; k < 12; ++k) Line(c, 120, 80, 120 + CosOf(100, k, 12), 80 + SinOf(70, k, 12), 13);
            Disc(c, 120, 80, 20, 20, 15);
            break;
        default: DrawShipSide(c, 200, 80, 48, 15); Text(c, 30, 130, ending ? "THE END" : "TAKE OFF", 15, 2); break;
    }
    return c;
}

// Grey level g in the group picture's palette order.
int TeamGrey(int g) { return ((g & 1) << 3) | ((g & 2) << 1) | ((g & 4) >> 1) | ((g & 8) >> 3); }

Canvas TeamPicture() {
    Canvas c(640, 200);
    for (int y = 0; y < 200; ++y) FillRect(c, 0, y, 640, 1, TeamGrey(1 + y / 40));
    Text(c, 140, 20, "THE ZEPHYRANT TEAM", TeamGrey(15), 4);
    static const char* const kRoles[] = {"GAME CODE", "PORT", "GRAPHICS", "SOUND", "TESTING"};
    for (int i = 0; i < 5; ++i) {
        int x = 40 + i * 120;
        Disc(c, x + 40, 110, 22, 22, TeamGrey(12));
        Disc(c, x + 40, 175, 38, 40, TeamGrey(10));
        Text(c, x + 40 - TextWidth(kRoles[i]) / 2, 150, kRoles[i], TeamGrey(15));
    }
    return c;
}

}  // namespace

void AddSlides(Set& set) {
    Bytes story, end, team;
    for (int i = 0; i < 6; ++i) PutBob(story, StoryPicture(i, false), 4);
    for (int i = 0; i < 4; ++i) PutBob(end, StoryPicture(i, true), 4);
    PutBob(team, TeamPicture(), 4);
    set.push_back({"STORY", story});
    set.push_back({"END", end});
    set.push_back({"TEAM", team});
}

}  // namespace makedata
