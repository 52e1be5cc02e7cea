#include "game/frontend/Pointer.h"

#include "engine/media/RAL.h"

namespace Zephyrant {

// zephyrant-os4 shows and hides the pointer; zephyrant-mos has pointer modes,
// and during play it reports the mouse's movement instead of its position.
void ShowPointer()
{
#if QM_TARGET_MOS
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Shown);
#else
    QM::RAL::ShowMousePointer(true);
#endif
}

void HidePointer()
{
#if QM_TARGET_MOS
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Hidden);
#else
    QM::RAL::ShowMousePointer(false);
#endif
}

void HidePointerForPlay()
{
#if QM_TARGET_MOS
    QM::RAL::SetMousePointerMode(QM::RAL::MousePointerMode_Relative);
#else
    QM::RAL::ShowMousePointer(false);
#endif
}

}  // namespace Zephyrant
