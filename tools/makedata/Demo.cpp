// The attract demo's input, "AUTO.PAL": two bytes a frame, player 1's then
// player 2's (0x01 up, 0x02 right, 0x04 down, 0x08 left, 0x10 fire,
// 0x20 nova).
#include "tools/makedata/Families.h"

#include "game/core/DataFiles.h"

namespace makedata {

// Segments of frames with both players' input.
void AddDemo(Set& set) {
    struct Segment { int frames; uint8_t p1, p2; };
    static const Segment kScript[] = {
        {60, 0x01, 0x01}, {80, 0x12, 0x18}, {80, 0x18, 0x12}, {40, 0x10, 0x10}, {60, 0x14, 0x11},
        {100, 0x1A, 0x16}, {20, 0x30, 0x10}, {120, 0x19, 0x1A}, {120, 0x16, 0x19}, {60, 0x10, 0x30},
        {200, 0x12, 0x18}, {200, 0x18, 0x12}, {150, 0x11, 0x14}, {290, 0x10, 0x10},
    };
    Bytes out;
    for (const Segment& s : kScript)
        for (int i = 0; i < s.frames; ++i) {
            // Fire in bursts, so the shots come in volleys.
            uint8_t fire = (i & 8) ? 0x10 : 0;
            out.push_back(static_cast<uint8_t>((s.p1 & ~0x10) | (s.p1 & fire)));
            out.push_back(static_cast<uint8_t>((s.p2 & ~0x10) | (s.p2 & fire)));
        }
    out.resize(kAutoPilotFileBytes, 0);
    set.push_back({"AUTO.PAL", out});
}

}  // namespace makedata
