// The story and ending slides ("STORY", "END": 240 x 160 in four planes, the
// grey scale black 0 to white 15) and the team picture ("TEAM": 640 x 200,
// greys in the group picture's palette order). The story: the colony of
// Vespera under open skies, the swarm rising from the caverns, the colony
// falling, the one fighter left, its orders, the overlord; the ending: the
// overlord falling into the sea, the towers going dark, the skies clearing,
// the people greeting the fighter. The texts are printed below by the game.
#include "tools/makedata/Families.h"
#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

constexpr int kW = 240, kH = 160;
constexpr int kWhite = pal::kSlideWhite;

// A sky from `top` at the top to `bottom` at row `to` (and below), the
// levels between mixed by an ordered 4 x 4 dither.
void Sky(Canvas& c, int top, int bottom, int to) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int v16 = y >= to ? bottom * 16 : top * 16 + (bottom - top) * 16 * y / to;
            const int level = v16 / 16 + ((v16 % 16) > kBayer[y % 4][x % 4] ? 1 : 0);
            c.Set(x, y, level);
        }
}

void Stars(Canvas& c, int seed, int count, int below) {
    for (int i = 0; i < count; ++i) {
        uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(i));
        c.Set(static_cast<int>(h % static_cast<uint32_t>(c.w)), static_cast<int>((h >> 10) % static_cast<uint32_t>(below)),
              kWhite - static_cast<int>(h >> 28) % 5);
    }
}

// Rolling land from row `base` down, its ridge `amplitude` high.
void Hills(Canvas& c, int base, int amplitude, int seed, int level) {
    for (int x = 0; x < c.w; ++x) {
        const int ridge = base - SinOf(amplitude, x + seed * 17, 160) - SinOf(amplitude / 3, x * 3 + seed, 97);
        FillRect(c, x, ridge, 1, c.h - ridge, level);
    }
}

void Sun(Canvas& c, int x, int y, int r) {
    for (int k = 0; k < 4; ++k) Disc(c, x, y, r + 8 - k * 2, r + 8 - k * 2, 11 + k);
    Disc(c, x, y, r, r, kWhite);
}

// A colony dome with its lit windows.
void Dome(Canvas& c, int x, int base, int r, int level, bool lit) {
    Disc(c, x, base, r, r * 2 / 3, level);
    Disc(c, x - r / 4, base - r / 4, r / 2, r / 4, level + 2);
    FillRect(c, x - r, base, 2 * r, r / 3, level - 1);
    for (int k = -1; k <= 1; ++k) FillRect(c, x + k * r / 2 - 1, base - r / 4, 2, 2, lit ? kWhite : level - 2);
}

// A gun tower: a stalk with a turret and a barrel.
void Tower(Canvas& c, int x, int base, int h, int level) {
    FillRect(c, x - 3, base - h, 6, h, level);
    Disc(c, x, base - h, 7, 5, level);
    Line(c, x, base - h - 2, x + 10, base - h - 8, level);
    Line(c, x, base - h - 1, x + 10, base - h - 7, level);
}

// The fighter from above, nose up, `s` sixteenths of its sprite size.
void Fighter(Canvas& c, int x, int y, int s, int body, int light) {
    auto k = [s](int v) { return v * s / 16; };
    Triangle(c, x, y + k(8), x - k(14), y + k(20), x, y + k(22), body);
    Triangle(c, x, y + k(8), x + k(14), y + k(20), x, y + k(22), body - 2);
    Triangle(c, x, y, x - k(3), y + k(12), x + k(3), y + k(12), body);
    FillRect(c, x - k(3), y + k(12), k(6), k(12), body);
    Disc(c, x, y + k(10), k(2), k(3), light);
    Line(c, x - 1, y + k(3), x - k(2), y + k(22), light);
}

// The fighter from the side, nose at (x, y) pointing right.
void FighterSide(Canvas& c, int x, int y, int s, int body, int light) {
    auto k = [s](int v) { return v * s / 16; };
    Triangle(c, x, y, x - k(34), y - k(5), x - k(34), y + k(5), body);
    Triangle(c, x - k(18), y, x - k(34), y - k(14), x - k(30), y, body - 2);
    Disc(c, x - k(10), y - k(3), k(6), k(3), light);
    Disc(c, x - k(36), y, k(3), k(4), light);
}

