#pragma once

namespace QM {

// Base of shared, counted objects. The creator holds the first reference; a
// holder that keeps another one increments the count directly (AddRef).
class RefCounting {
public:
    RefCounting() = default;
    RefCounting(const RefCounting&) = delete;
    RefCounting& operator=(const RefCounting&) = delete;
    virtual ~RefCounting() = default;

    void AddRef() { ++ref_count; }
    // Drops one reference; the object deletes itself when fewer than one remain.
    void Release()
    {
        if (--ref_count < 1)
            delete this;
    }
    int RefCount() const { return ref_count; }

    int ref_count = 1;
};

// Holds one reference and gives it up when destroyed.
template <typename T>
class SmartPointer {
public:
    SmartPointer() = default;
    // Takes over a reference the caller already holds.
    explicit SmartPointer(T* object) : object(object) {}
    SmartPointer(const SmartPointer& other) : object(other.object)
    {
        if (object != nullptr)
            object->AddRef();
    }
    SmartPointer& operator=(const SmartPointer& other)
    {
        if (other.object != nullptr)
            other.object->AddRef();
        Reset(other.object);
        return *this;
    }
    ~SmartPointer() { Reset(nullptr); }

    // Gives up the held reference and takes over the caller's reference to object.
    void Reset(T* new_object)
    {
        T* old = object;
        object = new_object;
        if (old != nullptr)
            old->Release();
    }

    T* Get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object = nullptr;
};

}  // namespace QM
