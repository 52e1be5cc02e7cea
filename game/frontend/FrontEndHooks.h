#pragma once

namespace QM {
class GameManager;
struct InputTriggerMappingInfo;
}  // namespace QM

// The game's side of the engine's start-up: free functions the engine calls.

// Registers the game's top-level states with the game manager and sets the
// scrambler's key for the game's data files (ApplyDataKey). Runs once, after
// QM::GameManager::Access and before QM::Settings::Load.
void RegisterStates(QM::GameManager& manager);
// The game's default control of input triggers 0 to 15; triggers without a
// default (6 and 14, and any id above 15) keep their mapping as it is.
void SetupDefaultInputTriggerMappings(unsigned int trigger, QM::InputTriggerMappingInfo& info);
// Called last by the render layer's initial states; the game changes nothing.
void SetupInitialRendererStates();

namespace Zephyrant {

// The key of the game's scrambled data files (catalogue, layouts, the score
// file). It is the setting "data_key"; this is its default, with which the
// shipped files are scrambled.
extern const char* const default_data_key;

// Registers "data_key" and points QM::TextCrypt::key at a copy of its value
// (the default when the value is empty or not printable text). Run it again
// after the settings file has been read, so that a stored key takes effect.
void ApplyDataKey();

}  // namespace Zephyrant