// A creature of the swarm: a body with legs, the size r.
void Crawler(Canvas& c, int x, int y, int r, int level) {
    for (int k = -2; k <= 2; ++k) {
        Line(c, x + k * r / 3, y, x + k * r * 2 / 3, y + r, level);
        Line(c, x + k * r / 3, y, x + k * r * 2 / 3 + 1, y + r, level);
    }
    Disc(c, x, y, r, r * 2 / 3, level);
    Disc(c, x - r / 3, y - r / 6, 1 + r / 6, 1 + r / 8, kWhite);
    Disc(c, x + r / 3, y - r / 6, 1 + r / 6, 1 + r / 8, kWhite);
}

// A dark craft: a flat saucer shape with a glow below.
void DarkCraft(Canvas& c, int x, int y, int r, int level) {
    Disc(c, x, y, r, r / 3, level);
    Disc(c, x, y - r / 4, r / 2, r / 4, level + 1);
    Disc(c, x, y + r / 3, r / 4, 1 + r / 10, 12);
}

// The overlord: a horned skull the size of a storm.
void Overlord(Canvas& c, int x, int y, int r, int level) {
    Triangle(c, x - r, y - r / 2, x - r * 3 / 2, y - r * 3 / 2, x - r / 2, y - r * 3 / 4, level + 1);
    Triangle(c, x + r, y - r / 2, x + r * 3 / 2, y - r * 3 / 2, x + r / 2, y - r * 3 / 4, level + 1);
    Disc(c, x, y, r, r * 3 / 4, level);
    Disc(c, x - r / 8, y - r / 8, r * 3 / 4, r / 2, level + 1);
    for (int side = -1; side <= 1; side += 2) {
        Disc(c, x + side * r * 2 / 5, y - r / 8, r / 4, r / 7, 0);
        Disc(c, x + side * r * 2 / 5, y - r / 8, r / 10, r / 14 + 1, kWhite);
    }
    FillRect(c, x - r / 2, y + r / 3, r, r / 8, 0);
    for (int t = 0; t < 6; ++t) FillRect(c, x - r / 2 + t * r / 6 + 1, y + r / 3, r / 12 + 1, r / 16 + 1, 12);
}

void Sea(Canvas& c, int top) {
    for (int y = top; y < c.h; ++y) FillRect(c, 0, y, c.w, 1, 3 + (y - top) * 3 / (c.h - top));
    for (int y = top + 3; y < c.h; y += 5)
        for (int x = (y * 7) % 13; x < c.w; x += 23) FillRect(c, x, y, 8, 1, 8);
}

// A villager: head and body, waving when `wave`.
void Person(Canvas& c, int x, int base, int level, bool wave) {
    Disc(c, x, base - 13, 2, 2, level);
    FillRect(c, x - 2, base - 11, 4, 7, level);
    FillRect(c, x - 2, base - 4, 1, 4, level);
    FillRect(c, x + 1, base - 4, 1, 4, level);
    Line(c, x + 2, base - 10, x + 5, wave ? base - 15 : base - 6, level);
    Line(c, x - 3, base - 10, x - 5, base - 6, level);
}

// ---- The story -------------------------------------------------------------

void PeacefulColony(Canvas& c) {
    Sky(c, 12, 7, 110);
    Sun(c, 190, 36, 14);
    Hills(c, 110, 10, 1, 5);
    Hills(c, 124, 8, 2, 4);
    for (int k = 0; k < 4; ++k) Dome(c, 40 + k * 48, 128 - k % 2 * 4, 14 - k % 2 * 4, 8, false);
    for (int x = 6; x < kW; x += 21) {
        FillRect(c, x, 138, 1, 8, 3);
        Disc(c, x, 136, 4, 3, 3);
    }
}

void SwarmRises(Canvas& c) {
    Sky(c, 1, 4, 100);
    Stars(c, 2, 40, 60);
    Hills(c, 96, 6, 3, 4);
    // The chasm opens across the fields.
    Triangle(c, 80, 160, 160, 160, 120, 98, 0);
    for (int k = 0; k < 6; ++k) Line(c, 120 + (k - 3) * 8, 100 + k * 6, 120 + (k - 3) * 24, 96 + k * 4, 2);
    for (int k = 0; k < 5; ++k) Crawler(c, 96 + k * 12, 150 - k % 2 * 16 - k * 4, 6 + k % 3, 6 + k % 2 * 2);
    for (int k = 0; k < 4; ++k) DarkCraft(c, 60 + k * 40, 40 + (k % 2) * 18, 10, 7);
}

