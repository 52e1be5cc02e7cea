#pragma once

// Counts every malloc, calloc and realloc of the program (new included) by
// wrapping the C library's allocator. Include it in one source file of a
// benchmark program; sanitizer builds keep their own allocator and count 0.
#include <atomic>
#include <cstddef>

#if !defined(ZEPH_SANITIZED)
static std::atomic<unsigned long> g_allocations{0};

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

static unsigned long Allocations()
{
    return g_allocations.load();
}
#else
static unsigned long Allocations()
{
    return 0;
}
#endif
