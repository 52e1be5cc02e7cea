/*
 * Turns an encoded image file into an uploaded texture, steered by options taken from catalogue
 * parameters. ApplyParameters stores the options in the object's fields, so it has to run before
 * CreateFromData for them to count. CreateFromData sends one four-byte-per-pixel buffer and its
 * size through a fixed chain: decoding, premultiplying, prescaling, manipulators, enlarging to
 * powers of two, down-scaling and upload. Resample changes the buffer and its size together, so
 * the next step finds them matching.
 */
#include "engine/media/Texture.h"

#include <climits>

#include "engine/core/Hash.h"
#include "engine/core/MathUtil.h"
#include "engine/media/Image.h"
#include "engine/media/Scaler.h"
#include "engine/media/TextureManipulator.h"
#include "engine/media/ddsdecoder.h"

namespace QM {

namespace {

// Being constexpr, the hashes can serve as case labels, and two names that hashed alike within one
// switch would stop the build.
constexpr uint32_t kFilter = GenerateHashFromString("filter");
// Serves both as the parameter name and as one of its values.
constexpr uint32_t kRepeat = GenerateHashFromString("repeat");
constexpr uint32_t kManipulator = GenerateHashFromString("manipulator");
constexpr uint32_t kDownScale = GenerateHashFromString("down_scale");
constexpr uint32_t kPremultiply = GenerateHashFromString("premultiply");

constexpr uint32_t kNearest = GenerateHashFromString("nearest");
constexpr uint32_t kBilinear = GenerateHashFromString("bilinear");
constexpr uint32_t kBilinear2x = GenerateHashFromString("bilinear2x");
constexpr uint32_t kBilinearMipmap = GenerateHashFromString("bilinear_mipmap");
constexpr uint32_t kTrilinearMipmap = GenerateHashFromString("trilinear_mipmap");
constexpr uint32_t kClamp = GenerateHashFromString("clamp");

// The leading decimal digits of a text; 0 without any, INT_MAX when too large.
int LeadingNumber(const char* text)
{
    // The wide type holds one more digit after any accepted value, so the limit is tested before
    // anything can overflow. "3x" gives 3, and "-2" gives 0 because the sign is not a digit.
    long long n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        n = n * 10 + (*text - '0');
        if (n > INT_MAX)
            return INT_MAX;
    }
    return int(n);
}

// Subtracting one flips the lowest set bit and those below it, so the AND is zero for a single set
// bit: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass that test and is excluded first.
bool IsPowerOf2(unsigned int v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// Largest power of two not above v (v >= 1).
unsigned int FloorPowerOf2(unsigned int v)
{
    return IsPowerOf2(v) ? v : PrevPowerOf2(v);
}

// Replaces the image by its resampling to new_w x new_h; false (image
// unchanged) when the scaler refuses.
bool Resample(ImageScaler& scaler, std_vector<unsigned char>& pixels, unsigned int& w, unsigned int& h,
              unsigned int new_w, unsigned int new_h)
{
    unsigned int* out = nullptr;
    if (!scaler.Process(out, new_w, new_h, reinterpret_cast<const unsigned int*>(pixels.data()), w, h))
        return false;
    // The size passed to adopt is in bytes, four per pixel. Width and height are assigned after
    // the scaler succeeds, since on refusal they must still describe the old pixels.
    pixels.adopt(reinterpret_cast<unsigned char*>(out), size_t(new_w) * new_h * 4);
    w = new_w;
    h = new_h;
    return true;
}

// Scales each colour by (alpha + 1) / 256, which avoids a division: colour 200 at alpha 127
// becomes 200 * 128 >> 8 = 100. The formula already gives the colour itself at alpha 255 and 0 at
// alpha 0, so the two early branches just save work.
void Premultiply(std_vector<unsigned char>& pixels)
{
    unsigned char* p = pixels.data();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4, p += 4) {
        unsigned a = p[3];
        if (a == 255)
            continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        p[0] = (unsigned char)((p[0] * (a + 1)) >> 8);
        p[1] = (unsigned char)((p[1] * (a + 1)) >> 8);
        p[2] = (unsigned char)((p[2] * (a + 1)) >> 8);
    }
}

}  // namespace

