// The JPEG decoder on arbitrary bytes: damaged files fail without ending the
// program, and a decoded picture has exactly width x height RGBA pixels.
#include <cstddef>
#include <cstdint>

#include "engine/media/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std_vector<unsigned char> pixels;
    unsigned int width = 0, height = 0;
    if (decodeJPG(pixels, width, height, data, size) != 0) {
        if (!pixels.empty())
            __builtin_trap();
        return 0;
    }
    if (width == 0 || height == 0 || width > QM::max_texture_side || height > QM::max_texture_side ||
        pixels.size() != size_t(width) * height * 4)
        __builtin_trap();
    unsigned int sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        sum += pixels[i];
    return sum == 0xFFFFFFFFu;
}
