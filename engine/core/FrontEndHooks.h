#pragma once

namespace QM {
class GameManager;
struct InputTriggerMappingInfo;
}  // namespace QM

// The game's side of the engine's start-up: free functions the engine calls,
// declared here and defined by the game (game/frontend/FrontEndHooks.cpp).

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
// file), fixed when the program is built (ZEPH_DATA_KEY); the shipped files
// are scrambled with it. It is no setting: a "data_key" in a settings file
// has no effect.
extern const char* const default_data_key;

// Points QM::TextCrypt::key at the built-in data key.
void ApplyDataKey();

}  // namespace Zephyrant
