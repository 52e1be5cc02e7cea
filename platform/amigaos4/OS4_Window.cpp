#include "platform/amigaos4/OS4_Window.h"

#include "engine/core/Display.h"

uint32 OS4Window::appID = 0;

void OS4Window::CheckForOldRadeon()
{
    QM::old_gfx_card = false;
}
