// Packed streams from data files: the first two bytes give the unpacked size,
// the rest is the stream. Also packs the whole input and checks it comes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/Comprex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 2) {
        unsigned int n = unsigned(data[0]) | unsigned(data[1]) << 8;
        unsigned char* out = static_cast<unsigned char*>(std::malloc(n != 0 ? n : 1));
        unsigned int got = QM::Comprex::Unpack(data + 2, out, unsigned(size - 2), n);
        if (got > n)
            __builtin_trap();
        std::free(out);
    }

    unsigned char* packed = static_cast<unsigned char*>(std::malloc(size != 0 ? size : 1));
    unsigned int m = QM::Comprex::Pack(data, packed, unsigned(size));
    if (m > size)
        __builtin_trap();
    unsigned char* back = static_cast<unsigned char*>(std::malloc(size != 0 ? size : 1));
    if (QM::Comprex::Unpack(packed, back, m, unsigned(size)) != size || std::memcmp(back, data, size) != 0)
        __builtin_trap();
    std::free(packed);
    std::free(back);
    return 0;
}
