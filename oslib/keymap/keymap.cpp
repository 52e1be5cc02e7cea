/*
 * Translates keys in two independent steps that share raw key codes as their common currency. One
 * table pairs host scancodes with raw codes, and the two osl functions search it in opposite
 * directions. MapRawKey then turns a raw code and its qualifiers into at most one character,
 * taking codes below 0x40 from two layout strings and the rest from a switch. Nothing here keeps
 * state between calls, so the qualifiers must arrive with each event.
 */
#include "oslib/keymap/keymap.h"

#include <SDL.h>

namespace {

// One row of the key table. Both lookups stop at the first matching row, so the order of rows
// matters where a raw code occurs twice.
struct KeyPair {
    SDL_Scancode scancode;
    uint8 raw;
};

// Host keys by the raw key code of the key at the same place on the target
// systems' keyboards.
constexpr KeyPair l_keys[] = {
    {SDL_SCANCODE_GRAVE, 0x00},      {SDL_SCANCODE_1, 0x01},          {SDL_SCANCODE_2, 0x02},
    {SDL_SCANCODE_3, 0x03},          {SDL_SCANCODE_4, 0x04},          {SDL_SCANCODE_5, 0x05},
    {SDL_SCANCODE_6, 0x06},          {SDL_SCANCODE_7, 0x07},          {SDL_SCANCODE_8, 0x08},
    {SDL_SCANCODE_9, 0x09},          {SDL_SCANCODE_0, 0x0A},          {SDL_SCANCODE_MINUS, 0x0B},
    {SDL_SCANCODE_EQUALS, 0x0C},     {SDL_SCANCODE_BACKSLASH, 0x0D},  {SDL_SCANCODE_KP_0, 0x0F},
    {SDL_SCANCODE_Q, 0x10},          {SDL_SCANCODE_W, 0x11},          {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},          {SDL_SCANCODE_T, 0x14},          {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},          {SDL_SCANCODE_I, 0x17},          {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},          {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_KP_1, 0x1D},       {SDL_SCANCODE_KP_2, 0x1E},       {SDL_SCANCODE_KP_3, 0x1F},
    {SDL_SCANCODE_A, 0x20},          {SDL_SCANCODE_S, 0x21},          {SDL_SCANCODE_D, 0x22},
    {SDL_SCANCODE_F, 0x23},          {SDL_SCANCODE_G, 0x24},          {SDL_SCANCODE_H, 0x25},
    {SDL_SCANCODE_J, 0x26},          {SDL_SCANCODE_K, 0x27},          {SDL_SCANCODE_L, 0x28},
    {SDL_SCANCODE_SEMICOLON, 0x29},  {SDL_SCANCODE_APOSTROPHE, 0x2A}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_KP_4, 0x2D},       {SDL_SCANCODE_KP_5, 0x2E},       {SDL_SCANCODE_KP_6, 0x2F},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x30}, {SDL_SCANCODE_Z, 0x31},      {SDL_SCANCODE_X, 0x32},
    {SDL_SCANCODE_C, 0x33},          {SDL_SCANCODE_V, 0x34},          {SDL_SCANCODE_B, 0x35},
    {SDL_SCANCODE_N, 0x36},          {SDL_SCANCODE_M, 0x37},          {SDL_SCANCODE_COMMA, 0x38},
    {SDL_SCANCODE_PERIOD, 0x39},     {SDL_SCANCODE_SLASH, 0x3A},      {SDL_SCANCODE_KP_PERIOD, 0x3C},
    {SDL_SCANCODE_KP_7, 0x3D},       {SDL_SCANCODE_KP_8, 0x3E},       {SDL_SCANCODE_KP_9, 0x3F},
    {SDL_SCANCODE_SPACE, 0x40},      {SDL_SCANCODE_BACKSPACE, 0x41},  {SDL_SCANCODE_TAB, 0x42},
    {SDL_SCANCODE_KP_ENTER, 0x43},   {SDL_SCANCODE_RETURN, 0x44},     {SDL_SCANCODE_ESCAPE, 0x45},
    {SDL_SCANCODE_DELETE, 0x46},     {SDL_SCANCODE_INSERT, 0x47},     {SDL_SCANCODE_PAGEUP, 0x48},
    {SDL_SCANCODE_PAGEDOWN, 0x49},   {SDL_SCANCODE_KP_MINUS, 0x4A},   {SDL_SCANCODE_F11, 0x4B},
    {SDL_SCANCODE_UP, 0x4C},         {SDL_SCANCODE_DOWN, 0x4D},       {SDL_SCANCODE_RIGHT, 0x4E},
    {SDL_SCANCODE_LEFT, 0x4F},       {SDL_SCANCODE_F1, 0x50},         {SDL_SCANCODE_F2, 0x51},
    {SDL_SCANCODE_F3, 0x52},         {SDL_SCANCODE_F4, 0x53},         {SDL_SCANCODE_F5, 0x54},
    {SDL_SCANCODE_F6, 0x55},         {SDL_SCANCODE_F7, 0x56},         {SDL_SCANCODE_F8, 0x57},
    {SDL_SCANCODE_F9, 0x58},         {SDL_SCANCODE_F10, 0x59},        {SDL_SCANCODE_NUMLOCKCLEAR, 0x5A},
    {SDL_SCANCODE_SCROLLLOCK, 0x5B}, {SDL_SCANCODE_KP_DIVIDE, 0x5C},  {SDL_SCANCODE_KP_MULTIPLY, 0x5D},
    {SDL_SCANCODE_KP_PLUS, 0x5E},    {SDL_SCANCODE_HELP, 0x5F},       {SDL_SCANCODE_LSHIFT, 0x60},
    {SDL_SCANCODE_RSHIFT, 0x61},     {SDL_SCANCODE_CAPSLOCK, 0x62},   {SDL_SCANCODE_LCTRL, 0x63},
    {SDL_SCANCODE_RCTRL, 0x63},      {SDL_SCANCODE_LALT, 0x64},       {SDL_SCANCODE_RALT, 0x65},
    {SDL_SCANCODE_LGUI, 0x66},       {SDL_SCANCODE_RGUI, 0x67},       {SDL_SCANCODE_PAUSE, 0x6E},
    {SDL_SCANCODE_F12, 0x6F},        {SDL_SCANCODE_HOME, 0x70},       {SDL_SCANCODE_END, 0x71},
};

