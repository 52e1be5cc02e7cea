#include "game/core/Scaler2x.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "oslib/exec/tasks.h"

namespace MORVANE {

uint16_t* scale_buffer = nullptr;
uint32_t scale_width = 0;
uint32_t scale_height = 0;
uint32_t scale_size = 0;

}  // namespace MORVANE

Hq2xHandler hq2x_jump_table[256];
uint32_t c[9];
uint32_t pOut[4];

namespace {

// The largest source side the scaler takes: its output then still fits a
// texture of the render layer.
constexpr uint32_t kMaxSourceSide = 4096;

// Spread form: each channel's top four bits in a byte-wide field of its own,
// so sums of up to sixteen values never carry into the next field.
inline uint32_t Spread(uint32_t p)
{
    return ((p & 0xF000u) << 4) | ((p & 0x0780u) << 1) | ((p & 0x001Eu) >> 1);
}

// Back to RGB565; what a blend's shift left below a field's four bits is dropped.
inline uint16_t Unspread(uint32_t s)
{
    return uint16_t(((s >> 4) & 0xF000u) | ((s >> 1) & 0x0780u) | ((s << 1) & 0x001Eu));
}

// The blends of one output pixel with the centre, its diagonal neighbour and
// the horizontal and vertical neighbours at its corner.
enum Blend : unsigned char { C, D, H, V, HV, DH, DV, V5, H5, HV6, HV3 };

// The blend of the top-left output pixel by pattern: row = bits 4..7 of the
// pattern, column = bits 0..3. A bit is set where that neighbour differs from
// the centre: 1 top-left, 2 top, 4 top-right, 8 left, 16 right,
// 32 bottom-left, 64 bottom, 128 bottom-right.
constexpr Blend kTopLeft[16][16] = {
    /*   0 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV, HV, DV, V, HV3, HV3},
    /*  16 */ {HV, HV, DH, V5, HV, HV, DH, V5, DV, V, HV, HV, DV, V, D, HV},
    /*  32 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV3, HV3, DV, V, HV6, C},
    /*  48 */ {HV, HV, DH, V5, HV, HV, DH, V5, DV, V, HV6, HV, DV, V, D, C},
    /*  64 */ {HV, HV, DH, H, HV, HV, DH, H, DV, H5, HV, HV, DV, H5, HV6, HV},
    /*  80 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, HV6, HV},
    /*  96 */ {HV, HV, DH, H, HV, HV, DH, H, DV, H5, D, HV, DV, H5, D, C},
    /* 112 */ {HV, HV, DH, H, HV, HV, DH, V5, DV, V, HV6, HV, DV, H5, D, C},
    /* 128 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV, HV, DV, V, HV3, HV3},
    /* 144 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, HV6, HV},
    /* 160 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV3, HV3, DV, V, HV6, C},
    /* 176 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV3, DV, V, D, C},
    /* 192 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, HV6, HV3},
    /* 208 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, D, HV},
    /* 224 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, D, C},
    /* 240 */ {HV, HV, DH, H, HV, HV, DH, H, DV, V, D, HV, DV, V, D, C},
};

constexpr Blend CodeOf(unsigned p)
{
    return kTopLeft[p >> 4][p & 15];
}

// The pattern seen from the top-right corner: left and right exchanged.
constexpr unsigned MirrorLeftRight(unsigned p)
{
    return (p & 0x42u) | ((p & 1u) << 2) | ((p & 4u) >> 2) | ((p & 8u) << 1) | ((p & 16u) >> 1) | ((p & 32u) << 2) |
           ((p & 128u) >> 2);
}

// The pattern seen from the bottom-left corner: top and bottom exchanged.
constexpr unsigned MirrorTopBottom(unsigned p)
{
    return (p & 0x18u) | ((p & 1u) << 5) | ((p & 32u) >> 5) | ((p & 2u) << 5) | ((p & 64u) >> 5) | ((p & 4u) << 5) |
           ((p & 128u) >> 5);
}

template <Blend B>
inline uint32_t Mix(uint32_t c0, uint32_t d, uint32_t hz, uint32_t vt)
{
    switch (B) {
    case C: return c0;
    case D: return (3 * c0 + d) >> 2;
    case H: return (3 * c0 + hz) >> 2;
    case V: return (3 * c0 + vt) >> 2;
    case HV: return (2 * c0 + hz + vt) >> 2;
    case DH: return (2 * c0 + d + hz) >> 2;
    case DV: return (2 * c0 + d + vt) >> 2;
    case V5: return (5 * c0 + 2 * vt + hz) >> 3;
    case H5: return (5 * c0 + 2 * hz + vt) >> 3;
    case HV6: return (6 * c0 + hz + vt) >> 3;
    case HV3: return (2 * c0 + 3 * hz + 3 * vt) >> 3;
    }
    return c0;
}

// The handler of pattern N: each output pixel's blend is fixed at compile time.
template <unsigned N>
void pixel_mode_N()
{
    pOut[0] = Mix<CodeOf(N)>(c[0], c[1], c[4], c[2]);
    pOut[1] = Mix<CodeOf(MirrorLeftRight(N))>(c[0], c[3], c[5], c[2]);
    pOut[2] = Mix<CodeOf(MirrorTopBottom(N))>(c[0], c[6], c[4], c[7]);
    pOut[3] = Mix<CodeOf(MirrorLeftRight(MirrorTopBottom(N)))>(c[0], c[8], c[5], c[7]);
}

template <size_t... N>
void FillJumpTable(std::index_sequence<N...>)
{
    ((hq2x_jump_table[N] = &pixel_mode_N<unsigned(N)>), ...);
}

bool l_jump_table_ready = false;

// One source row in spread form, one value longer: the extra value repeats
// the last pixel.
void SpreadRow(const uint16_t* row, uint32_t w, uint32_t* line)
{
    for (uint32_t x = 0; x < w; ++x)
        line[x] = Spread(row[x]);
    line[w] = line[w - 1];
}

}  // namespace

