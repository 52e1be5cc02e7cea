/*
 * Integer-only sine, hash and rasterising routines that draw shapes into a Canvas. Each shape ends
 * in Canvas::Set, which clips to the picture, so shapes may overhang its edges; later calls
 * overwrite earlier ones, so drawing order is layering order. The Heading overloads turn their
 * points through Sin30 and Cos30, then call the plain shapes. Outline, by contrast, reads back
 * what has been drawn, with colour 0 meaning empty, so it belongs after the shapes it surrounds.
 */
#include "tools/makedata/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace makedata {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    // Unsigned arithmetic wraps the same way everywhere, so equal inputs give equal values on
    // every machine. The added constants let b and c contribute even when they are zero.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

namespace {

constexpr int64_t kOne = int64_t{1} << 30;
constexpr int64_t kHalfPi = 1686629713;  // pi/2 * 2^30

// The raw product must stay below 2^63, so the scaled factors may multiply to less than 8;
// SinQuarter's largest is about 3.9.
int64_t Mul30(int64_t a, int64_t b) { return (a * b) >> 30; }

// sin x for 0 <= x <= pi/2 (x scaled by 2^30), by its Taylor series.
int64_t SinQuarter(int64_t x) {
    int64_t x2 = Mul30(x, x), term = x, sum = x;
    for (int k = 1; k <= 6; ++k) {
        term = -Mul30(term, x2) / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    // Truncation can push the sum just past one near pi/2.
    return sum > kOne ? kOne : sum;
}

}  // namespace

int64_t Sin30(int64_t turn, int64_t steps) {
    // Reduce to a quarter turn, then to the first quadrant's angle.
    int64_t t = ((turn % steps) + steps) % steps * 4;  // in quarter turns * steps
    // For turn 5 of 16, t is 20: quadrant 1, rest 4, so x is 22.5 degrees and case 1 returns the
    // sine of 67.5.
    int64_t quadrant = t / steps, rest = t % steps;
    int64_t x = rest * kHalfPi / steps;
    switch (quadrant) {
        case 0: return SinQuarter(x);
        case 1: return SinQuarter(kHalfPi - x);
        case 2: return -SinQuarter(x);
        default: return -SinQuarter(kHalfPi - x);
    }
}

// Cosine is sine a quarter turn ahead; scaling both arguments by 4 keeps that quarter whole for
// any steps.
int64_t Cos30(int64_t turn, int64_t steps) { return Sin30(turn * 4 + steps, steps * 4); }

// Halves round away from zero. Negatives are negated before the shift, which would otherwise round
// them down and make mirrored points uneven.
static int Round30(int64_t v) { return static_cast<int>(v >= 0 ? (v + kOne / 2) >> 30 : -((-v + kOne / 2) >> 30)); }

int SinOf(int v, int64_t turn, int64_t steps) { return Round30(v * Sin30(turn, steps)); }
int CosOf(int v, int64_t turn, int64_t steps) { return Round30(v * Cos30(turn, steps)); }

void FillRect(Canvas& c, int x0, int y0, int w, int h, int col) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) c.Set(x, y, col);
}

// Distances are taken in half pixels, from the pixel centres.
void Disc(Canvas& c, int cx, int cy, int rx, int ry, int col) {
    if (rx <= 0 || ry <= 0) return;
    const int64_t a = 2 * rx, b = 2 * ry;
    for (int y = cy - ry - 1; y <= cy + ry; ++y)
        for (int x = cx - rx - 1; x <= cx + rx; ++x) {
            int64_t dx = 2 * x + 1 - 2 * cx, dy = 2 * y + 1 - 2 * cy;
            // The ellipse equation multiplied out, avoiding division. With rx = ry = 1, offsets of
            // 1 give 8 <= 16, so a 2 x 2 block is filled.
            if (dx * dx * b * b + dy * dy * a * a <= a * a * b * b) c.Set(x, y, col);
        }
}

void Ring(Canvas& c, int cx, int cy, int r, int thickness, int col) {
    // In half pixels the band reaches half the thickness either side of r: r 10, thickness 2 gives
    // 18 to 22, radii 9 to 11.
    const int64_t inner = 2 * r - thickness, outer = 2 * r + thickness;
    for (int y = cy - r - thickness; y <= cy + r + thickness; ++y)
        for (int x = cx - r - thickness; x <= cx + r + thickness; ++x) {
            int64_t dx = 2 * x + 1 - 2 * cx, dy = 2 * y + 1 - 2 * cy, d = dx * dx + dy * dy;
            // A non-positive inner radius means no hole; squaring it unchecked would cut one.
            if (d <= outer * outer && (inner <= 0 || d >= inner * inner)) c.Set(x, y, col);
        }
}

