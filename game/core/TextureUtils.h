#pragma once

#include <cstdint>

#include "engine/media/RAL.h"

// Texture helpers of the port framework and its growable byte buffer.

namespace MORVANE {

// Makes the texture current. A new handle is created with the given filter
// (bilinear or nearest), no mipmaps and clamp-to-edge wrapping, and the result
// is true: the caller uploads next. A handle that is already set is only bound,
// and the result is false: its storage is there.
bool GenerateTextureObject(QM::RAL::TextureHandle& texture, bool bilinear);

// A 16 x 16 texture of one RGBA colour, nearest filtering. The last argument
// is not used (the callers pass a scratch buffer).
void GenerateFlashTexture(QM::RAL::TextureHandle& texture, unsigned char r, unsigned char g, unsigned char b,
                          unsigned char a, unsigned char* unused);

bool SupportsNonPOTTextures();
bool IsRunningOnTablet();         // always true
bool isGameCenterAPIAvailable();  // always false

// Loads a PNG (a name containing ".png") or a three-component JPEG from the
// game data folder into a new bilinear texture. resample fits the picture to
// 512 x 512 (wider or taller than 512) or 128 x 128 (both sides under 128,
// 32 x 32 excepted). An alpha other than 0 and 255 replaces the alpha: with
// keyAlpha pure black becomes transparent and everything else takes alpha;
// without it dark pixels (R, G, B all under 80) take their mean brightness and
// the rest alpha. True at once when the handle is set; false on any read,
// decode or allocation failure, with the handle left unset.
bool PrepareTexture(QM::RAL::TextureHandle& texture, const char* name, unsigned char alpha, bool keyAlpha,
                    bool resample);

// A byte buffer with 32-bit name markers: the case-folded keyword hash of a
// name, 0xDEADC0DE for no name, stored least significant byte first. Files
// live in the temporary folder of the game.
class BinaryData {
public:
    static constexpr uint32_t kNoName = 0xDEADC0DEu;

    BinaryData();
    ~BinaryData();
    BinaryData(const BinaryData&) = delete;
    BinaryData& operator=(const BinaryData&) = delete;

    // Makes room for n more bytes: capacity grows by n rounded down to a
    // multiple of 1024, plus 1024. False when the memory cannot be had (the
    // buffer is then unchanged).
    bool WantMoreBytes(uint32_t n);
    // Appends the name's marker; false (nothing written) when there is no room.
    bool WriteStringHash(const char* name);
    // Reads the next marker (0xDEADC0DE past the end, without moving) and
    // compares it with the name's.
    bool MatchesStringHash(const char* name);
    bool SaveToFile(const char* name) const;
    bool LoadFromFile(const char* name);

    static uint32_t MarkerOf(const char* name);

    unsigned char* bytes;
    uint32_t size;
    uint32_t readPos;
    uint32_t capacity;
};

}  // namespace MORVANE