// US layout, raw keys 0x00 to 0x3F: without and with shift (0 for no character).
constexpr char l_plain[0x40 + 1] =
    "`1234567890-=\\" "\0" "0qwertyuiop[]" "\0" "123asdfghjkl;'#" "\0" "456<zxcvbnm,./" "\0" ".789";
// Indexed by raw code like l_plain, so both strings must keep the same positions: 0x10 is 'q'
// there and 'Q' here. Codes 0x0E, 0x1C, 0x2C and 0x3B hold 0. The literals are split around each
// "\0" because digits directly after it would be read as part of the octal escape: "\0123" would
// be the character 012 followed by '3'.
constexpr char l_shifted[0x40 + 1] =
    "~!@#$%^&*()_+|" "\0" "0QWERTYUIOP{}" "\0" "123ASDFGHJKL:\"#" "\0" "456>ZXCVBNM<>?" "\0" ".789";

}  // namespace

// Works out the character first and looks at the buffer length last. The character is stored
// without a terminating zero, and the keymap argument is ignored.
int16 MapRawKey(const struct InputEvent* event, STRPTR buffer, int16 length, const struct KeyMap*)
{
    if (event == nullptr || buffer == nullptr || event->ie_Class != IECLASS_RAWKEY)
        return 0;
    uint16 code = event->ie_Code;
    // A set 0x80 bit marks a release, as 0x90 is the release of 0x10, and a release types nothing.
    if ((code & 0x80) != 0)
        return 0;
    // Mask 0x0003 covers the left and right shift bits, so either key is enough.
    bool shift = (event->ie_Qualifier & 0x0003) != 0;
    bool caps = (event->ie_Qualifier & 0x0004) != 0;
    bool ctrl = (event->ie_Qualifier & 0x0008) != 0;
    char c = 0;
    if (code < 0x40) {
        c = shift ? l_shifted[code] : l_plain[code];
        // Caps lock changes letters and leaves the other keys alone: with it 0x10 gives 'Q' but
        // 0x01 still gives '1'. With shift held the letter is already a capital and stays one.
        if (caps && !shift && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Control keeps the low five bits of a letter, so 'c' (0x63) and 'C' (0x43) both become 3.
        // Letters give 1 to 26, which cannot collide with the 0 that means no character.
        if (ctrl && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c = char((c & 0x1F));
    } else {
        // Keys from 0x40 up give the same character whatever the qualifiers are. Cursor, function
        // and modifier keys fall to the default and leave c at 0.
        switch (code) {
        case 0x40: c = ' '; break;
        case 0x41: c = 8; break;
        case 0x42: c = 9; break;
        case 0x43: case 0x44: c = 13; break;
        case 0x45: c = 27; break;
        case 0x46: c = 127; break;
        case 0x4A: c = '-'; break;
        case 0x5A: c = '('; break;
        case 0x5B: c = ')'; break;
        case 0x5C: c = '/'; break;
        case 0x5D: c = '*'; break;
        case 0x5E: c = '+'; break;
        default: break;
        }
    }
    // Tested before the length, so a key without a character returns 0 even for a buffer of length
    // 0, not -1.
    if (c == 0)
        return 0;
    if (length < 1)
        return -1;
    buffer[0] = c;
    return 1;
}

namespace osl {

uint8 RawKeyOfScancode(int scancode)
{
    for (const KeyPair& k : l_keys) {
        if (int(k.scancode) == scancode)
            return k.raw;
    }
    // 0 cannot mean "not found" here, because it is the raw code of the grave key.
    return 0xFF;
}

// Not an exact inverse of RawKeyOfScancode: both control keys have raw code 0x63, and the search
// returns the left one because its row comes first.
int ScancodeOfRawKey(uint8 code)
{
    for (const KeyPair& k : l_keys) {
        if (k.raw == code)
            return int(k.scancode);
    }
    return 0;
}

}  // namespace osl
