#pragma once

#include <SDL.h>

#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/media/RAL.h"
#include "oslib/graphics/gfx.h"
#include "oslib/intuition/intuition.h"
#include "platform/amigaos4/OS4_Window.h"
#include "platform/amigaos4/RAL_Composite.h"
#include "tests/support/EngineHost.h"
#include "tests/support/HostEvents.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

// A fresh start for each window test: private volumes, the game manager as
// a fresh start leaves it, the window-rectangle and screen settings empty,
// vertical sync off and a fast vertical blank, no render task.
inline void FreshWindowStart()
{
    zeph_test::PrivateVolumes();
    QM::GameManager& m = QM::GameManager::Access();
    zeph_test::ResetGameManager(m);
    for (int i = 0; QM::g_window_pos_settings[i] != nullptr; ++i)
        m.settings->Set(QM::g_window_pos_settings[i], "");
    m.settings->Set("display_mode_id", "0");
    QM::RAL::VSync(false);
    QM::RAL::fullscreen = -1;
    QM::RAL::ShowMousePointer(true);
    osl::SetVerticalBlankRate(2000.0);
    USE_RENDER_TASK = 0;
}
