/*
 * Rewrites a decoded image in place for textures that ask for a named effect. The loader calls the
 * list's Apply, which compares hashes and passes the pixels and their size by reference to each
 * match. An effect that replaces the buffer must update the size with it, because the loader goes
 * on with both.
 */
#include "engine/media/TextureManipulator.h"

#include "engine/core/Hash.h"
#include "engine/media/Scaler.h"
#include "engine/media/Texture.h"

namespace QM {

TextureManipulators texture_manipulators;

TextureManipulator::TextureManipulator(const char* name) : name_hash(GenerateHashFromString(name))
{
}

void TextureManipulator_C64::DoApply(Texture* texture, unsigned int& width, unsigned int& height,
                                     std_vector<unsigned char>& pixels)
{
    if (texture != nullptr) {
        texture->filter = RAL::TextureFilter_Nearest;
        texture->mipmaps = false;
    }
    // The integer results are truncated: 320 x 256 becomes 106 x 170, while 200 x 100 becomes 100
    // x 100. Both limits must be reached for the first case, so 320 x 200 becomes 160 x 200.
    unsigned int new_w, new_h;
    if (width > 299 && height > 255) {
        new_w = width / 3;
        new_h = unsigned(double(height) * 2.0 / 3.0);
    } else {
        new_w = width / 2;
        new_h = height;
    }
    // The size changes only with the pixels: a refused scale (a one pixel
    // wide picture) keeps both.
    ImageScaler_C64 scaler;
    unsigned int* out = nullptr;
    if (!scaler.Process(out, new_w, new_h, reinterpret_cast<const unsigned int*>(pixels.data()), width, height))
        return;
    pixels.adopt(reinterpret_cast<unsigned char*>(out), size_t(new_w) * 4 * new_h);
    width = new_w;
    height = new_h;
}

void TextureManipulator_BlackTrans::DoApply(Texture*, unsigned int& width, unsigned int& height,
                                            std_vector<unsigned char>& pixels)
{
    // Colours are left alone and other pixels keep their alpha. A pixel of (5, 20, 30) gets alpha
    // 30, and (5, 20, 0) gets 0. The loop stops at the smaller of the stated size and the buffer.
    size_t n = size_t(width) * height * 4;
    unsigned char* p = pixels.data();
    for (size_t i = 0; i + 3 < n && i + 3 < pixels.size(); i += 4) {
        unsigned char r = p[i], g = p[i + 1], b = p[i + 2];
        if (r == 0 && g == 0 && b == 0)
            p[i + 3] = 0;
        else if (r < 12 && g < 42 && b < 42)
            p[i + 3] = b;
    }
}

bool TextureManipulators::Install(TextureManipulator* manipulator)
{
    // Add reports failure with 0. After a false return the caller's pointer is dangling.
    if (Add(manipulator) != 0)
        return true;
    delete manipulator;
    return false;
}

void TextureManipulators::Apply(Texture* texture, unsigned int& width, unsigned int& height,
                                std_vector<unsigned char>& pixels)
{
    if (texture == nullptr || texture->manipulator == 0)
        return;
    // The loop goes on after a match, so a second manipulator of the same name works on the first
    // one's output.
    for (TextureManipulator* m : *this)
        if (m->name_hash == texture->manipulator)
            m->Apply(texture, width, height, pixels);
}

}  // namespace QM
