// zeph-makedata <folder>: writes the game's sample data set, every file at
// its exact size and layout, drawn by the small functions below. The output
// is the same on every run.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/AmigaGfx.h"
#include "game/core/DataFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- A tiny canvas of colour numbers ------------------------------------------------

struct Canvas {
    int w, h;
    // One byte per pixel, row after row: pixel (x, y) is at y * w + x. The constructor fills it
    // with 0, the number PutBob leaves out of its mask, so whatever a drawing function doesn't
    // touch stays clear.
    std::vector<uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height), 0) {}
    // Pixels outside the canvas are dropped. The drawing functions rely on this: shapes may hang
    // over an edge, as the team's bodies and the tilted ship do, without wrapping into the next
    // row or writing outside px.
    void Set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = static_cast<uint8_t>(c);
    }
    int Get(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[y * w + x] : 0; }
};

// Stateless scatter: the same three numbers give the same result, so a tile or map cell can be
// drawn alone and in any order. The products wrap as unsigned arithmetic, and the shifts bring
// high bits down because callers take their values with a small modulus, which depends heavily on
// the low bits.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Takes a width and height, not an end corner. A size of zero or less draws nothing.
void FillRect(Canvas& c, int x0, int y0, int w, int h, int col) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) c.Set(x, y, col);
}

void Disc(Canvas& c, float cx, float cy, float rx, float ry, int col) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // The test is made at the pixel's centre, hence the half. With centre 8 and radius 6,
            // column 2 lies 5.5 away and can be filled, column 1 lies 6.5 away and can't, so the
            // disc spans columns 2 to 13. Both radii are divisors and must not be zero.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) c.Set(x, y, col);
        }
}

void Ring(Canvas& c, float cx, float cy, float r, float thickness, int col) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The band straddles the radius, half the thickness on each side: radius 26 with
            // thickness 3 covers distances from 24.5 to 27.5.
            if (std::fabs(d - r) <= thickness / 2) c.Set(x, y, col);
        }
}

void Line(Canvas& c, int x0, int y0, int x1, int y1, int col) {
    // Bresenham's line with dy kept negative, so that a single error term serves every slope and
    // direction. Both end points are drawn.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        c.Set(x0, y0, col);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        // Both tests use the error from before this step, so both may succeed, which gives a
        // diagonal move. Testing the updated err for the second would bend the line and could make
        // it miss the end point, the only way out of the loop.
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Triangle(Canvas& c, float ax, float ay, float bx, float by, float cx, float cy, int col) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Each value tells on which side of one edge the pixel's centre lies. The pixel is
            // inside when no two of them have opposite signs, so the corners may come in either
            // turning direction, and a centre exactly on an edge counts as inside. DrawSwinger
            // depends on this when its corners change sides.
            float d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
            float d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
            float d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
            bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) c.Set(x, y, col);
        }
}

// ---- The font: characters 32 to 95, 5 x 7, one row per byte ------------------------

const uint8_t kFont5x7[64][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}, {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}, {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}, {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},
};

// Text in the 5 x 7 font, 6 pixels a character, scaled.
void Text(Canvas& c, int x, int y, const char* text, int col, int scale = 1) {
    // The advance sits in the loop header, so a character skipped below still takes up its 6 *
    // scale pixels.
    for (; *text; ++text, x += 6 * scale) {
        int ch = *text;
        // The font has no lower case, so those letters are drawn as capitals. The range test that
        // follows also keeps the index ch - 32 within the 64 glyphs.
        if (ch >= 'a' && ch <= 'z') ch -= 32;
        if (ch < 32 || ch > 95) continue;
        // The leftmost of the five columns is bit 0x10 and the rightmost 0x01. Each set bit
        // becomes a square of scale by scale pixels.
        for (int row = 0; row < 7; ++row)
            for (int bit = 0; bit < 5; ++bit)
                if (kFont5x7[ch - 32][row] & (0x10 >> bit)) FillRect(c, x + bit * scale, y + row * scale, scale, scale, col);
    }
}

// ---- Encoding --------------------------------------------------------------------

// Appends a canvas as a bob of the given planes; with 6 planes the sixth is
// the mask of every pixel that is not colour 0.
void PutBob(Bytes& out, const Canvas& c, int planes) {
    std::vector<uint8_t> numbers(c.px);
    if (planes == 6)
        for (uint8_t& n : numbers) n = n ? static_cast<uint8_t>((n & 31) | 32) : 0;
    size_t at = out.size();
    // One bit per pixel and plane: 48 x 48 in 5 planes takes 1440 bytes. The division is exact
    // only if the width is a multiple of 8. The buffer grows before out.data() is taken, because
    // resize may move the storage.
    out.resize(at + static_cast<size_t>(planes * c.h * c.w / 8));
    EncodeAmigaBob(numbers.data(), c.w, c.h, planes, out.data() + at);
}

void PutSprite(Bytes& out, const Canvas& c) {
    size_t at = out.size();
    // Four bytes a row hold 16 pixels of two bits, so a sprite canvas must be 16 wide and use the
    // colours 0 to 3 alone. Wider pictures pass through Half first. A 30-row sprite takes 120
    // bytes.
    out.resize(at + static_cast<size_t>(4 * c.h));
    EncodeAmigaSprite(c.px.data(), 16, c.h, out.data() + at);
}

