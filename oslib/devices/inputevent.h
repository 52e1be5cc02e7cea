#pragma once

#include "oslib/exec/types.h"

struct Screen;

// input.device's events, as written with IND_WRITEEVENT and as keymap reads
// raw keys.
struct InputEvent {
    struct InputEvent* ie_NextEvent = nullptr;
    uint8 ie_Class = 0;
    uint8 ie_SubClass = 0;
    uint16 ie_Code = 0;
    uint16 ie_Qualifier = 0;
    APTR ie_EventAddress = nullptr;
};

// A pointer position on a screen, in pixels.
struct IEPointerPixel {
    struct Screen* iepp_Screen;
    struct {
        int16 X;
        int16 Y;
    } iepp_Position;
};

enum : uint8 { IECLASS_RAWKEY = 0x01, IECLASS_NEWPOINTERPOS = 0x13 };
enum : uint8 { IESUBCLASS_PIXEL = 0x01 };
enum : uint16 { IECODE_NOBUTTON = 0xFF };
enum : uint16 { IND_WRITEEVENT = 11 };
