#include "game/core/PolygonGameView.h"

// Until the game's globals and the Manager exist in this tree the renderer
// sees a running game without pause, lists or Manager.

namespace MORVANE {
namespace polygon_view {

bool GamePaused() { return false; }
bool ListRunning() { return false; }
uint32_t FrameCallType() { return 1; }
int32_t IntroScrollCounter() { return 0; }
bool DemoRunning() { return false; }
bool TwoOnOne() { return false; }
bool Shadows() { return false; }
bool ScreenRect(float (&)[4]) { return false; }
const float* SquareTexCoords() { return nullptr; }

}  // namespace polygon_view
}  // namespace MORVANE