// The left or right 16 columns of a 32-wide canvas.
Canvas Half(const Canvas& c, int half) {
    Canvas h(16, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < 16; ++x) h.Set(x, y, c.Get(x + 16 * half, y));
    return h;
}

// High byte first. Negative numbers come out in two's complement, so -1 gives 255, 255. Bits above
// the sixteenth are lost, and callers have to stay within range.
void PutBE16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 255));
    out.push_back(static_cast<uint8_t>(v & 255));
}

// ---- Tiles and maps -----------------------------------------------------------------

// Kinds of tile, eight per 32 numbers: grass, dirt, road, water, stone,
// bricks, plates, craters. The second tile file holds darker variants.
void DrawTile(Canvas& c, int stage, int t) {
    // Tile 300, for example, is 44 within the second file: kind 1, variant 12, dark.
    const int kind = (t % 256) / 32, variant = t % 32;
    const bool dark = t >= 256;
    static const int kBase[8] = {4, 1, 28, 14, 27, 7, 9, 5};
    static const int kDetail[8] = {3, 16, 29, 24, 26, 20, 8, 15};
    int base = kBase[kind], detail = kDetail[kind];
    // A dark tile keeps its kind's pattern and only trades the two colours.
    if (dark) std::swap(base, detail);
    FillRect(c, 0, 0, 16, 16, base);
    switch (kind) {
        case 0: case 1:
            // Between 10 and 17 dots, fewer visible where two fall on the same pixel. The full
            // tile number and the stage go into the hash, so dark tiles and other stages get a
            // different scatter.
            for (int i = 0; i < 10 + variant % 8; ++i) {
                uint32_t h = Hash(static_cast<uint32_t>(t), static_cast<uint32_t>(i), static_cast<uint32_t>(stage));
                c.Set(h % 16, (h >> 8) % 16, detail);
            }
            break;
        // Even variants are a plain road with a line across the tile, odd ones add the upright
        // line. MapTile uses just the variants 0 and 1.
        case 2: FillRect(c, 0, 7, 16, 2, detail); if (variant & 1) FillRect(c, 7, 0, 2, 16, detail); break;
        case 3: for (int y = 2 + variant % 4; y < 16; y += 5) Line(c, 1, y, 14, y - 1, detail); break;
        case 4: for (int x = 0; x < 16; x += 8) for (int y = 0; y < 16; y += 8) FillRect(c, x + 1, y + 1, 6, 6, detail); break;
        // The upright joints alternate between column 0 and column 8 from one course to the next,
        // which gives the brick bond.
        case 5: for (int y = 0; y < 16; y += 4) { FillRect(c, 0, y, 16, 1, detail); FillRect(c, (y / 4 % 2) * 8, y, 1, 4, detail); } break;
        case 6: FillRect(c, 1, 1, 14, 14, detail); FillRect(c, 3, 3, 10, 10, base); c.Set(2, 2, 2); c.Set(13, 13, 2); break;
        // The radius runs from 3 to 7, so the crater stays inside the 16-pixel tile.
        default: Disc(c, 8, 8, 3 + variant % 5, 3 + variant % 5, detail); break;
    }
}

Bytes TileFile(int stage, bool second) {
    Bytes out;
    for (int t = 0; t < 256; ++t) {
        Canvas c(16, 16);
        // The second file continues the numbering at 256, which is what makes DrawTile choose the
        // dark form. A file is 256 tiles of 160 bytes, 40960 in all.
        DrawTile(c, stage, t + (second ? 256 : 0));
        PutBob(out, c, 5);
    }
    return out;
}

// The tile of a map cell: grass and dirt fields crossed by a winding river
// and two roads, with stone blocks and craters sprinkled in.
int MapTile(int stage, int row, int col) {
    // The river's centre swings between columns 6 and 18, repeating after about 145 rows, and each
    // stage starts 40 rows further along the curve.
    const float river = 12 + 6 * std::sin((row + 40 * stage) / 23.0f);
    const uint32_t h = Hash(static_cast<uint32_t>(row), static_cast<uint32_t>(col), static_cast<uint32_t>(stage));
    // The order of these tests decides what lies on top. Water comes first, so where the river
    // swings far right it replaces the road in column 19. Each base number is the first tile of a
    // kind in DrawTile, 96 being 3 * 32, and h % 32 picks the variant.
    if (std::fabs(col - river) < 1.5f) return 96 + h % 32;                       // water
    // Every eighth row takes the variant with the crossing line.
    if (col == 4 || col == 19) return 64 + (row % 8 == 0 ? 1 : 0) * 1;            // roads
    // Stone fills whole blocks of 16 rows by 6 columns, one block in five along a row or column of
    // blocks. Row 0, column 0 of stage 0 gives 0 and is stone; column 6 gives 1 and goes on to the
    // tests below.
    if ((row / 16 + col / 6 + stage) % 5 == 0) return 128 + h % 32;               // stone
    if (h % 23 == 0) return 224 + h % 32;                                         // crater
    int field = ((row / 24) + (col / 8)) % 2;
    // Fields alternate in a checkerboard of 24 rows by 8 columns. About one cell in seven takes
    // the dark tile. The highest number possible here is 32 + 31 + 256 = 319.
    return (field ? 32 : 0) + h % 32 + (h % 7 == 0 ? 256 : 0);
}

