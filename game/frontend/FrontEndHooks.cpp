#include "game/frontend/FrontEndHooks.h"

#include "engine/core/Crypt.h"
#include "engine/core/Input.h"

namespace Zephyrant {

#ifndef ZEPH_DATA_KEY
#error "ZEPH_DATA_KEY: the build gives the data key"
#endif
const char* const default_data_key = ZEPH_DATA_KEY;
static_assert(sizeof ZEPH_DATA_KEY > 1, "the data key is not empty");

namespace {

// Raw key codes and names of the default controls, by trigger id; code 0
// means no default.
struct DefaultKey {
    unsigned char code;
    const char* name;
};

const DefaultKey l_key[16] = {
    {0x4C, "Cursor Up"}, {0x4D, "Cursor Down"}, {0x4F, "Cursor Left"}, {0x4E, "Cursor Right"},
    {0x63, "Ctrl"},      {0x65, "Right Alt"},   {0x00, nullptr},       {0x61, "Right Shift"},
    {0x11, "W"},         {0x21, "S"},           {0x20, "A"},           {0x22, "D"},
    {0x66, "Left Amiga"}, {0x64, "Left Alt"},   {0x00, nullptr},       {0x60, "Left Shift"},
};

}  // namespace

void ApplyDataKey()
{
    QM::TextCrypt::key = default_data_key;
}

}  // namespace Zephyrant

void RegisterStates(QM::GameManager& manager)
{
    (void)manager;
    Zephyrant::ApplyDataKey();
}

void SetupDefaultInputTriggerMappings(unsigned int trigger, QM::InputTriggerMappingInfo& info)
{
    if (trigger >= 16 || Zephyrant::l_key[trigger].code == 0)
        return;
    info.code = Zephyrant::l_key[trigger].code;
    for (int i = 0; i < 3; ++i)
        info.device[i] = QM::keyboard_identity[i];
    info.SetText(Zephyrant::l_key[trigger].name);
}

void SetupInitialRendererStates() {}
