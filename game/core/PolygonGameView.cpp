/*
 * Forwards a few game globals and two fields of the current Manager as read-only functions, so a
 * caller needs none of the headers that declare them.
 */
#include "game/core/PolygonGameView.h"

#include "game/core/Globals.h"
#include "game/core/ManagerView.h"
#include "game/core/Records.h"

namespace MORVANE {
namespace polygon_view {

bool GamePaused()
{
    return GamePauseOn != 0;
}

bool ListRunning()
{
    return LisCnt != 0;
}

uint32_t FrameCallType()
{
    // Without the leading :: the name would mean this function, not the global.
    return ::FrameCallType;
}

int32_t IntroScrollCounter()
{
    return ::IntroScrollCounter;
}

bool DemoRunning()
{
    return GamDem != 0;
}

bool TwoOnOne()
{
    return flagTwoOnOne != 0;
}

bool Shadows()
{
    return CurrentManagerView != nullptr && CurrentManagerView->shadows;
}

bool ScreenRect(float (&rect)[4])
{
    // On false rect keeps its values, so callers can preset defaults.
    if (CurrentManagerView == nullptr)
        return false;
    for (int i = 0; i < 4; ++i)
        rect[i] = CurrentManagerView->screenRect[0][i];
    return true;
}

const float* SquareTexCoords()
{
    return squareTexCoords;
}

}  // namespace polygon_view
}  // namespace MORVANE