Bytes StageMap(int stage) {
    Bytes out;
    // Row by row, 24 cells of two bytes, 24576 bytes in all. Cells hold the tile number times 80,
    // half the 160 bytes that a tile occupies in TileFile. The largest, 319 * 80 = 25520, fits a
    // signed 16-bit word.
    for (int row = 0; row < 512; ++row)
        for (int col = 0; col < 24; ++col) PutBE16(out, MapTile(stage, row, col) * 80);
    return out;
}

// ---- Tables ----------------------------------------------------------------------

Bytes RandomTable() {
    Bytes out(256);
    // Starts as the numbers 0 to 255 in order, and the swaps below only move them, so each value
    // occurs exactly once in the table.
    for (int i = 0; i < 256; ++i) out[i] = static_cast<uint8_t>(i);
    uint32_t s = 0x5EEDu;
    for (int i = 255; i > 0; --i) {
        s = s * 1103515245u + 12345u;
        // The partner is drawn from 0 to i inclusive, so an entry may stay where it is. The low 8
        // bits of the generator are dropped because they repeat after short cycles.
        int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
        std::swap(out[i], out[j]);
    }
    return out;
}

// The recorded demo: segments of frames with the two players' input bits
// (0x01 up, 0x02 right, 0x04 down, 0x08 left, 0x10 fire, 0x20 nova).
Bytes AutoPilot() {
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
            // The fire bit is cleared and put back only in the second half of each 16 frames, and
            // only if the segment has it: 0x12 gives eight frames of 0x02, then eight of 0x12. The
            // count restarts with each segment. Other bits, the nova's among them, are held
            // throughout.
            out.push_back(static_cast<uint8_t>((s.p1 & ~0x10) | (s.p1 & fire)));
            out.push_back(static_cast<uint8_t>((s.p2 & ~0x10) | (s.p2 & fire)));
        }
    // The script gives 1580 frames, or 3160 bytes with one byte per player. Resizing fills the
    // rest with zeros, meaning no input, but it would also silently cut off a script that outgrew
    // the file.
    out.resize(kAutoPilotFileBytes, 0);
    return out;
}

Bytes DataFile() {
    Bytes out(kDataFileBytes, 0);
    // Each glyph has a slot of 10 bytes, with its rows in bytes 1 to 7 and the others left at
    // zero. The shift by 2 moves the five columns to bits 6 to 2, so a full row 0x1F becomes 0x7C,
    // with one blank column on the left and two on the right.
    for (int g = 0; g < 64; ++g)
        for (int row = 0; row < 7; ++row)
            out[kFontOffset + g * 10 + 1 + row] = static_cast<uint8_t>(kFont5x7[g][row] << 2);
    return out;
}

// The nova's expansion: divisors of the ring radius shrinking from 3200 to
// 200 (the ring grows from 10 to 160 pixels), then the end mark.
Bytes OutIn() {
    Bytes out;
    // Every step shrinks by the same factor, about 0.972. Dividing by 99 rather than 100 makes the
    // last of the hundred entries exactly 200. With the radius of 32000 in Circle, 32000 / 3200 =
    // 10 and 32000 / 200 = 160, so the two tables have to be changed together.
    for (int i = 0; i < 100; ++i) PutBE16(out, static_cast<int>(std::lround(3200.0 * std::pow(1.0 / 16, i / 99.0))));
    PutBE16(out, -1);
    return out;
}

// 64 points of a circle of radius 32000, clockwise from the top.
Bytes Circle() {
    Bytes out;
    for (int i = 0; i < 64; ++i) {
        double a = i * 2 * M_PI / 64;
        // The sine comes first: point 0 is (0, 32000) and point 16 is (32000, 0). A radius of
        // 32000 stays below 32767, the limit of a signed 16-bit word.
        PutBE16(out, static_cast<int>(std::lround(32000 * std::sin(a))));
        PutBE16(out, static_cast<int>(std::lround(32000 * std::cos(a))));
    }
    return out;
}

// 400 steps (dx, dy) in 1/4096 pixel around an ellipse of 40 by 16 pixels;
// the steps add up to nothing, so the path closes.
Bytes Ellipse() {
    Bytes out;
    // Gives the rounded position at step k, not the step itself.
    auto at = [](int k, bool y) {
        double a = k * 2 * M_PI / 400;
        return std::lround((y ? 16 * std::sin(a) : 40 * std::cos(a)) * 4096);
    };
    for (int k = 0; k < 400; ++k) {
        // Each step is the difference of two rounded positions, so rounding errors cancel instead
        // of piling up: the sum is position 400 minus position 0, which is zero. Rounding the
        // steps one by one could leave the path open. The longest step is about 2574, well within
        // 16 bits.
        PutBE16(out, static_cast<int>(at(k + 1, false) - at(k, false)));
        PutBE16(out, static_cast<int>(at(k + 1, true) - at(k, true)));
    }
    return out;
}

// ---- Pictures of the slides -------------------------------------------------------------

