/*
 * Looks up an element's attributes by name and keeps used entries so that the next element can be
 * read without allocating. TakeSpare hands an entry to the reader, and Recycle later moves the
 * listed ones back to the spares. The lookups by name share IndexOf and turn its miss value into
 * the empty string.
 */
#include "engine/core/StringPairs.h"

#include <cstring>

namespace QM {

namespace {

inline unsigned char FoldCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c;
}

}  // namespace

// Reads n bytes of both texts without stopping at a zero, so a caller has to compare the lengths
// first.
bool EqualsNoCase(const char* a, const char* b, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i) {
        if (FoldCase((unsigned char)a[i]) != FoldCase((unsigned char)b[i]))
            return false;
    }
    return true;
}

StringPairs::~StringPairs() = default;

unsigned int StringPairs::IndexOf(const char* name, unsigned int length) const
{
    for (unsigned int i = 0; i < count; ++i) {
        const TString& n = data[i]->name;
        if (n.Length() == length && EqualsNoCase(n.c_str(), name, length))
            return i;
    }
    // Never below count, so the callers' single range test also covers a miss.
    return ~0u;
}

unsigned int StringPairs::IndexOfNameI(const char* name) const
{
    if (name == nullptr)
        return ~0u;
    return IndexOf(name, unsigned(std::strlen(name)));
}

const TString& StringPairs::ValueByNameI(const char* name) const
{
    unsigned int i = IndexOfNameI(name);
    return i < count ? data[i]->value : TString::EmptyString();
}

const TString& StringPairs::ValueByNameI(const TString& name) const
{
    unsigned int i = IndexOf(name.c_str(), name.Length());
    return i < count ? data[i]->value : TString::EmptyString();
}

const TString& StringPairs::ValueByNameI(const char* name, unsigned int length) const
{
    if (name == nullptr)
        return TString::EmptyString();
    unsigned int i = IndexOf(name, length);
    return i < count ? data[i]->value : TString::EmptyString();
}

const TString& StringPairs::Entry(unsigned int index) const
{
    return index < count ? data[index]->value : TString::EmptyString();
}

StringPairs_Entry* StringPairs::TakeSpare()
{
    if (spares.Count() > 0)
        return spares.RemoveAt(spares.Count() - 1);
    return new (std::nothrow) StringPairs_Entry;
}

void StringPairs::ReturnSpare(StringPairs_Entry* entry)
{
    // An entry the spare list cannot take has no owner left.
    if (entry != nullptr && spares.Add(entry) == 0)
        delete entry;
}

// Goes from last to first because TakeSpare pops from the end: A, B, C are stored as C, B, A, and
// A comes out first.
void StringPairs::Recycle()
{
    // Entries keep their place order in the spare list, so the same element
    // shape reuses the same strings next time.
    while (count > 0)
        ReturnSpare(data[--count]);
}

void StringPairs::Free()
{
    Clear();
    spares.Clear();
}

}  // namespace QM
