#pragma once

#include <mutex>
#include <vector>

#include "oslib/exec/types.h"

struct BitMap;
struct Window;

// Shared by the intuition and graphics stand-ins: the host's video system is
// started while a screen is locked or a window is open, and every window
// keeps the picture it shows in a frame of its own, so that a task other
// than the main one can blit and the main task puts it on the host display.
namespace osl {

bool AcquireVideo();
void ReleaseVideo();

// Copies (w x h at sx, sy of the bitmap) into the window's frame at dx, dy,
// clipped; the main thread shows it at once, others leave it to the pump.
void BlitToWindow(struct Window* window, const struct BitMap* source, int sx, int sy, int dx, int dy, int w,
                  int h);
void FillWindow(struct Window* window, int x0, int y0, int x1, int y1, uint32 colour);
// The window shown on an own screen, or null.
struct Window* WindowOfScreen(const struct Screen* screen);

}  // namespace osl