void DrawStars(Canvas& c, int seed, int level) {
    for (int i = 0; i < 60; ++i) {
        uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(i));
        // The colour lies up to 3 below level, so 15 gives 12 to 15. Stars go in before the other
        // shapes, which then cover them.
        c.Set(h % c.w, (h >> 10) % c.h, level - static_cast<int>(h >> 28) % 4);
    }
}

void DrawPlanet(Canvas& c, float cx, float cy, float r) {
    // Eight discs laid over each other, from the full radius down to 30 percent, with colours 4 to
    // 11. Each centre moves a little further up and left, which shades the planet as if lit from
    // there. The largest must come first or it would hide the rest.
    for (int k = 0; k < 8; ++k) Disc(c, cx - k * r / 24, cy - k * r / 24, r * (1 - k / 10.0f), r * (1 - k / 10.0f), 4 + k);
}

void DrawShipSide(Canvas& c, float x, float y, float s, int level) {
    // The point (x, y) is the nose, and the ship extends to the left of it: 30 * s pixels of hull,
    // then 8 * s of exhaust, four colours lower.
    Triangle(c, x, y, x - 30 * s, y - 8 * s, x - 30 * s, y + 8 * s, level);
    FillRect(c, static_cast<int>(x - 38 * s), static_cast<int>(y - 3 * s), static_cast<int>(8 * s), static_cast<int>(6 * s), level - 4);
}

Canvas StoryPicture(int i, bool ending) {
    Canvas c(240, 160);
    DrawStars(c, i + (ending ? 10 : 0), 15);
    // The ending enters the same six scenes three further on: its pictures 0 to 3 show cases 3, 4,
    // 5 and 0. The larger star seed gives a shared scene a different sky. Colours stay at 15 or
    // below because the pictures are stored in 4 planes.
    switch ((i + (ending ? 3 : 0)) % 6) {
        case 0: DrawPlanet(c, 120, 90, 50); Text(c, 60, 10, "A QUIET WORLD", 15); break;
        case 1: DrawPlanet(c, 180, 110, 35); DrawShipSide(c, 90, 60, 1.5f, 14); DrawShipSide(c, 60, 90, 1, 12); break;
        case 2: for (int k = 0; k < 5; ++k) Ring(c, 120, 80, 15.0f + 14 * k, 4, 15 - 2 * k); Text(c, 84, 74, "ALARM", 15); break;
        case 3: DrawPlanet(c, 120, 170, 90); DrawShipSide(c, 150, 50, 2, 15); break;
        case 4: for (int k = 0; k < 12; ++k) Line(c, 120, 80, 120 + 100 * std::cos(k * 0.52f), 80 + 70 * std::sin(k * 0.52f), 13); Disc(c, 120, 80, 20, 20, 15); break;
        default: DrawShipSide(c, 200, 80, 3, 15); Text(c, 30, 130, ending ? "THE END" : "TAKE OFF", 15, 2); break;
    }
    return c;
}

// Grey level g in the group picture's palette order.
int TeamGrey(int g) { return ((g & 1) << 3) | ((g & 2) << 1) | ((g & 4) >> 1) | ((g & 8) >> 3); }

Canvas TeamPicture() {
    Canvas c(640, 200);
    // Five bands of 40 rows with grey levels 1 to 5. TeamGrey reverses the order of the four bits,
    // so these levels become colours 8, 4, 12, 2 and 10. Levels must pass through it, as the raw
    // numbers would not rise evenly in grey.
    for (int y = 0; y < 200; ++y) FillRect(c, 0, y, 640, 1, TeamGrey(1 + y / 40));
    Text(c, 140, 20, "THE ZEPHYRANT TEAM", TeamGrey(15), 4);
    static const char* const kRoles[] = {"GAME CODE", "PORT", "GRAPHICS", "SOUND", "TESTING"};
    for (int i = 0; i < 5; ++i) {
        int x = 40 + i * 120;
        Disc(c, x + 40.0f, 110, 22, 22, TeamGrey(12));
        Disc(c, x + 40.0f, 175, 38, 40, TeamGrey(10));
        // Half the text's width is taken off the figure's centre: nine letters are 54 pixels, so
        // the text starts 27 to the left. It overlaps the body and must be drawn after it.
        Text(c, x + 40 - static_cast<int>(std::strlen(kRoles[i])) * 6 / 2, 150, kRoles[i], TeamGrey(15));
    }
    return c;
}

// ---- Ground targets and large pieces (5-colour-plane bobs) --------------------------------

// A destroyed target: scattered debris.
void DrawWreck(Canvas& c, int seed) {
    // One dot is tried for every six pixels, 384 on a 48 x 48 canvas. Nothing is cleared first, so
    // a picture already on the canvas shows through, which DrawTank and TwoFile use.
    for (int i = 0; i < c.w * c.h / 6; ++i) {
        uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(i), 7u);
        c.Set(h % c.w, (h >> 9) % c.h, (h >> 20) % 2 ? 1 : 12);
    }
}

void DrawTurret(Canvas& c, int direction) {
    float cx = c.w / 2.0f, cy = c.h / 2.0f, r = c.w / 3.0f;
    Disc(c, cx, cy, r, r, 27);
    Ring(c, cx, cy, r, 2, 26);
    // Sixteen directions of 22.5 degrees, 0 pointing up and 4 to the right. The cosine is
    // subtracted because y grows downwards. The hub is drawn last to cover the root of the barrel.
    float a = direction * 2 * static_cast<float>(M_PI) / 16;
    Line(c, static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx + std::sin(a) * r * 1.4f), static_cast<int>(cy - std::cos(a) * r * 1.4f), 2);
    Disc(c, cx, cy, r / 3, r / 3, 23);
}

