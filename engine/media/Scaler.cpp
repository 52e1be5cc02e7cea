/*
 * Resamples 32-bit pixel images by picking single source pixels or by averaging a box of them, and
 * can then reduce the result to a fixed palette. The base Process checks the arguments, stores
 * pointers, sizes and ratios in the scaler's fields and then calls the subclass's DoScale, which
 * works from those fields alone. The anchor and window helpers read the same fields, so they are
 * meaningful only once Process has filled them. The palette variant instead runs a separate box
 * scaler and recolours the finished output in place.
 */
#include "engine/media/Scaler.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/media/Image.h"

namespace QM {

namespace {

// The smaller of the two values. It serves both to hold an index at the last column or row and to
// cut a window's size to what is left of the source.
unsigned int Clamp(unsigned int v, unsigned int last)
{
    return v < last ? v : last;
}

// Per-byte sums of up to 257 pixels in two words of 16-bit lanes: bytes 0 and
// 2 of every pixel in even, bytes 1 and 3 in odd.
struct LaneSums {
    // The largest sum is 257 x 255 = 65535, which just fills a 16-bit lane, so nothing carries
    // into the neighbouring byte's sum.
    uint32_t even = 0, odd = 0;
    void Add(uint32_t p)
    {
        even += p & 0x00FF00FFu;
        odd += (p >> 8) & 0x00FF00FFu;
    }
};

// floor(s / n) as (s * m) >> 32 with m = ceil(2^32 / n); exact while
// s * (m * n - 2^32) < 2^32, which holds for sums of bytes with n <= 257.
uint64_t Reciprocal(uint32_t n)
{
    // Adding n - 1 before dividing rounds up. For n = 5 this gives 858993460, and a sum of 1275
    // then divides to exactly 255. For n = 1 the result is 2^32 itself, which is why the type is
    // 64 bits wide. n must not be 0.
    return ((uint64_t(1) << 32) + n - 1) / n;
}

uint32_t Divide(uint32_t s, uint64_t m)
{
    // m is 64 bits wide, so the product is too; a sum of at most 65535 times at most 2^32 cannot
    // overflow it.
    return uint32_t((s * m) >> 32);
}

}  // namespace

bool ImageScaler::Process(unsigned int*& out, unsigned int& width, unsigned int& height,
                          const unsigned int* src, unsigned int src_width, unsigned int src_height)
{
    if (src == nullptr || width == 0 || height == 0 || src_width == 0 || src_height == 0 ||
        width > max_texture_side || height > max_texture_side || src_width > max_texture_side ||
        src_height > max_texture_side)
        return false;
    // Remembers who owns the block: on failure only a block allocated here is freed, and a
    // caller's buffer is left alone.
    bool allocated = false;
    if (out == nullptr) {
        out = static_cast<unsigned int*>(std::malloc(size_t(width) * height * 4));
        if (out == nullptr)
            return false;
        allocated = true;
    }
    source = src;
    destination = out;
    destination_width = width;
    destination_height = height;
    source_width = src_width;
    source_height = src_height;
    destination_pixels = width * height;
    source_pixels = src_width * src_height;
    destination_bytes = destination_pixels * 4;
    source_bytes = source_pixels * 4;
    scale_x = float(width) / float(src_width);
    scale_y = float(height) / float(src_height);
    // Source pixels per destination pixel, the factor behind AnchorX and AnchorY. Shrinking 100
    // columns to 40 gives 2.5, so destination column 3 is anchored at unsigned(7.5 + 0.5) = 8.
    inverse_x = float(src_width) / float(width);
    inverse_y = float(src_height) / float(height);
    // Set before DoScale, because an implementation reports only failure, by clearing it.
    success = true;
    DoScale();
    if (!success && allocated) {
        std::free(out);
        out = nullptr;
    }
    return success;
}

unsigned int ImageScaler::GetWindowRGBA(unsigned int x, unsigned int y, unsigned int w,
                                        unsigned int h, unsigned int* out) const
{
    unsigned int sx = AnchorX(x), sy = AnchorY(y);
    // An anchor past the edge has no window. Leaving here also keeps the unsigned subtractions
    // below from wrapping round to huge sizes.
    if (sx >= source_width || sy >= source_height)
        return 0;
    // The rows in out are packed at the cut width, not at w, so a caller must take the edge into
    // account when it splits the result into rows.
    unsigned int columns = Clamp(w, source_width - sx), rows = Clamp(h, source_height - sy);
    for (unsigned int r = 0; r < rows; ++r)
        std::memcpy(out + r * columns, source + size_t(sy + r) * source_width + sx, columns * 4);
    return columns * rows;
}

unsigned int ImageScaler::GetPixelRGBAQ(unsigned int x, unsigned int y) const
{
    // Enlarging can put an anchor past the edge: from 2 to 4 columns, column 3 gives unsigned(1.5
    // + 0.5) = 2, which is held at 1.
    return source[size_t(Clamp(AnchorY(y), source_height - 1)) * source_width +
                  Clamp(AnchorX(x), source_width - 1)];
}

void ImageScaler_Simple::DoScale()
{
    unsigned int dw = destination_width, sw = source_width;
    // Doubling needs its own path because the rounded anchors would not give even blocks. For two
    // source columns they pick 0, 1, 1, 1, while this loop writes 0, 0, 1, 1.
    if (dw == 2 * sw && destination_height == 2 * source_height) {
        for (unsigned int y = 0; y < source_height; ++y) {
            const unsigned int* in = source + size_t(y) * sw;
            unsigned int* top = destination + size_t(2 * y) * dw;
            unsigned int* bottom = top + dw;
            for (unsigned int x = 0; x < sw; ++x) {
                unsigned int p = in[x];
                top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = p;
            }
        }
        return;
    }
    for (unsigned int y = 0; y < destination_height; ++y) {
        const unsigned int* in = source + size_t(Clamp(AnchorY(y), source_height - 1)) * sw;
        unsigned int* out = destination + size_t(y) * dw;
        for (unsigned int x = 0; x < dw; ++x)
            out[x] = in[Clamp(AnchorX(x), sw - 1)];
    }
}

void ImageScaler_BoxAvg::DoScale()
{
    // Adding 0.5 and truncating rounds the ratio: 2.5 gives a box of 3. When enlarging, a ratio of
    // 0.5 gives 1, which the next lines raise to 2.
    unsigned int box_w = unsigned(inverse_x + 0.5f), box_h = unsigned(inverse_y + 0.5f);
    box_w = box_w < 2 ? 2 : box_w;
    box_h = box_h < 2 ? 2 : box_h;
    unsigned int sw = source_width, sh = source_height, dw = destination_width;

    // Per destination column: first window column, window width (0 when the
    // anchor lies past the edge) and the anchor column itself.
    unsigned int* columns = static_cast<unsigned int*>(std::malloc(size_t(dw) * 3 * 4));
    // One block holds the three tables, so a single free at the end releases them. Clearing
    // success makes Process return false and drop an output block it allocated.
    if (columns == nullptr) {
        success = false;
        return;
    }
    unsigned int* widths = columns + dw;
    unsigned int* anchors = widths + dw;
    for (unsigned int x = 0; x < dw; ++x) {
        unsigned int sx = AnchorX(x);
        // Stored unclamped, even past the edge. The width of 0 stored beside it then keeps the
        // window loops from reading there.
        columns[x] = sx;
        widths[x] = sx < sw ? Clamp(box_w, sw - sx) : 0;
        anchors[x] = Clamp(sx, sw - 1);
    }

    // n is at least 1, so 0 cannot match it and the first pixel on the fast path computes m.
    // Afterwards n changes only where the window is cut at an edge, which saves most of the 64-bit
    // divisions.
    uint32_t last_n = 0;
    uint64_t m = 0;
    for (unsigned int y = 0; y < destination_height; ++y) {
        unsigned int sy = AnchorY(y);
        unsigned int rows = sy < sh ? Clamp(box_h, sh - sy) : 0;
        const unsigned int* window_row = source + size_t(sy < sh ? sy : 0) * sw;
        const unsigned int* anchor_row = source + size_t(Clamp(sy, sh - 1)) * sw;
        unsigned int* out = destination + size_t(y) * dw;
        for (unsigned int x = 0; x < dw; ++x) {
            unsigned int cols = widths[x];
            // The 1 counts the anchor pixel, which is added apart from the window, so n is never
            // 0. With an empty window the result is the anchor itself. Window bytes 10, 20, 30, 40
            // with anchor 10 give 110 / 5 = 22.
            uint32_t n = cols * rows + 1;
            uint32_t anchor = anchor_row[anchors[x]];
            const unsigned int* window = window_row + columns[x];
            // 257 is a 16 x 16 box plus the anchor, the most that LaneSums can hold. Larger boxes
            // take the slower path below, with a 64-bit sum per byte.
            if (n <= 257) {
                LaneSums sum;
                sum.Add(anchor);
                for (unsigned int r = 0; r < rows; ++r, window += sw)
                    for (unsigned int c = 0; c < cols; ++c)
                        sum.Add(window[c]);
                if (n != last_n) {
                    last_n = n;
                    m = Reciprocal(n);
                }
                // Puts the averages back at their byte positions: even holds bytes 0 and 2, odd
                // holds bytes 1 and 3. An average is at most 255, so the shifted parts do not
                // overlap.
                out[x] = Divide(sum.even & 0xFFFF, m) | Divide(sum.even >> 16, m) << 16 |
                         Divide(sum.odd & 0xFFFF, m) << 8 | Divide(sum.odd >> 16, m) << 24;
                continue;
            }
            uint64_t lane[4] = {anchor & 0xFFu, (anchor >> 8) & 0xFFu, (anchor >> 16) & 0xFFu,
                                anchor >> 24};
            for (unsigned int r = 0; r < rows; ++r, window += sw)
                for (unsigned int c = 0; c < cols; ++c) {
                    uint32_t p = window[c];
                    lane[0] += p & 0xFFu;
                    lane[1] += (p >> 8) & 0xFFu;
                    lane[2] += (p >> 16) & 0xFFu;
                    lane[3] += p >> 24;
                }
            out[x] = uint32_t(lane[0] / n) | uint32_t(lane[1] / n) << 8 |
                     uint32_t(lane[2] / n) << 16 | uint32_t(lane[3] / n) << 24;
        }
    }
    std::free(columns);
}

bool ImageScaler_C64::Process(unsigned int*& out, unsigned int& width, unsigned int& height,
                              const unsigned int* src, unsigned int src_width,
                              unsigned int src_height)
{
    // The averaging runs in a separate object, so this scaler's own fields stay unset and its
    // empty DoScale is not called. The recolouring needs the finished image and is skipped when
    // the averaging fails.
    ImageScaler_BoxAvg box;
    if (!box.Process(out, width, height, src, src_width, src_height))
        return false;
    PatchColors(out, width, height);
    return true;
}

namespace {

// The retro palette: the colour written and the colour compared with, in the
// order searched. Several entries share an output colour but are found from
// the softer tones a picture holds.
struct PaletteEntry {
    unsigned char out[3];
    unsigned char compared[3];
};

// The order matters: the search stops at the first entry within kCloseEnough, even if a later one
// is nearer.
const PaletteEntry kPalette[30] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 204, 85}, {51, 160, 70}},
    {{0, 204, 85}, {0, 204, 85}},
    {{170, 255, 102}, {170, 255, 102}},
    {{51, 51, 51}, {51, 51, 51}},
    {{119, 119, 119}, {119, 119, 119}},
    {{187, 187, 187}, {187, 187, 187}},
    {{255, 255, 255}, {255, 255, 255}},
    {{136, 0, 0}, {136, 0, 0}},
    {{255, 119, 119}, {255, 119, 119}},
    {{0, 0, 170}, {0, 0, 170}},
    {{0, 136, 255}, {0, 136, 255}},
    {{238, 238, 119}, {238, 238, 119}},
    {{221, 136, 85}, {221, 136, 85}},
    {{170, 255, 238}, {170, 255, 238}},
    {{204, 68, 204}, {204, 68, 204}},
    {{102, 68, 0}, {102, 68, 0}},
    {{0, 204, 85}, {100, 152, 80}},
    {{170, 255, 102}, {163, 215, 141}},
    {{51, 51, 51}, {80, 80, 80}},
    {{187, 187, 187}, {159, 159, 159}},
    {{136, 0, 0}, {116, 67, 53}},
    {{255, 119, 119}, {163, 114, 100}},
    {{0, 0, 170}, {64, 51, 133}},
    {{0, 136, 255}, {120, 107, 189}},
    {{238, 238, 119}, {191, 204, 122}},
    {{221, 136, 85}, {124, 91, 48}},
    {{170, 255, 238}, {124, 172, 186}},
    {{204, 68, 204}, {123, 71, 143}},
    {{102, 68, 0}, {79, 69, 0}},
};

