// The large enemies: "TWO" (a carrier of a top and a bottom part, each with
// its mask), "BIGONE" and the final enemy "FINAL".
#include "tools/makedata/Families.h"

namespace makedata {

namespace {

Bytes TwoFile() {
    Bytes out;
    std::vector<Canvas> tops, bottoms;
    for (int i = 0; i < 8; ++i) {
        Canvas c(128, 48);
        Disc(c, 64, 24, 60, 20, i < 6 ? 16 : 1);
        for (int k = 0; k < 6; ++k) Disc(c, 14 + k * 20, 24, 6, 6, (k + i) % 3 ? 13 : 22);
        if (i >= 6) DrawWreck(c, i);
        tops.push_back(c);
    }
    for (int i = 0; i < 3; ++i) {
        Canvas c(64, 39);
        Triangle(c, 32, 38, 2, 0, 62, 0, i < 2 ? 20 : 1);
        Disc(c, 32, 12, 8, 8, i == 1 ? 23 : 24);
        bottoms.push_back(c);
    }
    for (const Canvas& c : tops) PutBob(out, c, 5);
    PutBob(out, MaskOf(tops), 1);
    for (const Canvas& c : bottoms) PutBob(out, c, 5);
    PutBob(out, MaskOf(bottoms), 1);
    return out;
}

Bytes BigOneFile() {
    Bytes out;
    for (int i = 0; i < 4; ++i) {
        Canvas c(96, 32);
        Disc(c, 48, 16, 46, 14, i < 3 ? 28 : 1);
        FillRect(c, 40, 2, 16, 12, 23 - i);
        PutBob(out, c, 6);
    }
    for (int i = 0; i < 4; ++i) {
        Canvas c(96, 48);
        Triangle(c, 48, 47, 4, 0, 92, 0, i < 3 ? 27 : 1);
        Disc(c, 48, 14, 10, 8, 22);
        PutBob(out, c, 6);
    }
    return out;
}

Bytes FinalFile() {
    Bytes out;
    for (int i = 0; i < 3; ++i) {
        Canvas c(96, 28);
        Disc(c, 48, 14, 44, 12, 7);
        Disc(c, 48, 12, 8, 6, 22 + i);
        PutBob(out, c, 5);
    }
    out.resize(out.size() + 1008, 0);
    for (int i = 0; i < 15; ++i) {
        Canvas c(96, 48);
        Triangle(c, 48, 47, 2, 0, 94, 0, 16);
        Disc(c, 48, 16, 10, 6 + (i % 5), i < 12 ? 23 : 1);
        PutBob(out, c, 5);
    }
    out.resize(out.size() + 2880, 0);
    for (int i = 0; i < 24; ++i) {
        Canvas c(80, 32);
        Triangle(c, i % 2 ? 79 : 0, 16, i % 2 ? 0 : 79, 2, i % 2 ? 0 : 79, 30, 20);
        for (int k = 0; k < 4; ++k) c.Set(10 + k * 18, 16 + (i % 6) - 3, 22);
        PutBob(out, c, 6);
    }
    return out;
}

}  // namespace

void AddLargeEnemies(Set& set) {
    set.push_back({"TWO", TwoFile()});
    set.push_back({"BIGONE", BigOneFile()});
    set.push_back({"FINAL", FinalFile()});
}

}  // namespace makedata
