#include "game/core/Tiles.h"

#include <cstring>

#include "game/core/Flow.h"
#include "game/core/PolygonRenderer.h"

using MORVANE::PolygonRenderer;

namespace {

constexpr int kWindowPixels = 288;
constexpr int kReducedGroups = 31;  // whole runs of 8 between the first and the last

bool PolygonOnly() { return PolygonRenderer::enable_state == 1; }

int Phase() {
    int p = (XCoordShake - 256) % 9;
    return p < 0 ? p + 9 : p;
}

// The 256-wide copy: the columns x with (x + p) mod 9 = 8 are dropped, the
// rest packed, in whole runs between them.
void CopyReduced(const uint16_t* source, uint16_t* line) {
    const int p = Phase();
    const int first = 8 - p;
    std::memcpy(line, source, first * 2);
    source += first + 1;
    line += first;
    for (int g = 0; g < kReducedGroups; ++g) {
        std::memcpy(line, source, 16);
        source += 9;
        line += 8;
    }
    std::memcpy(line, source, p * 2);
}

}  // namespace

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

void PriBlk2(const PrintStruct& block) {
    if (PolygonRenderer::IsUsedNow())
        PolygonRenderer::Access().PriBlk2(static_cast<int16_t>(block.x), static_cast<int16_t>(block.y),
                                          block.pixels, static_cast<int16_t>(block.rowBytes / 32));
    if (PolygonOnly() || block.lines == 0 || !block.pixels || !BackgroundPtr) return;
    const int rowPixels = (block.rowBytes / 32) * 16;
    // Columns off the background line are cut, not written into the next line.
    int from = 0;
    int column = block.x - 256;
    int count = rowPixels;
    if (column < 0) {
        from = -column;
        count += column;
        column = 0;
    }
    if (column + count > kBackgroundWidth) count = kBackgroundWidth - column;
    if (count <= 0) return;
    const int pitch = block.rowBytes / 2;
    const int firstLine = YCoCnt + block.y - 256;
    for (int r = 0; r < block.lines; ++r)
        std::memcpy(BackgroundLine(firstLine + r) + column, block.pixels + r * pitch + from, count * 2);
}

void PrintTileLine2(const uint16_t* source, uint16_t* dest) {
    std::memcpy(dest, source, kTileLinePixels * 2);
}

void DummyPrintTileLine2(const uint16_t*, uint16_t* dest) { std::memset(dest, 0, kTileLinePixels * 2); }

void PrintPNGLine(const uint16_t* source, uint16_t* dest) { std::memcpy(dest, source, kBackgroundWidth * 2); }

void ClearScreenLine2(uint16_t* line) {
    if (PolygonOnly() && PolygonRenderer::IsUsedNow()) return;
    std::memset(line, 0, PxShWdGL * 2);
}

void PrintScreenLine2(const uint16_t* source, uint16_t* line) {
    if (PolygonOnly()) return;
    if (use_256_texture)
        CopyReduced(source, line);
    else
        std::memcpy(line, source, kWindowPixels * 2);
}

void PrintScreenLineDouble2(const uint16_t* source, uint16_t* line0, uint16_t* line1, int) {
    if (PolygonOnly()) return;
    if (use_256_texture) {
        CopyReduced(source, line0);
        CopyReduced(source, line1);
        return;
    }
    // Both lines straight from the ring line (it is in the cache by then).
    std::memcpy(line0, source, kWindowPixels * 2);
    std::memcpy(line1, source, kWindowPixels * 2);
}
