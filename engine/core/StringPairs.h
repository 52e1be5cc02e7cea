#pragma once

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"

namespace QM {

// One attribute of an XML element.
struct StringPairs_Entry {
    TString name;
    TString value;
};

// The attributes of one element in document order; duplicate names stay.
// Lookups compare names ignoring ASCII case, lengths first, and give the
// shared empty string when nothing matches.
class StringPairs : public Array<StringPairs_Entry*, DeletePolicy_Delete> {
public:
    StringPairs() = default;
    ~StringPairs() override;

    // Index of the first entry with that name; all bits set for none or null.
    unsigned int IndexOfNameI(const char* name) const;
    const TString& ValueByNameI(const char* name) const;
    const TString& ValueByNameI(const TString& name) const;
    // The caller gives the name's length.
    const TString& ValueByNameI(const char* name, unsigned int length) const;
    // Value of the entry at index.
    const TString& Entry(unsigned int index) const;

    // An entry for the reader to fill: a recycled one when there is one, so a
    // reader in steady state allocates nothing per element. Not yet listed;
    // null when memory runs out.
    StringPairs_Entry* TakeSpare();
    // Puts a taken entry back unlisted.
    void ReturnSpare(StringPairs_Entry* entry);
    // Empties the list, keeping the entries (and their string storage) for reuse.
    void Recycle();
    // Empties the list and frees everything, spares included.
    void Free();

private:
    unsigned int IndexOf(const char* name, unsigned int length) const;

    Array<StringPairs_Entry*, DeletePolicy_Delete> spares;
};

// ASCII case-insensitive equality of n bytes.
bool EqualsNoCase(const char* a, const char* b, unsigned int n);

}  // namespace QM
