#pragma once

#include <cstdint>

// The background family: the circular background buffer, the tile lines
// written into it, the blocks stamped into it and the copies of its lines
// into the screen buffers.
//
// PriBlk2 stamps a PrintStruct into the ring (lines wrap, columns off the
// 384-pixel line are cut); the reduced line copy moves whole runs of 8.

constexpr int kBackgroundWidth = 384;
constexpr int kBackgroundLines = 256;
constexpr int kScreenLines = 256;
constexpr int kTileLinePixels = 16;
constexpr int kTilePixels = 16 * 16;
// The widest start column of a 288-pixel window on the 384-pixel line.
constexpr int kMaxWindowColumn = kBackgroundWidth - 288;

// A block to stamp into the background (ground-target remains).
struct PrintStruct {
    uint16_t x;         // Amiga x of the left edge: background column x - 256
    uint16_t y;         // Amiga y of the top: screen line y - 256, at least 256
    uint16_t lines;     // 0 stamps nothing
    uint16_t rowBytes;  // a multiple of 32 (16 pixels)
    const uint16_t* pixels;
};

// The big-endian 16-bit map entry.
int ExtractTileValueFromMap(const uint8_t* entry);
// The tile number of a map entry; one of 512 or more reads as tile 0.
unsigned MapEntryTile(const uint8_t* entry);
// The ring line `line` of the background.
uint16_t* BackgroundLine(int line);
// The background column where the visible window starts, kept on the line.
int WindowColumn();
// Where the 256-wide form's dropped columns fall: window column x is dropped
// when (x + WindowPhase()) mod 9 is 8 (0 to 8, from XCoordShake).
int WindowPhase();

// Parts of a block outside the ring's line are not stamped.
void PriBlk2(const PrintStruct& block);
void PrintTileLine2(const uint16_t* source, uint16_t* dest);
void DummyPrintTileLine2(const uint16_t* source, uint16_t* dest);
void PrintPNGLine(const uint16_t* source, uint16_t* dest);
void ClearScreenLine2(uint16_t* line);
// source: 288 pixels of a ring line from the visible window's column.
void PrintScreenLine2(const uint16_t* source, uint16_t* line);
void PrintScreenLineDouble2(const uint16_t* source, uint16_t* line0, uint16_t* line1, int oddPixel);
