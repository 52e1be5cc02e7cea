/*
 * Holds the text being edited and applies one typed character per call: the platform leaves it in
 * keyboard_char, and GetKeyboardState takes it from there.
 */
#include "engine/core/Keyboard.h"

namespace QM {

int l_keyboard_active = 0;
TString l_keyboard_text;
char keyboard_char = 0;

void ShowKeyboard(int state)
{
    if (state >= 0)
        l_keyboard_active = state;
}

bool IsKeyboardActive()
{
    return l_keyboard_active > 0;
}

void SetKeyboardText(const TString& text)
{
    l_keyboard_text = text;
}

int GetKeyboardState(TString& out)
{
    // As a signed value a byte above 127 is negative and fails the c > 31 test.
    signed char c = static_cast<signed char>(keyboard_char);
    keyboard_char = 0;
    if (c != 0 && IsKeyboardActive()) {
        if (c == 8 || c == 127) {
            if (l_keyboard_text.Length() > 0)
                l_keyboard_text.Truncate(l_keyboard_text.Length() - 1);
        } else if (c > 31) {
            l_keyboard_text.Concat(char(c));
        }
    }
    out = l_keyboard_text;
    return c;
}

}  // namespace QM
