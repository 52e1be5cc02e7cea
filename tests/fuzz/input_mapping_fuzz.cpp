// The mapping strings "settings.dat" holds under the triggers' keys, as a
// player's editor may leave them: read into a mapping, written back and read
// again, the mapping must come back the same; then the same text through the
// settings store and the input hub, as a start reads it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    QM::InputTriggerMappingInfo first;
    first.SetFromString(text.c_str());
    if (std::memchr(first.text, 0, sizeof first.text) == nullptr)
        __builtin_trap();
    std::string written = first.GetAsString().c_str();
    QM::InputTriggerMappingInfo second;
    second.SetFromString(written.c_str());
    if (!second.Equals(first) || std::strcmp(second.text, first.text) != 0)
        __builtin_trap();

    QM::Settings settings;
    QM::Input input(&settings);
    input.RegisterInputTrigger(new QM::InputTrigger(0, "p1up", "Up"));
    input.RegisterInputTrigger(new QM::InputTrigger(20, "p1fire", "Fire"));
    settings.Set("p1up", text.c_str());
    settings.Set("p1fire", text.c_str());
    input.LoadInputTriggersFromSettings();
    input.SaveInputTriggersToSettings();
    input.LoadInputTriggersFromSettings();
    return 0;
}
