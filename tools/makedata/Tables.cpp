// The game's number tables: random bytes and the movement tables.
#include "tools/makedata/Families.h"

#include <algorithm>

namespace makedata {

namespace {

// The numbers 0 to 255 shuffled.
Bytes RandomTable() {
    Bytes out(256);
    for (int i = 0; i < 256; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    uint32_t s = 0x5EEDu;
    for (int i = 255; i > 0; --i) {
        s = s * 1103515245u + 12345u;
        int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
        std::swap(out[static_cast<size_t>(i)], out[static_cast<size_t>(j)]);
    }
    return out;
}

// The nova's expansion: divisors of the ring radius shrinking geometrically
// from 3200 to 200 (the ring grows from 10 to 160 pixels), then the end mark.
Bytes OutIn() {
    constexpr uint64_t kRatio = 4176351399u;  // 2^(-4/99) * 2^32: 99 steps make 1/16
    Bytes out;
    uint64_t v = uint64_t{3200} << 20;  // 20 fraction bits keep v * kRatio in 64 bits
    for (int i = 0; i < 100; ++i) {
        PutBE16(out, static_cast<int>((v + (uint64_t{1} << 19)) >> 20));
        v = (v * kRatio) >> 32;
    }
    PutBE16(out, -1);
    return out;
}

// 64 points of a circle of radius 32000, clockwise from the top.
Bytes Circle() {
    Bytes out;
    for (int i = 0; i < 64; ++i) {
        PutBE16(out, SinOf(32000, i, 64));
        PutBE16(out, CosOf(32000, i, 64));
    }
    return out;
}

// 400 steps (dx, dy) in 1/4096 pixel around an ellipse of 40 by 16 pixels;
// the steps add up to nothing, so the path closes.
Bytes Ellipse() {
    Bytes out;
    for (int k = 0; k < 400; ++k) {
        PutBE16(out, CosOf(40 * 4096, k + 1, 400) - CosOf(40 * 4096, k, 400));
        PutBE16(out, SinOf(16 * 4096, k + 1, 400) - SinOf(16 * 4096, k, 400));
    }
    return out;
}

}  // namespace

void AddTables(Set& set) {
    set.push_back({"RND", RandomTable()});
    set.push_back({"OUTIN", OutIn()});
    set.push_back({"CIRKEL", Circle()});
    set.push_back({"ELLIPSE", Ellipse()});
}

}  // namespace makedata
