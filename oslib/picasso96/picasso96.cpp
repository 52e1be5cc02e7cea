/*
 * Keeps bitmaps in ordinary heap memory and fills, locks and reads them back in two pixel formats,
 * 16-bit R5G6B5 and 32-bit A8R8G8B8. p96AllocBitMap fixes size, depth and padded row length, and
 * the other functions step through rows by that length. A fill on a RastPort without a bitmap goes
 * to its window instead.
 */
#include "oslib/picasso96/picasso96.h"

#include "oslib/host/Video.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct BitMap* p96AllocBitMap(uint32 width, uint32 height, uint32 depth, uint32 /*flags*/,
                              struct BitMap* /*friend_bitmap*/, RGBFTYPE format)
{
    uint32 bytes_per_pixel;
    if (format == RGBFB_R5G6B5 && depth == 16)
        bytes_per_pixel = 2;
    else if (format == RGBFB_A8R8G8B8 && depth == 32)
        bytes_per_pixel = 4;
    else
        return nullptr;
    // Limiting the width before multiplying keeps the row size from overflowing.
    if (width == 0 || height == 0 || width > 32767 / bytes_per_pixel || height > 32767)
        return nullptr;
    // Rounds up to 16 bytes: 5 pixels of 16 bits take 10 bytes and get 16. Padding can pass the
    // limit again, as 8191 pixels of 32 bits take 32764 bytes and round to 32768, hence the second
    // check.
    uint32 bytes_per_row = (width * bytes_per_pixel + 15) & ~15u;
    if (bytes_per_row > 32767)
        return nullptr;
    auto* bitmap = new (std::nothrow) BitMap;
    if (bitmap == nullptr)
        return nullptr;
    // Cleared whatever the flags say, so that pictures never depend on
    // leftover memory.
    bitmap->memory = static_cast<uint8*>(std::calloc(size_t(bytes_per_row) * height, 1));
    if (bitmap->memory == nullptr) {
        delete bitmap;
        return nullptr;
    }
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bytes_per_row = bytes_per_row;
    bitmap->depth = depth;
    bitmap->rgb_format = format;
    return bitmap;
}

void p96FreeBitMap(struct BitMap* bitmap)
{
    if (bitmap == nullptr)
        return;
    // The pixels came from calloc and the structure from new, so each is released its own way.
    std::free(bitmap->memory);
    delete bitmap;
}

// The lock holds no state: it is the constant 1, and unlocking does nothing. The reported address
// is the bitmap's own memory, valid until p96FreeBitMap.
uint32 p96LockBitMap(struct BitMap* bitmap, uint8* buffer, uint32 size)
{
    if (bitmap == nullptr || buffer == nullptr || size < sizeof(RenderInfo))
        return 0;
    RenderInfo info;
    info.Memory = bitmap->memory;
    info.BytesPerRow = int16(bitmap->bytes_per_row);
    info.pad = 0;
    info.RGBFormat = bitmap->rgb_format;
    // Copied bytewise, since a uint8 buffer need not be aligned for a RenderInfo.
    std::memcpy(buffer, &info, sizeof info);
    return 1;
}

void p96UnlockBitMap(struct BitMap* /*bitmap*/, uint32 /*lock*/)
{
}

void p96RectFill(struct RastPort* rp, int16 min_x, int16 min_y, int16 max_x, int16 max_y,
                 uint32 colour)
{
    if (rp == nullptr)
        return;
    if (rp->BitMap == nullptr) {
        osl::FillWindow(rp->osl_window, min_x, min_y, max_x, max_y, colour);
        return;
    }
    BitMap* bm = rp->BitMap;
    // Clips to the bitmap: on a width of 10, columns -3 to 12 become 0 to 9. A rectangle wholly
    // outside, or with swapped corners, ends up with x1 < x0 or y1 < y0 and draws nothing.
    int x0 = min_x < 0 ? 0 : min_x;
    int y0 = min_y < 0 ? 0 : min_y;
    int x1 = max_x >= int(bm->width) ? int(bm->width) - 1 : max_x;
    int y1 = max_y >= int(bm->height) ? int(bm->height) - 1 : max_y;
    if (x1 < x0 || y1 < y0)
        return;
    for (int y = y0; y <= y1; ++y) {
        uint8* row = bm->memory + size_t(y) * bm->bytes_per_row;
        if (bm->depth == 16) {
            // For example, 0xFFFF8000 packs to 0xFC00; the alpha is dropped.
            uint16 c = osl::PackRGB565(colour);
            uint16* p = reinterpret_cast<uint16*>(row);
            for (int x = x0; x <= x1; ++x)
                p[x] = c;
        } else {
            uint32* p = reinterpret_cast<uint32*>(row);
            for (int x = x0; x <= x1; ++x)
                p[x] = colour;
        }
    }
}

namespace osl {

// The result has no row padding: pixel (x, y) is at y * width + x.
std::vector<uint32> ReadBitMapARGB(const struct BitMap* bitmap)
{
    std::vector<uint32> out;
    if (bitmap == nullptr)
        return out;
    out.resize(size_t(bitmap->width) * bitmap->height);
    for (uint32 y = 0; y < bitmap->height; ++y) {
        const uint8* row = bitmap->memory + size_t(y) * bitmap->bytes_per_row;
        uint32* dst = out.data() + size_t(y) * bitmap->width;
        if (bitmap->depth == 16) {
            const uint16* p = reinterpret_cast<const uint16*>(row);
            for (uint32 x = 0; x < bitmap->width; ++x)
                dst[x] = ExpandRGB565(p[x]);
        } else {
            // 32-bit pixels keep their stored alpha, so a freshly cleared bitmap reads as 0 here
            // but as 0xFF000000 in the 16-bit format.
            std::memcpy(dst, row, size_t(bitmap->width) * 4);
        }
    }
    return out;
}

}  // namespace osl
