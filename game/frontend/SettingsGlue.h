#pragma once

namespace QM {
class GameState;
}

namespace Zephyrant {

// Applies the volumes, the fullscreen choice and vertical sync of the
// settings, then stores the display's actual fullscreen state back into
// "fullscreen" (a refused switch shows as off). state may be null.
void ApplySettings(QM::GameState* state);

// Fills a freshly entered page's main layout from the settings: every game
// setting the layout has as a variable, with its label "cb_text_<key>" taken
// from the layout's "cb_t_<key>_<value>"; the volume sliders and "fullscreen".
void HandleEnterSubState(QM::GameState* sub);

}  // namespace Zephyrant
