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

// Text in the game's own font (characters 32 to 95, lower case shown as
// upper case), TextWidth pixels a character, scaled.
void Text(Canvas& c, int x, int y, const char* text, int col, int scale = 1);
int TextWidth(const char* text, int scale = 1);

}  // namespace makedata
