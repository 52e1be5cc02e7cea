/*
 * Reads game controllers by polling, with SDL's controller subsystem started at the first read of
 * a valid port. ReadJoyPort opens the controllers through Scan when l_scan is set, then builds the
 * port's state word from the current buttons and stick. RescanJoyPorts just sets that flag, so
 * controllers are closed and reopened inside the next read.
 */
#include "oslib/lowlevel/lowlevel.h"

#include <SDL.h>

namespace {

constexpr int kPorts = 4;
// A stick this far from its centre counts as a direction (of 32767).
constexpr int kStickThreshold = 16384;

bool l_initialised = false;
bool l_scan = true;
// Open handles owned by this array, filled from index 0 without gaps; null marks a port without a
// controller.
SDL_GameController* l_ports[kPorts] = {};

void Scan()
{
    l_scan = false;
    // Closes the old handles before reopening, so a rescan does not leak them; ports may be
    // numbered differently afterwards.
    for (SDL_GameController*& c : l_ports) {
        if (c != nullptr)
            SDL_GameControllerClose(c);
        c = nullptr;
    }
    int port = 0;
    // i counts the host's joysticks and port the opened controllers, so a plain joystick or a
    // failed open uses up no port.
    for (int i = 0; i < SDL_NumJoysticks() && port < kPorts; ++i) {
        if (!SDL_IsGameController(i))
            continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i))
            l_ports[port++] = c;
    }
}

}  // namespace

uint32 ReadJoyPort(uint32 port)
{
    if (port >= uint32(kPorts))
        return JP_TYPE_NOTAVAIL;
    // The hints must be set before the subsystem starts. If starting fails, the flag stays false
    // and the next read tries again.
    if (!l_initialised) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A port is read as the hardware stands, whichever window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return JP_TYPE_NOTAVAIL;
        l_initialised = true;
    }
    if (l_scan)
        Scan();
    SDL_GameControllerUpdate();
    SDL_GameController* c = l_ports[port];
    // A controller unplugged since the scan keeps its port, which reads as not available until a
    // rescan.
    if (c == nullptr || !SDL_GameControllerGetAttached(c))
        return JP_TYPE_NOTAVAIL;
    auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    uint32 state = JP_TYPE_GAMECTLR;
    // SDL's y axis grows downwards, so up is negative; -16384 already counts. Pad and stick are
    // combined, so opposite directions can be set together.
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y <= -kStickThreshold) state |= JPF_JOY_UP;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y >= kStickThreshold) state |= JPF_JOY_DOWN;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x <= -kStickThreshold) state |= JPF_JOY_LEFT;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x >= kStickThreshold) state |= JPF_JOY_RIGHT;
    if (button(SDL_CONTROLLER_BUTTON_A)) state |= JPF_BUTTON_RED;
    if (button(SDL_CONTROLLER_BUTTON_B)) state |= JPF_BUTTON_BLUE;
    if (button(SDL_CONTROLLER_BUTTON_X)) state |= JPF_BUTTON_GREEN;
    if (button(SDL_CONTROLLER_BUTTON_Y)) state |= JPF_BUTTON_YELLOW;
    if (button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) state |= JPF_BUTTON_REVERSE;
    if (button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) state |= JPF_BUTTON_FORWARD;
    if (button(SDL_CONTROLLER_BUTTON_START)) state |= JPF_BUTTON_PLAY;
    return state;
}

namespace osl {

void RescanJoyPorts()
{
    l_scan = true;
}

}  // namespace osl
