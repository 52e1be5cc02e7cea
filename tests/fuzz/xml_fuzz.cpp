// The XML reader on arbitrary bytes, used the way the format readers use it:
// conditional blocks, attribute lookups and tag translation on every element.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Hash.h"
#include "engine/core/SimpleXML.h"

namespace {

class Reader : public QM::SimpleXML {
public:
    // The flag is the low bit of the input's first byte, which also stays in the text: a leading
    // '<' (0x3C) gives false, a tab (0x09) true.
    explicit Reader(bool keep) { keep_white = keep; }

    bool DoStartElement(const QM::TString& name, const QM::StringPairs& attributes) override
    {
        Check(name);
        unsigned int hash = QM::GenerateHashFromString(name.c_str());
        // The tag check must run first for every element, as it may open a conditional block; the
        // condition is asked only for other elements.
        if (CheckForOSTagStart(hash, GetValueAttribute()) || !ConditionHolds())
            return true;
        // The null slot counts towards the 4 passed below, so the lookup has to step over a gap.
        static const char* const names[] = {"item", nullptr, "group", "key"};
        static const unsigned int hashes[] = {QM::GenerateHashFromStringI("item", 8),
                                              QM::GenerateHashFromStringI("animation", 8)};
        sink += unsigned(TranslateTag(name, names, 4) + TranslateTag(name, hashes, 2));
        for (unsigned int i = 0; i < attributes.Count(); ++i) {
            const QM::StringPairs_Entry* e = attributes[i];
            Check(e->name);
            Check(e->value);
            // With a repeated name the lookup may find an earlier entry, but never one after the
            // entry that supplied the name.
            if (attributes.IndexOfNameI(e->name.c_str()) > i)
                __builtin_trap();
            sink += attributes.ValueByNameI(e->name).Length() + attributes.Entry(i).Length();
        }
        return true;
    }
    bool DoEndElement(const QM::TString& name) override
    {
        Check(name);
        // Called for skipped elements too, so that starts and ends stay paired.
        CheckForOSTagEnd(QM::GenerateHashFromString(name.c_str()));
        return true;
    }
    bool DoText(const QM::TString& text) override
    {
        Check(text);
        return true;
    }

    unsigned int sink = 0;

private:
    void Check(const QM::TString& s)
    {
        // Runs first in each handler, so the level is tested as the previous callbacks left it.
        if (s.c_str()[s.Length()] != 0 || condition_level >= condition_levels)
            __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Reader reader(size > 0 && (data[0] & 1) != 0);
    // Passed as a C string, so a zero byte in the input ends the text.
    reader.Parse(text.c_str());
    // A second text on the same reader starts from the outermost level.
    reader.Parse("<r><hit/></r>");
    // Traps if a conditional block left open by the first text still counts.
    if (!reader.ConditionHolds())
        __builtin_trap();
    return 0;
}
