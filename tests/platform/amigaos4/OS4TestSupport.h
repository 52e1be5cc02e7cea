#pragma once

#include <SDL.h>

#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/media/RAL.h"
#include "engine/media/RAL_Composite.h"
#include "oslib/graphics/gfx.h"
#include "oslib/intuition/intuition.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/support/EngineHost.h"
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

// Sends a host event to the program as the host's event source would.
inline void PushKey(SDL_Scancode scancode, bool down, uint32 window_id, uint16 mod = 0)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushWindowEvent(uint8 event, uint32 window_id, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = window_id;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
}