void ColonyFalls(Canvas& c) {
    Sky(c, 0, 6, 110);
    Stars(c, 3, 20, 40);
    Hills(c, 112, 6, 4, 2);
    for (int k = 0; k < 3; ++k) {
        Dome(c, 40 + k * 70, 126, 14, 5, true);
        for (int f = 0; f < 4; ++f) Disc(c, 34 + k * 70 + f * 4, 110 - f * 5, 6 - f, 5 - f, 12 - f);
    }
    for (int k = 0; k < 4; ++k) Tower(c, 20 + k * 62, 150, 26 + k % 2 * 8, 1);
    for (int k = 0; k < 3; ++k) DarkCraft(c, 70 + k * 50, 34 + k % 2 * 14, 12, 2);
    for (int k = 0; k < 5; ++k) Line(c, 70 + k * 25, 44, 40 + k * 35, 118, 13);
}

void HiddenHangar(Canvas& c) {
    FillRect(c, 0, 0, kW, kH, 2);
    Disc(c, 120, 160, 116, 120, 4);
    Disc(c, 120, 160, 100, 104, 1);
    for (int k = 0; k < 7; ++k) Line(c, 120, 160, 120 + CosOf(110, k + 7, 14), 160 + SinOf(110, k + 7, 14), 3);
    // A beam of light from the ceiling on the fighter.
    Triangle(c, 110, 56, 130, 56, 170, 160, 5);
    Triangle(c, 110, 56, 70, 160, 170, 160, 5);
    FillRect(c, 40, 140, 160, 20, 3);
    Fighter(c, 120, 70, 64, 12, kWhite);
    for (int k = 0; k < 5; ++k) FillRect(c, 60 + k * 30, 146, 12, 2, 9);
}

// The orders: the surface in section with the three ways down to the caverns.
void Orders(Canvas& c) {
    Sky(c, 3, 7, 50);
    Hills(c, 50, 4, 5, 9);
    FillRect(c, 0, 58, kW, 102, 4);
    for (int k = 0; k < 3; ++k) {
        const int x = 50 + k * 70, depth = 80 + k * 20;
        FillRect(c, x - 3, 48, 6, depth - 48, 1);
        Disc(c, x, depth, 24 - k * 2, 10, 1);
        Disc(c, x - 4, depth - 2, 16 - k * 2, 6, 2);
        Crawler(c, x + 6, depth + 2, 4, 8);
        for (int r = 0; r < 3; ++r) Ring(c, x, 48, 6 + r * 4, 1, 13 - r * 2);
    }
    Fighter(c, 120, 10, 24, 14, kWhite);
}

void OverlordWaits(Canvas& c) {
    Sky(c, 0, 5, kH);
    for (int k = 0; k < 9; ++k) Disc(c, 20 + k * 26, 130 + (k % 3) * 8, 30, 16, 3 + k % 2);
    Overlord(c, 120, 62, 48, 5);
    Fighter(c, 120, 128, 22, 14, kWhite);
}

// ---- The ending ------------------------------------------------------------

void OverlordFalls(Canvas& c) {
    Sky(c, 6, 11, 110);
    Sea(c, 110);
    for (int k = 0; k < 5; ++k) {
        const int x = 70 + k * 26, y = 60 + k * 12;
        Disc(c, x, y, 12 - k, 8 - k / 2, 3);
        for (int s = 0; s < 3; ++s) Disc(c, x - 6 - s * 5, y - 6 - s * 6, 4 + s, 3 + s, 7 + s);
    }
    for (int k = 0; k < 3; ++k) Triangle(c, 150 + k * 6, 112, 160 + k * 10, 92 - k * 6, 172 + k * 6, 112, 13);
    FighterSide(c, 220, 30, 18, 13, kWhite);
}

void TowersGoDark(Canvas& c) {
    Sky(c, 9, 13, 100);
    Sun(c, 60, 100, 18);
    Hills(c, 104, 8, 6, 3);
    for (int k = 0; k < 6; ++k) Tower(c, 20 + k * 40, 156 - k % 2 * 12, 24 + k % 3 * 8, 1);
}

void SkiesClear(Canvas& c) {
    Sky(c, 14, 9, 120);
    Sun(c, 120, 54, 20);
    Hills(c, 118, 12, 7, 6);
    Hills(c, 134, 8, 8, 4);
    for (int k = 0; k < 3; ++k) Disc(c, 40 + k * 80, 140, 18, 6, 2);
    FighterSide(c, 200, 34, 14, 6, 9);
}

