#pragma once

// The Manager's side of the game picture that its construction, quality
// change and destruction call.

namespace MORVANE {

// The six right-edge u entries of squareTexCoords back to 1.0.
void ResetScreenTexCoords();
// Destroys the polygon renderer and frees the scaler's buffer.
void ReleaseRendererAndScaler();

}  // namespace MORVANE
