// A user's own data files in place of the sample set: whatever a stage map
// and a tile file hold, converting the tiles and scrolling the whole map
// into the background and the screens stays inside every buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/core/AmigaGfx.h"
#include "game/core/DataFiles.h"
#include "game/core/Flow.h"
#include "game/core/Palettes.h"
#include "game/core/PolygonRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> l_map(kStageMapBytes), l_tiles(kTileFileBytes);
    static std::vector<uint16_t> l_set(512 * 256), l_background(kBackgroundBytes / 2), l_screen0(kScreenBufferBytes / 2),
        l_screen1(kScreenBufferBytes / 2);
    MORVANE::PolygonRenderer::enable_state = 0;

    std::fill(l_map.begin(), l_map.end(), 0);
    std::fill(l_tiles.begin(), l_tiles.end(), 0);
    std::memcpy(l_map.data(), data, std::min(size, l_map.size()));
    if (size > l_map.size()) std::memcpy(l_tiles.data(), data + l_map.size(), std::min(size - l_map.size(), l_tiles.size()));
    ConvertAmigaBobsToPc2(l_tiles.data(), l_set.data(), St1Col, 256, 16, 16, 5, MORVANE::AtlasModus_None, nullptr, true);
    ConvertAmigaBobsToPc2(l_tiles.data(), l_set.data() + 256 * 256, St2Col, 256, 16, 16, 5, MORVANE::AtlasModus_None,
                          nullptr, true);

    InitZYmobile();
    StageTilePtr0 = l_map.data();
    TileMapPtr0 = l_set.data();
    BackgroundPtr = l_background.data();
    ScreenPtr0 = l_screen0.data();
    ScreenPtr1 = l_screen1.data();
    PxShWdGL = 288;
    use_256_texture = size > 0 && (data[0] & 1);
    Zephyr();
    // The scroll-in and some game ticks, then the whole map once.
    for (int tick = 0; tick < 126 + 400; ++tick) FrameCallFuncGame();
    for (int line = 0; line < kMapLines + 16; ++line) ScrScr();
    if (YCoord < 1 || YCoord > kMapLines || MapOffset() < 0 || MapOffset() > kMapBytes) __builtin_trap();
    StageTilePtr0 = nullptr;
    TileMapPtr0 = nullptr;
    BackgroundPtr = nullptr;
    ScreenPtr0 = ScreenPtr1 = nullptr;
    return 0;
}