void PeopleGreet(Canvas& c) {
    Sky(c, 12, 8, 100);
    Sun(c, 200, 30, 12);
    Hills(c, 100, 6, 9, 6);
    FillRect(c, 0, 120, kW, 40, 5);
    Fighter(c, 120, 64, 40, 3, 10);
    for (int k = 0; k < 14; ++k) Person(c, 14 + k * 16 + (k > 6 ? 20 : 0), 156 - k % 3 * 3, 1 + k % 2, k % 2 == 0);
    for (int k = 0; k < 3; ++k) Dome(c, 30 + k * 90, 118, 12, 8, true);
}

Canvas StoryPicture(int i) {
    Canvas c(kW, kH);
    switch (i) {
        case 0: PeacefulColony(c); break;
        case 1: SwarmRises(c); break;
        case 2: ColonyFalls(c); break;
        case 3: HiddenHangar(c); break;
        case 4: Orders(c); break;
        default: OverlordWaits(c); break;
    }
    return c;
}

Canvas EndingPicture(int i) {
    Canvas c(kW, kH);
    switch (i) {
        case 0: OverlordFalls(c); break;
        case 1: TowersGoDark(c); break;
        case 2: SkiesClear(c); break;
        default: PeopleGreet(c); break;
    }
    return c;
}

// ---- The team picture --------------------------------------------------------

// Grey level g in the group picture's palette order.
int TeamGrey(int g) { return ((g & 1) << 3) | ((g & 2) << 1) | ((g & 4) >> 1) | ((g & 8) >> 3); }

// The emblem of one role, in a round frame.
void RoleEmblem(Canvas& c, int x, int y, int role) {
    Disc(c, x, y, 34, 34, TeamGrey(3));
    Ring(c, x, y, 34, 3, TeamGrey(12));
    const int ink = TeamGrey(14), mid = TeamGrey(9);
    switch (role) {
        case 0:   // game design: a plan of the stages, a path through them
            for (int k = 0; k < 4; ++k) FillRect(c, x - 20 + k * 10, y - 18 + k * 8, 12, 6, mid);
            Line(c, x - 18, y - 16, x + 18, y + 16, ink);
            Line(c, x - 17, y - 16, x + 19, y + 16, ink);
            break;
        case 1:   // programming: brackets around a cursor
            Text(c, x - 22, y - 10, "<>", ink, 3);
            FillRect(c, x - 2, y - 8, 4, 16, mid);
            break;
        case 2:   // graphics: a pixel grid with the fighter
            for (int k = -3; k <= 3; ++k) {
                Line(c, x + k * 7, y - 22, x + k * 7, y + 22, mid);
                Line(c, x - 22, y + k * 7, x + 22, y + k * 7, mid);
            }
            Fighter(c, x, y - 18, 24, ink, TeamGrey(7));
            break;
        case 3:   // sound: a note
            Disc(c, x - 8, y + 12, 8, 6, ink);
            FillRect(c, x - 1, y - 20, 3, 32, ink);
            Triangle(c, x + 2, y - 20, x + 16, y - 10, x + 2, y - 8, ink);
            break;
        default:   // testing: a joystick
            FillRect(c, x - 18, y + 8, 36, 12, mid);
            FillRect(c, x - 2, y - 14, 4, 22, ink);
            Disc(c, x, y - 16, 7, 7, ink);
            Disc(c, x + 12, y + 6, 3, 3, TeamGrey(15));
            break;
    }
}

Canvas TeamPicture() {
    Canvas c(640, 200);
    for (int y = 0; y < 200; ++y) FillRect(c, 0, y, 640, 1, TeamGrey(1 + y * 3 / 200));
    const char* const title = "THE ZEPHYRANT TEAM";
    Text(c, (640 - TextWidth(title, 4)) / 2 + 4, 18 + 4, title, TeamGrey(4), 4);
    Text(c, (640 - TextWidth(title, 4)) / 2, 18, title, TeamGrey(15), 4);
    static const char* const kRoles[] = {"GAME DESIGN", "PROGRAMMING", "GRAPHICS", "SOUND", "TESTING"};
    for (int i = 0; i < 5; ++i) {
        const int x = 64 + i * 128;
        RoleEmblem(c, x, 106, i);
        ShadedText(c, x - TextWidth(kRoles[i]) / 2, 152, kRoles[i], TeamGrey(15), TeamGrey(5));
    }
    return c;
}

}  // namespace

void AddSlides(Set& set) {
    Bytes story, end, team;
    for (int i = 0; i < 6; ++i) PutBob(story, StoryPicture(i), 4);
    for (int i = 0; i < 4; ++i) PutBob(end, EndingPicture(i), 4);
    PutBob(team, TeamPicture(), 4);
    set.push_back({"STORY", story});
    set.push_back({"END", end});
    set.push_back({"TEAM", team});
}

}  // namespace makedata
