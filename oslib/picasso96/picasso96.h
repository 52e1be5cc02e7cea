#pragma once

#include <vector>

#include "oslib/exec/types.h"
#include "oslib/graphics/gfx.h"

// Picasso96 pixel formats the program uses.
typedef uint32 RGBFTYPE;
enum : RGBFTYPE {
    RGBFB_NONE = 0,
    RGBFB_A8R8G8B8 = 6,
    RGBFB_R5G6B5 = 10,
};

// p96AllocBitMap flags.
enum : uint32 {
    BMF_CLEAR = 1u << 0,
    BMF_DISPLAYABLE = 1u << 1,
};

// What p96LockBitMap reports: the address of pixel (0, 0) and the distance
// between rows.
struct RenderInfo {
    APTR Memory;
    int16 BytesPerRow;
    int16 pad;
    RGBFTYPE RGBFormat;
};

// A width x height bitmap of the format; depth must agree with it (16 for
// R5G6B5, 32 for A8R8G8B8). Rows are padded to a multiple of 16 bytes and the
// pixels start cleared. Null for a size of 0, a row longer than a 16-bit
// BytesPerRow can describe, an unknown format or no memory.
struct BitMap* p96AllocBitMap(uint32 width, uint32 height, uint32 depth, uint32 flags,
                              struct BitMap* friend_bitmap, RGBFTYPE format);
void p96FreeBitMap(struct BitMap* bitmap);
// Fills the RenderInfo (the buffer must hold one) and returns a non-zero lock;
// 0 for a null bitmap or a short buffer.
uint32 p96LockBitMap(struct BitMap* bitmap, uint8* buffer, uint32 size);
void p96UnlockBitMap(struct BitMap* bitmap, uint32 lock);
// Fills the rectangle (inclusive corners) with a 0xAARRGGBB colour, converted
// to the bitmap's format; clipped to the bitmap.
void p96RectFill(struct RastPort* rp, int16 min_x, int16 min_y, int16 max_x, int16 max_y,
                 uint32 colour);

namespace osl {

// Reads a bitmap back as 0xAARRGGBB words, rows from the top; R5G6B5 pixels
// are widened with their top bits repeated and alpha 0xFF. Empty for null.
std::vector<uint32> ReadBitMapARGB(const struct BitMap* bitmap);

// The 32-bit form of one R5G6B5 pixel, each channel widened to 8 bits.
inline uint32 ExpandRGB565(uint32 p)
{
    uint32 r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The R5G6B5 form of a 0xAARRGGBB colour (each channel's top bits).
inline uint16 PackRGB565(uint32 c)
{
    return uint16(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

}  // namespace osl
