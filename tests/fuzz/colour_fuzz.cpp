// Colours written as text in layout, particle and texture files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Vector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    unsigned char bytes[4];
    float floats[4];
    QM::Vector4D<unsigned char>::SetFromHTML(text.c_str(), bytes);
    QM::Vector4D<float>::SetFromHTML(text.c_str(), floats);
    for (float f : floats) {
        // Written as a negated range so that NaN traps too: both comparisons are false for it, and
        // a plain f < 0 || f > 1 would let it pass.
        if (!(f >= 0.0f && f <= 1.0f))
            __builtin_trap();
    }
    return 0;
}
