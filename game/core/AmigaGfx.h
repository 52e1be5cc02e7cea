#pragma once

#include <cstdint>

#include "game/core/TextureAtlas.h"

// Bit-plane images to RGB565 and RGB888. Pixel x of a row is byte x / 8,
// bit 7 - x % 8; plane p gives bit p of the colour number. Colours are
// 12-bit 0x0RGB from palettes kept in the program. RGB565 0 is transparent.

// Colour number of pixel (x, y) of one bob-layout image.
unsigned ExtractAmigaPixel(const uint8_t* image, int width, int height, int planes, int x, int y);
void AmigaToPcColor(const uint16_t* palette, int index, uint8_t* rgb);
void AmigaToPcColor2(const uint16_t* palette, int index, uint16_t* out);
uint16_t Rgb565FromAmiga(uint16_t colour);
uint8_t FiveBit(unsigned n);   // 0 to 15 -> 0 to 31
uint8_t SixBit(unsigned n);    // 0 to 15 -> 0 to 63

void ConvertAmigaBobsToPc2(const uint8_t* source, uint16_t* dest, const uint16_t* palette, int count,
                           int width, int height, int planes, MORVANE::AtlasModus kind,
                           const uint16_t* companion, bool shadow);
void ConvertAmigaSpriteToPc2(const uint8_t* source, uint16_t* dest, const uint16_t* palette, int count,
                             int width, int height, int planes, MORVANE::AtlasModus kind, bool shadow);
void ConvertAmigaRasterSpriteToPc2(const uint8_t* source, uint16_t* dest, const uint16_t* palette,
                                   int count, int width, int height, int planes,
                                   MORVANE::AtlasModus kind, bool shadow);
void ConvertAmigaSpriteToPc(const uint8_t* source, uint8_t* dest, const uint16_t* palette, int count,
                            int width, int height, int planes);
void ConvertGetReadyStyle2(uint16_t* image, const uint16_t* colours, const uint8_t* steps, int rows);
void ConvertGetReadyStyle(uint8_t* image, const uint16_t* colours, const uint8_t* steps, int rows);

// The inverses, used by the data tool: encode colour numbers into the layouts.
void EncodeAmigaBob(const uint8_t* numbers, int width, int height, int planes, uint8_t* out);
void EncodeAmigaSprite(const uint8_t* numbers, int width, int height, uint8_t* out);

// The atlas renderer's side of the conversion runs: forget all images, start
// a new tile atlas, replace the pixels of images registered before (instead
// of placing them anew), empty the quad lists.
void AtlasFreeAll();
void AtlasNewTileAtlas();
void AtlasSetReplace(bool replace);
void AtlasFlush();

// Where every converted image is handed to the atlas renderer.
void RegisterConvertedImage(const void* pixels, int width, int height, MORVANE::AtlasModus kind,
                            MORVANE::InputDataMode mode, const uint16_t* companion, bool shadow);
