#pragma once

#include "oslib/graphics/gfx.h"
#include "oslib/utility/tagitem.h"

// The graphics library's compositing call in its vertex-array form: textured
// triangles from a source bitmap blended into a destination bitmap.
//
// The stand-in is an affine triangle rasteriser, deterministic to the bit:
// - vertices in destination pixels (x, y), texture positions in source texels
//   (s, t; texel i covers [i, i + 1)); positions are snapped to 1/256 pixel;
// - a pixel is drawn when its centre lies inside the triangle; centres on an
//   edge belong to top and left edges only, so triangles that share an edge
//   draw each pixel once;
// - nearest sampling takes the texel under the position, bilinear sampling
//   (COMPFLAG_SrcFilter) blends the four texels around it with 8-bit weights;
//   both clamp to the source's edge;
// - sources are straight (not premultiplied) colour; the texel's alpha times
//   the flat alpha (COMPTAG_SrcAlpha, 16.16) weighs the source;
// - the destination is opaque: its alpha is neither read nor kept (written
//   as 0xFF);
// - drawing is clipped to COMPTAG_DestX/Y/Width/Height and to the bitmap.
//
// osl::composite_calls counts the compositing calls (draw calls in tests and
// benchmarks). The stand-in blends eight pixels at a time where the host has
// AVX2 (chosen at start), four with SSE2, else one; every form does the same
// integer arithmetic, so pictures are the same on every host.
// osl::composite_wide_spans = false makes tests draw the four-pixel way to
// compare (Composite.EightPixelSpansDrawAsFourPixelOnes); a faster form that
// changes any pixel is not one. A magnified R5G6B5 row is widened once per
// span (the game's screen quad takes that path).

enum : uint32 {
    COMPOSITE_Clear = 0,
    COMPOSITE_Src = 1,
    COMPOSITE_Dest = 2,
    COMPOSITE_Src_Over_Dest = 3,
    COMPOSITE_Plus = 12,
};

enum : Tag {
    COMPTAG_DestX = TAG_USER + 4,
    COMPTAG_DestY = TAG_USER + 5,
    COMPTAG_DestWidth = TAG_USER + 6,
    COMPTAG_DestHeight = TAG_USER + 7,
    COMPTAG_SrcAlpha = TAG_USER + 8,
    COMPTAG_Flags = TAG_USER + 18,
    COMPTAG_VertexArray = TAG_USER + 30,
    COMPTAG_VertexFormat = TAG_USER + 32,
    COMPTAG_NumTriangles = TAG_USER + 33,
};

enum : uint32 {
    COMPFLAG_SrcFilter = 1u << 2,
    COMPFLAG_HardwareOnly = 1u << 3,
    COMPFLAG_IgnoreDestAlpha = 1u << 4,
};

// Vertex formats: x and y always; with STW0 also s, t and w (5 floats, w unused).
enum : uint32 { COMPVF_STW0_Present = 2 };

enum : uint32 {
    COMPERR_Success = 0,
    COMPERR_Incompatible = 1,
    COMPERR_Value = 2,
    COMPERR_OutOfMemory = 4,
};

// Destination positions outside +/- this many pixels make a triangle
// undrawable (it is skipped), as do NaN positions.
constexpr float kCompositeCoordinateLimit = 524288.0f;

uint32 CompositeTagList(uint32 op, struct BitMap* source, struct BitMap* destination,
                        const struct TagItem* tags);

namespace osl {
// Test seam: calls of the compositing call so far, drawn or refused.
extern uint64_t composite_calls;
// Test seam: false blends four pixels at a time also where the host could
// blend eight (the pictures are the same either way).
extern bool composite_wide_spans;
}  // namespace osl

template <typename... Args>
uint32 CompositeTags(uint32 op, struct BitMap* source, struct BitMap* destination, Args... tags)
{
    auto list = osl::MakeTagArray(tags...);
    return CompositeTagList(op, source, destination, list.data());
}