Texture::~Texture()
{
    if (IsCreated())
        RAL::DeleteTextures(1, &handle);
}

void Texture::Delete()
{
    if (IsCreated())
        RAL::DeleteTextures(1, &handle);
}

// An existing handle is kept, so loading again uploads into the same texture object.
bool Texture::Create()
{
    if (IsCreated())
        return true;
    RAL::GenTextures(1, &handle);
    return IsCreated();
}

void Texture::ApplyParameters(const ResourceParameter* slots, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        const ResourceParameter& slot = slots[i];
        switch (slot.name_hash) {
        case kFilter:
            switch (slot.value_hash) {
            case kNearest:
                filter = RAL::TextureFilter_Nearest;
                mipmaps = false;
                break;
            case kBilinear:
                filter = RAL::TextureFilter_Linear;
                mipmaps = false;
                break;
            case kBilinear2x:
#if QM_TARGET_MOS
                filter = RAL::TextureFilter_Nearest;
#else
                filter = RAL::TextureFilter_Linear;
                prescale = 2;
#endif
                mipmaps = false;
                break;
            case kBilinearMipmap:
                filter = RAL::TextureFilter_LinearMipmap;
                mipmaps = true;
                break;
            case kTrilinearMipmap:
                filter = RAL::TextureFilter_Trilinear;
                mipmaps = true;
                break;
            }
            break;
        case kRepeat:
            if (slot.value_hash == kRepeat)
                wrap = RAL::TextureWrap_Repeat;
            else if (slot.value_hash == kClamp)
                wrap = RAL::TextureWrap_ClampToEdge;
            break;
        case kManipulator:
            // Hashed with the same function as TextureManipulator's constructor, because the two
            // hashes are compared when the manipulators run.
            manipulator = GenerateHashFromString(slot.value.c_str());
            break;
        case kDownScale:
            // Text without leading digits gives 0, which like 1 means no down-scaling, as the
            // upload path acts from 2 on.
            down_scale = LeadingNumber(slot.value.c_str());
            break;
        case kPremultiply:
            premultiply = false;
            break;
        }
    }
}

Texture2D::Texture2D(unsigned int)
{
}

void Texture2D::Bind()
{
    RAL::TexBind2D(handle);
}

