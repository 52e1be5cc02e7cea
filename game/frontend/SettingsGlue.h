#pragma once

namespace QM {
class GameState;
class Layout;
}

namespace Zephyrant {

// Applies the volumes, the fullscreen choice and vertical sync of the
// settings, then stores the display's actual fullscreen state back into
// "fullscreen" (a refused switch shows as off). state may be null.
void ApplySettings(QM::GameState* state);

// A row's label: the layout's "cb_text_<key>" takes the text of its
// "cb_t_<key>_<value>". With only_if_present a value the layout has no label
// for leaves the row's label alone.
void ShowRowLabel(QM::Layout* layout, const char* key, const char* value, bool only_if_present = false);

// Fills a freshly entered page's main layout from the settings: every game
// setting the layout has as a variable, with its label "cb_text_<key>" taken
// from the layout's "cb_t_<key>_<value>"; the volume sliders and "fullscreen".
void HandleEnterSubState(QM::GameState* sub);

// Writes the owner's current page's variables back to the settings: every
// game setting the page has as a variable, and "fullscreen".
void StoreSettings(QM::GameState* owner);

// The key-assignment pages (17: player 1, 18: player 2): "edittxt<name>" of
// each trigger becomes the text of its current mapping. Other pages are
// left alone.
void ControllerAssignmentsToLayout(QM::GameState* sub, QM::Layout* layout);

}  // namespace Zephyrant