constexpr int kNoEntry = -1;
constexpr int kFarAway = 19200;     // larger than any distance the search keeps
// Distances are sums of squared channel differences, so 20 off in each of the three channels gives
// exactly 1200.
constexpr int kCloseEnough = 1200;  // ends the search at once
constexpr int kNoDither = 14999;    // a second choice farther away is not mixed in

int Abs(int v)
{
    return v < 0 ? -v : v;
}

}  // namespace

// Picks up to two palette entries for a colour and reuses them along the row while the colour
// hardly changes. A pixel of (100, 100, 100) first takes entry 1 as best at 6901 and entry 4 as
// second at 7203; entry 5 then lies at 1083, becomes best, drops the second and ends the search,
// so (119, 119, 119) is written undithered.
void ImageScaler_C64::PatchColors(unsigned int* pixels, unsigned int width, unsigned int height)
{
    for (unsigned int y = 0; y < height; ++y) {
        unsigned char* p = reinterpret_cast<unsigned char*>(pixels + size_t(y) * width);
        // Each row starts as if black had just been searched, which matches first = 0, so black
        // pixels at its start need no search.
        unsigned char previous[4] = {0, 0, 0, 0};
        int first = 0, second = kNoEntry, second_distance = kFarAway;
        for (unsigned int x = 0; x < width; ++x, p += 4) {
            int r = p[0], g = p[1], b = p[2];
            // previous is the colour last searched, not the left neighbour, so a slow gradient
            // still triggers a new search once it has drifted by more than 5 in total.
            bool same = std::memcmp(p, previous, 4) == 0 ||
                        Abs(r - previous[0]) + Abs(g - previous[1]) + Abs(b - previous[2]) <= 5;
            if (!same) {
                int best = 0, best_distance = kFarAway;
                second = kNoEntry;
                second_distance = kFarAway;
                bool settled = false;
                for (int e = 0; e < 30 && !settled; ++e) {
                    const unsigned char* c = kPalette[e].compared;
                    int d = (r - c[0]) * (r - c[0]) + (g - c[1]) * (g - c[1]) + (b - c[2]) * (b - c[2]);
                    // second_distance is never below best_distance, so an entry skipped here could
                    // not have become the best either. When no entry lies nearer than kFarAway,
                    // best stays at entry 0, black.
                    if (d >= second_distance)
                        continue;
                    if (d > best_distance) {
                        second = e;
                        second_distance = d;
                    } else {
                        best = e;
                        best_distance = d;
                        if (d <= kCloseEnough) {
                            second = kNoEntry;
                            settled = true;
                        }
                    }
                }
                first = best;
                // Must come before the pixel is overwritten below, since later pixels are compared
                // with the source colour, not the palette colour.
                std::memcpy(previous, p, 4);
            }
            int chosen = first;
            // The choice follows the pixel's position, so the checkerboard runs on across a
            // stretch of pixels that share one search result.
            if (second != kNoEntry && second_distance <= kNoDither && (x + y) % 2 == 0)
                chosen = second;
            std::memcpy(p, kPalette[chosen].out, 3);
        }
    }
}

}  // namespace QM
