#pragma once

#include "engine/media/RAL.h"

// The frame's drawing area inside the window, and the 0..1 coordinates that
// the rest of the engine uses for it.

namespace QM {

// x, y, width, height in window pixels: the area the render layer draws into.
extern int viewport[4];
// The application area's size in whole pixels.
extern int screen_width;
extern int screen_height;

// Places the viewport: with full, the whole application area; otherwise the
// largest area of the shape ratio (width / height; below 0 the application
// area itself) inside it; centred in the window either way.
void BeginFrame(double ratio, bool full);
void EndFrame();
// Hands the stored viewport to the render layer again.
void RestoreViewport();
void GetScreenSize(int& width, int& height);
void GetViewportSize(int& width, int& height);
// A window point (or with relative, a movement) to fractions of the viewport.
void NormalizeTouchCoordinates(float& x, float& y, bool relative);
// The scissor box from fractions of the viewport, y measured down from its top.
void glsNormalizedScissor(float x, float y, float width, float height);

}  // namespace QM