void DrawBuilding(Canvas& c, int style, int frame) {
    FillRect(c, 2, 4, c.w - 4, c.h - 6, 29 - style);
    FillRect(c, 2, 4, c.w - 4, 3, 7);
    for (int y = 10; y < c.h - 4; y += 7)
        for (int x = 6; x < c.w - 6; x += 8) FillRect(c, x, y, 4, 4, frame % 2 ? 22 : 14);
}

void DrawCreature(Canvas& c, int frame, int body, int eye) {
    float cx = c.w / 2.0f, cy = c.h / 2.0f;
    Disc(c, cx, cy, c.w / 2.2f, c.h / 2.4f, body);
    // The eye opens in four stages, 0, 1/3, 2/3 and 1, then starts again. The added 0.3 keeps it a
    // slit when closed, since Disc can't take a radius of zero.
    float open = (frame % 4) / 3.0f;
    Disc(c, cx, cy, c.w / 5.0f, c.h / 8.0f * (0.3f + open), eye);
    Disc(c, cx, cy, 2, 2, 2);
}

// A picture file of count frames: living frames by draw, the last wrecks
// frames as debris.
template <typename Draw>
Bytes Frames(int count, int w, int h, int planes, int wrecks, Draw draw) {
    Bytes out;
    // The count includes the wrecks: with 13 frames and 3 wrecks, draw gets the numbers 0 to 9 and
    // 10 to 12 are debris. Every frame starts on an empty canvas, so draw has to paint it
    // completely. The frame number seeds the debris, so the wrecks differ.
    for (int i = 0; i < count; ++i) {
        Canvas c(w, h);
        if (i >= count - wrecks)
            DrawWreck(c, i);
        else
            draw(c, i);
        PutBob(out, c, planes);
    }
    return out;
}

// ---- Air enemies (bobs with a mask plane) -------------------------------------------------

void DrawSaucer(Canvas& c, int frame) {
    Disc(c, 16, 18, 14, 7, 26);
    Disc(c, 16, 14, 7, 6, 24);
    // Four lights stand on every second one of eight places, 3 pixels apart. They move one place
    // per frame, so the picture repeats after two frames: columns 4, 10, 16, 22, then 7, 13, 19,
    // 25.
    for (int k = 0; k < 4; ++k) c.Set(4 + ((frame + k * 2) % 8) * 3, 18, 22);
}

void DrawExplosionRing(Canvas& c, int frame) {
    float r = 3.0f + frame * 1.8f;
    Disc(c, 16, 16, r, r, frame < 4 ? 22 : 23);
    Ring(c, 16, 16, r, 3, 2);
    // Painting with colour 0 opens the middle again, and PutBob then leaves it out of the mask. It
    // must come after the disc and the ring. From frame 3 the radius is at least 8.4, so the
    // hole's radius stays positive.
    if (frame > 2) Disc(c, 16, 16, r - 4, r - 4, 0);
}

void DrawSwinger(Canvas& c, int frame) {
    float a = frame * 0.6f;
    // The cosine narrows the base and then swaps its corners, which looks like a turn about the
    // upright axis. At frame 3 they lie near 12.8 and 19.2, on opposite sides from frame 0.
    Triangle(c, 16, 2, 16 + 14 * std::cos(a), 26, 16 - 14 * std::cos(a), 26, 21);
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
    // Text reads up to a zero byte, so the single letter needs its own terminated string. The
    // modulus keeps the index on the 12 letters.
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
    // The third frame is the wreck, with debris strewn over the finished tank. That is why MakeSet
    // asks Frames for no wrecks here.
    if (frame == 2) DrawWreck(c, 3);
}

void DrawTrain(Canvas& c, int frame) {
    FillRect(c, 5, 1, 22, 30, 9);
    FillRect(c, 8, 4, 16, 6, frame % 2 ? 22 : 14);
    FillRect(c, 8, 20, 16, 6, 14);
}

// ---- Sprites -------------------------------------------------------------------------

// One tilt of the player's ship, 32 x 30, split into two sprites.
void DrawShipTilt(Canvas& c, int tilt) {
    // Tilt 3 is level, and 0 to 6 lean from -6 to 6. The nose moves by the full lean and the rear
    // corners by half of it the other way: tilt 0 puts the nose at 10 and the rear at 5 and 33,
    // where the canvas cuts it off.
    float lean = (tilt - 3) * 2.0f;
    Triangle(c, 16 + lean, 0, 2 - lean / 2, 26, 30 - lean / 2, 26, 2);
    Triangle(c, 16 + lean, 6, 9, 22, 23, 22, 3);
    FillRect(c, 14 + static_cast<int>(lean), 10, 4, 6, 1);
}

