// The background tiles: "BACKnF.B" and "BACKnS.B" of each stage, 256 tiles
// of 16 x 16 in five colour planes each. Every tile is one cell of its
// stage's layout (Maps.cpp): the materials at its four corners blend across
// it, and its edge pixels follow from the two corners of that edge alone, so
// neighbouring tiles continue each other.
#include <string>

#include "tools/makedata/Families.h"
#include "tools/makedata/StageLayout.h"

namespace makedata {

namespace {

// A texture over the whole material, drawn the same on opposite edges.
enum Pattern : uint8_t { Plain, Furrows, Facets, Ribs, Joints };

// How a material looks in one stage, in the stage's colour numbers. The
// surface's ground colours (1, 6, 13, 15, 16, 20, 28) are the ones the
// planet's darkening palettes change; underground the same numbers are the
// stage's own ramp from dark to light.
struct Look {
    uint8_t base, detail1, detail2;
    uint8_t density1, density2;   // of 256 pixels
    Pattern pattern;
    uint8_t wobble;               // how far the material's border wanders
    uint8_t rim1, rim1Width;      // the border band just inside the material
    uint8_t rim2, rim2Width;      // and the band inside that
};

// Rows: floor, field/wall, water, road, pad, plot/pit, forest.
const Look kLooks[4][kMaterials] = {
    {   // The planet surface: grass, crop fields, the river, roads, concrete, gardens, woods.
        {4, 5, 3, 36, 8, Plain, 20, 0, 0, 0, 0},
        {16, 20, 28, 0, 30, Furrows, 16, 15, 14, 0, 0},
        {14, 24, 2, 20, 3, Plain, 22, 13, 20, 24, 14},
        {11, 0, 0, 0, 0, Plain, 0, 30, 16, 0, 0},
        {31, 30, 29, 0, 4, Joints, 0, 29, 16, 0, 0},
        {28, 13, 3, 40, 20, Plain, 0, 5, 16, 0, 0},
        {5, 4, 12, 60, 30, Plain, 26, 3, 10, 0, 0},
    },
    {   // Rock caverns: gravel floor, rock walls lit on their rims, lava, slabs, pits.
        {15, 1, 6, 40, 30, Plain, 0, 0, 0, 0, 0},
        {20, 16, 1, 50, 40, Plain, 28, 6, 24, 28, 24},
        {23, 22, 7, 50, 20, Plain, 24, 6, 12, 7, 14},
        {15, 1, 6, 40, 30, Plain, 0, 0, 0, 0, 0},
        {1, 6, 20, 0, 20, Joints, 0, 6, 16, 0, 0},
        {0, 6, 0, 30, 0, Plain, 20, 1, 12, 6, 12},
        {15, 1, 6, 40, 30, Plain, 0, 0, 0, 0, 0},
    },
    {   // Crystal halls: moss floor, faceted ice walls with frosted rims, dark pools.
        {1, 20, 15, 40, 30, Plain, 0, 0, 0, 0, 0},
        {13, 24, 2, 0, 8, Facets, 26, 2, 16, 24, 24},
        {14, 20, 24, 20, 4, Plain, 24, 16, 14, 6, 10},
        {1, 20, 15, 40, 30, Plain, 0, 0, 0, 0, 0},
        {16, 20, 28, 0, 20, Joints, 0, 24, 16, 0, 0},
        {6, 13, 0, 30, 0, Plain, 20, 24, 10, 15, 12},
        {1, 20, 15, 40, 30, Plain, 0, 0, 0, 0, 0},
    },
    {   // The lair: flesh floor, ribbed sinew walls, blood pools, membranes, dark cavities.
        {1, 20, 15, 40, 40, Plain, 0, 0, 0, 0, 0},
        {16, 20, 28, 0, 30, Ribs, 28, 6, 24, 28, 20},
        {7, 23, 15, 16, 30, Plain, 24, 15, 14, 6, 10},
        {1, 20, 15, 40, 40, Plain, 0, 0, 0, 0, 0},
        {10, 9, 12, 30, 20, Plain, 0, 12, 16, 0, 0},
        {6, 15, 0, 40, 0, Plain, 22, 20, 12, 15, 12},
        {1, 20, 15, 40, 40, Plain, 0, 0, 0, 0, 0},
    },
};

// Which material wins where several reach a pixel: roads bridge rivers,
// aprons lie on anything, water and walls cut into fields and floors.
const uint8_t kPriority[kMaterials - 1] = {Mat_Road, Mat_Pad, Mat_Plot, Mat_Water, Mat_Forest, Mat_Field};

constexpr int kFull = 225;   // the weight of all four corners, 15 x 15
constexpr int kHalf = 112;   // a material covers the pixels it holds more than half of

// The wander of a border: the same on opposite edges (it vanishes at 0 and 15).
int Wobble(int amplitude, int x, int y) {
    if (amplitude == 0) return 0;
    return SinOf(amplitude, x, 15) + SinOf(amplitude / 3, 2 * x, 15) + SinOf(amplitude, 2 * y, 15) / 2 -
           SinOf(amplitude / 2, y, 15);
}

// How much of the pixel (x, y) the corners of material m hold, 0 to 225
// before the wander.
int Field(const TileKey& k, uint8_t m, int x, int y) {
    const int w[4] = {(15 - x) * (15 - y), x * (15 - y), (15 - x) * y, x * y};
    int f = 0;
    for (int i = 0; i < 4; ++i)
        if (k.corner[i] == m) f += w[i];
    return f;
}

int Texture(int stage, uint8_t m, const Look& look, int x, int y, int variant) {
    const bool edgeX = x == 0 || x == 15, edgeY = y == 0 || y == 15;
    switch (look.pattern) {
        case Furrows: if (y % 3 == 0) return look.detail1; break;
        case Facets: if ((x + y) % 5 == 0 || (x + 15 - y) % 5 == 0) return look.detail1; break;
        case Ribs: if (y % 5 == 0) return look.detail1; break;
        case Joints: if (edgeX || edgeY) return look.detail1; break;
        case Plain: break;
    }
    if (edgeX && edgeY) return look.base;
    // Edge pixels scatter by their place along the edge only, so that the
    // tile across the edge scatters its own edge pixels alike.
    const uint32_t salt = static_cast<uint32_t>(stage * 16 + m);
    const uint32_t h = edgeX ? Hash(salt, static_cast<uint32_t>(y), 1000)
                     : edgeY ? Hash(salt, static_cast<uint32_t>(x), 2000)
                             : Hash(salt, static_cast<uint32_t>(x + 16 * y), static_cast<uint32_t>(variant));
    const unsigned r = h % 256;
    if (r < look.density1) return look.detail1;
    if (r < static_cast<unsigned>(look.density1 + look.density2)) return look.detail2;
    return look.base;
}

// The material of a pixel and how deep inside it the pixel lies.
uint8_t MaterialAt(const TileKey& k, int stage, int x, int y, int* depth) {
    for (uint8_t m : kPriority) {
        const int f = Field(k, m, x, y);
        if (f == 0) continue;
        const int v = f + Wobble(kLooks[stage][m].wobble, x, y);
        if (v > kHalf) {
            *depth = v - kHalf;
            return m;
        }
    }
    *depth = kFull;
    return Mat_Floor;
}

// Decorations, drawn on a clear canvas (255) and copied inside the edges.
constexpr int kClear = 255;

void DrawFeature(Canvas& f, int stage, uint8_t m, uint8_t feature) {
    const Look& l = kLooks[stage][m];
    switch (feature) {
        case Feat_Small:
            if (stage == 0 && m == Mat_Floor) {          // a bush
                Disc(f, 8, 9, 4, 3, 5);
                Disc(f, 7, 8, 2, 2, 3);
            } else if (stage == 0 && m == Mat_Field) {   // a haystack
                Disc(f, 8, 8, 4, 4, 28);
                Disc(f, 7, 7, 2, 2, 13);
            } else if (stage == 0 && m == Mat_Plot) {    // a flower bed
                for (int i = 0; i < 5; ++i) f.Set(4 + 2 * i, 6 + (i % 2) * 3, i % 2 ? 22 : 7);
            } else if (stage == 0) {                     // a stone in the water
                Disc(f, 8, 8, 2, 2, 29);
            } else if (stage == 1) {                     // pebbles
                Disc(f, 6, 9, 2, 2, 20);
                Disc(f, 10, 6, 2, 1, 16);
            } else if (stage == 2) {                     // a crystal shard
                Triangle(f, 8, 2, 5, 12, 11, 12, 24);
                Line(f, 8, 4, 8, 10, 2);
            } else {                                      // a pore
                Disc(f, 8, 8, 3, 3, 15);
                Disc(f, 8, 8, 1, 1, 6);
            }
            break;
        case Feat_Large:
            if (stage == 0) {                            // a tree with its shadow
                Disc(f, 9, 10, 5, 4, 12);
                Disc(f, 8, 8, 5, 5, 5);
                Disc(f, 7, 7, 3, 3, 4);
                Disc(f, 6, 6, 1, 1, 3);
            } else if (stage == 1) {                     // a boulder
                Disc(f, 9, 9, 5, 5, 6);
                Disc(f, 8, 8, 5, 5, 20);
                Disc(f, 7, 7, 3, 3, 16);
                Disc(f, 6, 6, 1, 1, 28);
            } else if (stage == 2) {                     // a crystal cluster
                Triangle(f, 5, 3, 2, 13, 8, 13, 13);
                Triangle(f, 10, 1, 7, 13, 13, 13, 24);
                Triangle(f, 12, 6, 10, 13, 14, 13, 13);
                Line(f, 10, 3, 10, 11, 2);
            } else {                                      // a swelling
                Disc(f, 8, 8, 5, 5, 20);
                Disc(f, 8, 8, 4, 4, 28);
                Disc(f, 7, 7, 2, 2, 16);
            }
            break;
        case Feat_Marking:
            if (stage == 0) {                            // a landing cross
                FillRect(f, 3, 7, 10, 2, 2);
                FillRect(f, 7, 3, 2, 10, 2);
            } else if (stage == 2) {                     // a diamond
                Line(f, 8, 3, 12, 8, 24);
                Line(f, 12, 8, 8, 13, 24);
                Line(f, 8, 13, 4, 8, 24);
                Line(f, 4, 8, 8, 3, 24);
            } else {                                      // a ring
                Ring(f, 8, 8, 5, 1, stage == 1 ? 28 : 9);
            }
            break;
        case Feat_Crack: {
            const int col = stage == 0 ? 15 : stage == 3 ? 10 : 6;
            Line(f, 2, 4, 6, 8, col);
            Line(f, 6, 8, 9, 7, col);
            Line(f, 9, 7, 13, 12, col);
            break;
        }
        default: break;
    }
    (void)l;
}

Bytes TileFile(int stage, int half) {
    const StageLayout& layout = LayoutOf(stage);
    Bytes out;
    for (int t = 0; t < 256; ++t) {
        Canvas c(16, 16);
        DrawStageTile(c, stage, layout.keys[static_cast<size_t>(half * 256 + t)]);
        PutBob(out, c, 5);
    }
    return out;
}

}  // namespace

void DrawStageTile(Canvas& c, int stage, const TileKey& key) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int depth = 0;
            const uint8_t m = MaterialAt(key, stage, x, y, &depth);
            const Look& look = kLooks[stage][m];
            int colour;
            if (depth <= look.rim1Width)
                colour = look.rim1;
            else if (depth <= look.rim1Width + look.rim2Width)
                colour = look.rim2;
            else
                colour = Texture(stage, m, look, x, y, key.variant);
            c.Set(x, y, colour);
        }
    if (key.feature == Feat_None) return;
    Canvas f(16, 16);
    FillRect(f, 0, 0, 16, 16, kClear);
    DrawFeature(f, stage, key.corner[0], key.feature);
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x)
            if (f.Get(x, y) != kClear) c.Set(x, y, f.Get(x, y));
}

void AddTiles(Set& set) {
    for (int stage = 0; stage < 4; ++stage) {
        // Stage 3 loads its S file into the first half of its tiles.
        const int fHalf = stage == 3 ? 1 : 0;
        set.push_back({"BACK" + std::to_string(stage) + "F.B", TileFile(stage, fHalf)});
        set.push_back({"BACK" + std::to_string(stage) + "S.B", TileFile(stage, 1 - fHalf)});
    }
}

}  // namespace makedata
