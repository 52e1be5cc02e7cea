#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace QM {

// Storage at the root of the engine's containers: a block of T obtained with
// realloc and released with free. Capacity 0 means nothing is owned.
template <typename T, unsigned int Step>
class AllocPolicy_Malloc {
public:
    AllocPolicy_Malloc() = default;
    AllocPolicy_Malloc(const AllocPolicy_Malloc&) = delete;
    AllocPolicy_Malloc& operator=(const AllocPolicy_Malloc&) = delete;
    virtual ~AllocPolicy_Malloc()
    {
        if (capacity != 0)
            std::free(data);
    }

    static constexpr unsigned int step = Step;

protected:
    // Resizes the block to n elements; a block that is not owned yet is never
    // passed to realloc (it may be the shared empty byte). False leaves it as it was.
    bool Reallocate(unsigned int n)
    {
        void* block = std::realloc(capacity != 0 ? data : nullptr, size_t(n) * sizeof(T));
        if (block == nullptr)
            return false;
        data = static_cast<T*>(block);
        capacity = n;
        return true;
    }

    void Release()
    {
        if (capacity != 0)
            std::free(data);
        data = nullptr;
        capacity = 0;
    }

    T* data = nullptr;
    unsigned int capacity = 0;
};

// The engine's byte string. The byte at index length is always 0; an empty,
// never-grown string points at one shared zero byte and owns nothing.
class TString : public AllocPolicy_Malloc<char, 32u> {
public:
    TString() { SetDummyPointer(); }
    TString(const char* text)
    {
        SetDummyPointer();
        Set(text);
    }
    TString(const TString& other)
    {
        SetDummyPointer();
        Set(other);
    }
    TString(TString&& other) noexcept;
    TString& operator=(const TString& other)
    {
        Set(other);
        return *this;
    }
    TString& operator=(TString&& other) noexcept;
    TString& operator=(const char* text)
    {
        Set(text);
        return *this;
    }
    ~TString() override = default;

    // Room for n bytes plus the terminator; writes 0 at index n and returns n,
    // or all bits set when the buffer cannot grow. The caller sets the length.
    unsigned int AllocDesiredLength(unsigned int n);

    void Set(const char* text);
    void Set(const char* bytes, unsigned int n);
    void Set(const TString& other);
    void Concat(char c)
    {
        if (length + 2 <= capacity) {
            data[length] = c;
            data[++length] = 0;
            return;
        }
        ConcatSlow(&c, 1);
    }
    void Concat(const char* text)
    {
        if (text != nullptr)
            Concat(text, unsigned(std::strlen(text)));
    }
    void Concat(const char* bytes, unsigned int n)
    {
        // With room to spare nothing moves, so a source inside the buffer is fine.
        if (uint64_t(length) + n + 1 <= capacity) {
            std::memmove(data + length, bytes, n);
            length += n;
            data[length] = 0;
            return;
        }
        ConcatSlow(bytes, n);
    }
    void Concat(const TString& other) { Concat(other.data, other.length); }

    bool Equals(const char* text) const;
    bool ToBool() const;

    // printf-style formatting; false when the C library rejects the format
    // (the text is then empty for Printf and unchanged for ConcatPrintf).
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool ConcatPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool VPrintf(const char* format, va_list args);
    bool VConcatPrintf(const char* format, va_list args);

    bool LoadFromFile(const char* name);
    bool SaveToFile(const char* name) const;

    // Sets the length after the caller filled bytes reserved with AllocDesiredLength.
    void SetLength(unsigned int n)
    {
        length = n;
        data[n] = 0;
    }
    void Truncate(unsigned int n)
    {
        if (n < length)
            SetLength(n);
    }
    void Empty()
    {
        if (capacity != 0)
            SetLength(0);
    }

    const char* c_str() const { return data; }
    char* Data() { return data; }
    unsigned int Length() const { return length; }
    unsigned int Capacity() const { return capacity; }
    bool IsEmpty() const { return length == 0; }
    char operator[](unsigned int i) const { return data[i]; }
    char& operator[](unsigned int i) { return data[i]; }

    static const TString& EmptyString();

protected:
    void SetDummyPointer();
    bool Grow(unsigned int needed_length);

    unsigned int length = 0;

private:
    void ConcatSlow(const char* bytes, unsigned int n);
    bool FormatAt(unsigned int offset, const char* format, va_list args);
};

// A second shared empty string, built at program start; lookups that find
// nothing return it or TString::EmptyString(). Never modify either.
extern const TString EmptyStringDyn;

// Byte-string helpers; "white" is every byte from 1 to 32.
char qm2_charin(const char* s, char c);
unsigned int qm2_charindex(const char* s, char c);
bool qm2_can_atox(const char* s);
char qm2_first_useful_char(const char* s);
// The value of a hexadecimal digit in either case, -1 for any other byte.
int qm2_hex_digit(char c);
void qm2_strlwr(char* s);
const char* qm2_strstri(const char* hay, const char* needle);
const char* qm2_strnstri(const char* hay, const char* needle, unsigned int n);
const char* qm2_strstr_word(const char* hay, const char* word);

}  // namespace QM

char* strupr(char* s);
