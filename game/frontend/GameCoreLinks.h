#pragma once

namespace Zephyrant {

// The switch of the game core's polygon renderer ("highquality" 2) as the
// game-hosting states use it: on means the game draws only through it.
bool IsPolygonRendererOn();
void EnablePolygonRenderer(bool on);

}  // namespace Zephyrant
