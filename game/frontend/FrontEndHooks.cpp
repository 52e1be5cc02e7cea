#include "engine/core/FrontEndHooks.h"

#include "engine/core/Crypt.h"
#include "engine/core/GameManager.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "game/frontend/DemoStory.h"
#include "game/frontend/HowTo.h"
#include "game/frontend/InGame.h"
#include "game/frontend/Menu.h"
#include "game/frontend/StartStates.h"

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
    Zephyrant::ApplyDataKey();
    // The order is part of the design: the first state is entered first, and
    // the Menu registers the game's settings before "settings.dat" is read.
    manager.RegisterState(new Zephyrant::Intro());
    manager.RegisterState(new Zephyrant::PolyDetector());
    manager.RegisterState(new Zephyrant::Menu());
    manager.RegisterState(new Zephyrant::Demo());
    manager.RegisterState(new Zephyrant::PseudoMovie());
    manager.RegisterState(new Zephyrant::InGame());
    manager.RegisterState(new Zephyrant::Story());
    manager.RegisterState(new Zephyrant::HowTo());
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
