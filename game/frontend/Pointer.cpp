#include "game/frontend/Pointer.h"

#include "engine/media/RAL.h"

namespace Zephyrant {

// The MorphOS render layer has no pointer modes of its own yet; both programs
// use the plain show and hide until it has.
void ShowPointer()
{
    QM::RAL::ShowMousePointer(true);
}

void HidePointer()
{
    QM::RAL::ShowMousePointer(false);
}

void HidePointerForPlay()
{
    QM::RAL::ShowMousePointer(false);
}

}  // namespace Zephyrant
