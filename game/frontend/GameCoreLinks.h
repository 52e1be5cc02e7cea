#pragma once

namespace Zephyrant {

// The switch of the game core's polygon renderer ("highquality" 2) as the
// game-hosting states see it. The renderer itself is not part of the tree
// yet; when it is, these two read and write its enable state.
bool IsPolygonRendererOn();
void EnablePolygonRenderer(bool on);

}  // namespace Zephyrant
