/*
 * Serves the exec memory calls from the C heap; MEMF_CLEAR is the only attribute honoured.
 */
#include "oslib/exec/memory.h"

#include <cstdlib>
#include <cstring>

APTR AllocMem(uint32 size, uint32 attributes)
{
    if (size == 0)
        return nullptr;
    return (attributes & MEMF_CLEAR) != 0 ? std::calloc(1, size) : std::malloc(size);
}

void FreeMem(APTR memory, uint32 /*size*/)
{
    std::free(memory);
}

void CopyMemQuick(CONST_APTR source, APTR destination, uint32 size)
{
    // memcpy needs valid pointers even for zero bytes.
    if (size != 0)
        std::memcpy(destination, source, size);
}
