/*
 * Implements the growable byte string and a set of helpers for plain C strings. A string either
 * owns a heap block or, with capacity 0, points at one shared zero byte, and writers obtain room
 * through Grow before they touch data. Setting, appending and formatting all accept sources inside
 * the string's own buffer, so each takes care over when that buffer moves or is freed. Once the
 * bytes are in place, SetLength restores the terminator. Failed growth leaves the old text in Set
 * and the append calls, while Printf and file loading end up empty.
 */
#include "engine/core/QM2String.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/FileIO.h"
#include "oslib/clib/files.h"

namespace QM {

namespace {

char l_dummy_byte = 0;

// Capacity for a text of n bytes: (n + 1 with its low five bits cleared) + 32.
// Zero when that does not fit 32 bits.
uint32_t CapacityFor(uint64_t n)
{
    // Computed in 64 bits so the sum cannot wrap. A length of 30 gives 32, which still holds the
    // terminator; 31 gives 64.
    uint64_t cap = ((n + 1) & ~uint64_t(31)) + 32;
    return cap > UINT32_MAX ? 0 : uint32_t(cap);
}

}  // namespace

const TString EmptyStringDyn;

const TString& TString::EmptyString()
{
    // Built on the first call, so it is usable even while other globals are still being
    // constructed.
    static const TString l_empty;
    return l_empty;
}

void TString::SetDummyPointer()
{
    l_dummy_byte = 0;
    data = &l_dummy_byte;
    // Zero capacity marks the byte as not owned, which keeps it away from free and realloc.
    capacity = 0;
    length = 0;
}

TString::TString(TString&& other) noexcept
{
    // Needed before the assignment: if other owns nothing, that only calls Empty, and data would
    // stay null.
    SetDummyPointer();
    *this = static_cast<TString&&>(other);
}

TString& TString::operator=(TString&& other) noexcept
{
    if (this == &other)
        return *this;
    // There is no block to take over, so this string keeps its own for later use and just becomes
    // empty.
    if (other.capacity == 0) {
        Empty();
        return *this;
    }
    Release();
    data = other.data;
    capacity = other.capacity;
    length = other.length;
    // Leaves other a valid empty string; without this both would free the same block.
    other.SetDummyPointer();
    return *this;
}

bool TString::Grow(unsigned int needed_length)
{
    if (uint64_t(needed_length) + 1 <= capacity)
        return true;
    uint32_t cap = CapacityFor(needed_length);
    if (cap == 0)
        return false;
    // Read before Reallocate, which changes capacity.
    bool fresh = capacity == 0;
    if (!Reallocate(cap))
        return false;
    // A new block holds arbitrary bytes, so it needs a terminator; a resized one keeps its text.
    if (fresh) {
        data[0] = 0;
        length = 0;
    }
    return true;
}

unsigned int TString::AllocDesiredLength(unsigned int n)
{
    // The failure value cannot be mistaken for a length, since CapacityFor refuses a request of
    // that size.
    if (!Grow(n))
        return ~0u;
    data[n] = 0;
    return n;
}

void TString::Set(const char* text)
{
    if (text == nullptr || text[0] == 0) {
        Empty();
        return;
    }
    Set(text, unsigned(std::strlen(text)));
}

void TString::Set(const char* bytes, unsigned int n)
{
    if (n == 0) {
        Empty();
        return;
    }
    // The source may lie inside this string's own buffer.
    if (capacity != 0 && bytes >= data && bytes < data + capacity) {
        // The piece already fits in the buffer, so no growth is needed, but source and target may
        // overlap, as when dropping the first two bytes.
        std::memmove(data, bytes, n);
        SetLength(n);
        return;
    }
    if (!Grow(n))
        return;
    std::memcpy(data, bytes, n);
    SetLength(n);
}

void TString::Set(const TString& other)
{
    if (&other == this)
        return;
    Set(other.data, other.length);
}

void TString::ConcatSlow(const char* bytes, unsigned int n)
{
    if (n == 0)
        return;
    // Summed in 64 bits, so an oversized append is refused and the text stays unchanged.
    uint64_t total = uint64_t(length) + n;
    if (total >= UINT32_MAX)
        return;
    // Appending a piece of itself: remember where it lies, the buffer may move.
    bool inside = capacity != 0 && bytes >= data && bytes < data + capacity;
    size_t offset = inside ? size_t(bytes - data) : 0;
    if (!Grow(unsigned(total)))
        return;
    // After Grow the old pointer may be stale, so an inner source is found again from its offset.
    // Appending "ab" to itself copies from offset 0 of the new block.
    std::memmove(data + length, inside ? data + offset : bytes, n);
    SetLength(unsigned(total));
}

bool TString::Equals(const char* text) const
{
    if (text == nullptr)
        return false;
    // strcmp stops at the first zero byte; the length test rejects a string that holds more bytes
    // after one.
    return std::strcmp(data, text) == 0 && std::strlen(text) == length;
}

bool TString::ToBool() const
{
    // The first byte decides for these letters and digits, so "yes" and "10" are true whatever
    // follows. Otherwise only the word "true", in either case, counts. An empty string reads its
    // terminator and is false.
    switch (data[0]) {
    case 'J': case 'j': case 'Y': case 'y': case '1':
        return true;
    case 0: case '0':
        return false;
    default:
        return length == 4 && (data[0] | 0x20) == 't' && (data[1] | 0x20) == 'r' &&
               (data[2] | 0x20) == 'u' && (data[3] | 0x20) == 'e';
    }
}

// Formats into a scratch area first, so arguments that point into this
// string's own buffer stay valid however the buffer grows.
bool TString::FormatAt(unsigned int offset, const char* format, va_list args)
{
    char scratch[256];
    va_list pass;
    // vsnprintf consumes its argument list, and a long result needs a second run, so each run gets
    // a copy.
    va_copy(pass, args);
    int r = std::vsnprintf(scratch, sizeof scratch, format, pass);
    va_end(pass);
    if (r < 0)
        return false;
    uint64_t total = uint64_t(offset) + unsigned(r);
    if (total >= UINT32_MAX)
        return false;
    // Strictly less, because a result of 256 bytes would have lost its last byte to the
    // terminator.
    if (size_t(r) < sizeof scratch) {
        if (!Grow(unsigned(total)))
            return false;
        std::memcpy(data + offset, scratch, size_t(r));
        SetLength(unsigned(total));
        return true;
    }
    uint32_t cap = CapacityFor(total);
    if (cap == 0)
        return false;
    if (cap <= capacity)
        cap = capacity;
    // A separate block instead of Grow: arguments may point into the old buffer, which must stay
    // intact until the second formatting is done. Only then is the prefix copied and the old block
    // released.
    char* block = static_cast<char*>(std::malloc(cap));
    if (block == nullptr)
        return false;
    va_copy(pass, args);
    std::vsnprintf(block + offset, size_t(r) + 1, format, pass);
    va_end(pass);
    std::memcpy(block, data, offset);
    Release();
    data = block;
    capacity = cap;
    SetLength(unsigned(total));
    return true;
}

bool TString::VPrintf(const char* format, va_list args)
{
    if (format == nullptr) {
        Empty();
        return true;
    }
    bool ok = FormatAt(0, format, args);
    if (!ok)
        Empty();
    return ok;
}

bool TString::VConcatPrintf(const char* format, va_list args)
{
    if (format == nullptr)
        return true;
    return FormatAt(length, format, args);
}

bool TString::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = VPrintf(format, args);
    va_end(args);
    return ok;
}

