// The data tool's drawing surface: a canvas of colour numbers and the shapes
// every picture is drawn from. All drawing is integer arithmetic, so the set
// comes out the same on every machine and with every compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace makedata {

using Bytes = std::vector<uint8_t>;

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height), 0) {}
    void Set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(c);
    }
    int Get(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[static_cast<size_t>(y * w + x)] : 0; }
};

// A well-mixed 32-bit value of up to three numbers: the tool's only source
// of scatter (stars, debris, grass).
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0);

// sin and cos of the angle turn/steps of a full turn, scaled by 2^30.
int64_t Sin30(int64_t turn, int64_t steps);
int64_t Cos30(int64_t turn, int64_t steps);
// v * sin (or cos) of that angle, rounded to the nearest integer.
int SinOf(int v, int64_t turn, int64_t steps);
int CosOf(int v, int64_t turn, int64_t steps);

// Shapes. Coordinates are pixel edges: a disc centred at (16, 16) is
// centred between pixels 15 and 16. Pixels count as covered by their centre.
void FillRect(Canvas& c, int x0, int y0, int w, int h, int col);
void Disc(Canvas& c, int cx, int cy, int rx, int ry, int col);
// A ring of the given radius and thickness.
void Ring(Canvas& c, int cx, int cy, int r, int thickness, int col);
void Line(Canvas& c, int x0, int y0, int x1, int y1, int col);
void Triangle(Canvas& c, int ax, int ay, int bx, int by, int cx, int cy, int col);

// A thick line: a disc of the given radius at every pixel of the line.
void ThickLine(Canvas& c, int x0, int y0, int x1, int y1, int radius, int col);
// Colour col on every empty pixel next to (left, right, above, below) a
// drawn one: the outline of everything drawn so far.
void Outline(Canvas& c, int col);
// Every pixel of colour `from` becomes `to`.
void Recolour(Canvas& c, int from, int to);

// Points of a picture drawn along a heading (turn/steps of a full turn,
// clockwise from up) about (cx, cy): `along` ahead, `across` to the right.
struct Heading {
    int cx, cy;
    int64_t turn, steps;
    int X(int along, int across) const { return cx + SinOf(along, turn, steps) + CosOf(across, turn, steps); }
    int Y(int along, int across) const { return cy - CosOf(along, turn, steps) + SinOf(across, turn, steps); }
};
void Triangle(Canvas& c, const Heading& h, int a0, int b0, int a1, int b1, int a2, int b2, int col);
void Line(Canvas& c, const Heading& h, int a0, int b0, int a1, int b1, int col);
void Disc(Canvas& c, const Heading& h, int along, int across, int r, int col);

// A shading ramp: colour numbers from the lightest to the darkest.
struct Ramp {
    int n;
    int c[6];
    int operator[](int i) const { return c[i < 0 ? 0 : i >= n ? n - 1 : i]; }
    int Light() const { return c[0]; }
    int Dark() const { return c[n - 1]; }
};

// A ball lit from the top left: the ramp's darkest colour at its rim, the
// lightest towards the light.
void ShadedBall(Canvas& c, int cx, int cy, int rx, int ry, const Ramp& ramp);
// A box lit from the top left: light top and left edges, dark bottom and
// right edges, the middle colour between.
void ShadedBox(Canvas& c, int x, int y, int w, int h, const Ramp& ramp);
// A four-pointed star of the given radius.
void Star(Canvas& c, int cx, int cy, int r, int col, int core);

// Text in the game's own font (characters 32 to 95, lower case shown as
// upper case), kTextAdvance pixels a character, scaled; ShadedText adds the
// game's shade one pixel (scaled) right and down.
constexpr int kTextAdvance = 8;
void Text(Canvas& c, int x, int y, const char* text, int col, int scale = 1);
void ShadedText(Canvas& c, int x, int y, const char* text, int ink, int shade, int scale = 1);
int TextWidth(const char* text, int scale = 1);
// The compact 5 x 7 face of the sprite messages, kSmallTextAdvance a character.
constexpr int kSmallTextAdvance = 6;
void SmallText(Canvas& c, int x, int y, const char* text, int col);
int SmallTextWidth(const char* text);

}  // namespace makedata
