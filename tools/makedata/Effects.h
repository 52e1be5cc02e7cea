// What every family's destruction is drawn with: the burst of a hit target,
// growing and fading from a white core to dark smoke, and the ruin it leaves.
#pragma once

#include "tools/makedata/Canvas.h"

namespace makedata {

// Step `step` of a burst of `steps` steps at (cx, cy), at most `radius`
// across; seed scatters its puffs.
void DrawBurst(Canvas& c, int cx, int cy, int radius, int step, int steps, int seed);
// The scorched ruin left at (cx, cy), with the bonus star when star is set.
void DrawRuin(Canvas& c, int cx, int cy, int radius, int seed, bool star);
// The white flash of a hit: every drawn pixel of the picture becomes light.
void Flash(Canvas& c);

}  // namespace makedata
