#pragma once

#include <cstdint>

#include "tests/support/Picture.h"

namespace core_test {

// A screen buffer (256 lines of width RGB565 pixels) as an opaque picture.
inline zeph_test::Picture ScreenPicture(const uint16_t* screen, int width, int lines = 256) {
    zeph_test::Picture p;
    p.width = width;
    p.height = lines;
    p.pixels.resize(size_t(width) * lines);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const unsigned v = screen[i];
        const unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        p.pixels[i] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    return p;
}

}  // namespace core_test
