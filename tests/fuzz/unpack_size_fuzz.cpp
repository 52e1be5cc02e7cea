// The packed form with its size header, as a scrambled container holds it:
// whatever the header claims, the allocation stays bounded and nothing is
// read or written outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/Comprex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (unsigned int reserve : {0u, 5u}) {
        void* out = nullptr;
        unsigned int stored = QM::Comprex::StoredSize(data, unsigned(size), reserve);
        unsigned int got = QM::Comprex::UnpackWithSizeInfo(data, out, unsigned(size), reserve);
        if (got > stored || (got != 0 && out == nullptr))
            __builtin_trap();
        std::free(out);
    }
    return 0;
}
