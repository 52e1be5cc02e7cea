#pragma once

// In game_core it is included by tests/game/core/Scaler2x_test.cpp, in
// engine_online by tests/engine/online/Leaderboard_test.cpp; other suites of
// those programs use it from there.

// Lets a test make the next reallocations fail, as when memory runs out, by
// wrapping the C library's realloc. Include it in one source file of a test
// program; the sanitizers bring their own allocator, so there it stays out
// (guard the tests that use it with the same macro). Other files of the
// program read the counters through tests/support/ReallocCounters.h.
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
