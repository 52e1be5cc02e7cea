#pragma once

#include "engine/core/Vector.h"

namespace MORVANE {

constexpr int kSoundEffectCount = 31;
constexpr int kMusicCount = 4;

// Catalogue names of the game's effects 0 to 30 and of its music 1 to 4.
extern const char* const g_sound_effect_names[kSoundEffectCount];
extern const char* const g_music_names[kMusicCount];

// Where an effect at screen x sounds: x 0 full left, 129 the middle, 258 full
// right, on the unit circle slightly above the listener.
QM::Vector3D<float> SoundEffectPosition(float x);

}  // namespace MORVANE
