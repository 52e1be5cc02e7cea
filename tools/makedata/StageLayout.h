// Stage maps and tile sets (Maps.cpp, Tiles.cpp) are made together: Maps.cpp
// lays each stage out from named pieces (roads, rivers, fields, house plots,
// hangars, cavern walls, pools, the pads of ground targets) painted onto a
// grid of ground materials at the tiles' corners, with decorations and ground
// targets in the cells, and every distinct cell (its four corner materials, a
// decoration, a texture variant) becomes one tile of the stage's set,
// numbered around the tile numbers whose entries start ground targets.
// Tiles.cpp draws a tile from its corners alone, each edge pixel from the two
// corners of that edge, so tiles that meet share those corners' materials and
// the ground joins without seams wherever the layout puts it; a material
// looks different in each stage through the stage's colour numbers. A target
// is placed with its entry at its bottom left cell (it covers the cells above
// and right of it); a layout that cannot place one, or needs more than 512
// tiles, stops the tool with a message. tests/game/core/StageMaps_test.cpp
// checks the maps as the game reads them: every target kind starts, entrances
// open on their aprons, tanks leave every hangar up a road, the lair ends at
// the mouth, and no seams.
#pragma once

#include <cstdint>
#include <vector>

namespace makedata {

constexpr int kLayoutRows = 512, kLayoutColumns = 24, kStageTiles = 512;

// Ground materials. Every stage has its own look for each number: the
// surface's grass, the caverns' rock floor, the crystal halls' moss, the
// lair's flesh are all material 0.
enum Material : uint8_t {
    Mat_Floor = 0,   // grass, cave floor, moss, flesh
    Mat_Field = 1,   // crop fields; underground the walls (rock, crystal, sinew)
    Mat_Water = 2,   // river; lava, dark pools, blood
    Mat_Road = 3,    // the road tanks drive on (surface only)
    Mat_Pad = 4,     // concrete aprons and slabs under ground targets
    Mat_Plot = 5,    // house plots and gardens; underground dark pits
    Mat_Forest = 6,  // woods (surface only)
    kMaterials = 7,
};
constexpr Material Mat_Wall = Mat_Field;
constexpr Material Mat_Pit = Mat_Plot;

// Decorations drawn inside a tile, never touching its edges.
enum Feature : uint8_t {
    Feat_None = 0,
    Feat_Small = 1,    // bush, pebble, shard, pore
    Feat_Large = 2,    // tree, boulder, crystal, vein knot
    Feat_Marking = 3,  // a painted cross on an apron; a glyph on a slab
    Feat_Crack = 4,    // furrow break, crack, fissure, scar
};

struct TileKey {
    uint8_t corner[4] = {0, 0, 0, 0};  // top left, top right, bottom left, bottom right
    uint8_t feature = Feat_None;
    uint8_t variant = 0;               // texture scatter of uniform tiles
    bool operator==(const TileKey& o) const {
        return corner[0] == o.corner[0] && corner[1] == o.corner[1] && corner[2] == o.corner[2] &&
               corner[3] == o.corner[3] && feature == o.feature && variant == o.variant;
    }
};

struct StageLayout {
    std::vector<uint16_t> tile;    // kLayoutRows x kLayoutColumns tile numbers, row 0 at the top
    std::vector<TileKey> keys;     // kStageTiles: what each tile number shows
};

// The layout of stage 0 (the planet surface) to 3; made once.
const StageLayout& LayoutOf(int stage);

// Draws the 16 x 16 tile of the key in the stage's colours (Tiles.cpp).
struct Canvas;
void DrawStageTile(Canvas& c, int stage, const TileKey& key);

}  // namespace makedata