void DrawShipExplosion(Canvas& c, int frame) {
    for (int k = 0; k < 6; ++k) {
        uint32_t h = Hash(static_cast<uint32_t>(frame), static_cast<uint32_t>(k));
        // The six discs grow with the frame, but their places are hashed anew each time, so the
        // blast flickers rather than swelling evenly. The colours cycle through 1 to 3, all that a
        // sprite can hold.
        float r = 3.0f + frame * 1.5f + (h % 5);
        Disc(c, 8.0f + (h % 16), 15.0f + ((h >> 8) % 30), r, r, 1 + k % 3);
    }
}

void DrawSeeker(Canvas& c, int direction) {
    float a = direction * 2 * static_cast<float>(M_PI) / 32;
    // (dx, dy) is the heading, and (-dy, dx) lies at right angles to it. The nose is 6 ahead of
    // the centre, the tail corners 5 behind and 4 to each side: direction 0 gives (8, 0), (12, 11)
    // and (4, 11). There are 32 headings, 11.25 degrees apart.
    float dx = std::sin(a), dy = -std::cos(a);
    Triangle(c, 8 + dx * 6, 6 + dy * 6, 8 - dx * 5 - dy * 4, 6 - dy * 5 + dx * 4, 8 - dx * 5 + dy * 4, 6 - dy * 5 - dx * 4, 1);
    c.Set(8, 6, 3);
}

// The 17 missile pictures, heights from their offsets in the picture table.
Bytes MissileFile() {
    static const int kOffsets[18] = {0, 32, 76, 128, 192, 256, 336, 416, 512, 608, 720, 832, 960, 1088, 1232, 1376, 1520, 1660};
    Bytes out;
    for (int k = 0; k < 17; ++k) {
        // A sprite row is 4 bytes, so the distance between two offsets divided by 4 is the height:
        // 32 / 4 = 8 rows for the first, 44 / 4 = 11 for the second. The eighteenth offset is the
        // end of the file, 1660 bytes. Every distance must be a multiple of 4.
        Canvas c(16, (kOffsets[k + 1] - kOffsets[k]) / 4);
        int w = 1 + k % 4;
        FillRect(c, 8 - w, 0, 2 * w, c.h, 2);
        FillRect(c, 8 - w / 2 - 1, 1, w + 1, c.h - 2, 1);
        c.Set(8, 0, 3);
        PutSprite(out, c);
    }
    return out;
}

// GET READY and GAME OVER of each player and the continue prompt, each a
// 32 x 48 message in two sprites; colour 1 is the key colour recoloured by
// rows, colour 2 the shade.
Bytes ReadyFile() {
    static const char* const kMessages[5][2] = {
        {"GET", "READY"}, {"GET", "READY"}, {"GAME", "OVER"}, {"GAME", "OVER"}, {"PRESS", "FIRE"}};
    Bytes out;
    for (const auto& m : kMessages) {
        Canvas c(32, 48);
        for (int line = 0; line < 2; ++line) {
            // Centres the line, the extra 1 making up for the blank sixth column of the last
            // letter. READY starts at 2 and ends at 30, so its shade at 31 just fits the 32
            // columns.
            int x = (32 - static_cast<int>(std::strlen(m[line])) * 6) / 2 + 1;
            // The shade goes first, one pixel right and down, so that the face drawn next covers
            // it where they overlap.
            Text(c, x + 1, 4 + line * 16 + 1, m[line], 2);
            Text(c, x, 4 + line * 16, m[line], 1);
        }
        PutSprite(out, Half(c, 0));
        PutSprite(out, Half(c, 1));
    }
    return out;
}

// ---- The large enemies -------------------------------------------------------------

Bytes TwoFile() {
    Bytes out;
    Canvas topMask(128, 48), bottomMask(64, 39);
    // The pictures are kept until all are drawn, because each group shares one mask, the union of
    // its pictures, written after them. A pixel set in any picture is therefore set in the mask
    // for the whole group.
    std::vector<Canvas> tops, bottoms;
    for (int i = 0; i < 8; ++i) {
        Canvas c(128, 48);
        Disc(c, 64, 24, 60, 20, i < 6 ? 16 : 1);
        // Every third lamp is lit, and the lit ones move one place to the left with each picture:
        // 0 and 3, then 2 and 5, then 1 and 4.
        for (int k = 0; k < 6; ++k) Disc(c, 14.0f + k * 20, 24, 6, 6, (k + i) % 3 ? 13 : 22);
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
    for (const Canvas& c : tops)
        for (size_t p = 0; p < c.px.size(); ++p)
            if (c.px[p]) topMask.px[p] = 1;
    // With one plane PutBob stores the numbers as they are, so the mask canvas must hold just 0
    // and 1.
    PutBob(out, topMask, 1);
    for (const Canvas& c : bottoms) PutBob(out, c, 5);
    for (const Canvas& c : bottoms)
        for (size_t p = 0; p < c.px.size(); ++p)
            if (c.px[p]) bottomMask.px[p] = 1;
    PutBob(out, bottomMask, 1);
    return out;
}

Bytes BigOneFile() {
    Bytes out;
    // Four upper pieces of 96 x 32, then four lower ones of 96 x 48. Unlike those of TwoFile, each
    // carries its own mask as a sixth plane. The last of each group has its body in colour 1.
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
    // The zero bytes here and after the next group keep the following pictures at their places in
    // the file; without them everything behind would move forward.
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
        // Even pictures have their point at the left edge, odd ones at the right.
        Triangle(c, i % 2 ? 79 : 0, 16, i % 2 ? 0 : 79, 2, i % 2 ? 0 : 79, 30, 20);
        for (int k = 0; k < 4; ++k) c.Set(10 + k * 18, 16 + (i % 6) - 3, 22);
        PutBob(out, c, 6);
    }
    return out;
}

