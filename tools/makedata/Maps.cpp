// The stage maps "STAGE0" to "STAGE3": 512 rows of 24 tile entries, each the
// tile's number times 80 as a big-endian word.
#include "tools/makedata/Families.h"

#include <cstdlib>

namespace makedata {

namespace {

// The tile of a map cell: grass and dirt fields crossed by a winding river
// and two roads, with stone blocks and craters sprinkled in.
int MapTile(int stage, int row, int col) {
    const int river16 = 12 * 16 + SinOf(6 * 16, row + 40 * stage, 145);  // in 1/16 columns
    const uint32_t h = Hash(static_cast<uint32_t>(row), static_cast<uint32_t>(col), static_cast<uint32_t>(stage));
    if (std::abs(col * 16 - river16) < 24) return 96 + static_cast<int>(h % 32);           // water
    if (col == 4 || col == 19) return 64 + (row % 8 == 0 ? 1 : 0);                          // roads
    if ((row / 16 + col / 6 + stage) % 5 == 0) return 128 + static_cast<int>(h % 32);       // stone
    if (h % 23 == 0) return 224 + static_cast<int>(h % 32);                                 // crater
    int field = ((row / 24) + (col / 8)) % 2;
    return (field ? 32 : 0) + static_cast<int>(h % 32) + (h % 7 == 0 ? 256 : 0);
}

Bytes StageMap(int stage) {
    Bytes out;
    for (int row = 0; row < 512; ++row)
        for (int col = 0; col < 24; ++col) PutBE16(out, MapTile(stage, row, col) * 80);
    return out;
}

}  // namespace

void AddMaps(Set& set) {
    for (int s = 0; s < 4; ++s) set.push_back({"STAGE" + std::to_string(s), StageMap(s)});
}

}  // namespace makedata
