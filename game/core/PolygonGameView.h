#pragma once

#include <cstdint>

// What the atlases and the polygon renderer read of the game's globals and of
// the current Manager (its ManagerView), in one place.

namespace MORVANE {
namespace polygon_view {

bool GamePaused();           // GamePauseOn
bool ListRunning();          // LisCnt nonzero
uint32_t FrameCallType();    // 1 game, 2 stage complete, 3 slides
int32_t IntroScrollCounter();
bool DemoRunning();          // GamDem nonzero
bool TwoOnOne();             // flagTwoOnOne
bool Shadows();              // the Manager's shadows flag; false without a Manager
// The Manager's first screen rectangle (left, top, right, bottom); false
// without a Manager.
bool ScreenRect(float (&rect)[4]);
// The screen quads' texture coordinates (12 pairs of floats); null when none.
const float* SquareTexCoords();

}  // namespace polygon_view
}  // namespace MORVANE
