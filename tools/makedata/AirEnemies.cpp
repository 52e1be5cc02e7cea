// The air enemies, tanks and trains: bobs with a mask plane.
#include "tools/makedata/Families.h"

namespace makedata {

namespace {

void DrawSaucer(Canvas& c, int frame) {
    Disc(c, 16, 18, 14, 7, 26);
    Disc(c, 16, 14, 7, 6, 24);
    for (int k = 0; k < 4; ++k) c.Set(4 + ((frame + k * 2) % 8) * 3, 18, 22);
}

void DrawExplosionRing(Canvas& c, int frame) {
    const int r = 3 + frame * 9 / 5;
    Disc(c, 16, 16, r, r, frame < 4 ? 22 : 23);
    Ring(c, 16, 16, r, 3, 2);
    if (frame > 2) Disc(c, 16, 16, r - 4, r - 4, 0);
}

// A blade that turns 0.6 radians a frame.
void DrawSwinger(Canvas& c, int frame) {
    const int w = CosOf(14, frame * 600, 62832);
    Triangle(c, 16, 2, 16 + w, 26, 16 - w, 26, 21);
    Disc(c, 16, 16, 4, 4, 7);
}

void DrawWeaponShip(Canvas& c, int frame) {
    Triangle(c, 16, 43, 2, 4, 30, 4, 25);
    FillRect(c, 12, 6, 8, 20, 14);
    if (frame % 2) FillRect(c, 14, 30, 4, 6, 22);
}

void DrawBoxLetter(Canvas& c, int frame) {
    static const char kLetters[] = "SLWBN?SLWBN?";
    FillRect(c, 0, 0, 16, 16, 7);
    FillRect(c, 1, 1, 14, 14, frame % 2 ? 22 : 23);
    char s[2] = {kLetters[frame % 12], 0};
    Text(c, 5, 4, s, 2);
}

void DrawTransport(Canvas& c, int frame) {
    Triangle(c, 16, 30, 3, 2, 29, 2, 9);
    Disc(c, 16, 12, 5, 7, 24);
    c.Set(16, 28 - frame % 4, 22);
}

void DrawScarpio(Canvas& c, int frame) {
    Disc(c, 32, 28, 16, 18, 7);
    Line(c, 16, 20, 4, 4 + frame % 3, 23);
    Line(c, 48, 20, 60, 4 + frame % 3, 23);
    Disc(c, 32, 12, 6, 5, 22);
}

void DrawBug(Canvas& c, int frame) {
    Disc(c, 8, 8, 5, 6, 5);
    for (int k = 0; k < 3; ++k) {
        Line(c, 3, 4 + k * 4, 0, 3 + k * 4 + frame % 2, 1);
        Line(c, 12, 4 + k * 4, 15, 3 + k * 4 + frame % 2, 1);
    }
}

void DrawTank(Canvas& c, int frame) {
    FillRect(c, 6, 4, 20, 24, 28);
    FillRect(c, 3, 2, 4, 28, 1);
    FillRect(c, 25, 2, 4, 28, 1);
    Disc(c, 16, 16, 6, 6, 29);
    FillRect(c, 15, 0, 2, 12, 2);
    if (frame == 2) DrawWreck(c, 3);
}

void DrawTrain(Canvas& c, int frame) {
    FillRect(c, 5, 1, 22, 30, 9);
    FillRect(c, 8, 4, 16, 6, frame % 2 ? 22 : 14);
    FillRect(c, 8, 20, 16, 6, 14);
}

}  // namespace

void AddAirEnemies(Set& set) {
    set.push_back({"SMALL", Frames(32, 32, 32, 6, 0, DrawSaucer)});
    set.push_back({"EXPLO", Frames(8, 32, 32, 6, 0, DrawExplosionRing)});
    set.push_back({"SWING", Frames(10, 32, 32, 6, 0, DrawSwinger)});
    set.push_back({"WEAPON", Frames(11, 32, 44, 6, 0, DrawWeaponShip)});
    set.push_back({"BOX", Frames(12, 16, 16, 6, 0, DrawBoxLetter)});
    set.push_back({"TRANS", Frames(16, 32, 32, 6, 0, DrawTransport)});
    set.push_back({"SCARPIO", Frames(6, 64, 50, 6, 1, DrawScarpio)});
    set.push_back({"BUG", Frames(13, 16, 16, 6, 0, DrawBug)});
    set.push_back({"TANK", Frames(3, 32, 32, 6, 0, DrawTank)});
    set.push_back({"TRAIN", Frames(5, 32, 32, 6, 0, DrawTrain)});
}

}  // namespace makedata
