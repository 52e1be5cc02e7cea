/*
 * Packs canvases into Amiga planar data and big-endian words, appended to the caller's buffer, so
 * the order of calls is the order in the file.
 */
#include "tools/makedata/Encode.h"

#include "game/core/AmigaGfx.h"

namespace makedata {

void PutBob(Bytes& out, const Canvas& c, int planes) {
    std::vector<uint8_t> numbers(c.px);
    // Bit 5 becomes the mask, so colours keep only their low five bits: 7 is stored as 39.
    if (planes == 6)
        for (uint8_t& n : numbers) n = n ? static_cast<uint8_t>((n & 31) | 32) : 0;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(planes * c.h * c.w / 8));
    EncodeAmigaBob(numbers.data(), c.w, c.h, planes, out.data() + at);
}

void PutSprite(Bytes& out, const Canvas& c) {
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(4 * c.h));
    EncodeAmigaSprite(c.px.data(), 16, c.h, out.data() + at);
}

void PutSpritePair(Bytes& out, const Canvas& c) {
    for (int half = 0; half < 2; ++half) {
        Canvas h(16, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < 16; ++x) h.Set(x, y, c.Get(x + 16 * half, y));
        PutSprite(out, h);
    }
}

// frames must not be empty, and all must share the first one's size, because pixels are matched by
// index.
Canvas MaskOf(const std::vector<Canvas>& frames) {
    Canvas mask(frames.front().w, frames.front().h);
    for (const Canvas& c : frames)
        for (size_t p = 0; p < c.px.size(); ++p)
            if (c.px[p]) mask.px[p] = 1;
    return mask;
}

void PutBE16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 255));
    out.push_back(static_cast<uint8_t>(v & 255));
}

}  // namespace makedata