void Line(Canvas& c, int x0, int y0, int x1, int y1, int col) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        c.Set(x0, y0, col);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the error from before either step, so one pass may move diagonally. Both
        // end pixels are drawn.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Triangle(Canvas& c, int ax, int ay, int bx, int by, int cx, int cy, int col) {
    // Edge functions at doubled coordinates, so pixel centres are integers.
    auto edge = [](int64_t px, int64_t py, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1);
    };
    int minx = std::min(ax, std::min(bx, cx)) - 1, maxx = std::max(ax, std::max(bx, cx)) + 1;
    int miny = std::min(ay, std::min(by, cy)) - 1, maxy = std::max(ay, std::max(by, cy)) + 1;
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x) {
            int64_t px = 2 * x + 1, py = 2 * y + 1;
            int64_t d1 = edge(px, py, 2 * ax, 2 * ay, 2 * bx, 2 * by);
            int64_t d2 = edge(px, py, 2 * bx, 2 * by, 2 * cx, 2 * cy);
            int64_t d3 = edge(px, py, 2 * cx, 2 * cy, 2 * ax, 2 * ay);
            bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            // Mixed signs mean outside. Corners may therefore run in either direction, and centres
            // exactly on an edge count as inside.
            if (!(neg && pos)) c.Set(x, y, col);
        }
}

void ThickLine(Canvas& c, int x0, int y0, int x1, int y1, int radius, int col) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Disc(c, x0 + 1, y0 + 1, radius, radius, col);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Triangle(Canvas& c, const Heading& h, int a0, int b0, int a1, int b1, int a2, int b2, int col) {
    Triangle(c, h.X(a0, b0), h.Y(a0, b0), h.X(a1, b1), h.Y(a1, b1), h.X(a2, b2), h.Y(a2, b2), col);
}

void Line(Canvas& c, const Heading& h, int a0, int b0, int a1, int b1, int col) {
    Line(c, h.X(a0, b0), h.Y(a0, b0), h.X(a1, b1), h.Y(a1, b1), col);
}

void Disc(Canvas& c, const Heading& h, int along, int across, int r, int col) {
    Disc(c, h.X(along, across), h.Y(along, across), r, r, col);
}

void Outline(Canvas& c, int col) {
    // Testing against a copy keeps the outline one pixel wide; otherwise fresh outline pixels
    // would count as drawn and spread.
    const Canvas before = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (!before.Get(x, y) &&
                (before.Get(x - 1, y) || before.Get(x + 1, y) || before.Get(x, y - 1) || before.Get(x, y + 1)))
                c.Set(x, y, col);
}

void Recolour(Canvas& c, int from, int to) {
    for (uint8_t& p : c.px)
        if (p == from) p = static_cast<uint8_t>(to);
}

void ShadedBall(Canvas& c, int cx, int cy, int rx, int ry, const Ramp& ramp) {
    Disc(c, cx, cy, rx, ry, ramp.Dark());
    // Each lighter step is smaller and lies nearer the light.
    for (int k = 1; k < ramp.n; ++k) {
        // With rx 12 and a ramp of 3, the steps have radii 8 and 5, shifted 1 and 2 pixels left.
        // On tiny balls a radius can reach zero, and Disc then draws nothing.
        const int sx = rx - 1 - (rx * k) / (ramp.n + 1), sy = ry - 1 - (ry * k) / (ramp.n + 1);
        Disc(c, cx - rx * k / (3 * ramp.n), cy - ry * k / (3 * ramp.n), sx, sy, ramp[ramp.n - 1 - k]);
    }
}

void ShadedBox(Canvas& c, int x, int y, int w, int h, const Ramp& ramp) {
    FillRect(c, x, y, w, h, ramp.Dark());
    // One pixel short each way, this leaves the dark right column and bottom row showing.
    FillRect(c, x, y, w - 1, h - 1, ramp.Light());
    FillRect(c, x + 1, y + 1, w - 2, h - 2, ramp[ramp.n / 2]);
}

void Star(Canvas& c, int cx, int cy, int r, int col, int core) {
    Triangle(c, cx - r, cy, cx + r, cy, cx, cy - r / 3, col);
    Triangle(c, cx - r, cy, cx + r, cy, cx, cy + r / 3, col);
    Triangle(c, cx, cy - r, cx, cy + r, cx - r / 3, cy, col);
    Triangle(c, cx, cy - r, cx, cy + r, cx + r / 3, cy, col);
    Disc(c, cx, cy, r / 3, r / 3, core);
}

}  // namespace makedata
