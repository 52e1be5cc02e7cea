/*
 * Turns planar Amiga images with 12-bit palettes into one value per pixel, RGB565 or RGB888, and
 * packs colour numbers back into the two planar layouts. The bob and sprite converters walk a run
 * of images, writing the pixels one after another into the caller's buffer. Each finished RGB565
 * image then goes through RegisterConvertedImage to the shared PolygonRenderer, while the RGB888
 * routines leave their result in the buffer. Atlas switches act on that same renderer, so they
 * have to be set before the conversion run they are meant for.
 */
#include "game/core/AmigaGfx.h"

#include "game/core/PolygonRenderer.h"

// Channel tables: the nearest of 31 n / 15 and of 63 n / 15.
static const uint8_t kFiveBit[16] = {0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29, 31};
static const uint8_t kSixBit[16] = {0, 4, 8, 13, 17, 21, 25, 29, 34, 38, 42, 46, 50, 55, 59, 63};

// The key colour of the text badges before recolouring: 0xFFD.
static constexpr uint16_t kBadgeKey565 = 0xFFFB;

// The mask makes larger numbers wrap instead of reading past the table: 16 gives the same as 0.
uint8_t FiveBit(unsigned n) { return kFiveBit[n & 15]; }
uint8_t SixBit(unsigned n) { return kSixBit[n & 15]; }

// The top four bits are ignored. Example: 0xF80 has red 15 -> 31, green 8 -> 34 and blue 0 -> 0,
// which gives 0xFC40.
uint16_t Rgb565FromAmiga(uint16_t c) {
    return static_cast<uint16_t>(kFiveBit[(c >> 8) & 15] << 11 | kSixBit[(c >> 4) & 15] << 5 | kFiveBit[c & 15]);
}

// Times 17 spreads 0 to 15 evenly over 0 to 255, so 13 becomes 221. ConvertGetReadyStyle relies on
// this scale for its key colour.
void AmigaToPcColor(const uint16_t* palette, int index, uint8_t* rgb) {
    uint16_t c = palette[index];
    rgb[0] = static_cast<uint8_t>(((c >> 8) & 15) * 17);
    rgb[1] = static_cast<uint8_t>(((c >> 4) & 15) * 17);
    rgb[2] = static_cast<uint8_t>((c & 15) * 17);
}

void AmigaToPcColor2(const uint16_t* palette, int index, uint16_t* out) { *out = Rgb565FromAmiga(palette[index]); }

static inline unsigned PlaneBit(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1u; }

unsigned ExtractAmigaPixel(const uint8_t* image, int width, int height, int planes, int x, int y) {
    const int rowBytes = width / 8;
    // Planes lie whole, one behind the other, and the width must be a multiple of 8. For 16 x 10
    // pixels a plane has 20 bytes, so plane 1 of pixel (10, 3) is byte 20 + 6 + 1 = 27, bit 5.
    const int planeBytes = rowBytes * height;
    unsigned n = 0;
    for (int p = 0; p < planes && p < 8; ++p) n |= PlaneBit(image + p * planeBytes + y * rowBytes, x) << p;
    return n;
}

void AtlasFreeAll() { MORVANE::PolygonRenderer::Access().Free(); }
void AtlasNewTileAtlas() { MORVANE::PolygonRenderer::Access().NewTileAtlas(); }
void AtlasSetReplace(bool replace) { MORVANE::PolygonRenderer::ReplaceSpriteData = replace; }
void AtlasFlush() { MORVANE::PolygonRenderer::Access().Flush(); }

void RegisterConvertedImage(const void* pixels, int width, int height, MORVANE::AtlasModus kind,
                            MORVANE::InputDataMode mode, const uint16_t* companion, bool shadow) {
    MORVANE::PolygonRenderer::Access().AddSprite(pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                                 0, kind, mode, companion, shadow);
}

void ConvertAmigaBobsToPc2(const uint8_t* source, uint16_t* dest, const uint16_t* palette, int count, int width,
                           int height, int planes, MORVANE::AtlasModus kind, const uint16_t* companion, bool shadow) {
    // A sixth plane does not count towards the colour, so numbers stay below 32. It is still part
    // of imageBytes: a 16 x 16 image takes 192 bytes, of which the first 160 are read.
    const int colourPlanes = planes == 6 ? 5 : planes;
    const int imageBytes = planes * height * width / 8;
    for (int i = 0; i < count; ++i) {
        // dest runs on through the whole set, so the start of this image is kept for registering
        // it.
        uint16_t* first = dest;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *dest++ = Rgb565FromAmiga(palette[ExtractAmigaPixel(source, width, height, colourPlanes, x, y)]);
        RegisterConvertedImage(first, width, height, kind, MORVANE::InputDataMode_RGB565, companion, shadow);
        source += imageBytes;
    }
}

