#pragma once

// Lets a test make the next reallocations fail, as when memory runs out, by
// wrapping the C library's realloc. Include it in one source file of a test
// program; the sanitizers bring their own allocator, so there it stays out
// (guard the tests that use it with the same macro).
#include <cstddef>

#if !defined(ZEPH_SANITIZED)
namespace zeph_test {
// Reallocations still to fail.
inline int failing_reallocs = 0;
}  // namespace zeph_test

extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* realloc(void* block, size_t size)
{
    if (zeph_test::failing_reallocs > 0) {
        --zeph_test::failing_reallocs;
        return nullptr;
    }
    return __libc_realloc(block, size);
}
#endif
