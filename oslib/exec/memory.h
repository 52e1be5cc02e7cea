#pragma once

#include "oslib/exec/types.h"

// Memory attributes. Chip memory has no meaning on the host; it is ordinary
// memory here.
enum : uint32 {
    MEMF_ANY = 0,
    MEMF_PUBLIC = 1u << 0,
    MEMF_CHIP = 1u << 1,
    MEMF_FAST = 1u << 2,
    MEMF_CLEAR = 1u << 16,
};

// Null when the size is 0 or the memory cannot be had.
APTR AllocMem(uint32 size, uint32 attributes);
// The size must be the one given to AllocMem; null is ignored.
void FreeMem(APTR memory, uint32 size);
// Copies size bytes; the areas must not overlap.
void CopyMemQuick(CONST_APTR source, APTR destination, uint32 size);
