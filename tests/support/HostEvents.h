#pragma once

// Host events (keys, window events, mouse buttons, motion and the wheel) sent
// to a program's window as the host's event source would send them; the
// window takes them in at its next HandleEvents. Both programs' window tests
// use them.

#include <SDL.h>

#include <cstdint>

namespace zeph_test {

inline void PushKey(SDL_Scancode scancode, bool down, uint32_t window_id, uint16_t mod = 0, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushWindowEvent(uint8_t event, uint32_t window_id, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = window_id;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
}

inline void PushMouseButton(uint8_t button, bool down, int x, int y, uint32_t window_id)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_id;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// state: the buttons held (SDL_BUTTON_LMASK, ...).
inline void PushMouseMotion(int x, int y, uint32_t state, uint32_t window_id)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    SDL_PushEvent(&e);
}

// One notch per unit of y, away from the user for positive y.
inline void PushWheel(int y, uint32_t window_id)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window_id;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

}  // namespace zeph_test
