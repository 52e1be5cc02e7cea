#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/media/Image.h"

namespace QM {

class Texture;

// A named filter the texture loader runs on a texture's pixels when the
// texture's "manipulator" parameter names it. It may replace the pixels,
// change the size and change the texture's filter and mipmaps (the loader
// restores those after the upload).
class TextureManipulator {
public:
    // The name is compared by its keyword hash.
    explicit TextureManipulator(const char* name);
    TextureManipulator(const TextureManipulator&) = delete;
    TextureManipulator& operator=(const TextureManipulator&) = delete;

    virtual void DoApply(Texture* texture, unsigned int& width, unsigned int& height,
                         std_vector<unsigned char>& pixels) = 0;
    virtual ~TextureManipulator() = default;

    void Apply(Texture* texture, unsigned int& width, unsigned int& height, std_vector<unsigned char>& pixels)
    {
        DoApply(texture, width, height, pixels);
    }

    const uint32_t name_hash;
};

// "c64": nearest filtering, the width halved (a third, and the height two
// thirds, from 300 x 256 on), and the retro palette.
class TextureManipulator_C64 : public TextureManipulator {
public:
    TextureManipulator_C64() : TextureManipulator("c64") {}
    void DoApply(Texture* texture, unsigned int& width, unsigned int& height,
                 std_vector<unsigned char>& pixels) override;
};

// "blacktrans": black becomes transparent, and very dark blue-green pixels
// take their blue as alpha.
class TextureManipulator_BlackTrans : public TextureManipulator {
public:
    TextureManipulator_BlackTrans() : TextureManipulator("blacktrans") {}
    void DoApply(Texture* texture, unsigned int& width, unsigned int& height,
                 std_vector<unsigned char>& pixels) override;
};

// The installed manipulators, owned, deleted last first.
class TextureManipulators
    : public Array<TextureManipulator*, DeletePolicy_Delete, UniquePolicy_UniqueDontCare,
                   AllocPolicy_Malloc<TextureManipulator*, 32u> > {
public:
    // Takes ownership; when the list cannot grow the manipulator is deleted
    // and false returned.
    bool Install(TextureManipulator* manipulator);
    // Every installed manipulator named by the texture's manipulator hash
    // runs on the image, in installation order; nothing for hash 0.
    void Apply(Texture* texture, unsigned int& width, unsigned int& height, std_vector<unsigned char>& pixels);
};

// Empty at start: the engine installs none itself.
extern TextureManipulators texture_manipulators;

}  // namespace QM