// Colour number of pixel x of row y of a sprite: rows of 4 bytes, plane p
// at byte p * width / 8 of the row.
static inline unsigned SpritePixel(const uint8_t* sprite, int width, int planes, int x, int y) {
    // The row stride is 4 bytes whatever the width. At width 16 plane 1 starts at byte 2, and two
    // planes fill the row exactly.
    const uint8_t* row = sprite + 4 * y;
    unsigned n = 0;
    for (int p = 0; p < planes && p < 2; ++p) n |= PlaneBit(row + p * (width / 8), x) << p;
    return n;
}

static void ConvertSprites(const uint8_t* source, uint16_t* dest, const uint16_t* palette, int count, int width,
                           int height, int planes, MORVANE::AtlasModus kind, bool shadow, bool raster) {
    for (int i = 0; i < count; ++i) {
        uint16_t* first = dest;
        for (int y = 0; y < height; ++y) {
            // A raster palette holds four colours for each row, so row 5 begins at entry 20. It
            // starts over with each image and needs 4 * height entries.
            const uint16_t* rowPalette = raster ? palette + 4 * y : palette;
            for (int x = 0; x < width; ++x)
                *dest++ = Rgb565FromAmiga(rowPalette[SpritePixel(source, width, planes, x, y)]);
        }
        RegisterConvertedImage(first, width, height, kind, MORVANE::InputDataMode_RGB565, nullptr, shadow);
        source += 4 * height;
    }
}

void ConvertAmigaSpriteToPc2(const uint8_t* source, uint16_t* dest, const uint16_t* palette, int count, int width,
                             int height, int planes, MORVANE::AtlasModus kind, bool shadow) {
    ConvertSprites(source, dest, palette, count, width, height, planes, kind, shadow, false);
}

void ConvertAmigaRasterSpriteToPc2(const uint8_t* source, uint16_t* dest, const uint16_t* palette, int count,
                                   int width, int height, int planes, MORVANE::AtlasModus kind, bool shadow) {
    ConvertSprites(source, dest, palette, count, width, height, planes, kind, shadow, true);
}

void ConvertAmigaSpriteToPc(const uint8_t* source, uint8_t* dest, const uint16_t* palette, int count, int width,
                            int height, int planes) {
    for (int i = 0; i < count; ++i) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                AmigaToPcColor(palette, SpritePixel(source, width, planes, x, y), dest);
                // A colour without red gets red 1, so a zero red byte is left to pure black: 0x00F
                // becomes 1, 0, 255.
                if ((dest[0] | dest[1] | dest[2]) != 0 && dest[0] == 0) dest[0] = 1;
                dest += 3;
            }
        source += 4 * height;
    }
}

void ConvertGetReadyStyle2(uint16_t* image, const uint16_t* colours, const uint8_t* steps, int rows) {
    int i = 0;
    for (int r = 0; r < rows; ++r) {
        // steps[i + 1] is the row where the next colour begins; steps[0] is not read. With {0, 4,
        // 9, 255} and 12 rows, colour 0 covers rows 0 to 3, colour 1 rows 4 to 8 and colour 2 the
        // rest. The list must rise and needs an entry after the last colour that no row reaches.
        if (steps[i + 1] == r) ++i;
        const uint16_t colour = Rgb565FromAmiga(colours[i]);
        for (int x = 0; x < 16; ++x)
            if (image[r * 16 + x] == kBadgeKey565) image[r * 16 + x] = colour;
    }
    RegisterConvertedImage(image, 16, rows, MORVANE::AtlasModus_Sprites, MORVANE::InputDataMode_RGB565, nullptr,
                           false);
}

void ConvertGetReadyStyle(uint8_t* image, const uint16_t* colours, const uint8_t* steps, int rows) {
    int i = 0;
    for (int r = 0; r < rows; ++r) {
        if (steps[i + 1] == r) ++i;
        uint8_t rgb[3];
        AmigaToPcColor(colours, i, rgb);
        for (int x = 0; x < 16; ++x) {
            uint8_t* px = image + (r * 16 + x) * 3;
            // This is 0xFFD as AmigaToPcColor writes it. Recoloured pixels no longer match, so
            // each run needs an image that still has its key colour.
            if (px[0] == 255 && px[1] == 255 && px[2] == 221) {
                px[0] = rgb[0];
                px[1] = rgb[1];
                px[2] = rgb[2];
            }
        }
    }
}

void EncodeAmigaBob(const uint8_t* numbers, int width, int height, int planes, uint8_t* out) {
    const int rowBytes = width / 8;
    const int planeBytes = rowBytes * height;
    // Bits are only or-ed in below, so old contents of the buffer would show through without this.
    for (int i = 0; i < planes * planeBytes; ++i) out[i] = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned n = numbers[y * width + x];
            // Number bits at or above the plane count are dropped.
            for (int p = 0; p < planes; ++p)
                if (n & (1u << p)) out[p * planeBytes + y * rowBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
}

void EncodeAmigaSprite(const uint8_t* numbers, int width, int height, uint8_t* out) {
    // Clears the full 4-byte rows, so bytes that a narrow sprite does not use are zero as well.
    for (int i = 0; i < 4 * height; ++i) out[i] = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned n = numbers[y * width + x];
            for (int p = 0; p < 2; ++p)
                if (n & (1u << p)) out[4 * y + p * (width / 8) + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
}
