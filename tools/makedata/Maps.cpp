// The stage maps "STAGE0" to "STAGE3": 512 rows of 24 tile entries, each the
// tile's number times 80 as a big-endian word. Row 511 scrolls in first.
//
// Each stage is laid out from named pieces (roads, rivers, fields, house
// plots, cavern walls, pools, the pads of ground targets) painted onto a grid
// of corner materials; the cells then become the stage's tiles (Tiles.cpp).
// A ground target starts where its own tile number stands in the map; the
// target covers its cell and the cells above and to the right of it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "tools/makedata/Families.h"
#include "tools/makedata/StageLayout.h"

namespace makedata {

namespace {

// The tile numbers whose map entries start ground targets, by stage.
namespace surface {
constexpr int kHangar = 8, kHouse = 276, kHousePartner = 297, kLeftGun = 285, kRightGun = 287,
              kBottom = 298, kTop = 299, kTurret = 312, kCross = 410;
}
namespace caverns {
constexpr int kLight = 2, kShade = 7, kBrain = 43, kGreen = 296, kHole = 470;
}
namespace halls {
constexpr int kSky = 41, kBean = 366, kShelter = 474;
}
namespace lair {
constexpr int kArm2 = 164, kArm5 = 170, kMouth = 187, kArm1 = 201, kArm4 = 213, kArm0 = 243, kArm3 = 251,
              kHider = 448, kBlood = 470, kHead = 474;
}
const std::vector<int> kTargetTiles[4] = {
    {surface::kHangar, surface::kHouse, surface::kHousePartner, surface::kLeftGun, surface::kRightGun,
     surface::kBottom, surface::kTop, surface::kTurret, surface::kCross},
    {caverns::kLight, caverns::kShade, caverns::kBrain, caverns::kGreen, caverns::kHole},
    {halls::kSky, halls::kBean, halls::kShelter},
    {lair::kArm2, lair::kArm5, lair::kMouth, lair::kArm1, lair::kArm4, lair::kArm0, lair::kArm3, lair::kHider,
     lair::kBlood, lair::kHead},
};
// Stage 3's tiles that one renderer shows in blood colours: kept for the
// blood pools.
bool BloodColoured(int n) {
    static const int kFirst[6] = {410, 430, 450, 470, 484, 504};
    for (int f : kFirst)
        if (n >= f && n < f + 4) return true;
    return false;
}

// ---- The plan a stage is painted on ----

struct Plan {
    int stage;
    uint8_t corner[kLayoutRows + 1][kLayoutColumns + 1] = {};
    uint8_t feature[kLayoutRows][kLayoutColumns] = {};
    uint8_t featureOn[kLayoutRows][kLayoutColumns] = {};   // the material it decorates
    int16_t target[kLayoutRows][kLayoutColumns];
    bool taken[kLayoutRows][kLayoutColumns] = {};   // covered by a target
    explicit Plan(int s) : stage(s) {
        for (auto& row : target)
            for (int16_t& t : row) t = -1;
    }
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Corners r0..r1, c0..c1 (inclusive) take the material.
void Corners(Plan& p, int r0, int c0, int r1, int c1, Material m) {
    for (int r = Clamp(r0, 0, kLayoutRows); r <= Clamp(r1, 0, kLayoutRows); ++r)
        for (int c = Clamp(c0, 0, kLayoutColumns); c <= Clamp(c1, 0, kLayoutColumns); ++c) p.corner[r][c] = m;
}
// The cells r0..r1, c0..c1 wholly of the material (its border runs through
// the cells around them).
void Patch(Plan& p, int r0, int c0, int r1, int c1, Material m) { Corners(p, r0, c0, r1 + 1, c1 + 1, m); }

// An elliptic patch around corner (row, col).
void Blob(Plan& p, int row, int col, int halfRows, int halfCols, Material m) {
    const int r0 = Clamp(row - halfRows, 0, kLayoutRows), r1 = Clamp(row + halfRows, 0, kLayoutRows);
    const int c0 = Clamp(col - halfCols, 0, kLayoutColumns), c1 = Clamp(col + halfCols, 0, kLayoutColumns);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int dr = (r - row) * halfCols, dc = (c - col) * halfRows;
            if (dr * dr + dc * dc <= halfRows * halfRows * halfCols * halfCols) p.corner[r][c] = m;
        }
}

bool Inside(int row, int col) { return row >= 0 && col >= 0 && row < kLayoutRows && col < kLayoutColumns; }
bool Uniform(const Plan& p, int row, int col, Material m) {
    return p.corner[row][col] == m && p.corner[row][col + 1] == m && p.corner[row + 1][col] == m &&
           p.corner[row + 1][col + 1] == m;
}

// A decoration of a cell of the material; it goes when later pieces cover
// the cell with anything else.
void Decorate(Plan& p, int row, int col, Feature f, Material m) {
    p.feature[row][col] = f;
    p.featureOn[row][col] = m;
}

// Scattered decorations on the cells of one material in rows r0..r1.
void Scatter(Plan& p, int r0, int r1, Material m, Feature f, unsigned perMille, unsigned salt) {
    for (int r = Clamp(r0, 0, kLayoutRows - 1); r <= Clamp(r1, 0, kLayoutRows - 1); ++r)
        for (int c = 0; c < kLayoutColumns; ++c)
            if (p.feature[r][c] == Feat_None && p.target[r][c] < 0 && Uniform(p, r, c, m) &&
                Hash(static_cast<uint32_t>(r), static_cast<uint32_t>(c), salt + static_cast<unsigned>(p.stage)) % 1000 <
                    perMille)
                Decorate(p, r, c, f, m);
}

// Whether w x h cells with their bottom left at (row, col), and a cell
// around them, are clear of other targets.
bool Clear(const Plan& p, int row, int col, int w, int h) {
    if (col < 0 || col + w > kLayoutColumns) return false;
    for (int r = row - h; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + w; ++c)
            if (Inside(r, c) && p.taken[r][c]) return false;
    return true;
}

// A ground target whose entry stands at (row, col), w x h cells, on a pad;
// moved sideways to the nearest column where it stands apart from the others.
int Target(Plan& p, int tile, int row, int want, int w, int h, Material pad = Mat_Pad) {
    int col = -1;
    for (int d = 0; d < kLayoutColumns && col < 0; ++d) {
        if (Clear(p, row, want + d, w, h)) col = want + d;
        else if (Clear(p, row, want - d, w, h)) col = want - d;
    }
    if (col < 0) return -1;
    for (int r = row - h + 1; r <= row; ++r)
        for (int c = col; c < col + w; ++c)
            if (Inside(r, c)) p.taken[r][c] = true;
    Patch(p, row - h + 1, col, row, col + w - 1, pad);
    for (int r = row - h + 1; r <= row; ++r)
        for (int c = col; c < col + w; ++c)
            if (Inside(r, c)) p.feature[r][c] = Feat_None;
    if (Inside(row, col)) p.target[row][col] = static_cast<int16_t>(tile);
    return col;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "zeph-makedata: %s\n", what.c_str());
    std::exit(1);
}

// A target that belongs exactly where it is put (a road or a partner waits there).
void TargetAt(Plan& p, int tile, int row, int col, int w, int h, Material pad = Mat_Pad) {
    if (Target(p, tile, row, col, w, h, pad) != col)
        Fail("stage " + std::to_string(p.stage) + ": target " + std::to_string(tile) + " at row " +
             std::to_string(row) + " has no room");
}

// ---- Surface pieces ----

// A road tanks drive up, centred on cell `col`, from row r1 up to row r0.
void RoadNorth(Plan& p, int col, int r0, int r1) { Corners(p, r0, col, r1 + 1, col + 1, Mat_Road); }
// A road across, centred on row `row`, from cell c0 to c1.
void RoadAcross(Plan& p, int row, int c0, int c1) { Corners(p, row, c0, row + 1, c1 + 1, Mat_Road); }

// A road made of straight stretches: each bend starts a stretch at its row
// (listed from the bottom of the map up) in its column, joined to the
// stretch before by a piece across.
struct Bend {
    int row, col;
};
void RoadPath(Plan& p, const std::vector<Bend>& bends) {
    for (size_t i = 0; i + 1 < bends.size(); ++i) {
        const Bend& from = bends[i];
        const Bend& to = bends[i + 1];
        RoadNorth(p, from.col, to.row, from.row);
        if (to.col != from.col) RoadAcross(p, to.row, std::min(from.col, to.col), std::max(from.col, to.col));
    }
}
// The column of the road's stretch at a row.
int ColumnAt(const std::vector<Bend>& bends, int row) {
    int col = bends.front().col;
    for (const Bend& b : bends)
        if (b.row >= row) col = b.col;
    return col;
}

// A river across the map, meandering around row `row`.
void RiverAcross(Plan& p, int row, int sway, unsigned seed) {
    for (int c = 0; c <= kLayoutColumns; ++c) {
        const int centre = row + SinOf(sway, c + static_cast<int>(seed % 24), 24) +
                           SinOf(sway / 2 + 1, 3 * c + static_cast<int>(seed % 7), 24);
        const int half = 1 + (Hash(seed, static_cast<uint32_t>(c / 4)) % 2);
        Corners(p, centre - half, c, centre + half, c, Mat_Water);
    }
}

// A lake around corner (row, col).
void Lake(Plan& p, int row, int col, int halfRows, int halfCols) {
    Blob(p, row, col, halfRows, halfCols, Mat_Water);
    Scatter(p, row - halfRows, row + halfRows, Mat_Water, Feat_Small, 40, 11);
}

// A crop field, its furrows broken here and there, a haystack or two.
void CropField(Plan& p, int r0, int c0, int r1, int c1) {
    Patch(p, r0, c0, r1, c1, Mat_Field);
    Scatter(p, r0, r1, Mat_Field, Feat_Small, 60, 21);
    Scatter(p, r0, r1, Mat_Field, Feat_Crack, 40, 22);
}

void Woods(Plan& p, int row, int col, int halfRows, int halfCols) {
    Blob(p, row, col, halfRows, halfCols, Mat_Forest);
}

// A house on its garden; the partner entry in the garden below the house's
// right half completes it.
void HousePlot(Plan& p, int row, int col) {
    Patch(p, row - 2, col - 1, row + 1, col + 2, Mat_Plot);
    Scatter(p, row - 2, row + 1, Mat_Plot, Feat_Small, 300, 31);
    TargetAt(p, surface::kHouse, row, col, 2, 2, Mat_Plot);
    p.target[row + 1][col + 1] = surface::kHousePartner;
    p.taken[row + 1][col + 1] = true;
    p.feature[row + 1][col + 1] = Feat_None;
}

// A hangar beside a road: its tank leaves up the road centred one cell
// right of the hangar's left edge.
void Hangar(Plan& p, int row, int col) {
    TargetAt(p, surface::kHangar, row, col, 4, 2);
    RoadNorth(p, col + 1, row - 1, row + 1);
}

void Gun(Plan& p, int tile, int row, int col) { TargetAt(p, tile, row, col, 2, 2); }
void Turret(Plan& p, int row, int col) { TargetAt(p, surface::kTurret, row, col, 3, 3); }

// The apron an underworld entrance opens in; the entrance covers cells
// (row - 1 .. row, col .. col + 1).
void EntranceApron(Plan& p, int row, int col) {
    Patch(p, row - 2, col - 1, row + 1, col + 2, Mat_Plot);
    Patch(p, row - 1, col, row, col + 1, Mat_Pad);
    for (int r = row - 2; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 2; ++c) p.taken[r][c] = true;
}

// The spaceport the game starts on and the final enemy waits over, from
// row r0 to the bottom of the map and on from the top (the planet wraps) to
// row r1.
void Spaceport(Plan& p, int r0, int r1) {
    Patch(p, r0, 2, kLayoutRows - 1, 21, Mat_Pad);
    Corners(p, 0, 2, r1 + 1, 22, Mat_Pad);
    for (int r = r0 + 2; r <= kLayoutRows - 2; r += 6)
        for (int c = 4; c <= 19; c += 5) Decorate(p, r, c, Feat_Marking, Mat_Pad);
}

// A stretch of countryside between rows r0 and r1: fields, woods, houses
// and guns on both sides of the two main roads.
void Countryside(Plan& p, int r0, int r1, unsigned seed) {
    const int h = r1 - r0;
    const uint32_t s = Hash(seed, 77);
    // Fields left, between and right of the roads.
    CropField(p, r0 + 2, 0, r0 + h / 2 - 2, 3);
    CropField(p, r0 + h / 2 + 2, 10, r1 - 3, 13 + static_cast<int>(s % 2));
    CropField(p, r0 + 3, 21, r0 + h / 3 + 3, 23);
    Woods(p, r0 + h / 2 + 4, 2, 3, 2);
    Woods(p, r0 + h / 4, 12, 2 + static_cast<int>(s % 2), 2);
    Woods(p, r0 + h / 6, 1 + static_cast<int>(s % 3), 3, 1);
    Woods(p, r1 - h / 5, 22 - static_cast<int>((s >> 4) % 2), 4, 2);
    Scatter(p, r0, r1, Mat_Floor, Feat_Large, 40, seed);
    Scatter(p, r0, r1, Mat_Floor, Feat_Small, 60, seed + 1);
}

// The planet surface.
void LayOutSurface(Plan& p) {
    // The two main roads the length of the map, with crossings between them.
    constexpr int kRoadA = 6, kRoadB = 17;
    Countryside(p, 450, 492, 1);
    Countryside(p, 372, 440, 2);
    Countryside(p, 284, 364, 3);
    Countryside(p, 196, 262, 4);
    Countryside(p, 104, 176, 5);
    Countryside(p, 6, 96, 6);
    RiverAcross(p, 444, 2, 3);
    RiverAcross(p, 346, 3, 5);
    RiverAcross(p, 232, 2, 9);
    RiverAcross(p, 150, 3, 13);
    RiverAcross(p, 62, 2, 17);
    Lake(p, 310, 3, 4, 2);
    Lake(p, 120, 21, 3, 2);
    Spaceport(p, 496, 3);
    // The underworld entrances: scroll positions 3856, 5264 and 7632.
    EntranceApron(p, 270, 11);
    EntranceApron(p, 182, 9);
    EntranceApron(p, 34, 12);
    // Roads after the rivers: they bridge them. The two main roads run the
    // length of the map, stepping aside here and there, with crossings
    // between them.
    const std::vector<Bend> roadA = {{511, kRoadA}, {372, 4}, {226, kRoadA}, {0, kRoadA}};
    const std::vector<Bend> roadB = {{511, kRoadB}, {300, 19}, {150, kRoadB}, {0, kRoadB}};
    RoadPath(p, roadA);
    RoadPath(p, roadB);
    for (int row : {470, 392, 300, 214, 132, 40}) RoadAcross(p, row, ColumnAt(roadA, row), ColumnAt(roadB, row));
    // Side roads out of the hangars' yards to the main roads.
    RoadNorth(p, 1, 256, 262);
    RoadAcross(p, 256, 1, 4);
    RoadNorth(p, 21, 92, 110);
    RoadAcross(p, 92, kRoadB, 21);

    // Hangars (they open from scroll position 1000 on, row 449 and up).
    Hangar(p, 430, kRoadA - 1);
    Hangar(p, 380, kRoadB - 1);
    Hangar(p, 318, 4 - 1);
    Hangar(p, 262, 0);
    Hangar(p, 196, 19 - 1);
    Hangar(p, 110, 21 - 1);
    // The last two have short yards of their own: a tank on a main road
    // would drive with the scroll past the end of the lap.
    Hangar(p, 70, 0);
    RoadNorth(p, 1, 64, 70);
    RoadAcross(p, 64, 1, kRoadA);
    Hangar(p, 20, 20);
    RoadNorth(p, 21, 16, 20);
    RoadAcross(p, 16, kRoadB, 21);

    // Houses, each with its garden.
    HousePlot(p, 462, 2);
    HousePlot(p, 456, 20);
    HousePlot(p, 404, 11);
    HousePlot(p, 360, 2);
    HousePlot(p, 296, 21);
    HousePlot(p, 222, 12);
    HousePlot(p, 168, 2);
    HousePlot(p, 100, 12);
    HousePlot(p, 26, 2);

    // Guns and buildings.
    Gun(p, surface::kLeftGun, 482, 9);
    Gun(p, surface::kRightGun, 482, 13);
    Gun(p, surface::kTop, 424, 11);
    Gun(p, surface::kBottom, 420, 20);
    Turret(p, 414, 1);
    Gun(p, surface::kCross, 366, 12);
    Gun(p, surface::kLeftGun, 332, 9);
    Gun(p, surface::kRightGun, 332, 20);
    Turret(p, 286, 11);
    Gun(p, surface::kTop, 278, 2);
    Gun(p, surface::kBottom, 276, 22);
    Gun(p, surface::kLeftGun, 246, 14);
    Gun(p, surface::kCross, 206, 2);
    Turret(p, 192, 12);
    Gun(p, surface::kRightGun, 160, 9);
    Gun(p, surface::kTop, 156, 22);
    Turret(p, 124, 2);
    Gun(p, surface::kCross, 122, 13);
    Gun(p, surface::kBottom, 80, 9);
    Gun(p, surface::kLeftGun, 76, 20);
    Turret(p, 50, 11);
    Gun(p, surface::kRightGun, 14, 9);
    Gun(p, surface::kCross, 12, 20);
    // Two buildings on the spaceport, so the lap's start is not bare.
    Gun(p, surface::kTop, 502, 3);
    Gun(p, surface::kBottom, 500, 19);

    // The planet wraps: its top row joins its bottom row.
    for (int c = 0; c <= kLayoutColumns; ++c) p.corner[kLayoutRows][c] = p.corner[0][c];
}

// ---- Underworld pieces ----

// The walls of a winding cavern: rock left of column left(r) and right of
// right(r), the passage between them wide at its halls.
void CavernWalls(Plan& p, int r0, int r1, int width, unsigned seed) {
    for (int r = r0; r <= r1 + 1; ++r) {
        const int sway = SinOf(3, r + static_cast<int>(seed), 90) + SinOf(1, 3 * r + static_cast<int>(seed), 40);
        const int breathe = SinOf(2, r + static_cast<int>(seed) * 3, 60);
        const int left = 12 + sway - width / 2 - breathe;
        const int right = 12 + sway + width / 2 + breathe;
        Corners(p, r, 0, r, left, Mat_Wall);
        Corners(p, r, right, r, kLayoutColumns, Mat_Wall);
    }
}

// A rock (crystal, sinew) island in the passage.
void Pillar(Plan& p, int row, int col, int halfRows, int halfCols) { Blob(p, row, col, halfRows, halfCols, Mat_Wall); }
// A stream of lava (water, blood) across the cavern.
void Stream(Plan& p, int row, unsigned seed) { RiverAcross(p, row, 2, seed); }
void Pool(Plan& p, int row, int col, int halfRows, int halfCols) { Blob(p, row, col, halfRows, halfCols, Mat_Water); }
void Pit(Plan& p, int row, int col, int halfRows, int halfCols) { Blob(p, row, col, halfRows, halfCols, Mat_Pit); }

void FloorDetail(Plan& p) {
    Scatter(p, 0, kLayoutRows - 1, Mat_Floor, Feat_Small, 70, 41);
    Scatter(p, 0, kLayoutRows - 1, Mat_Floor, Feat_Large, 25, 42);
    Scatter(p, 0, kLayoutRows - 1, Mat_Floor, Feat_Crack, 30, 43);
    Scatter(p, 0, kLayoutRows - 1, Mat_Wall, Feat_Small, 40, 44);
}

// Level 1: rock caverns with lava, lights and shades on the walls' feet,
// greens in the halls, holes in the floor and the brain at the end.
void LayOutCaverns(Plan& p) {
    CavernWalls(p, 0, kLayoutRows - 1, 14, 5);
    for (int row : {450, 330, 210}) Stream(p, row, static_cast<unsigned>(row));
    Pillar(p, 400, 12, 5, 2);
    Pillar(p, 280, 10, 4, 2);
    Pillar(p, 160, 14, 6, 2);
    Pit(p, 480, 9, 3, 2);
    Pit(p, 370, 15, 3, 2);
    Pit(p, 250, 8, 2, 2);
    Pit(p, 120, 11, 3, 3);
    FloorDetail(p);
    for (int row = 500; row >= 40; row -= 28) {
        const unsigned h = Hash(static_cast<uint32_t>(row), 101);
        const int c = 7 + static_cast<int>(h % 10);
        Target(p, row % 56 == 500 % 56 ? caverns::kLight : caverns::kShade, row, c, 1, 1);
        Target(p, row % 56 == 500 % 56 ? caverns::kShade : caverns::kLight, row - 9, 20 - static_cast<int>(h % 11), 1, 1);
    }
    // No hole in the stretch before the first large enemy: its masked
    // ordinary would still fly when the sky is cleared for it.
    for (int row = 470; row >= 120; row -= 38)
        if (row < 350 || row > 380) Target(p, caverns::kHole, row, 6 + static_cast<int>(Hash(static_cast<uint32_t>(row), 102) % 12), 1, 1, Mat_Floor);
    for (int row : {436, 356, 296, 236, 176, 96}) Target(p, caverns::kGreen, row, row % 3 == 0 ? 7 : 13, 3, 3);
    Target(p, caverns::kBrain, 20, 10, 4, 3);
}

// Level 2: crystal halls with dark pools, beans in the open, shelters
// against the walls, the skies that breed bugs.
void LayOutHalls(Plan& p) {
    CavernWalls(p, 0, kLayoutRows - 1, 16, 31);
    for (int row : {420, 260, 110}) Stream(p, row, static_cast<unsigned>(row) + 7);
    Pillar(p, 470, 6, 4, 2);
    Pillar(p, 340, 17, 5, 2);
    Pillar(p, 200, 8, 5, 2);
    Pillar(p, 60, 15, 4, 2);
    Pool(p, 380, 12, 3, 3);
    Pool(p, 160, 12, 3, 2);
    Pit(p, 300, 10, 2, 2);
    FloorDetail(p);
    for (int row = 490; row >= 30; row -= 46) {
        const unsigned h = Hash(static_cast<uint32_t>(row), 201);
        Target(p, halls::kBean, row, 7 + static_cast<int>(h % 9), 3, 4);
    }
    for (int row = 470; row >= 30; row -= 32) {
        const unsigned h = Hash(static_cast<uint32_t>(row), 202);
        Target(p, halls::kShelter, row, (row / 32) % 2 ? 5 + static_cast<int>(h % 3) : 15 + static_cast<int>(h % 3), 2, 3);
    }
    for (int row : {450, 350, 250, 150, 50}) Target(p, halls::kSky, row, row % 100 == 50 ? 14 : 8, 3, 3);
}

// Level 3: the lair, flesh and sinew, blood pools; the mouth and its six
// arms wait at its top.
void LayOutLair(Plan& p) {
    CavernWalls(p, 24, kLayoutRows - 1, 15, 57);
    for (int row : {440, 300, 170}) Stream(p, row, static_cast<unsigned>(row) + 3);
    Pit(p, 480, 10, 3, 3);
    Pit(p, 360, 14, 3, 2);
    Pit(p, 230, 9, 3, 2);
    Pillar(p, 100, 12, 4, 2);
    FloorDetail(p);
    // Blood rises from pools early in the level.
    for (int row : {500, 470, 420, 390, 350, 320})
        Target(p, lair::kBlood, row, 8 + static_cast<int>(Hash(static_cast<uint32_t>(row), 301) % 8), 4, 4, Mat_Water);
    for (int row = 492; row >= 20; row -= 40) Target(p, lair::kHider, row - 8, row % 80 == 12 ? 6 : 13, 4, 4, Mat_Pit);
    for (int row = 480; row >= 12; row -= 26) {
        const unsigned h = Hash(static_cast<uint32_t>(row), 302);
        Target(p, lair::kHead, row, (row / 26) % 2 ? 6 + static_cast<int>(h % 3) : 15 + static_cast<int>(h % 3), 2, 3);
    }
    // The throat: a membrane the width of the map, the mouth at its middle
    // and three arms on either side.
    Patch(p, 0, 0, 6, kLayoutColumns - 1, Mat_Pad);
    Patch(p, 7, 0, 9, 4, Mat_Wall);
    Patch(p, 7, 19, 9, 23, Mat_Wall);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < kLayoutColumns; ++c) p.feature[r][c] = Feat_None;
    TargetAt(p, lair::kMouth, 3, 11, 2, 2);
    TargetAt(p, lair::kArm0, 2, 8, 2, 2);
    TargetAt(p, lair::kArm1, 4, 5, 2, 2);
    TargetAt(p, lair::kArm2, 6, 8, 2, 2);
    TargetAt(p, lair::kArm3, 2, 14, 2, 2);
    TargetAt(p, lair::kArm4, 4, 17, 2, 2);
    TargetAt(p, lair::kArm5, 6, 14, 2, 2);
}

