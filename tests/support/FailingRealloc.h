#pragma once

// Lets a test make the next reallocations fail, as when memory runs out, by
// wrapping the C library's realloc. Include it in one source file of a test
// program (engine_core: Input_test.cpp, engine_core_gamemanager:
// GameState_test.cpp, engine_media: ParticleFX_test.cpp, engine_online:
// Leaderboard_test.cpp, game_core: Scaler2x_test.cpp); the sanitizers bring
// their own allocator, so there it stays out (guard the tests that use it
// with the same macro). Other files of the program read the counters through
// tests/support/ReallocCounters.h.
#include <cstddef>

#include "tests/support/ReallocCounters.h"

#if !defined(ZEPH_SANITIZED)

extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* realloc(void* block, size_t size)
{
    ++zeph_test::realloc_calls;
    if (zeph_test::failing_reallocs > 0) {
        --zeph_test::failing_reallocs;
        return nullptr;
    }
    return __libc_realloc(block, size);
}
#endif
