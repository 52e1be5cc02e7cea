#include "game/core/Tiles.h"

#include <cstring>

#include "game/core/Flow.h"

int ExtractTileValueFromMap(const uint8_t* entry) { return (entry[0] << 8) | entry[1]; }

unsigned MapEntryTile(const uint8_t* entry) {
    unsigned tile = static_cast<unsigned>(ExtractTileValueFromMap(entry)) / kMapTileDivisor;
    return tile < static_cast<unsigned>(kStageTiles) ? tile : 0;
}

uint16_t* BackgroundLine(int line) {
    return BackgroundPtr + (line & (kBackgroundLines - 1)) * kBackgroundWidth;
}

int WindowColumn() {
    int column = XCoordShake - 256;
    if (column < 0) return 0;
    return column > kMaxWindowColumn ? kMaxWindowColumn : column;
}

void PrintTileLine2(const uint16_t* source, uint16_t* dest) {
    std::memcpy(dest, source, kTileLinePixels * 2);
}

void ClearScreenLine2(uint16_t* line) { std::memset(line, 0, PxShWdGL * 2); }

// The 256-wide copy drops every column x with (x + p) mod 9 = 8.
static void CopyReduced(const uint16_t* source, uint16_t* line) {
    int p = (XCoordShake - 256) % 9;
    if (p < 0) p += 9;
    int out = 0;
    for (int x = 0; x < 288; ++x)
        if ((x + p) % 9 != 8) line[out++] = source[x];
}

void PrintScreenLine2(const uint16_t* source, uint16_t* line) {
    if (use_256_texture)
        CopyReduced(source, line);
    else
        std::memcpy(line, source, 288 * 2);
}

void PrintScreenLineDouble2(const uint16_t* source, uint16_t* line0, uint16_t* line1, int) {
    PrintScreenLine2(source, line0);
    std::memcpy(line1, line0, PxShWdGL * 2);
}

// Stamping comes with the background blocks; until then nothing is stamped.
void PriBlk2(const PrintStruct&) {}
