#pragma once

#include <SDL.h>

#include <cstdint>

// Joysticks in window tests are SDL's virtual joysticks.

namespace zeph_test {

// One of SDL's virtual game controllers, attached (and opened) while it
// lives, with the controller subsystem held for as long; joystick is null
// when SDL could not attach it.
struct VirtualPad {
    explicit VirtualPad(int axes = 2, int buttons = 4, int hats = 0)
    {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        if (index >= 0)
            joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad()
    {
        if (joystick != nullptr)
            SDL_JoystickClose(joystick);
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }
    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0); }
    void Hat(int hat, uint8_t value) { SDL_JoystickSetVirtualHat(joystick, hat, value); }

    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

}  // namespace zeph_test
