#pragma once

namespace Zephyrant {

// The mouse pointer over the game's screens, in one place for both programs:
// zephyrant-os4 shows and hides the window's pointer; zephyrant-mos has a
// third mode in which the pointer is hidden and its movement arrives as
// relative motion (the tracker with id -1), used while a game is played.
void ShowPointer();
void HidePointer();
// Hidden; in zephyrant-mos movement is then reported as relative motion.
void HidePointerForPlay();

}  // namespace Zephyrant