bool TString::ConcatPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = VConcatPrintf(format, args);
    va_end(args);
    return ok;
}

bool TString::LoadFromFile(const char* name)
{
    Empty();
    if (name == nullptr)
        return false;
    FILE* f = osl::fopen(name, "rb");
    if (f == nullptr)
        return false;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    // An empty file also counts as a failure and leaves the string empty.
    if (size <= 0 || uint64_t(size) >= UINT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    // A leading 4-byte mark selects one byte per 4-byte unit: the fourth
    // (00 00 FE FF, big-endian units), the third (00 00 FF FE, as the data
    // files have always been read) or the first (FF FE 00 00, little-endian
    // units).
    int unit_byte = -1;
    unsigned char mark[4];
    if (size >= 4 && std::fread(mark, 1, 4, f) == 4) {
        if (mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF)
            unit_byte = 3;
        else if (mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFF && mark[3] == 0xFE)
            unit_byte = 2;
        else if (mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0 && mark[3] == 0)
            unit_byte = 0;
    }
    // With a mark the read position is already past its four bytes; without one those bytes are
    // text and must be read again.
    if (unit_byte >= 0)
        size -= 4;
    else
        std::fseek(f, 0, SEEK_SET);
    if (AllocDesiredLength(unsigned(size)) == ~0u) {
        std::fclose(f);
        return false;
    }
    size_t got = size > 0 ? std::fread(data, 1, size_t(size), f) : 0;
    std::fclose(f);
    // Rejects a short read, and a marked file with less than one whole unit after the mark.
    if (got != size_t(size) || (unit_byte >= 0 && size < 4)) {
        Empty();
        return false;
    }
    if (unit_byte < 0) {
        SetLength(unsigned(size));
        return true;
    }
    unsigned int units = unsigned(size) / 4;
    // Works in place because the read index never falls behind the write index. Leftover bytes are
    // dropped: 10 bytes after the mark yield 2 characters.
    for (unsigned int i = 0; i < units; ++i)
        data[i] = data[i * 4 + unsigned(unit_byte)];
    SetLength(units);
    return true;
}

bool TString::SaveToFile(const char* name) const
{
    // An empty text is a valid, empty file.
    return ReplaceFileContents(name, data, length);
}

char qm2_charin(const char* s, char c)
{
    // strchr would find the terminator when asked for 0, so that case is answered first.
    if (c == 0)
        return 0;
    return std::strchr(s, c) != nullptr ? c : 0;
}

unsigned int qm2_charindex(const char* s, char c)
{
    // Returns the string's length when c does not occur.
    unsigned int i = 0;
    while (s[i] != 0 && s[i] != c)
        ++i;
    return i;
}

namespace {

bool IsWhite(char c)
{
    // Zero is excluded, so loops that skip white stop at the terminator.
    return c >= 1 && c <= 32;
}

bool IsWordByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int Upper(char c)
{
    // The cast matters: toupper is undefined for negative char values other than EOF.
    return std::toupper(static_cast<unsigned char>(c));
}

}  // namespace

bool qm2_can_atox(const char* s)
{
    while (IsWhite(*s))
        ++s;
    // Looks only at the first byte after white space: "-5" fails, while "." alone passes.
    return (*s >= '0' && *s <= '9') || *s == '.';
}

int qm2_hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char qm2_first_useful_char(const char* s)
{
    while (IsWhite(*s))
        ++s;
    return *s;
}

void qm2_strlwr(char* s)
{
    for (; *s != 0; ++s)
        *s = char(std::tolower(static_cast<unsigned char>(*s)));
}

const char* qm2_strnstri(const char* hay, const char* needle, unsigned int n)
{
    size_t nlen = std::strlen(needle);
    if (nlen == 0)
        return nullptr;
    // The whole match must end within n bytes: "CD" in "abcd" is found with n = 4 but not with n =
    // 3. An earlier terminator in hay ends the search as well.
    for (size_t start = 0; hay[start] != 0 && start + nlen <= n; ++start) {
        size_t i = 0;
        while (i < nlen && hay[start + i] != 0 && Upper(hay[start + i]) == Upper(needle[i]))
            ++i;
        if (i == nlen)
            return hay + start;
    }
    return nullptr;
}

const char* qm2_strstri(const char* hay, const char* needle)
{
    return qm2_strnstri(hay, needle, UINT32_MAX);
}

const char* qm2_strstr_word(const char* hay, const char* word)
{
    if (word == nullptr || word[0] == 0)
        return nullptr;
    size_t wlen = std::strlen(word);
    // Resumes one byte further after a rejected hit. Looking for "cat" in "concat cat", the hit at
    // 3 follows a word byte and is passed over; the one at 7 is returned.
    for (const char* p = std::strstr(hay, word); p != nullptr; p = std::strstr(p + 1, word)) {
        bool before_ok = p == hay || !IsWordByte(p[-1]);
        bool after_ok = !IsWordByte(p[wlen]);
        if (before_ok && after_ok)
            return p;
    }
    return nullptr;
}

}  // namespace QM

char* strupr(char* s)
{
    for (char* p = s; *p != 0; ++p)
        *p = char(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}
