/*
 * Turns flat colours and picture files into textures, and keeps a growable byte buffer of name
 * markers that can be saved and loaded. PrepareTexture decodes a file to RGBA bytes, resamples
 * them if asked, rewrites their alpha and only then creates and fills the texture. A zero handle
 * means no texture yet, and GenerateTextureObject and PrepareTexture both branch on that. In the
 * buffer, writes append at size while reads move readPos, so the two do not disturb each other.
 */
#include "game/core/TextureUtils.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/media/Image.h"

namespace MORVANE {

bool GenerateTextureObject(QM::RAL::TextureHandle& texture, bool bilinear)
{
    if (texture) {
        QM::RAL::TexBind2D(texture);
        return false;
    }
    QM::RAL::GenTextures(1, &texture);
    QM::RAL::TexBind2D(texture);
    QM::RAL::TexFilter2D(bilinear ? QM::RAL::TextureFilter_Linear : QM::RAL::TextureFilter_Nearest);
    QM::RAL::TexGenMipmaps2D(false);
    QM::RAL::TexWrap2D(QM::RAL::TextureWrap_ClampToEdge, QM::RAL::TextureWrap_ClampToEdge);
    return true;
}

void GenerateFlashTexture(QM::RAL::TextureHandle& texture, unsigned char r, unsigned char g, unsigned char b,
                          unsigned char a, unsigned char* /*unused*/)
{
    constexpr unsigned kSide = 16;
    unsigned char pixels[kSide * kSide * 4];
    for (unsigned i = 0; i < kSide * kSide; ++i) {
        pixels[4 * i + 0] = r;
        pixels[4 * i + 1] = g;
        pixels[4 * i + 2] = b;
        pixels[4 * i + 3] = a;
    }
    // The result is ignored on purpose of reuse: a handle already set is only bound, and the
    // upload below then recolours it. The filter is set again because that path leaves it alone.
    GenerateTextureObject(texture, false);
    QM::RAL::TexFilter2D(QM::RAL::TextureFilter_Nearest);
    QM::RAL::ConvertPixels(kSide, kSide, QM::RAL::TextureFormat_RGBA, QM::RAL::TextureDataType_UnsignedByte, pixels);
    QM::RAL::TexImage2D(QM::RAL::TextureFormat_RGBA, kSide, kSide, QM::RAL::TextureDataType_UnsignedByte, pixels);
}

bool SupportsNonPOTTextures()
{
    return QM::RAL::SupportsNPOTTextures();
}

bool IsRunningOnTablet()
{
    return true;
}

bool isGameCenterAPIAvailable()
{
    return false;
}

namespace {

// The picture of a PNG or JPEG file of the game data folder as RGBA bytes.
bool DecodePicture(const char* name, std_vector<unsigned char>& pixels, unsigned& w, unsigned& h)
{
    unsigned char* data = nullptr;
    unsigned size = 0;
    if (!QM::LoadFile(name, data, size, QM::PATH_RESOURCES, true))
        return false;
    // The test is case-sensitive and looks anywhere in the name; whatever lacks ".png" goes to the
    // JPEG decoder.
    int result = std::strstr(name, ".png") != nullptr ? decodePNG(pixels, w, h, data, size)
                                                      : decodeJPG(pixels, w, h, data, size);
    delete[] data;
    return result == 0 && w != 0 && h != 0;
}

// Target size of the resampling; the same size when nothing changes.
void ResampleSize(unsigned w, unsigned h, unsigned& tw, unsigned& th)
{
    tw = w;
    th = h;
    // The aspect ratio is not kept: 600 x 100 becomes 512 x 512 and 100 x 50 becomes 128 x 128,
    // while 200 x 100 stays as it is.
    if (w > 512 || h > 512) {
        tw = th = 512;
    } else if (w < 128 && h < 128 && !(w == 32 && h == 32)) {
        tw = th = 128;
    }
}

// Nearest sampling. The rounded source position of the last columns of a
// picture shrunk by less than half reaches one past its edge; it is held at
// the edge.
bool Resample(std_vector<unsigned char>& pixels, unsigned w, unsigned h, unsigned tw, unsigned th)
{
    const size_t bytes = size_t(tw) * th * 4;
    auto* out = static_cast<unsigned char*>(std::malloc(bytes));
    if (out == nullptr)
        return false;
    const float fx = float(w) / float(tw);
    const float fy = float(h) / float(th);
    for (unsigned j = 0; j < th; ++j) {
        // Enlarging to twice the size or more needs the clamp: from 64 to 128 rows fy is 0.5, so j
        // = 127 gives 63.5 + 0.5 = 64, held at 63. Columns work the same way.
        unsigned sy = unsigned(float(j) * fy + 0.5f);
        if (sy >= h)
            sy = h - 1;
        for (unsigned i = 0; i < tw; ++i) {
            unsigned sx = unsigned(float(i) * fx + 0.5f);
            if (sx >= w)
                sx = w - 1;
            std::memcpy(&out[(size_t(j) * tw + i) * 4], &pixels[(size_t(sy) * w + sx) * 4], 4);
        }
    }
    pixels.adopt(out, bytes);
    return true;
}

void ApplyAlpha(unsigned char* p, size_t count, unsigned char alpha, bool keyAlpha)
{
    for (size_t i = 0; i < count; ++i, p += 4) {
        if (keyAlpha) {
            // Only exact black is keyed out; (1, 0, 0) already takes alpha.
            p[3] = (p[0] | p[1] | p[2]) == 0 ? 0 : alpha;
        } else if (p[0] < 80 && p[1] < 80 && p[2] < 80) {
            // The mean is not limited by alpha: (79, 79, 79) gets 79 even when alpha is 40.
            p[3] = (unsigned char)((p[0] + p[1] + p[2]) / 3);
        } else {
            p[3] = alpha;
        }
    }
}

}  // namespace

bool PrepareTexture(QM::RAL::TextureHandle& texture, const char* name, unsigned char alpha, bool keyAlpha,
                    bool resample)
{
    // The name is not compared, so another picture needs a cleared handle first.
    if (texture)
        return true;
    if (name == nullptr)
        return false;
    std_vector<unsigned char> pixels;
    unsigned w = 0, h = 0;
    if (!DecodePicture(name, pixels, w, h))
        return false;
    if (resample) {
        unsigned tw, th;
        ResampleSize(w, h, tw, th);
        if ((tw != w || th != h) && !Resample(pixels, w, h, tw, th))
            return false;
        // The alpha pass and the upload below must count the resampled pixels, not the decoded
        // ones.
        w = tw;
        h = th;
    }
    if (alpha != 0 && alpha != 255)
        ApplyAlpha(pixels.data(), size_t(w) * h, alpha, keyAlpha);
    GenerateTextureObject(texture, true);
    QM::RAL::TexFilter2D(QM::RAL::TextureFilter_Linear);
    // The bytes go to the back end's texel order like every other RGBA upload;
    // the compositing back end would otherwise show them with the channels moved.
    QM::RAL::ConvertPixels(w, h, QM::RAL::TextureFormat_RGBA, QM::RAL::TextureDataType_UnsignedByte, pixels.data());
    QM::RAL::TexImage2D(QM::RAL::TextureFormat_RGBA, w, h, QM::RAL::TextureDataType_UnsignedByte, pixels.data());
    return true;
}

uint32_t BinaryData::MarkerOf(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return kNoName;
    return QM::GenerateHashFromStringI(name);
}

BinaryData::BinaryData() : bytes(static_cast<unsigned char*>(std::malloc(1024))), size(0), readPos(0), capacity(0)
{
    // Capacity stays 0 if the allocation failed, and WantMoreBytes can still grow the buffer, as
    // realloc of a null pointer allocates.
    if (bytes != nullptr)
        capacity = 1024;
}

BinaryData::~BinaryData()
{
    std::free(bytes);
}

bool BinaryData::WantMoreBytes(uint32_t n)
{
    if (uint64_t(size) + n <= capacity)
        return true;
    // One step is enough, since n rounded down plus 1024 exceeds n. With capacity 1024 and size
    // 1022, n = 4 gives 2048. The 64-bit sums cannot wrap before the limit check.
    uint64_t grown = uint64_t(capacity) + (n & ~uint32_t(1023)) + 1024;
    if (grown > 0xFFFFFFFFu)
        return false;
    void* block = std::realloc(bytes, size_t(grown));
    if (block == nullptr)
        return false;
    bytes = static_cast<unsigned char*>(block);
    capacity = uint32_t(grown);
    return true;
}

bool BinaryData::WriteStringHash(const char* name)
{
    if (!WantMoreBytes(4))
        return false;
    uint32_t marker = MarkerOf(name);
    // Shifting fixes the byte order on any machine: 0xDEADC0DE is stored as DE C0 AD DE.
    for (int i = 0; i < 4; ++i)
        bytes[size + i] = (unsigned char)(marker >> (8 * i));
    size += 4;
    return true;
}

bool BinaryData::MatchesStringHash(const char* name)
{
    uint32_t marker = kNoName;
    // Testing size first keeps the unsigned size - 4 from wrapping. Past the end, a null or empty
    // name still matches.
    if (size >= 4 && readPos <= size - 4) {
        marker = uint32_t(bytes[readPos]) | uint32_t(bytes[readPos + 1]) << 8 | uint32_t(bytes[readPos + 2]) << 16 |
                 uint32_t(bytes[readPos + 3]) << 24;
        readPos += 4;
    }
    return marker == MarkerOf(name);
}

bool BinaryData::SaveToFile(const char* name) const
{
    return QM::SaveFile(name, bytes, size, QM::PATH_CACHE);
}

bool BinaryData::LoadFromFile(const char* name)
{
    unsigned char* data = nullptr;
    unsigned length = 0;
    bool ok = QM::LoadFile(name, data, length, QM::PATH_CACHE, false);
    std::free(bytes);
    bytes = data;
    size = capacity = length;
    // Matching restarts at the first marker. The former contents are gone even when ok is false.
    readPos = 0;
    return ok;
}

}  // namespace MORVANE
