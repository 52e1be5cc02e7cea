#pragma once

#include "oslib/exec/types.h"

// input.device takes handlers (IND_ADDHANDLER, an Interrupt with an
// InputHandlerCode) and calls them on a thread of its own for every raw mouse
// motion (zephyrant-mos).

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
    // Raw mouse events: the motion (the system's union with the address).
    int16 ie_X = 0;
    int16 ie_Y = 0;
};

// An input handler's code: takes the chain of events (it may change them)
// and the handler's data, and returns the chain passed on.
typedef struct InputEvent* (*InputHandlerCode)(struct InputEvent* events, APTR data);

// A pointer position on a screen, in pixels.
struct IEPointerPixel {
    struct Screen* iepp_Screen;
    struct {
        int16 X;
        int16 Y;
    } iepp_Position;
};

enum : uint8 { IECLASS_RAWKEY = 0x01, IECLASS_RAWMOUSE = 0x02, IECLASS_NEWPOINTERPOS = 0x13 };
enum : uint8 { IESUBCLASS_PIXEL = 0x01 };
enum : uint16 { IECODE_NOBUTTON = 0xFF };
// Handlers (Interrupt records whose is_Code is an InputHandlerCode) run on
// input.device's own task, highest priority first, for every event chain.
enum : uint16 { IND_ADDHANDLER = 9, IND_REMHANDLER = 10, IND_WRITEEVENT = 11 };