// The cells become tiles: the same cell look shares one tile number; a
// target's number shows its cell.
StageLayout Finish(const Plan& p) {
    StageLayout out;
    out.tile.assign(static_cast<size_t>(kLayoutRows * kLayoutColumns), 0);
    out.keys.assign(kStageTiles, TileKey{});
    std::vector<bool> used(kStageTiles, false), reserved(kStageTiles, false);
    for (int t : kTargetTiles[p.stage]) reserved[static_cast<size_t>(t)] = true;
    std::vector<std::pair<TileKey, int>> known;
    auto allocate = [&](const TileKey& k) {
        const bool pool = p.stage == 3 && k.corner[0] == Mat_Water && k.corner[1] == Mat_Water &&
                          k.corner[2] == Mat_Water && k.corner[3] == Mat_Water;
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 0; n < kStageTiles; ++n) {
                if (used[static_cast<size_t>(n)] || reserved[static_cast<size_t>(n)]) continue;
                const bool blood = p.stage == 3 && BloodColoured(n);
                if (pass == 0 && blood != pool) continue;
                return n;
            }
        Fail("stage " + std::to_string(p.stage) + " needs more than 512 tiles");
    };
    for (int r = 0; r < kLayoutRows; ++r)
        for (int c = 0; c < kLayoutColumns; ++c) {
            TileKey k;
            k.corner[0] = p.corner[r][c];
            k.corner[1] = p.corner[r][c + 1];
            k.corner[2] = p.corner[r + 1][c];
            k.corner[3] = p.corner[r + 1][c + 1];
            const bool uniform = k.corner[0] == k.corner[1] && k.corner[0] == k.corner[2] && k.corner[0] == k.corner[3];
            if (uniform && k.corner[0] == p.featureOn[r][c]) k.feature = p.feature[r][c];
            if (uniform && k.feature == Feat_None) k.variant = static_cast<uint8_t>(Hash(static_cast<uint32_t>(r), static_cast<uint32_t>(c), 9) % 3);
            int n = p.target[r][c];
            if (n >= 0) k.variant = 0;
            if (n >= 0) {
                if (used[static_cast<size_t>(n)] && !(out.keys[static_cast<size_t>(n)] == k))
                    Fail("stage " + std::to_string(p.stage) + ": target tile " + std::to_string(n) +
                         " stands on different ground at row " + std::to_string(r));
            } else {
                n = -1;
                for (const auto& e : known)
                    if (e.first == k) n = e.second;
                if (n < 0) {
                    n = allocate(k);
                    known.push_back({k, n});
                }
            }
            used[static_cast<size_t>(n)] = true;
            out.keys[static_cast<size_t>(n)] = k;
            out.tile[static_cast<size_t>(r * kLayoutColumns + c)] = static_cast<uint16_t>(n);
        }
    return out;
}

StageLayout Make(int stage) {
    auto plan = std::make_unique<Plan>(stage);
    switch (stage) {
        case 0: LayOutSurface(*plan); break;
        case 1: LayOutCaverns(*plan); break;
        case 2: LayOutHalls(*plan); break;
        default: LayOutLair(*plan); break;
    }
    return Finish(*plan);
}

Bytes StageMap(int stage) {
    Bytes out;
    for (uint16_t t : LayoutOf(stage).tile) PutBE16(out, t * 80);
    return out;
}

}  // namespace

const StageLayout& LayoutOf(int stage) {
    static const StageLayout kLayouts[4] = {Make(0), Make(1), Make(2), Make(3)};
    return kLayouts[stage];
}

void AddMaps(Set& set) {
    for (int s = 0; s < 4; ++s) set.push_back({"STAGE" + std::to_string(s), StageMap(s)});
}

}  // namespace makedata
