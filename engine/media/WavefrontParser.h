#pragma once

#include "engine/core/QM2String.h"

namespace QM {

class Model;

// Reads a Wavefront OBJ model, the material files it names and its hierarchy
// file into a model's meshes, materials and sub-models.
class WavefrontParser {
public:
    WavefrontParser() = default;
    WavefrontParser(const WavefrontParser&) = delete;
    WavefrontParser& operator=(const WavefrontParser&) = delete;
    ~WavefrontParser() = default;

    // text is zero-terminated; path is the file's own, for its companions.
    // Non-zero when the model was read.
    unsigned int Parse(const TString& path, const char* text, unsigned int length, Model& model);
};

}  // namespace QM
