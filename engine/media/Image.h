#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Decoded images: 8-bit RGBA pixels (bytes red, green, blue, alpha), rows from
// the top, each row right after the previous one.

namespace QM {

// The largest width or height any decoder or scaler accepts. It keeps every
// byte count of an image well inside 32 bits and fits the 16-bit row pitch of
// the compositing back end.
constexpr unsigned int max_texture_side = 8192;

}  // namespace QM

// The engine's growable array for images. Its block comes from malloc, so a
// block made elsewhere with malloc (a scaler's output) can be handed over.
template <typename T>
class std_vector {
    static_assert(std::is_trivially_copyable<T>::value, "std_vector holds plain values");

public:
    std_vector() = default;
    // count elements, zero-filled, capacity count; empty when the allocation fails.
    explicit std_vector(size_t n)
    {
        if (n != 0 && n <= size_t(-1) / sizeof(T)) {
            items = static_cast<T*>(std::calloc(n, sizeof(T)));
            count = allocated = items != nullptr ? n : 0;
        }
    }
    std_vector(const std_vector&) = delete;
    std_vector& operator=(const std_vector&) = delete;
    ~std_vector() { std::free(items); }

    // Growing keeps the contents and zero-fills the new part; a block that is
    // too small grows to n plus 16384 elements. False when the allocation
    // fails: the vector is then unchanged.
    bool resize(size_t n)
    {
        if (n > allocated) {
            size_t want = n + 16384;
            if (want < n || want > size_t(-1) / sizeof(T))
                return false;
            void* block = std::realloc(items, want * sizeof(T));
            if (block == nullptr)
                return false;
            items = static_cast<T*>(block);
            allocated = want;
        }
        if (n > count)
            std::memset(static_cast<void*>(items + count), 0, (n - count) * sizeof(T));
        count = n;
        return true;
    }

    // Frees the block.
    void clear()
    {
        std::free(items);
        items = nullptr;
        count = allocated = 0;
    }

    // Takes over a malloc block of n elements (size and capacity n), freeing
    // the old one.
    void adopt(T* block, size_t n)
    {
        if (block != items)
            std::free(items);
        items = block;
        count = allocated = block != nullptr ? n : 0;
    }

    T* data() { return items; }
    const T* data() const { return items; }
    size_t size() const { return count; }
    size_t capacity() const { return allocated; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }

private:
    T* items = nullptr;
    size_t count = 0;
    size_t allocated = 0;
};

// Both decoders: pixels receive width x height x 4 bytes and the sizes are set
// on success (result 0); on failure pixels are emptied and the sizes left.
// PNG of every colour type and depth becomes 8-bit RGBA (16-bit samples keep
// their high byte; no gamma change). Failure: 1.
int decodePNG(std_vector<unsigned char>& pixels, unsigned int& width, unsigned int& height,
              const unsigned char* data, unsigned long size);
// Baseline and progressive JPEG with three components; alpha is 255. A file
// of another component count, a damaged one or one that ends early: -1.
int decodeJPG(std_vector<unsigned char>& pixels, unsigned int& width, unsigned int& height,
              const unsigned char* data, unsigned long size);