// ---- The whole set -----------------------------------------------------------------

struct Output {
    // Both the file name in the target folder and the key by which main looks up the expected
    // size.
    std::string name;
    Bytes bytes;
};

// Names must be distinct: main compares just the number of entries, so a name used twice would
// pass there and the later file would overwrite the earlier.
std::vector<Output> MakeSet() {
    std::vector<Output> set;
    static const char* const kTileFiles[8] = {"BACK0F.B", "BACK0S.B", "BACK1F.B", "BACK1S.B",
                                              "BACK2F.B", "BACK2S.B", "BACK3F.B", "BACK3S.B"};
    // Two files per stage: entry 5, BACK2S.B, is stage 5 / 2 = 2 and, being odd, the second file.
    for (int i = 0; i < 8; ++i) set.push_back({kTileFiles[i], TileFile(i / 2, i % 2 == 1)});
    for (int s = 0; s < 4; ++s) set.push_back({"STAGE" + std::to_string(s), StageMap(s)});
    set.push_back({"RND", RandomTable()});
    set.push_back({"AUTO.PAL", AutoPilot()});
    set.push_back({"DATA", DataFile()});
    set.push_back({"OUTIN", OutIn()});
    set.push_back({"CIRKEL", Circle()});
    set.push_back({"ELLIPSE", Ellipse()});
    Bytes story, end, team;
    for (int i = 0; i < 6; ++i) PutBob(story, StoryPicture(i, false), 4);
    for (int i = 0; i < 4; ++i) PutBob(end, StoryPicture(i, true), 4);
    PutBob(team, TeamPicture(), 4);
    set.push_back({"STORY", story});
    set.push_back({"END", end});
    set.push_back({"TEAM", team});

    set.push_back({"GREEN", Frames(13, 48, 48, 5, 3, [](Canvas& c, int i) { DrawCreature(c, i, 3, 22); })});
    set.push_back({"LIGHT", Frames(26, 16, 16, 5, 4, [](Canvas& c, int i) { Disc(c, 8, 8, 6, 6, 27); Disc(c, 8, 8, 3, 3, i % 2 ? 22 : 2); })});
    set.push_back({"SHADE", Frames(26, 16, 16, 5, 4, [](Canvas& c, int i) { Disc(c, 8, 8, 7, 7, 12); Disc(c, 8, 8, 2, 2, i % 3 ? 1 : 22); })});
    set.push_back({"BRAIN", Frames(18, 64, 48, 5, 4, [](Canvas& c, int i) { DrawCreature(c, i, 16, 23); for (int k = 0; k < 4; ++k) Line(c, 12, 10 + k * 8, 52, 12 + k * 8, 20); })});
    set.push_back({"SHELTER", Frames(10, 32, 48, 5, 3, [](Canvas& c, int i) { Disc(c, 16, 30, 14, 16, 28); FillRect(c, 12, 30, 8, 18, i % 2 ? 22 : 1); })});
    set.push_back({"BEAN", Frames(21, 48, 64, 5, 4, [](Canvas& c, int i) { Disc(c, 24, 22, 18, 20, 16); Disc(c, 24, 44, 16, 18, 16); DrawCreature(c, i, 0, 23); })});
    set.push_back({"SKY", Frames(14, 48, 48, 5, 3, [](Canvas& c, int i) { Disc(c, 24, 24, 22, 14, 24); Disc(c, 24, 24, 8, 8, 14); Disc(c, 24 + (i % 5) - 2.0f, 24, 3, 3, 1); })});
    set.push_back({"HEAD", Frames(9, 32, 48, 5, 2, [](Canvas& c, int i) { Disc(c, 16, 22, 14, 20, 20); Disc(c, 10, 18, 3, 3, 23); Disc(c, 22, 18, 3, 3, 23); FillRect(c, 9, 32, 14, 2 + i % 4, 1); })});
    set.push_back({"HIDE", Frames(16, 64, 64, 5, 4, [](Canvas& c, int i) { FillRect(c, 4, 4, 56, 56, 27); Disc(c, 32, 32, 4.0f + (i % 8) * 3, 4.0f + (i % 8) * 3, 1); Ring(c, 32, 32, 26, 3, 29); })});
    set.push_back({"BLOOD", Frames(12, 64, 64, 5, 3, [](Canvas& c, int i) { Disc(c, 32, 32, 26, 22, 16); Disc(c, 32, 32, 10, 8, 23); Ring(c, 32, 32, 12.0f + i, 2, 20); })});
    // Two sequences share this file. Frames 0 to 5 open the mouth from 1 to 7 pixels and close it
    // again at 5; frames 6 to 10 slide a disc down by 2 pixels each; frame 11 is debris.
    set.push_back({"MOUTH", Frames(12, 32, 32, 5, 1, [](Canvas& c, int i) {
        if (i < 6) { Disc(c, 16, 16, 14, 12, 16); Disc(c, 16, 16, 10, 1.0f + 1.5f * (i % 5), 1); }
        else { FillRect(c, 10, 4, 12, 24, 20); Disc(c, 16, 16 + (i - 6) * 2.0f, 6, 4, 23); } })});

    Bytes ship, shipexp, seak;
    for (int t = 0; t < 7; ++t) {
        Canvas c(32, 30);
        DrawShipTilt(c, t);
        // The left half comes before the right, so the two sprites of one picture lie next to each
        // other. The explosion below and ReadyFile keep the same order.
        PutSprite(ship, Half(c, 0));
        PutSprite(ship, Half(c, 1));
    }
    for (int f = 0; f < 10; ++f) {
        Canvas c(32, 60);
        DrawShipExplosion(c, f);
        PutSprite(shipexp, Half(c, 0));
        PutSprite(shipexp, Half(c, 1));
    }
    for (int d = 0; d < 32; ++d) {
        Canvas c(16, 12);
        DrawSeeker(c, d);
        PutSprite(seak, c);
    }
    set.push_back({"SHIP", ship});
    set.push_back({"SHIPEXP", shipexp});
    set.push_back({"READY", ReadyFile()});
    set.push_back({"SEAK", seak});
    set.push_back({"MISSILE", MissileFile()});

    set.push_back({"SMALL", Frames(32, 32, 32, 6, 0, DrawSaucer)});
    set.push_back({"EXPLO", Frames(8, 32, 32, 6, 0, DrawExplosionRing)});
    set.push_back({"SWING", Frames(10, 32, 32, 6, 0, DrawSwinger)});
    set.push_back({"WEAPON", Frames(11, 32, 44, 6, 0, DrawWeaponShip)});
    set.push_back({"BOX", Frames(12, 16, 16, 6, 0, DrawBoxLetter)});
    set.push_back({"TRANS", Frames(16, 32, 32, 6, 0, DrawTransport)});
    set.push_back({"SCARPIO", Frames(6, 64, 50, 6, 1, DrawScarpio)});
    set.push_back({"BUG", Frames(13, 16, 16, 6, 0, DrawBug)});
    set.push_back({"TWO", TwoFile()});
    set.push_back({"BIGONE", BigOneFile()});
    set.push_back({"FINAL", FinalFile()});

    // Twenty frames less 4 wrecks leave exactly the 16 directions of DrawTurret.
    set.push_back({"AIM", Frames(20, 48, 48, 5, 4, DrawTurret)});
    static const char* const kBuildings[5] = {"HOUSE", "BOTTOM", "TOP", "LEFT", "RIGHT"};
    for (int b = 0; b < 5; ++b)
        set.push_back({kBuildings[b], Frames(9, 32, 32, 5, 3, [b](Canvas& c, int i) { DrawBuilding(c, b, i); })});
    set.push_back({"CROSS", Frames(13, 32, 32, 5, 3, [](Canvas& c, int i) { FillRect(c, 12, 2, 8, 28, 7); FillRect(c, 2, 12, 28, 8, 7); Disc(c, 16, 16, 3, 3, i % 2 ? 22 : 2); })});
    set.push_back({"HANGAR", Frames(10, 64, 32, 5, 3, [](Canvas& c, int i) { Disc(c, 32, 30, 30, 26, 27); FillRect(c, 20, 14, 24, 18, i % 2 ? 1 : 12); })});
    set.push_back({"ENTER", Frames(2, 32, 32, 5, 0, [](Canvas& c, int i) { Disc(c, 16, 16, 15, 15, i ? 22 : 14); Disc(c, 16, 16, 10, 10, 1); Text(c, 13, 13, "?", 2); })});
    set.push_back({"TANK", Frames(3, 32, 32, 6, 0, DrawTank)});
    set.push_back({"TRAIN", Frames(5, 32, 32, 6, 0, DrawTrain)});
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-makedata <folder>\n");
        return 2;
    }
    // The whole set is built in memory first, so a wrong number of files is reported before
    // anything is written.
    std::vector<Output> set = MakeSet();
    if (set.size() != static_cast<size_t>(kDataFileCount)) {
        std::fprintf(stderr, "zeph-makedata: %zu files made, %d expected\n", set.size(), kDataFileCount);
        return 1;
    }
    for (const Output& o : set) {
        // Sizes are checked one by one inside the writing loop, so a mismatch stops the run with
        // the earlier files already in the folder.
        unsigned expected = DataFileSize(o.name.c_str());
        if (o.bytes.size() != expected) {
            std::fprintf(stderr, "zeph-makedata: \"%s\" is %zu bytes, %u expected\n", o.name.c_str(), o.bytes.size(), expected);
            return 1;
        }
        std::string path = std::string(argv[1]) + "/" + o.name;
        // Binary mode keeps the bytes unchanged on systems that translate line ends. The folder
        // must exist already, as fopen doesn't create it.
        FILE* f = std::fopen(path.c_str(), "wb");
        // The tests run from left to right, so fclose comes only after a complete write. Its
        // result counts too: buffered bytes may reach the disk only then, and a full disk can show
        // up at that point.
        if (!f || std::fwrite(o.bytes.data(), 1, o.bytes.size(), f) != o.bytes.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "zeph-makedata: cannot write \"%s\"\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
