#pragma once

#include "oslib/exec/exec.h"
#include "oslib/exec/types.h"

// WaitTOF is a clock at the display's refresh rate (osl::SetVerticalBlankRate
// for tests). FindResident answers what osl::SetResident declared.

// A bitmap as the Picasso96 calls make it. Callers treat it as opaque and
// reach the pixels through p96LockBitMap; the fields are the stand-in's.
// Pixels are host words: 16-bit R5G6B5 or 32-bit 0xAARRGGBB.
struct BitMap {
    uint8* memory;
    uint32 width;
    uint32 height;
    uint32 bytes_per_row;
    uint32 depth;       // 16 or 32 bits per pixel
    uint32 rgb_format;  // RGBFB_R5G6B5 or RGBFB_A8R8G8B8
};

struct Window;
struct Screen;

// Drawing context of the graphics library. A window's rast port has no
// bitmap of its own: drawing goes to the window on the host.
struct RastPort {
    struct BitMap* BitMap;
    struct Window* osl_window;
};

void InitRastPort(struct RastPort* rp);

// The display of a screen; its mode is the screen's.
struct ViewPort {
    struct Screen* osl_screen = nullptr;
};

// Page flipping: the safe message comes back when the bitmap shown before
// may be drawn into again, the display message when the change is on show.
struct DBufInfo {
    struct Message dbi_SafeMessage;
    struct Message dbi_DispMessage;
    struct ViewPort* osl_view_port = nullptr;
};

struct DBufInfo* AllocDBufInfo(struct ViewPort* view_port);
void FreeDBufInfo(struct DBufInfo* info);
// Shows the bitmap on the view port's screen at the next vertical blank and
// sends both messages of the record to their reply ports (also when there
// is nothing to show).
void ChangeVPBitMap(struct ViewPort* view_port, struct BitMap* bitmap, struct DBufInfo* info);

// Waits for the next vertical blank of the display.
void WaitTOF();
// Waits until the display has passed the bottom of the view port (on the
// host: the next vertical blank, counted as one).
void WaitBOVP(struct ViewPort* view_port);

// Copies a rectangle of the bitmap into the rast port (minterm 0xC0, a
// plain copy). Into a window's rast port it is what the window shows.
void BltBitMapRastPort(const struct BitMap* source, int16 source_x, int16 source_y, struct RastPort* destination,
                       int16 destination_x, int16 destination_y, int16 width, int16 height, uint8 minterm);

// Display modes. A mode id names a size and a depth and stays the same from
// run to run, so a stored "display_mode_id" keeps its meaning.
enum : uint32 { INVALID_ID = 0xFFFFFFFFu };
enum : uint32 { DTAG_DISP = 0x80000000u, DTAG_DIMS = 0x80001000u, DTAG_NAME = 0x80003000u };

struct Rectangle {
    int16 MinX, MinY, MaxX, MaxY;
};

struct QueryHeader {
    uint32 StructID;
    uint32 DisplayID;
    uint32 SkipID;
    uint32 Length;
};

struct DisplayInfo {
    struct QueryHeader Header;
    uint16 NotAvailable;
    uint32 PropertyFlags;
};

struct DimensionInfo {
    struct QueryHeader Header;
    uint16 MaxDepth;
    uint16 MinRasterWidth, MinRasterHeight, MaxRasterWidth, MaxRasterHeight;
    struct Rectangle Nominal;
};

enum { DISPLAYNAMELEN = 32 };
struct NameInfo {
    struct QueryHeader Header;
    char Name[DISPLAYNAMELEN];
};

uint32 GetVPModeID(const struct ViewPort* view_port);
// Fills the record of the tag for the mode (the handle is not needed here);
// the number of bytes filled, 0 for an unknown mode or a short buffer.
uint32 GetDisplayInfoData(APTR handle, APTR buffer, uint32 size, uint32 tag, uint32 mode_id);

namespace osl {

// Mode ids from a size and depth (16 or 32) and back.
uint32 MakeModeID(int width, int height, int depth);
bool DecodeModeID(uint32 mode_id, int* width, int* height, int* depth);
// Whether the host's display offers a mode of that size (any depth).
bool IsDisplayMode(uint32 mode_id);
// The display's modes, largest first, each at depth 32 and 16.
int CountDisplayModes();
uint32 DisplayModeAt(int index);

// Test seams: the vertical blank's rate (0: the display's refresh rate,
// 60 Hz when it reports none) and how often WaitTOF has waited; the name of
// the graphics card the mode names carry.
void SetVerticalBlankRate(double hz);
unsigned long VerticalBlankWaits();
void SetGraphicsCardName(const char* name);

}  // namespace osl
