#pragma once

#include <type_traits>

#include "engine/core/QM2String.h"

namespace QM {

// What an array does with its elements when it is cleared or destroyed.
struct DeletePolicy_Delete {
    template <typename T>
    static void Dispose(T element)
    {
        delete element;
    }
};

struct DeletePolicy_Release {
    template <typename T>
    static void Dispose(T element)
    {
        if (element != nullptr)
            element->Release();
    }
};

struct DeletePolicy_NoDelete {
    template <typename T>
    static void Dispose(T) {}
};

// Duplicates are stored like any other element.
struct UniquePolicy_UniqueDontCare {};

// Growable array of pointers (or plain 32-bit values) that grows by exactly
// 32 elements and disposes of its elements, last first, by its delete policy.
template <typename T, typename DeletePolicy = DeletePolicy_NoDelete,
          typename UniquePolicy = UniquePolicy_UniqueDontCare,
          typename Alloc = AllocPolicy_Malloc<T, 32u> >
class Array : public Alloc, public DeletePolicy, public UniquePolicy {
    static_assert(std::is_trivially_copyable<T>::value, "Array holds pointers or plain values");

public:
    Array() = default;
    ~Array() override { Clear(); }

    // Appends and returns the new count (the element's 1-based position), or 0
    // when the storage cannot grow; the array is then unchanged.
    unsigned int Add(T element)
    {
        if (count == this->capacity && !this->Reallocate(this->capacity + Alloc::step))
            return 0;
        this->data[count] = element;
        return ++count;
    }

    // Disposes of every element from the last to the first and frees the storage.
    void Clear()
    {
        while (count > 0) {
            --count;
            DeletePolicy::Dispose(this->data[count]);
        }
        this->Release();
    }

    // Takes an element out without disposing of it; later elements move up.
    T RemoveAt(unsigned int index)
    {
        T element = this->data[index];
        for (unsigned int i = index + 1; i < count; ++i)
            this->data[i - 1] = this->data[i];
        --count;
        return element;
    }

    // Inserts before index (index == count appends); 0 when the storage cannot grow.
    unsigned int InsertAt(unsigned int index, T element)
    {
        if (count == this->capacity && !this->Reallocate(this->capacity + Alloc::step))
            return 0;
        for (unsigned int i = count; i > index; --i)
            this->data[i] = this->data[i - 1];
        this->data[index] = element;
        return ++count;
    }

    unsigned int Count() const { return count; }
    unsigned int Capacity() const { return this->capacity; }
    T& operator[](unsigned int i) { return this->data[i]; }
    const T& operator[](unsigned int i) const { return this->data[i]; }
    T* Data() { return this->data; }
    const T* Data() const { return this->data; }
    T* begin() { return this->data; }
    T* end() { return this->data + count; }
    const T* begin() const { return this->data; }
    const T* end() const { return this->data + count; }

protected:
    unsigned int count = 0;
};

}  // namespace QM
