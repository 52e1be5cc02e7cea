#pragma once

#include "engine/media/RAL.h"

#if QM_TARGET_OS4

struct BitMap;
class OS4Window;

namespace QM {
namespace RAL {

// What a texture handle points to.
struct TextureRecord {
    BitMap* bitmap;  // null until storage is given
    u32 width, height;
    u32 data_depth;    // bits per pixel of the last upload: 16 or 32
    u32 bitmap_depth;  // bits per pixel of the bitmap: 16 or 32
    float width_f, height_f;
    u32 pixel_format;  // RGBFB_R5G6B5 for depth 16, RGBFB_A8R8G8B8 for 32
    TextureFilter min_filter, mag_filter;
    TextureWrap wrap_s, wrap_t;  // kept; compositing does not wrap
};

// The back end's own resources.
extern OS4Window* os4_window;
extern TextureRecord* blank_texture;  // 16 x 16 opaque white, bilinear
extern unsigned short* blank_cursor;  // an invisible 1 x 1 pointer image
// Transformed vertices of one draw: x, y (window pixels), s, t (texels), w = 1.
extern float* vertex_buffer;
extern u32 vertex_buffer_size;  // vertices
extern u32* rgba_conversion_buffer;
extern u32 rgba_conversion_buffer_size;  // pixels
extern u32 flat_alpha;                   // 16.16, 65536 opaque

void SetFlatAlpha(float alpha);

}  // namespace RAL
}  // namespace QM

#endif