int Texture2D::CreateFromData(const FileData& file)
{
    std_vector<unsigned char> pixels;
    unsigned int w = 0, h = 0;
    // Starts as a failure code, so absent data and an unhandled file type leave through the same
    // test as a decoder error. The decoders report success with 0.
    int decoded = 1;
    if (file.data != nullptr) {
        switch (file.type) {
        case FILE_TYPE_PNG:
            decoded = decodePNG(pixels, w, h, file.data, file.size);
            break;
        case FILE_TYPE_DDS:
            decoded = decodeDDS(pixels, w, h, file.data, file.size);
            break;
        case FILE_TYPE_JPEG:
            decoded = decodeJPG(pixels, w, h, file.data, file.size);
            break;
        default:
            break;
        }
    }
    if (decoded != 0 || w == 0 || h == 0)
        return 0;
    // Must be read before Create, as it tells the failure path whether the handle was made by this
    // call and has to be deleted again.
    bool was_created = IsCreated();
    if (!Create())
        return 0;

    // A failing step past this point leaves the texture as it was before the
    // call, rather than uploading from a buffer that is not there.
    const unsigned int old_width = width, old_height = height;
    // A manipulator may change these fields for one upload. They are put back on success as well
    // as on failure, so a later load starts from the configured options.
    const RAL::TextureFilter saved_filter = filter;
    const RAL::TextureWrap saved_wrap = wrap;
    const bool saved_mipmaps = mipmaps;
    const int saved_down_scale = down_scale;
    auto fail = [&]() {
        width = old_width;
        height = old_height;
        filter = saved_filter;
        wrap = saved_wrap;
        mipmaps = saved_mipmaps;
        down_scale = saved_down_scale;
        if (!was_created)
            Delete();
        return 0;
    };

    // Runs before any resampling, so the scalers average colours already weighted by their alpha.
    // JPEG images carry no alpha to weight by.
    if (premultiply && file.type != FILE_TYPE_JPEG)
        Premultiply(pixels);
    if (prescale != 0) {
        ImageScaler_Simple simple;
        // The 64-bit products cannot wrap, so the comparison with the side limit sees the true
        // size. A prescale of 2 turns 100 x 50 into 200 x 100.
        uint64_t pw = uint64_t(prescale) * w, ph = uint64_t(prescale) * h;
        if (pw > max_texture_side || ph > max_texture_side ||
            !Resample(simple, pixels, w, h, unsigned(pw), unsigned(ph)))
            return fail();
    }
    // Recorded ahead of the manipulators and the later scaling, which work on w and h and leave
    // these two describing the prescaled image.
    width = w;
    height = h;

    texture_manipulators.Apply(this, w, h, pixels);
    // Manipulators receive the size and the buffer by reference, so both are checked again before
    // later steps read w * h * 4 bytes. Without a prescale this is also the first test of the
    // decoded size against the limit.
    if (w == 0 || h == 0 || w > max_texture_side || h > max_texture_side || pixels.size() < size_t(w) * h * 4)
        return fail();

    // What the device demands of the size. Mipmaps can require equal sides, and they accept other
    // sizes than powers of two when both generation and plain textures support them.
    bool square, power_of_2;
    if (mipmaps) {
        square = !RAL::SupportsNonSquareMipmaps();
        power_of_2 = !(RAL::SupportsNPOTMipmapGeneration() && RAL::SupportsNPOTTextures());
    } else {
        square = false;
        power_of_2 = !RAL::SupportsNPOTTextures();
    }

    // The calls below take no handle and act on the bound texture, so binding comes first.
    Bind();
    RAL::TexFilter2D(filter);
    RAL::TexGenMipmaps2D(mipmaps);
    RAL::TexWrap2D(wrap, wrap);
    RAL::GetError();  // a device back end's error state starts clean

    if ((power_of_2 && (!IsPowerOf2(w) || !IsPowerOf2(h))) || (square && w != h)) {
        // Sides are enlarged, not cut: 100 x 60 becomes 128 x 64, or 128 x 128 when a square is
        // needed.
        unsigned int new_w = NextPowerOf2(w), new_h = NextPowerOf2(h);
        if (square)
            new_w = new_h = new_w > new_h ? new_w : new_h;
        ImageScaler_BoxAvg box;
        if (!Resample(box, pixels, w, h, new_w, new_h))
            return fail();
    }

    // Tests the size after the enlargement above, so a 100 x 100 image raised to 128 x 128 is
    // divided too.
    if (down_scale >= 2 && w >= 128 && h >= 128) {
        unsigned int new_w = w / unsigned(down_scale), new_h = h / unsigned(down_scale);
        // A divisor larger than a side gives 0, for instance 128 / 200, and an image needs at
        // least one pixel each way.
        new_w = new_w == 0 ? 1 : new_w;
        new_h = new_h == 0 ? 1 : new_h;
        // Dividing a power of two by 3 does not give one.
        if (power_of_2) {
            // 256 / 3 is 85, which is lowered to 64. Equal sides stay equal, so a required square
            // survives.
            new_w = FloorPowerOf2(new_w);
            new_h = FloorPowerOf2(new_h);
        }
        ImageScaler_BoxAvg box;
        if (!Resample(box, pixels, w, h, new_w, new_h))
            return fail();
    }

    RAL::ConvertPixels(w, h, RAL::TextureFormat_RGBA, RAL::TextureDataType_UnsignedByte, pixels.data());
    RAL::TexImage2D(RAL::TextureFormat_RGBA, w, h, RAL::TextureDataType_UnsignedByte, pixels.data());
    // A size the layer refused leaves the texture without storage.
    if (RAL::GetError() != 0)
        return fail();

    // Width and height are not put back here: they now describe the new image.
    filter = saved_filter;
    wrap = saved_wrap;
    mipmaps = saved_mipmaps;
    down_scale = saved_down_scale;
    return 1;
}

void RegisterTextureResources()
{
    Resources::Access().RegisterType<Texture2D>();
}

}  // namespace QM
