#pragma once

// The keyboard's tables, shared by the platform layers of both programs
// (header only, so neither platform folder compiles a copy of the other's
// sources): the display names of the raw key codes and the keys that give a
// special command.

#include <cstdio>

#include "engine/core/Input.h"

namespace QM {

struct KeyDesc {
    unsigned char code;
    const char* name;
};

// 98 named keys by raw key code, then the end mark 0xFF.
inline constexpr KeyDesc l_key_descs[99] = {
    {0x00, "~"}, {0x01, "1"}, {0x02, "2"}, {0x03, "3"}, {0x04, "4"}, {0x05, "5"}, {0x06, "6"}, {0x07, "7"},
    {0x08, "8"}, {0x09, "9"}, {0x0A, "0"}, {0x0B, "-"}, {0x0C, "="}, {0x0D, "|"}, {0x0F, "Num. 0"},
    {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"}, {0x16, "U"}, {0x17, "I"},
    {0x18, "O"}, {0x19, "P"}, {0x1A, "["}, {0x1B, "]"}, {0x1D, "Num. 1"}, {0x1E, "Num. 2"}, {0x1F, "Num. 3"},
    {0x20, "A"}, {0x21, "S"}, {0x22, "D"}, {0x23, "F"}, {0x24, "G"}, {0x25, "H"}, {0x26, "J"}, {0x27, "K"},
    {0x28, "L"}, {0x29, ";"}, {0x2A, "'"}, {0x2D, "Num. 4"}, {0x2E, "Num. 5"}, {0x2F, "Num. 6"},
    {0x31, "Z"}, {0x32, "X"}, {0x33, "C"}, {0x34, "V"}, {0x35, "B"}, {0x36, "N"}, {0x37, "M"}, {0x38, ","},
    {0x39, "."}, {0x3A, "/"}, {0x3C, "Num. ."}, {0x3D, "Num. 7"}, {0x3E, "Num. 8"}, {0x3F, "Num. 9"},
    {0x40, "Space"}, {0x41, "Backspace"}, {0x42, "Tab"}, {0x43, "Return"}, {0x44, "Enter"}, {0x45, "Esc"},
    {0x46, "Del"}, {0x4A, "Num. -"}, {0x4C, "Cursor Up"}, {0x4D, "Cursor Down"}, {0x4E, "Cursor Right"},
    {0x4F, "Cursor Left"}, {0x50, "F1"}, {0x51, "F2"}, {0x52, "F3"}, {0x53, "F4"}, {0x54, "F5"},
    {0x55, "F6"}, {0x56, "F7"}, {0x57, "F8"}, {0x58, "F9"}, {0x59, "F10"}, {0x5A, "Num. ("}, {0x5B, "Num. )"},
    {0x5C, "Num. /"}, {0x5D, "Num. *"}, {0x5E, "Num. +"}, {0x5F, "Help"}, {0x60, "Left Shift"},
    {0x61, "Right Shift"}, {0x62, "Caps Lock"}, {0x63, "Ctrl"}, {0x64, "Left Alt"}, {0x65, "Right Alt"},
    {0x66, "Left Amiga"}, {0x67, "Right Amiga"}, {0x68, "Left Mouse Button"}, {0x69, "Right Mouse Button"},
    {0x6A, "Middle Mouse Button"}, {0x6E, "Pause"}, {0xFF, nullptr},
};

// The display name of a raw key code into the buffer (the table's name, or
// "Key %02X"); returns the buffer.
inline const char* KeyName(unsigned int code, char* buffer, unsigned int size)
{
    const KeyDesc* found = nullptr;
    if (code == 0) {
        found = &l_key_descs[0];
    } else {
        for (const KeyDesc* d = &l_key_descs[1]; d->code != 0xFF; ++d) {
            if (d->code == code) {
                found = d;
                break;
            }
        }
    }
    if (found != nullptr)
        std::snprintf(buffer, size, "%s", found->name);
    else
        std::snprintf(buffer, size, "Key %02X", code);
    return buffer;
}

// The special command of a key, 0 for none.
inline SpecialCommand SpecialCommandOfKey(unsigned int code)
{
    switch (code) {
    case 0x5F: case 0x6E: return SpecialCommand_Pause;
    case 0x45: return SpecialCommand_Back;
    case 0x40: case 0x43: case 0x44: return SpecialCommand_Confirm;
    case 0x4C: return SpecialCommand_Up;
    case 0x4D: return SpecialCommand_Down;
    case 0x4F: return SpecialCommand_Left;
    case 0x4E: return SpecialCommand_Right;
    default: return SpecialCommand_None;
    }
}

}  // namespace QM