void Init_hq2x_JumpTable()
{
    FillJumpTable(std::make_index_sequence<256>{});
    l_jump_table_ready = true;
}

void hq2x_32(const uint16_t* source, uint16_t* destination, uint32_t w, uint32_t h, uint32_t destRow)
{
    // Rows of up to 640 pixels; the game's frames are 288 or 256 wide.
    static uint32_t l_lines[3][MORVANE::kHq2xMaxRow + 1];
    if (source == nullptr || destination == nullptr || w == 0 || h == 0 || w > MORVANE::kHq2xMaxRow)
        return;
    if (!l_jump_table_ready)
        Init_hq2x_JumpTable();

    // The render task of zephyrant-os4 must not blit while the filter runs.
    Forbid();
    uint32_t* prev = l_lines[0];
    uint32_t* cur = l_lines[1];
    uint32_t* next = l_lines[2];
    SpreadRow(source, w, cur);
    std::memcpy(prev, cur, (w + 1) * sizeof(uint32_t));

    for (uint32_t y = 0; y < h; ++y) {
        if (y + 1 < h)
            SpreadRow(source + size_t(y + 1) * w, w, next);
        else
            std::memcpy(next, cur, (w + 1) * sizeof(uint32_t));

        uint16_t* out0 = destination + size_t(2 * y) * destRow;
        uint16_t* out1 = out0 + destRow;
        // Window columns: left (a), middle (b), right (n); rows top, centre, bottom.
        uint32_t at = prev[0], ac = cur[0], ab = next[0];
        uint32_t bt = at, bc = ac, bb = ab;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t nt = prev[x + 1], nc = cur[x + 1], nb = next[x + 1];
            const uint32_t centre = bc;
            const unsigned pattern = (at != centre ? 1u : 0u) | (bt != centre ? 2u : 0u) | (nt != centre ? 4u : 0u) |
                                     (ac != centre ? 8u : 0u) | (nc != centre ? 16u : 0u) |
                                     (ab != centre ? 32u : 0u) | (bb != centre ? 64u : 0u) |
                                     (nb != centre ? 128u : 0u);
            if (pattern == 0) {
                const uint16_t v = Unspread(centre);
                out0[2 * x] = out0[2 * x + 1] = out1[2 * x] = out1[2 * x + 1] = v;
            } else {
                c[0] = centre;
                c[1] = at;
                c[2] = bt;
                c[3] = nt;
                c[4] = ac;
                c[5] = nc;
                c[6] = ab;
                c[7] = bb;
                c[8] = nb;
                hq2x_jump_table[pattern]();
                out0[2 * x] = Unspread(pOut[0]);
                out0[2 * x + 1] = Unspread(pOut[1]);
                out1[2 * x] = Unspread(pOut[2]);
                out1[2 * x + 1] = Unspread(pOut[3]);
            }
            at = bt;
            ac = bc;
            ab = bb;
            bt = nt;
            bc = nc;
            bb = nb;
        }
        uint32_t* spare = prev;
        prev = cur;
        cur = next;
        next = spare;
    }
    Permit();
}

