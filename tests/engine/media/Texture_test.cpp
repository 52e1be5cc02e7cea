/*
 * Checks how a texture loads from an image file held in memory: decoding, scaling to sizes the
 * render layer takes, filter and wrap options, manipulators, sleep and reload, and use as a
 * catalogue payload. The load tests build a file, set options by parameter or field, call
 * CreateFromData and compare the texture's fields. With QM_TARGET_OS4 they also look behind the
 * handle, so upload sizes and texels are compared only in that build. The size rules and the
 * manipulator registry are global, so a test that changes them has to put them back for the tests
 * that follow.
 */
#include "engine/media/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/media/RAL_Backend.h"
#include "engine/media/TextureManipulator.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

#if QM_TARGET_OS4
#include "platform/amigaos4/RAL_Composite.h"
#endif

namespace RAL = QM::RAL;

namespace {

typedef std::vector<unsigned char> Bytes;

// A file in memory as the catalogue hands it over.
std::unique_ptr<QM::FileData> FileOf(const Bytes& bytes, QM::FileType type)
{
    auto file = std::make_unique<QM::FileData>();
    // The extra byte keeps the request above zero for an empty Bytes, where malloc could return
    // null. It is neither filled nor counted in size.
    file->data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    std::memcpy(file->data, bytes.data(), bytes.size());
    file->size = unsigned(bytes.size());
    file->allocated = file->size;
    file->type = type;
    return file;
}

// A PNG of w x h with a pattern in every channel (0xAARRGGBB words).
Bytes PNGFile(unsigned w, unsigned h, uint32_t (*colour)(unsigned, unsigned) = nullptr)
{
    // Without a colour function each pixel is opaque, with red x * 7, green y * 5 and blue x + y,
    // each cut to a byte. Pixel (4, 2) is 0xFF1C0A06: red 28, green 10, blue 6. Neighbours differ,
    // so swapped channels, rows or columns show up in a comparison.
    zeph_test::Picture picture;
    picture.width = int(w);
    picture.height = int(h);
    picture.pixels.resize(size_t(w) * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            picture.pixels[size_t(y) * w + x] =
                colour != nullptr ? colour(x, y) : 0xFF000000u | (x * 7 & 255) << 16 | (y * 5 & 255) << 8 | ((x + y) & 255);
    zeph_test::TempDir dir;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot stand
    // in a function that returns Bytes.
    EXPECT_TRUE(zeph_test::WritePNG(dir / "t.png", picture, true));
    return zeph_test::ReadBytes(dir / "t.png");
}

// Parameter slots as the catalogue fills them.
struct Slots {
    // The tests hand over the whole array with its full length, not just the used part, so a list
    // must not hold more than resource_parameter_slots pairs.
    QM::ResourceParameter slots[QM::resource_parameter_slots];
    unsigned used = 0;
    Slots(std::initializer_list<std::pair<const char*, const char*>> list)
    {
        // Pairs keep the order of the list. The "later slot wins" case depends on this, as it
        // names the same parameter twice.
        for (const auto& p : list) {
            slots[used].name_hash = QM::GenerateHashFromString(p.first);
            slots[used].value_hash = QM::GenerateHashFromString(p.second);
            slots[used].value = p.second;
            ++used;
        }
    }
};

// The back end's size rules for one test.
class SizeSupport {
public:
    // The old rules are copied in the initialiser list, before the body overwrites them.
    SizeSupport(bool npot, bool npot_mipmaps, bool non_square_mipmaps) : saved(RAL::texture_size_support)
    {
        RAL::texture_size_support = {npot, npot_mipmaps, non_square_mipmaps};
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~SizeSupport() { RAL::texture_size_support = saved; }

private:
    RAL::TextureSizeSupport saved;
};

// The three flags follow the order of the SizeSupport constructor: npot, npot_mipmaps,
// non_square_mipmaps.
constexpr bool kAnySize[3] = {true, true, true};
constexpr bool kPowersOf2[3] = {false, false, true};
constexpr bool kSquareMipmaps[3] = {true, true, false};

// One load with its options and the expected outcome. The upload size and the texture's own size
// are separate, since fitting an image to the render layer must not change the size that callers
// see: 100 x 60 may upload as 128 x 64 and still report 100 x 60.
struct LoadCase {
    const char* what;
    unsigned w, h;
    Slots slots;
    const bool* support;
    unsigned upload_w, upload_h;  // what reaches the render layer
    unsigned field_w, field_h;    // the texture's width and height
    RAL::TextureFilter filter;
    RAL::TextureWrap wrap;
};

// Runs each case through parameters, load and comparison under its own size rules, and checks that
// the load leaves the options as it found them.
TEST(Texture2D, LoaderRulesForSizesAndOptions)
{
    const auto F = RAL::TextureFilter_Linear;
    const auto C = RAL::TextureWrap_ClampToEdge;
    // Sizes are first rounded up where the rules ask for it, then divided by down_scale. With
    // powers of two, 200 x 100 becomes 256 x 128, which is no longer below 128 and so is halved to
    // 128 x 64; with any size allowed, the height of 100 spares the same image. Division drops the
    // remainder, 512 / 3 = 170, and a side never falls below 1. Unlike the other scaling,
    // bilinear2x also changes the reported size, from 64 x 32 to 128 x 64.
    const LoadCase cases[] = {
        {"bilinear without other sizes than powers of two", 100, 60, {{"filter", "bilinear"}}, kPowersOf2,
         128, 64, 100, 60, F, C},
        {"trilinear mipmaps must be square", 100, 60, {{"filter", "trilinear_mipmap"}}, kSquareMipmaps,
         128, 128, 100, 60, RAL::TextureFilter_Trilinear, C},
        {"bilinear mipmaps on a layer that takes any size", 100, 60, {{"filter", "bilinear_mipmap"}}, kAnySize,
         100, 60, 100, 60, RAL::TextureFilter_LinearMipmap, C},
        {"nearest", 30, 20, {{"filter", "nearest"}}, kAnySize, 30, 20, 30, 20, RAL::TextureFilter_Nearest, C},
        {"unknown filter stays bilinear", 30, 20, {{"filter", "linear"}}, kAnySize, 30, 20, 30, 20, F, C},
#if QM_TARGET_MOS
        {"bilinear2x is nearest without doubling", 64, 32, {{"filter", "bilinear2x"}}, kAnySize,
         64, 32, 64, 32, RAL::TextureFilter_Nearest, C},
#else
        {"bilinear2x doubles the pixels first", 64, 32, {{"filter", "bilinear2x"}}, kAnySize,
         128, 64, 128, 64, F, C},
#endif
        {"down_scale 2", 256, 256, {{"down_scale", "2"}}, kAnySize, 128, 128, 256, 256, F, C},
        {"down_scale spares images below 128", 200, 100, {{"down_scale", "2"}}, kAnySize, 200, 100, 200, 100, F, C},
        {"down_scale 3", 512, 300, {{"down_scale", "3"}}, kAnySize, 170, 100, 512, 300, F, C},
        {"powers of two first, then down_scale", 200, 100, {{"down_scale", "2"}}, kPowersOf2,
         128, 64, 200, 100, F, C},
        // 512 x 512 divided by 3 is 170: the layer takes only powers of two.
        {"down_scale keeps powers of two", 512, 300, {{"down_scale", "3"}}, kPowersOf2, 128, 128, 512, 300, F, C},
        {"down_scale 0", 256, 256, {{"down_scale", "0"}}, kAnySize, 256, 256, 256, 256, F, C},
        {"down_scale 1", 256, 256, {{"down_scale", "1"}}, kAnySize, 256, 256, 256, 256, F, C},
        {"down_scale not a number", 256, 256, {{"down_scale", "half"}}, kAnySize, 256, 256, 256, 256, F, C},
        {"down_scale larger than the image", 128, 128, {{"down_scale", "99999999999"}}, kAnySize, 1, 1, 128, 128, F, C},
        {"repeat", 16, 16, {{"repeat", "repeat"}}, kAnySize, 16, 16, 16, 16, F, RAL::TextureWrap_Repeat},
        {"unknown wrap stays", 16, 16, {{"repeat", "mirror"}}, kAnySize, 16, 16, 16, 16, F, C},
        {"later slot wins", 16, 16, {{"repeat", "repeat"}, {"filter", "nearest"}, {"repeat", "clamp"}}, kAnySize,
         16, 16, 16, 16, RAL::TextureFilter_Nearest, C},
    };
    for (const LoadCase& c : cases) {
        // Built afresh in each pass, so the rules of one case are undone before the next one
        // starts.
        SizeSupport support(c.support[0], c.support[1], c.support[2]);
        QM::Texture2D texture(1);
        texture.ApplyParameters(c.slots.slots, QM::resource_parameter_slots);
        // Taken after ApplyParameters and before the load, so the later comparison shows what
        // CreateFromData itself did to the options.
        RAL::TextureFilter filter = texture.filter;
        RAL::TextureWrap wrap = texture.wrap;
        bool mipmaps = texture.mipmaps;
        int down_scale = texture.down_scale;
        auto file = FileOf(PNGFile(c.w, c.h), QM::FILE_TYPE_PNG);
        ASSERT_EQ(texture.CreateFromData(*file), 1) << c.what;
        EXPECT_TRUE(texture.IsCreated()) << c.what;
        EXPECT_EQ(texture.width, c.field_w) << c.what;
        EXPECT_EQ(texture.height, c.field_h) << c.what;
        EXPECT_EQ(texture.filter, c.filter) << c.what;
        EXPECT_EQ(texture.wrap, c.wrap) << c.what;
        // The options are as before the load, for the next one.
        EXPECT_EQ(texture.filter, filter) << c.what;
        EXPECT_EQ(texture.wrap, wrap) << c.what;
        EXPECT_EQ(texture.mipmaps, mipmaps) << c.what;
        EXPECT_EQ(texture.down_scale, down_scale) << c.what;
#if QM_TARGET_OS4
        // The record holds what was really uploaded, so the rounded and scaled size is visible
        // here and not in the texture's width and height.
        const RAL::TextureRecord* record = texture.handle;
        EXPECT_EQ(record->width, c.upload_w) << c.what;
        EXPECT_EQ(record->height, c.upload_h) << c.what;
        EXPECT_EQ(record->min_filter, c.filter) << c.what;
        EXPECT_EQ(record->wrap_s, c.wrap) << c.what;
        EXPECT_EQ(record->wrap_t, c.wrap) << c.what;
        EXPECT_NE(record->bitmap, nullptr) << c.what;
#endif
    }
}

#if QM_TARGET_OS4

// The uploaded texels as 0xAARRGGBB words.
zeph_test::Picture Uploaded(const QM::Texture2D& texture)
{
    return zeph_test::PictureOf(texture.handle->bitmap);
}

// An opaque image with default options has to arrive texel for texel. The expected value needs no
// byte mask, because the largest channel here is 4 * 7 = 28.
TEST(Texture2D, UploadsTheDecodedPixels)
{
    Bytes png = PNGFile(5, 3);
    auto file = FileOf(png, QM::FILE_TYPE_PNG);
    QM::Texture2D texture(1);
    ASSERT_EQ(texture.CreateFromData(*file), 1);
    zeph_test::Picture picture = Uploaded(texture);
    ASSERT_EQ(picture.width, 5);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 5; ++x)
            EXPECT_EQ(picture.At(int(x), int(y)), 0xFF000000u | (x * 7) << 16 | (y * 5) << 8 | (x + y));
}

// Loads the same file twice into one texture, first with premultiply off and then on. The second
// result can only be right if the first load left the file's bytes intact.
TEST(Texture2D, PremultipliesColoursWhenAsked)
{
    auto colour = [](unsigned x, unsigned) -> uint32_t {
        // Covers half alpha, zero alpha with colour left in it, full alpha, and alpha 1 as the
        // smallest value that does not clear.
        static const uint32_t row[] = {0x80C86432u, 0x00FFFFFFu, 0xFF102030u, 0x01FFFFFFu};
        return row[x];
    };
    auto file = FileOf(PNGFile(4, 1, colour), QM::FILE_TYPE_PNG);
    QM::Texture2D texture(1);
    // The temporary Slots lasts only to the end of this statement, so ApplyParameters has to be
    // done with the array when it returns.
    texture.ApplyParameters(Slots{{"premultiply", "true"}}.slots, QM::resource_parameter_slots);
    EXPECT_FALSE(texture.premultiply) << "the parameter does not switch it on";
    ASSERT_EQ(texture.CreateFromData(*file), 1);
    EXPECT_EQ(Uploaded(texture).At(0, 0), 0x80C86432u);

    texture.premultiply = true;
    ASSERT_EQ(texture.CreateFromData(*file), 1);
    // For the first pixel alpha is 128, so red 200 gives 200 * 129 >> 8 = 100 (0x64), green 100
    // gives 50 (0x32) and blue 50 gives 25 (0x19). With alpha 1, 255 * 2 >> 8 leaves 1.
    zeph_test::Picture p = Uploaded(texture);
    // (value x (alpha + 1)) >> 8; alpha 0 clears, 255 keeps.
    EXPECT_EQ(p.At(0, 0), 0x80643219u);
    EXPECT_EQ(p.At(1, 0), 0x00000000u);
    EXPECT_EQ(p.At(2, 0), 0xFF102030u);
    EXPECT_EQ(p.At(3, 0), 0x01010101u);
}

// A manipulator may change the size and the filter for the upload, but neither change may stay in
// the texture. The 320 x 200 image uploads as 160 x 200 with the nearest filter, while the texture
// still reports 320 and linear.
TEST(Texture2D, C64ManipulatorResizesAndFiltersNearestForOneUpload)
{
    // Both go into the global registry, but the texture names only "c64", which selects what runs
    // on it.
    QM::texture_manipulators.Install(new QM::TextureManipulator_C64);
    QM::texture_manipulators.Install(new QM::TextureManipulator_BlackTrans);
    struct Case {
        unsigned w, h, upload_w, upload_h;
    } cases[] = {{320, 200, 160, 200}, {640, 480, 213, 320}};
    for (const Case& c : cases) {
        QM::Texture2D texture(1);
        texture.ApplyParameters(Slots{{"manipulator", "c64"}}.slots, QM::resource_parameter_slots);
        auto file = FileOf(PNGFile(c.w, c.h), QM::FILE_TYPE_PNG);
        ASSERT_EQ(texture.CreateFromData(*file), 1);
        EXPECT_EQ(texture.handle->width, c.upload_w);
        EXPECT_EQ(texture.handle->height, c.upload_h);
        EXPECT_EQ(texture.handle->min_filter, RAL::TextureFilter_Nearest);
        EXPECT_EQ(texture.width, c.w) << "the size before the manipulators";
        EXPECT_EQ(texture.filter, RAL::TextureFilter_Linear) << "restored after the upload";
    }
    // A name that is not installed changes nothing.
    QM::Texture2D texture(1);
    texture.ApplyParameters(Slots{{"manipulator", "sepia"}}.slots, QM::resource_parameter_slots);
    auto file = FileOf(PNGFile(64, 32), QM::FILE_TYPE_PNG);
    ASSERT_EQ(texture.CreateFromData(*file), 1);
    EXPECT_EQ(texture.handle->width, 64u);
    // Leaves the global registry empty again. RegistryRunsEveryManipulatorOfTheNameInOrder expects
    // a count of 0 there.
    QM::texture_manipulators.Clear();
}

#endif  // QM_TARGET_OS4

// The decoder is chosen by the file type alone, not by looking at the bytes: the same PNG loads as
// PNG and fails as JPEG, PDF or no type.
TEST(Texture2D, DecodesEveryKindOfFileByItsType)
{
    zeph_test::TempDir dir;
    int status = 0;
    // The two commands are joined with &&, so status is 0 only if both images were written.
    zeph_test::RunCommand("convert -size 24x8 gradient:red-blue " + zeph_test::ShellQuote(dir / "t.jpg") + " && " +
                              "convert -size 24x8 gradient:red-blue -define dds:compression=dxt1 " +
                              zeph_test::ShellQuote(dir / "t.dds"),
                          &status);
    ASSERT_EQ(status, 0);
    struct Case {
        QM::FileType type;
        Bytes bytes;
        int result;
    };
    const Bytes png = PNGFile(24, 8);
    // The first 40 bytes of a PNG hold the 8-byte signature and the 25-byte header chunk but no
    // pixel data. The last case therefore fails on a file whose start looks right.
    const Case cases[] = {
        {QM::FILE_TYPE_PNG, png, 1},
        {QM::FILE_TYPE_JPEG, zeph_test::ReadBytes(dir / "t.jpg"), 1},
        {QM::FILE_TYPE_DDS, zeph_test::ReadBytes(dir / "t.dds"), 1},
        {QM::FILE_TYPE_NONE, png, 0},
        {QM::FILE_TYPE_PDF, png, 0},
        {QM::FILE_TYPE_JPEG, png, 0},  // the wrong decoder fails
        {QM::FILE_TYPE_PNG, Bytes(png.begin(), png.begin() + 40), 0},
    };
    for (const Case& c : cases) {
        QM::Texture2D texture(1);
        // Set so that the check below can tell whether the option survives a failed load as well
        // as a good one. The height of 8 is below 128, so it does not shrink the image.
        texture.down_scale = 3;
        auto file = FileOf(c.bytes, c.type);
        EXPECT_EQ(texture.CreateFromData(*file), c.result) << c.type;
        EXPECT_EQ(texture.IsCreated(), c.result == 1) << c.type;
        EXPECT_EQ(texture.width, c.result == 1 ? 24u : 0u) << c.type;
        EXPECT_EQ(texture.down_scale, 3) << c.type;
    }
}

// When scaling fails, the load must return 0, leave the size at 0 and still restore the options.
TEST(Texture2D, AScaleThatFailsFailsTheLoadAndLeavesTheTexture)
{
    // Doubling 4097 pixels passes the largest texture side.
    auto file = FileOf(PNGFile(4097, 2), QM::FILE_TYPE_PNG);
    QM::Texture2D texture(1);
    // Asks for 8194 x 4. The filter is then set to nearest, which is not the default, so a reset
    // to linear would be noticed.
    texture.prescale = 2;
    texture.filter = RAL::TextureFilter_Nearest;
    EXPECT_EQ(texture.CreateFromData(*file), 0);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(texture.width, 0u);
    EXPECT_EQ(texture.filter, RAL::TextureFilter_Nearest);

}

// Sleep drops the texture but keeps size and options, and a second load from the same file must go
// through the same scaling.
TEST(Texture2D, SleepGivesUpTheTextureAndAReloadMatchesTheFirst)
{
    SizeSupport support(false, false, true);
    QM::Texture2D texture(1);
    texture.ApplyParameters(Slots{{"filter", "nearest"}, {"down_scale", "2"}}.slots, QM::resource_parameter_slots);
    auto file = FileOf(PNGFile(200, 150), QM::FILE_TYPE_PNG);
    ASSERT_EQ(texture.CreateFromData(*file), 1);
#if QM_TARGET_OS4
    // 200 x 150 is rounded up to 256 x 256 and then halved to 128 x 128. If the first load had
    // left changed options behind, the reload would give another size.
    unsigned first_w = texture.handle->width, first_h = texture.handle->height;
    EXPECT_EQ(first_w, 128u);
    EXPECT_EQ(first_h, 128u);
#endif
    texture.Sleep();
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(texture.width, 200u) << "the description stays";
    ASSERT_EQ(texture.CreateFromData(*file), 1);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(texture.filter, RAL::TextureFilter_Nearest);
    EXPECT_EQ(texture.down_scale, 2);
#if QM_TARGET_OS4
    EXPECT_EQ(texture.handle->width, first_w);
    EXPECT_EQ(texture.handle->height, first_h);
#endif
}

// The loader must compare the claimed size with the pixels it really has before the upload.
TEST(Texture2D, AManipulatorThatLeavesTooFewPixelsFailsTheLoad)
{
    // Claims twice the width without making the pixels.
    class Liar : public QM::TextureManipulator {
    public:
        Liar() : TextureManipulator("liar") {}
        void DoApply(QM::Texture*, unsigned& w, unsigned&, std_vector<unsigned char>&) override { w *= 2; }
    };
    QM::texture_manipulators.Install(new Liar);
    QM::Texture2D texture(1);
    texture.ApplyParameters(Slots{{"manipulator", "liar"}}.slots, QM::resource_parameter_slots);
    // The image has 16 * 16 * 4 = 1024 bytes, but the claimed 32 x 16 would need 2048. Uploading
    // it would read past the end of the pixels.
    auto file = FileOf(PNGFile(16, 16), QM::FILE_TYPE_PNG);
    EXPECT_EQ(texture.CreateFromData(*file), 0);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(texture.width, 0u);
    QM::texture_manipulators.Clear();
}

// Calls the manipulator directly, without a texture, on four RGBA pixels.
TEST(TextureManipulator, BlackTransparency)
{
    QM::TextureManipulator_BlackTrans black;
    std_vector<unsigned char> pixels(16);
    // Black becomes fully transparent, and the dark second pixel gets alpha 41, the value of its
    // largest channel. The third and fourth pixels lie just outside the dark range, with red 12
    // and green 42, and keep their alpha of 255 and 200.
    const unsigned char in[16] = {0, 0, 0, 255, 10, 40, 41, 255, 12, 0, 0, 255, 11, 42, 3, 200};
    std::memcpy(pixels.data(), in, 16);
    unsigned w = 4, h = 1;
    black.Apply(nullptr, w, h, pixels);
    const unsigned char out[16] = {0, 0, 0, 0, 10, 40, 41, 41, 12, 0, 0, 255, 11, 42, 3, 200};
    EXPECT_EQ(Bytes(pixels.data(), pixels.data() + 16), Bytes(out, out + 16));
}

// Smaller images have their width halved: 299 x 300 becomes 149 x 300. Large ones go to a third of
// the width and two thirds of the height: 640 x 480 becomes 213 x 320. Halving a width of 1 would
// give 0, so that image stays as it is.
TEST(TextureManipulator, C64SizesAndARefusedScaleKeepsTheImage)
{
    struct Case {
        unsigned w, h, new_w, new_h;
    } cases[] = {{320, 200, 160, 200}, {640, 480, 213, 320}, {300, 256, 100, 170}, {299, 300, 149, 300},
                 {1, 5, 1, 5}};
    for (const Case& c : cases) {
        QM::TextureManipulator_C64 c64;
        std_vector<unsigned char> pixels(size_t(c.w) * c.h * 4);
        unsigned w = c.w, h = c.h;
        // There is no texture here whose filter could be set, so the resize has to work with a
        // null pointer.
        c64.Apply(nullptr, w, h, pixels);
        EXPECT_EQ(w, c.new_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.new_h) << c.w << "x" << c.h;
        // The buffer must shrink together with the size, at four bytes per pixel.
        EXPECT_EQ(pixels.size(), size_t(w) * h * 4) << c.w << "x" << c.h;
    }
}

// Several manipulators may share a name, and they run in the order of their installation.
TEST(TextureManipulator, RegistryRunsEveryManipulatorOfTheNameInOrder)
{
    // Each marks the first pixel's red byte with its own digit.
    class Mark : public QM::TextureManipulator {
    public:
        Mark(const char* name, unsigned char digit) : TextureManipulator(name), digit(digit) {}
        void DoApply(QM::Texture*, unsigned&, unsigned&, std_vector<unsigned char>& pixels) override
        {
            // Multiplying by ten records the order as digits: from 0, digit 1 gives 1 and digit 3
            // then gives 13. The reverse order would give 31, and a run of "cold" would add a 2.
            pixels[0] = (unsigned char)(pixels[0] * 10 + digit);
        }
        unsigned char digit;
    };
    QM::TextureManipulators registry;
    registry.Install(new Mark("warm", 1));
    registry.Install(new Mark("cold", 2));
    registry.Install(new Mark("warm", 3));
    QM::Texture2D texture(1);
    std_vector<unsigned char> pixels(4);
    unsigned w = 1, h = 1;
    registry.Apply(&texture, w, h, pixels);
    EXPECT_EQ(pixels[0], 0) << "no manipulator named";
    texture.manipulator = QM::GenerateHashFromString("warm");
    registry.Apply(&texture, w, h, pixels);
    EXPECT_EQ(pixels[0], 13);
    EXPECT_EQ(QM::texture_manipulators.Count(), 0u) << "the engine installs none";
}

// Follows a texture from the resource XML through request, sleep and wake-up, with the catalogue
// doing the loading.
TEST(Texture2D, IsTheCataloguesTexturePayload)
{
    zeph_test::PrivateVolumes();
    // File names are appended directly to root, so it has to end with its own separator.
    std::string root = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(root));
    // The filter is set for the whole textures group and down_scale only on the item. The checks
    // on ship show that both levels reach the texture.
    zeph_test::WriteFile(root + "res.xml",
                         "<res><textures><param id=\"filter\" value=\"nearest\"/>"
                         "<item id=\"ship\" value=\"ship.png\"><param id=\"down_scale\" value=\"2\"/></item>"
                         "</textures></res>");
    Bytes png = PNGFile(256, 128);
    zeph_test::WriteFile(root + "ship.png", std::string(png.begin(), png.end()));

    QM::RegisterTextureResources();
    // Shows that the registration makes the global catalogue create entries with a Texture2D
    // payload. The entry is deleted here by the test.
    QM::Resource* entry = QM::Resources::Access().CreateEntry(QM::ResourceType_Texture2D, 1, "x.png", QM::PATH_FULL);
    EXPECT_NE(dynamic_cast<QM::TResource<QM::Texture2D>*>(entry), nullptr);
    delete entry;

    QM::Resources resources;
    // This local catalogue is separate from the global one, and its type is registered before
    // Initialize reads the XML.
    resources.RegisterType<QM::Texture2D>();
    ASSERT_TRUE(resources.Initialize());
    QM::Texture2D* ship = resources.Request<QM::Texture2D>(QM::GenerateHashFromString("ship"));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->width, 256u);
    EXPECT_EQ(ship->filter, RAL::TextureFilter_Nearest);
    EXPECT_EQ(ship->down_scale, 2);
#if QM_TARGET_OS4
    // 256 x 128 is not below 128 on either side, so down_scale 2 applies and the width is halved.
    EXPECT_EQ(ship->handle->width, 128u);
#endif
    // The test holds its own reference while it uses ship across Sleep and WakeUp, and gives it
    // back with Release.
    ship->AddRef();
    resources.Sleep();
    EXPECT_FALSE(ship->IsCreated());
    EXPECT_TRUE(resources.WakeUp());
    EXPECT_TRUE(ship->IsCreated());
    ship->Release();
    zeph_test::RunCommand("rm -f " + zeph_test::ShellQuote(root + "ship.png") + " " + zeph_test::ShellQuote(root + "res.xml"));
}

}  // namespace
