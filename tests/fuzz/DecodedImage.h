#pragma once

#include <cstddef>

#include "engine/media/Image.h"

// What every image decoder promises on any input: a decoded picture has
// exactly width x height RGBA pixels within the largest texture; a failure
// leaves no pixels (when empty_on_failure). Reads every byte so a short
// buffer shows under the sanitizers.
inline int CheckDecoded(int result, const std_vector<unsigned char>& pixels, unsigned int width,
                        unsigned int height, bool empty_on_failure)
{
    if (result != 0) {
        if (empty_on_failure && !pixels.empty())
            __builtin_trap();
        return 0;
    }
    if (width == 0 || height == 0 || width > QM::max_texture_side || height > QM::max_texture_side ||
        pixels.size() != size_t(width) * height * 4)
        __builtin_trap();
    unsigned int sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        sum += pixels[i];
    __asm__ volatile("" : : "r"(sum));  // keeps the reads
    return 0;
}
