#pragma once

#include "oslib/exec/types.h"

// A bitmap as the Picasso96 calls make it. Callers treat it as opaque and
// reach the pixels through p96LockBitMap; the fields are the stand-in's.
// Pixels are host words: 16-bit R5G6B5 or 32-bit 0xAARRGGBB.
struct BitMap {
    uint8* memory;
    uint32 width;
    uint32 height;
    uint32 bytes_per_row;
    uint32 depth;       // 16 or 32 bits per pixel
    uint32 rgb_format;  // RGBFB_R5G6B5 or RGBFB_A8R8G8B8
};

// Drawing context of the graphics library; only the bitmap is used here.
struct RastPort {
    struct BitMap* BitMap;
};

void InitRastPort(struct RastPort* rp);
