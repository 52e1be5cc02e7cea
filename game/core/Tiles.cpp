#include "game/core/Tiles.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/core/Globals.h"
#include "game/core/PolygonRenderer.h"

using MORVANE::PolygonRenderer;

namespace {

constexpr int kWindowPixels = 288;
constexpr int kReducedGroups = 31;  // whole runs of 8 between the first and the last

// Screen lines are copied eight pixels (sixteen bytes) a step, each step
// loaded once and stored into every line it goes to. (A plain memcpy of a
// whole line is compiled into a string move, whose start-up costs more than
// the copy at this size.)
#if defined(__SSE2__)
struct Pixels8 {
    __m128i v;
};
inline Pixels8 Load8(const uint16_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline void Store8(uint16_t* p, Pixels8 x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x.v); }
#else
struct Pixels8 {
    unsigned char bytes[16];
};
inline Pixels8 Load8(const uint16_t* p) {
    Pixels8 x;
    std::memcpy(x.bytes, p, 16);
    return x;
}
inline void Store8(uint16_t* p, const Pixels8& x) { std::memcpy(p, x.bytes, 16); }
#endif

// The window's 288 pixels into each of the lines (one or two).
template <int kLines>
void CopyWindow(const uint16_t* source, uint16_t* const (&lines)[kLines]) {
    static_assert(kWindowPixels % 8 == 0, "whole steps");
    for (int x = 0; x < kWindowPixels; x += 8) {
        const Pixels8 v = Load8(source + x);
        for (uint16_t* line : lines) Store8(line + x, v);
    }
}

// The 256-wide copy: the columns x with (x + p) mod 9 = 8 are dropped, the
// rest packed, in whole runs of 8 between them. The first 8 - p pixels and
// the last p go as whole steps too, the first stored before the runs, the
// last ending at the line's end before the run next to it: the runs then
// overwrite what those steps put in their place.
template <int kLines>
void CopyReduced(const uint16_t* source, uint16_t* const (&lines)[kLines]) {
    const int p = WindowPhase();
    const int first = 8 - p;
    const Pixels8 head = Load8(source), tail = Load8(source + kWindowPixels - 8);
    for (uint16_t* line : lines) {
        Store8(line, head);
        Store8(line + 256 - 8, tail);
    }
    const uint16_t* from = source + first + 1;
    for (int g = 0; g < kReducedGroups; ++g, from += 9) {
        const Pixels8 v = Load8(from);
        for (uint16_t* line : lines) Store8(line + first + 8 * g, v);
    }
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

int WindowPhase() {
    int p = (XCoordShake - 256) % 9;
    return p < 0 ? p + 9 : p;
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
    if (PolygonRenderer::DrawsAlone() || block.lines == 0 || !block.pixels || !BackgroundPtr) return;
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
    if (PolygonRenderer::DrawsAlone() && PolygonRenderer::IsUsedNow()) return;
    std::memset(line, 0, PxShWdGL * 2);
}

void PrintScreenLine2(const uint16_t* source, uint16_t* line) {
    if (PolygonRenderer::DrawsAlone()) return;
    uint16_t* const lines[1] = {line};
    if (use_256_texture)
        CopyReduced(source, lines);
    else
        CopyWindow(source, lines);
}

void PrintScreenLineDouble2(const uint16_t* source, uint16_t* line0, uint16_t* line1, int) {
    if (PolygonRenderer::DrawsAlone()) return;
    // Both lines from one pass over the ring line.
    uint16_t* const lines[2] = {line0, line1};
    if (use_256_texture)
        CopyReduced(source, lines);
    else
        CopyWindow(source, lines);
}