namespace MORVANE {

bool scale_Alloc(uint32_t w, uint32_t h, uint32_t n)
{
    if (w == scale_width && h == scale_height)
        return false;
    void* old = scale_buffer;
    scale_buffer = nullptr;
    scale_width = w;
    scale_height = h;
    scale_size = w * h;
    if (scale_size == 0 || n == 0) {
        std::free(old);
        return false;
    }
    // The old block is given back through realloc: its contents do not
    // matter, and a test can make the call fail as when memory runs out.
    void* block = std::realloc(old, size_t(scale_size) * n * sizeof(uint16_t));
    if (block == nullptr) {
        std::free(old);
        scale_width = scale_height = scale_size = 0;
        return false;
    }
    scale_buffer = static_cast<uint16_t*>(block);
    return true;
}

void scale_Free()
{
    std::free(scale_buffer);
    scale_buffer = nullptr;
    scale_width = scale_height = scale_size = 0;
}

uint16_t* scale_2xHQ(const uint16_t* source, uint32_t w, uint32_t h, uint32_t& outWidth, uint32_t& outHeight,
                     bool pixelDoubling)
{
    if (source == nullptr || w == 0 || h == 0 || w > kMaxSourceSide || h > kMaxSourceSide)
        return nullptr;
    if (!pixelDoubling && w > kHq2xMaxRow)
        return nullptr;
    if (scale_buffer == nullptr || scale_width != 2 * w || scale_height != 2 * h) {
        if (!scale_Alloc(2 * w, 2 * h, 1))
            return nullptr;
        Init_hq2x_JumpTable();
    }
    outWidth = 2 * w;
    outHeight = 2 * h;
    if (pixelDoubling) {
        const uint32_t row = 2 * w;
        for (uint32_t y = 0; y < h; ++y) {
            const uint16_t* in = source + size_t(y) * w;
            uint16_t* out0 = scale_buffer + size_t(2 * y) * row;
            uint16_t* out1 = out0 + row;
            for (uint32_t x = 0; x < w; ++x)
                out0[2 * x] = out0[2 * x + 1] = in[x];
            std::memcpy(out1, out0, row * sizeof(uint16_t));
        }
    } else {
        hq2x_32(source, scale_buffer, w, h, 2 * w);
    }
    return scale_buffer;
}

const uint16_t* scale_NoScale(const uint16_t* source, uint32_t w, uint32_t h, uint32_t& outWidth,
                              uint32_t& outHeight)
{
    scale_Free();
    outWidth = w;
    outHeight = h;
    return source;
}

}  // namespace MORVANE
