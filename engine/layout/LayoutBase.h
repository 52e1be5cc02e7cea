#pragma once

#include <cstdint>

#include "engine/core/QM2String.h"

namespace QM {

class Layout;

// Base of layout items, animations and animation items: the keyword hash of
// the name the file gives them and the document that owns them.
class Layout_Object {
public:
    Layout_Object(const char* name, Layout* layout);
    Layout_Object(const Layout_Object&) = delete;
    Layout_Object& operator=(const Layout_Object&) = delete;
    virtual ~Layout_Object();

    uint32_t name_hash;
    Layout* layout;
};

// One named text variable of a document; also an entry of a key's list of
// variables to set. Hash 0 marks a free slot of the document's table.
struct Layout_Variable {
    uint32_t name_hash = 0;
    TString value;
    TString default_value;

    // Stores the hash of the name and a copy of the value; the default stays.
    void Set(const char* name, const TString& text);
};

// Condition of a section on a variable (codes 0 to 3) or on the online
// services (5 to 8).
enum LayoutIfComparism : uint32_t {
    LayoutIfComparism_If = 0,
    LayoutIfComparism_IfNot = 1,
    LayoutIfComparism_IfLE = 2,
    LayoutIfComparism_IfGT = 3,
    LayoutIfComparism_None = 4,
    LayoutIfComparism_IfInternet = 5,
    LayoutIfComparism_IfNotInternet = 6,
    LayoutIfComparism_IfOnlineScores = 7,
    LayoutIfComparism_IfNotOnlineScores = 8,
};

// The table's size: the 257th name is refused (see Layout::FindVariable).
constexpr unsigned int layout_variable_slots = 256;

// A number from the start of a text, as the C library's atof reads it (blanks
// skipped, the number ends at the first byte that does not fit, no number is
// 0), with the same result; plain decimals are read without its slow path.
double ReadLayoutNumber(const char* text);

}  // namespace QM
