#pragma once

#include <cstdint>

// The 2x screen scalers: plain pixel doubling, and the smoothing filter over
// the eight neighbours of each pixel (256 pattern cases). Both write into one
// shared RGB565 output frame that lives until scale_Free; a refused or failed
// doubling returns null (the caller shows the frame undoubled). The smoothing
// filter runs under exec's Forbid/Permit (one process-wide recursive lock).

namespace MORVANE {

extern uint16_t* scale_buffer;  // RGB565, scale_width x scale_height; null when none
extern uint32_t scale_width;
extern uint32_t scale_height;
extern uint32_t scale_size;  // scale_width x scale_height

// Doubles a w x h RGB565 frame into scale_buffer and reports 2w x 2h. Null
// (and no size reported) when the buffer cannot be had or the frame is empty
// or too large; the caller then shows the frame undoubled.
uint16_t* scale_2xHQ(const uint16_t* source, uint32_t w, uint32_t h, uint32_t& outWidth, uint32_t& outHeight,
                     bool pixelDoubling);
// Frees the shared buffer and reports w x h; returns the source.
const uint16_t* scale_NoScale(const uint16_t* source, uint32_t w, uint32_t h, uint32_t& outWidth,
                              uint32_t& outHeight);
// When (w, h) is not the buffer's size: frees it, records the size and, when
// it is not empty, allocates w x h x n values; true only then.
bool scale_Alloc(uint32_t w, uint32_t h, uint32_t n);
void scale_Free();

// Rows the smoothing filter takes at most.
constexpr uint32_t kHq2xMaxRow = 640;

}  // namespace MORVANE

// The smoothing filter: source w x h, destination rows of destRow pixels
// (2w from the scaler). Runs with task switching forbidden. Rows wider than
// MORVANE::kHq2xMaxRow are not filtered.
void hq2x_32(const uint16_t* source, uint16_t* destination, uint32_t w, uint32_t h, uint32_t destRow);
void Init_hq2x_JumpTable();

// The handlers read the neighbourhood c (0 centre, 1 top-left, 2 top,
// 3 top-right, 4 left, 5 right, 6 bottom-left, 7 bottom, 8 bottom-right) and
// write pOut (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right), all in
// spread form: the top four bits of red at 19..16, green at 11..8, blue at 3..0.
typedef void (*Hq2xHandler)();
extern Hq2xHandler hq2x_jump_table[256];
extern uint32_t c[9];
extern uint32_t pOut[4];
