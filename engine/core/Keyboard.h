#pragma once

#include "engine/core/QM2String.h"

namespace QM {

// The text a layout's edit item receives from the platform's keyboard.
extern int l_keyboard_active;
extern TString l_keyboard_text;
// The last character typed; written by the platform while the keyboard is
// active, consumed by GetKeyboardState. 0 means none.
extern char keyboard_char;

// Negative values are ignored; layouts pass 1 to show and 0 to hide.
void ShowKeyboard(int state);
bool IsKeyboardActive();
void SetKeyboardText(const TString& text);
// Consumes the typed character, applies it to the text (8 and 127 delete,
// printable ASCII appends), copies the text out and returns the character.
int GetKeyboardState(TString& out);

}  // namespace QM
