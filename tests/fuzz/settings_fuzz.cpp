// "settings.dat" as a player's editor or a damaged disk may leave it: read
// it, write it back, read that again; every key written must come back with
// its value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    QM::Settings first;
    first.RegisterValue("online_score_mail", "");
    first.Parse(text.c_str());
    first.UpdateQuickAccessSettings();

    QM::TString saved;
    first.ToXML(saved);
    QM::Settings second;
    second.Parse(saved.c_str());
    for (unsigned int i = 0; i < first.Count(); ++i) {
        const QM::Settings_Value* v = first.Value(i);
        if (!QM::IsSettingsName(v->name.c_str()))
            continue;
        // An empty stored value reads back as the registered default.
        const QM::TString& back = second.Get(v->name.c_str());
        if (!v->value.IsEmpty() && !back.Equals(v->value.c_str()))
            __builtin_trap();
    }
    return 0;
}
