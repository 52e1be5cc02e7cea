#pragma once

// The Manager's side of the game picture that its construction, quality
// change and destruction call.
//
// The Manager's upload and screen quad with the fades, flash, scan lines and
// group picture. The group picture shows under PicXTx (the last ending slide)
// while ActiveLine is below 5, across the game picture above the slide's typed
// rows. A test host is tests/game/core/ManagerScreen_test.cpp (Composition): a
// headless 1024 x 768 window, screenRect, then SetupStates and
// MakeFrameBufferReadyForPrinting; tests/game/core/ScreenPicture.h turns a
// screen buffer into a picture for golden files. bench/drawing.cpp measures a
// tick with its composition at 1024 x 768.

namespace MORVANE {

// The six right-edge u entries of squareTexCoords back to 1.0.
void ResetScreenTexCoords();
// Destroys the polygon renderer and frees the scaler's buffer.
void ReleaseRendererAndScaler();

}  // namespace MORVANE
