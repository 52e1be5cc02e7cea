#include "game/core/ManagerView.h"

float squareTexCoords[24] = {
    0, 1, 1, 1, 0, 0, 1, 0,  // the screen
    1, 1, 1, 0, 0, 1, 0, 0,  // two-on-one, second player's half
    0, 0, 0, 1, 1, 0, 1, 1,  // two-on-one, first player's half
};

namespace MORVANE {

ManagerView* CurrentManagerView;

ManagerView::ManagerView() { CurrentManagerView = this; }

ManagerView::~ManagerView() {
    if (CurrentManagerView == this) CurrentManagerView = nullptr;
}

}  // namespace MORVANE
