// The underworld's creatures: five-plane bobs, their last frames the wreck.
#include "tools/makedata/Families.h"

namespace makedata {

namespace {

// A round creature with an eye that opens over four frames.
void DrawCreature(Canvas& c, int frame, int body, int eye) {
    const int cx = c.w / 2, cy = c.h / 2;
    Disc(c, cx, cy, c.w * 5 / 11, c.h * 5 / 12, body);
    Disc(c, cx, cy, c.w / 5, c.h * (9 + 10 * (frame % 4)) / 240, eye);
    Disc(c, cx, cy, 2, 2, 2);
}

}  // namespace

void AddUnderworld(Set& set) {
    set.push_back({"GREEN", Frames(13, 48, 48, 5, 3, [](Canvas& c, int i) { DrawCreature(c, i, 3, 22); })});
    set.push_back({"LIGHT", Frames(26, 16, 16, 5, 4, [](Canvas& c, int i) {
        Disc(c, 8, 8, 6, 6, 27);
        Disc(c, 8, 8, 3, 3, i % 2 ? 22 : 2);
    })});
    set.push_back({"SHADE", Frames(26, 16, 16, 5, 4, [](Canvas& c, int i) {
        Disc(c, 8, 8, 7, 7, 12);
        Disc(c, 8, 8, 2, 2, i % 3 ? 1 : 22);
    })});
    set.push_back({"BRAIN", Frames(18, 64, 48, 5, 4, [](Canvas& c, int i) {
        DrawCreature(c, i, 16, 23);
        for (int k = 0; k < 4; ++k) Line(c, 12, 10 + k * 8, 52, 12 + k * 8, 20);
    })});
    set.push_back({"SHELTER", Frames(10, 32, 48, 5, 3, [](Canvas& c, int i) {
        Disc(c, 16, 30, 14, 16, 28);
        FillRect(c, 12, 30, 8, 18, i % 2 ? 22 : 1);
    })});
    set.push_back({"BEAN", Frames(21, 48, 64, 5, 4, [](Canvas& c, int i) {
        Disc(c, 24, 22, 18, 20, 16);
        Disc(c, 24, 44, 16, 18, 16);
        DrawCreature(c, i, 0, 23);
    })});
    set.push_back({"SKY", Frames(14, 48, 48, 5, 3, [](Canvas& c, int i) {
        Disc(c, 24, 24, 22, 14, 24);
        Disc(c, 24, 24, 8, 8, 14);
        Disc(c, 24 + (i % 5) - 2, 24, 3, 3, 1);
    })});
    set.push_back({"HEAD", Frames(9, 32, 48, 5, 2, [](Canvas& c, int i) {
        Disc(c, 16, 22, 14, 20, 20);
        Disc(c, 10, 18, 3, 3, 23);
        Disc(c, 22, 18, 3, 3, 23);
        FillRect(c, 9, 32, 14, 2 + i % 4, 1);
    })});
    set.push_back({"HIDE", Frames(16, 64, 64, 5, 4, [](Canvas& c, int i) {
        FillRect(c, 4, 4, 56, 56, 27);
        Disc(c, 32, 32, 4 + (i % 8) * 3, 4 + (i % 8) * 3, 1);
        Ring(c, 32, 32, 26, 3, 29);
    })});
    set.push_back({"BLOOD", Frames(12, 64, 64, 5, 3, [](Canvas& c, int i) {
        Disc(c, 32, 32, 26, 22, 16);
        Disc(c, 32, 32, 10, 8, 23);
        Ring(c, 32, 32, 12 + i, 2, 20);
    })});
    set.push_back({"MOUTH", Frames(12, 32, 32, 5, 1, [](Canvas& c, int i) {
        if (i < 6) {
            Disc(c, 16, 16, 14, 12, 16);
            Disc(c, 16, 16, 10, 1 + 3 * (i % 5) / 2, 1);
        } else {
            FillRect(c, 10, 4, 12, 24, 20);
            Disc(c, 16, 16 + (i - 6) * 2, 6, 4, 23);
        }
    })});
}

}  // namespace makedata
