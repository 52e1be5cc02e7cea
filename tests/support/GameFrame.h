/*
 * Paints a fixed, repeatable picture into a 16-bit pixel array, using only integer arithmetic on
 * coordinates and no random numbers. MakeGameFrame sizes the array and calls the drawing functions
 * from back to front, each overwriting what lies beneath. They all write through Frame565::Put,
 * which clips, so shapes may hang over an edge.
 */
#pragma once

// A 288 x 256 RGB565 picture drawn like a game frame: a tiled landscape with a
// road and a river, a few ships, bullets, an explosion ring and a score line.
// Header only, so the benchmarks can draw the same frame.
#include <cstdint>
#include <vector>

namespace zeph_test {

// Drops the low bits of each 0 to 255 component and packs 5, 6 and 5 bits: (200, 40, 40) becomes
// 25, 10, 5, which is 0xC945.
constexpr uint16_t Rgb565(unsigned r, unsigned g, unsigned b)
{
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

struct Frame565 {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    void Put(int x, int y, uint16_t p)
    {
        // Without the x test, x = -1 would land on the end of the row above.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * width + x] = p;
    }
};

inline void DrawLandscape(Frame565& f)
{
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            int tx = x / 16, ty = y / 16;
            bool dark = ((tx + ty) & 1) != 0;
            uint16_t p = dark ? Rgb565(40, 120, 40) : Rgb565(56, 144, 48);
            if (((x * 7 + y * 3) % 23) == 0)
                p = Rgb565(88, 168, 64);  // tufts
            // The road moves right one pixel every two rows: columns 60 to 83 at y = 0, 110 to 133
            // at y = 100.
            int road = x - y / 2 - 60;
            if (road >= 0 && road < 24)
                p = (road == 0 || road == 23) ? Rgb565(200, 200, 200) : Rgb565(96, 96, 104);
            // The bank steps down a row every 12 columns and starts over after 72: the top is row
            // 155 at x = 60, row 150 at x = 72. Tested after the road, so the river covers it
            // where they cross.
            int river = y - 150 - (x / 12) % 6;
            if (river >= 0 && river < 20)
                p = ((x + river) % 9 == 0) ? Rgb565(120, 160, 255) : Rgb565(32, 64, 192);
            f.Put(x, y, p);
        }
}

inline void DrawShip(Frame565& f, int cx, int cy, uint16_t body, uint16_t trim)
{
    for (int y = 0; y < 24; ++y) {
        // cy is the tip, not the centre. The half width grows from 0 to 11, making the last row 23
        // pixels wide.
        int half = y / 2;
        for (int x = -half; x <= half; ++x)
            f.Put(cx + x, cy + y, (x == -half || x == half || y == 23) ? trim : body);
    }
    f.Put(cx, cy + 6, Rgb565(255, 255, 255));
}

inline void DrawEnemy(Frame565& f, int cx, int cy, int r, uint16_t colour)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            // Squared distances avoid a root: for r = 9, values 64 to 81 form the dark rim.
            int d = x * x + y * y;
            if (d <= r * r)
                f.Put(cx + x, cy + y, d >= (r - 1) * (r - 1) ? Rgb565(16, 16, 16) : colour);
        }
}

inline void DrawExplosionRing(Frame565& f, int cx, int cy, int r)
{
    for (int y = -r - 2; y <= r + 2; ++y)
        for (int x = -r - 2; x <= r + 2; ++x) {
            int d = x * x + y * y;
            if (d >= (r - 2) * (r - 2) && d <= r * r)
                f.Put(cx + x, cy + y, ((x ^ y) & 1) != 0 ? Rgb565(255, 200, 0) : Rgb565(255, 96, 0));
        }
}

inline void DrawBullets(Frame565& f)
{
    for (int i = 0; i < 12; ++i) {
        // The remainder scatters the heights between 40 and 209, clear of the score line: i = 5
        // gives x = 135, y = 55.
        int x = 30 + i * 21, y = 40 + (i * 37) % 170;
        f.Put(x, y, 0xFFFF);
        f.Put(x + 1, y, 0xFFFF);
        f.Put(x, y + 1, 0xFFFF);
        f.Put(x + 1, y + 1, Rgb565(255, 255, 0));
    }
}

inline void DrawScoreLine(Frame565& f)
{
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < f.width; ++x)
            f.Put(x, y, 1);  // opaque black
    for (int digit = 0; digit < 8; ++digit)
        for (int y = 2; y < 10; ++y)
            for (int x = 0; x < 6; ++x) {
                // Each digit is a hollow box; odd positions get a middle bar, so the line
                // alternates between two shapes.
                bool on = x == 0 || x == 5 || y == 2 || y == 9 || (y == 5 && (digit & 1) != 0);
                if (on)
                    f.Put(8 + digit * 8 + x, y, Rgb565(255, 255, 255));
            }
}

inline Frame565 MakeGameFrame(int width = 288, int height = 256)
{
    Frame565 f;
    f.width = width;
    f.height = height;
    // Must come before any drawing, since Put checks width and height but not the vector's length.
    f.pixels.assign(size_t(width) * height, 0);
    DrawLandscape(f);
    DrawShip(f, 140, 200, Rgb565(160, 160, 200), Rgb565(40, 40, 80));
    DrawEnemy(f, 60, 80, 9, Rgb565(200, 40, 40));
    DrawEnemy(f, 220, 60, 7, Rgb565(200, 40, 200));
    DrawEnemy(f, 180, 120, 11, Rgb565(240, 200, 40));
    DrawExplosionRing(f, 100, 140, 10);
    DrawBullets(f);
    DrawScoreLine(f);
    return f;
}

}  // namespace zeph_test
