// Locale files of the MorphOS build on arbitrary text: reading, then lookups
// that sort the table. Every record read must be found by its hash, the
// table must end sorted without repeats, and references must resolve.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Hash.h"
#include "engine/core/Locale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    QM::Locale locale;
    QM::TString text(input.c_str());
    QM::LocaleFromXML reader;
    reader.LoadFromString(locale, text);

    // References to names cut from the input itself, found or not.
    for (size_t at = 0; at < input.size() && at < 4096; at += 7) {
        std::string reference = "%" + input.substr(at, 1 + at % 13);
        const QM::TString& shown = locale.GetByName(QM::TString(reference.c_str()));
        if (reference.size() > 1 && reference[1] == '%' &&
            std::string(shown.c_str()) != QM::TString(reference.c_str() + 1).c_str())
            __builtin_trap();
    }
    const unsigned int n = locale.Count();
    for (unsigned int i = 0; i < n; ++i) {
        const QM::LocaleString* entry = locale.entries[i];
        if (&locale.GetByHash(entry->hash) != &entry->text)
            __builtin_trap();
        if (i > 0 && !(locale.entries[i - 1]->hash < entry->hash))
            __builtin_trap();
    }
    return 0;
}
