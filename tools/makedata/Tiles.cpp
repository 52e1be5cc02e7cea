// The background tiles: "BACKnF.B" and "BACKnS.B" of each stage, 256 tiles
// of 16 x 16 in five colour planes each.
#include "tools/makedata/Families.h"

#include <utility>

namespace makedata {

namespace {

// Kinds of tile, eight per 32 numbers: grass, dirt, road, water, stone,
// bricks, plates, craters. The second tile file holds darker variants.
void DrawTile(Canvas& c, int stage, int t) {
    const int kind = (t % 256) / 32, variant = t % 32;
    const bool dark = t >= 256;
    static const int kBase[8] = {4, 1, 28, 14, 27, 7, 9, 5};
    static const int kDetail[8] = {3, 16, 29, 24, 26, 20, 8, 15};
    int base = kBase[kind], detail = kDetail[kind];
    if (dark) std::swap(base, detail);
    FillRect(c, 0, 0, 16, 16, base);
    switch (kind) {
        case 0: case 1:
            for (int i = 0; i < 10 + variant % 8; ++i) {
                uint32_t h = Hash(static_cast<uint32_t>(t), static_cast<uint32_t>(i), static_cast<uint32_t>(stage));
                c.Set(h % 16, (h >> 8) % 16, detail);
            }
            break;
        case 2: FillRect(c, 0, 7, 16, 2, detail); if (variant & 1) FillRect(c, 7, 0, 2, 16, detail); break;
        case 3: for (int y = 2 + variant % 4; y < 16; y += 5) Line(c, 1, y, 14, y - 1, detail); break;
        case 4: for (int x = 0; x < 16; x += 8) for (int y = 0; y < 16; y += 8) FillRect(c, x + 1, y + 1, 6, 6, detail); break;
        case 5: for (int y = 0; y < 16; y += 4) { FillRect(c, 0, y, 16, 1, detail); FillRect(c, (y / 4 % 2) * 8, y, 1, 4, detail); } break;
        case 6: FillRect(c, 1, 1, 14, 14, detail); FillRect(c, 3, 3, 10, 10, base); c.Set(2, 2, 2); c.Set(13, 13, 2); break;
        default: Disc(c, 8, 8, 3 + variant % 5, 3 + variant % 5, detail); break;
    }
}

Bytes TileFile(int stage, bool second) {
    Bytes out;
    for (int t = 0; t < 256; ++t) {
        Canvas c(16, 16);
        DrawTile(c, stage, t + (second ? 256 : 0));
        PutBob(out, c, 5);
    }
    return out;
}

}  // namespace

void AddTiles(Set& set) {
    for (int stage = 0; stage < 4; ++stage) {
        set.push_back({"BACK" + std::to_string(stage) + "F.B", TileFile(stage, false)});
        set.push_back({"BACK" + std::to_string(stage) + "S.B", TileFile(stage, true)});
    }
}

}  // namespace makedata
