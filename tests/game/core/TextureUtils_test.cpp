/*
 * Checks how textures are created, filled with one colour or loaded from PNG and JPEG files, and
 * how BinaryData keeps a sequence of name hashes. The picture tests write their own files into a
 * private resource folder, load them through PrepareTexture and, where the platform gives access
 * to the bitmap, compare size, filter and pixels. The BinaryData tests write markers, read them
 * back in the same order through readPos, and follow the buffer as it grows, is saved and is
 * loaded.
 */
#include "game/core/TextureUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

#if QM_TARGET_OS4
#include "platform/amigaos4/RAL_Composite.h"
#endif

namespace RAL = QM::RAL;

namespace {

// The private volumes must be set up before the path is asked for, so that the files land there.
// mkdir -p accepts a folder that already exists, which lets tests call this as often as they like.
// Callers append a file name directly to the result.
std::string ResourceRoot()
{
    zeph_test::PrivateVolumes();
    std::string root = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(root));
    return root;
}

// Column x and row y can be read back from red and green (and blue for x / 256).
uint32_t Pattern(int x, int y, uint32_t alpha)
{
    // Column 1022 gives red 254 and blue 3, since 3 * 256 + 254 = 1022.
    return alpha << 24 | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t(x >> 8);
}

// A failed assertion only leaves this helper, so the calling test goes on and reports the missing
// file again when it tries to load it.
void WritePicturePNG(const std::string& name, int w, int h, uint32_t alpha)
{
    zeph_test::Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(Pattern(x, y, alpha));
    ASSERT_TRUE(zeph_test::WritePNG(ResourceRoot() + name, p, true));
}

void Release(RAL::TextureHandle& t)
{
    RAL::DeleteTextures(1, &t);
}

TEST(TextureUtils, GenerateTextureObjectCreatesOnceThenOnlyBinds)
{
    RAL::TextureHandle t{};
    // The result tells the caller whether a new texture was made, not whether the call worked:
    // true on creation, false when an existing one was only bound.
    EXPECT_TRUE(MORVANE::GenerateTextureObject(t, false));
    ASSERT_TRUE(t);
    EXPECT_EQ(RAL::current_texture, t);
#if QM_TARGET_OS4
    EXPECT_EQ(t->min_filter, RAL::TextureFilter_Nearest);
    EXPECT_EQ(t->wrap_s, RAL::TextureWrap_ClampToEdge);
    EXPECT_EQ(t->wrap_t, RAL::TextureWrap_ClampToEdge);
#endif
    RAL::TextureHandle kept = t;
    // The texture is unbound first, as otherwise the check that the second call binds it would
    // pass without any binding.
    RAL::TexBind2D(RAL::TextureHandle{});
    EXPECT_FALSE(MORVANE::GenerateTextureObject(t, true));
    EXPECT_EQ(t, kept);
    EXPECT_EQ(RAL::current_texture, t);
#if QM_TARGET_OS4
    EXPECT_EQ(t->min_filter, RAL::TextureFilter_Nearest) << "a bound texture keeps its filter";
#endif
    Release(t);
}

TEST(TextureUtils, FlashTextureIsSixteenSquareOfOneColour)
{
    RAL::TextureHandle t{};
    MORVANE::GenerateFlashTexture(t, 255, 0, 0, 128, nullptr);
    ASSERT_TRUE(t);
#if QM_TARGET_OS4
    EXPECT_EQ(t->width, 16u);
    EXPECT_EQ(t->height, 16u);
    EXPECT_EQ(t->min_filter, RAL::TextureFilter_Nearest);
    zeph_test::Picture p = zeph_test::PictureOf(t->bitmap);
    ASSERT_EQ(p.pixels.size(), 256u);
    // The word holds alpha first, so alpha 128 and full red give 0x80FF0000.
    for (uint32_t word : p.pixels)
        ASSERT_EQ(word, 0x80FF0000u);
#endif
    Release(t);
}

TEST(TextureUtils, PrepareTextureResamplesToTheGameSizes)
{
    // A target position is scaled back to the source and rounded to the nearest pixel. For 100
    // columns in 128, column 127 gives 127 * 100 / 128 = 99.2, so 99; for 1024 in 512, column 511
    // gives 1022. The sizes 32 x 32 and 200 x 50 pass through unchanged.
    const struct {
        int w, h;
        unsigned tw, th;
        int lastX, lastY;  // source of the last column and row
    } cases[] = {
        {100, 50, 128, 128, 99, 49},  // row 127 rounds to 50, one past the picture: held at 49
        {32, 32, 32, 32, 31, 31},
        {200, 50, 200, 50, 199, 49},
        {1024, 256, 512, 512, 1022, 255},
        {600, 700, 512, 512, 599, 699},
    };
    for (const auto& c : cases) {
        std::string name = "pic" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        WritePicturePNG(name, c.w, c.h, 255);
        RAL::TextureHandle t{};
        ASSERT_TRUE(MORVANE::PrepareTexture(t, name.c_str(), 255, false, true)) << name;
        ASSERT_TRUE(t);
#if QM_TARGET_OS4
        EXPECT_EQ(t->width, c.tw) << name;
        EXPECT_EQ(t->height, c.th) << name;
        EXPECT_EQ(t->min_filter, RAL::TextureFilter_Linear);
        zeph_test::Picture p = zeph_test::PictureOf(t->bitmap);
        EXPECT_EQ(p.At(0, 0), Pattern(0, 0, 255)) << name;
        EXPECT_EQ(p.At(int(c.tw) - 1, int(c.th) - 1), Pattern(c.lastX, c.lastY, 255)) << name;
#endif
        Release(t);
    }
    // Without resampling the size stays.
    RAL::TextureHandle t{};
    ASSERT_TRUE(MORVANE::PrepareTexture(t, "pic100x50.png", 255, false, false));
#if QM_TARGET_OS4
    EXPECT_EQ(t->width, 100u);
    EXPECT_EQ(t->height, 50u);
#endif
    // A set handle is taken as it is.
    RAL::TextureHandle kept = t;
    // The file does not exist, so success here shows that nothing is loaded when the handle is
    // already set.
    EXPECT_TRUE(MORVANE::PrepareTexture(t, "missing.png", 255, false, false));
    EXPECT_EQ(t, kept);
    Release(t);
}

TEST(TextureUtils, PrepareTextureAlphaRules)
{
    // Pixels: black, dark (30, 60, 70), bright (200, 10, 10); file alpha 77.
    zeph_test::Picture p;
    p.width = 3;
    p.height = 1;
    p.pixels = {0x4D000000u, 0x4D1E3C46u, 0x4DC80A0Au};
    ASSERT_TRUE(zeph_test::WritePNG(ResourceRoot() + "alpha.png", p, true));
    // An alpha argument of 0 or 255 leaves the file's values alone. With 128, the dark pixel gets
    // the mean of its channels, (30 + 60 + 70) / 3 = 53, while the bright one gets the full 128.
    // The file's 77 differs from each of these results, so a value left unchanged is noticed.
    const struct {
        unsigned char alpha;
        bool keyAlpha;
        uint32_t a0, a1, a2;
    } cases[] = {
        {0, false, 77, 77, 77},      // the file's own alpha stays
        {255, true, 77, 77, 77},
        {128, false, 0, 53, 128},    // dark pixels by their brightness
        {128, true, 0, 128, 128},    // only pure black is keyed out
    };
    for (const auto& c : cases) {
        RAL::TextureHandle t{};
        ASSERT_TRUE(MORVANE::PrepareTexture(t, "alpha.png", c.alpha, c.keyAlpha, false));
#if QM_TARGET_OS4
        zeph_test::Picture out = zeph_test::PictureOf(t->bitmap);
        ASSERT_EQ(out.pixels.size(), 3u);
        EXPECT_EQ(out.pixels[0] >> 24, c.a0) << int(c.alpha) << c.keyAlpha;
        EXPECT_EQ(out.pixels[1] >> 24, c.a1) << int(c.alpha) << c.keyAlpha;
        EXPECT_EQ(out.pixels[2] >> 24, c.a2) << int(c.alpha) << c.keyAlpha;
        // The colours arrive in the channels they came in.
        EXPECT_EQ(out.pixels[2] & 0xFFFFFFu, 0xC80A0Au);
#endif
        Release(t);
    }
}

TEST(TextureUtils, PrepareTextureReadsJPEGAndRefusesWhatItCannotRead)
{
    if (!zeph_test::HaveProgram("cjpeg"))
        GTEST_SKIP() << "cjpeg is not installed";
    std::string root = ResourceRoot();
    // A 40 x 30 PPM of mid grey as the JPEG's source.
    std::string ppm = "P6\n40 30\n255\n" + std::string(40 * 30 * 3, char(128));
    zeph_test::WriteFile(root + "grey.ppm", ppm);
    zeph_test::RunCommand("cjpeg -quality 100 " + zeph_test::ShellQuote(root + "grey.ppm") + " > " +
                          zeph_test::ShellQuote(root + "grey.jpg"));
    zeph_test::RunCommand("cjpeg -grayscale " + zeph_test::ShellQuote(root + "grey.ppm") + " > " +
                          zeph_test::ShellQuote(root + "mono.jpg"));
    // The file starts with a valid PNG signature, so a check of the first bytes alone would accept
    // it; the failure has to come from decoding.
    zeph_test::WriteFile(root + "broken.png", "\x89PNG\r\n\x1a\n not really");

    RAL::TextureHandle t{};
    ASSERT_TRUE(MORVANE::PrepareTexture(t, "grey.jpg", 0, false, false));
#if QM_TARGET_OS4
    EXPECT_EQ(t->width, 40u);
    EXPECT_EQ(t->height, 30u);
    zeph_test::Picture out = zeph_test::PictureOf(t->bitmap);
    // A JPEG carries no alpha, so the pixels come out opaque even though the alpha argument is 0.
    // Grey is compared with a tolerance because the format is lossy.
    EXPECT_EQ(out.At(5, 5) >> 24, 255u);
    EXPECT_NEAR(int((out.At(5, 5) >> 8) & 255), 128, 2);
#endif
    Release(t);

    for (const char* name : {"mono.jpg", "broken.png", "missing.png", "missing.jpg"}) {
        // A failed load must leave the handle empty, since a set handle would be taken as already
        // loaded by the next call.
        RAL::TextureHandle none{};
        EXPECT_FALSE(MORVANE::PrepareTexture(none, name, 0, false, true)) << name;
        EXPECT_FALSE(none) << name;
    }
}

TEST(BinaryData, MarkersReadBackInOrder)
{
    MORVANE::BinaryData data;
    EXPECT_EQ(data.capacity, 1024u);
    ASSERT_TRUE(data.WriteStringHash("Ship"));
    ASSERT_TRUE(data.WriteStringHash(nullptr));
    EXPECT_EQ(data.size, 8u);
    // A null name is stored as a fixed marker of its own, so it still takes up four bytes and the
    // order of the entries is kept.
    const unsigned char none[4] = {0xDE, 0xC0, 0xAD, 0xDE};
    EXPECT_EQ(std::memcmp(data.bytes + 4, none, 4), 0);
    uint32_t hash = QM::GenerateHashFromStringI("ship");
    // The low byte of the hash comes first, which keeps saved data independent of the machine's
    // byte order.
    EXPECT_EQ(data.bytes[0], hash & 255);

    // A comparison that fails still moves on by four bytes. The reader therefore cannot try
    // several names against one marker without setting readPos back.
    EXPECT_FALSE(data.MatchesStringHash("Rock"));
    EXPECT_EQ(data.readPos, 4u);
    EXPECT_TRUE(data.MatchesStringHash(""));
    // Past the end: no name, and the position stays.
    EXPECT_TRUE(data.MatchesStringHash(nullptr));
    EXPECT_FALSE(data.MatchesStringHash("Ship"));
    EXPECT_EQ(data.readPos, 8u);

    // Case does not matter.
    data.readPos = 0;
    EXPECT_TRUE(data.MatchesStringHash("SHIP"));
}

TEST(BinaryData, GrowsByBlocksOf1024)
{
    MORVANE::BinaryData data;
    // 256 markers of four bytes fill the first 1024 exactly, so growth starts only with the next
    // one.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(data.WriteStringHash("a"));
    EXPECT_EQ(data.capacity, 1024u);
    ASSERT_TRUE(data.WriteStringHash("a"));
    EXPECT_EQ(data.capacity, 2048u);
    EXPECT_EQ(data.size, 257u * 4);
    // The request is added to the capacity and not set against the free space: 3000 holds two
    // whole blocks, and one more covers the rest, giving 2048 + 2048 + 1024 = 5120.
    ASSERT_TRUE(data.WantMoreBytes(3000));
    EXPECT_EQ(data.capacity, 2048u + 2048u + 1024u);
}

TEST(BinaryData, SavesAndLoadsInTheTemporaryFolder)
{
    zeph_test::PrivateVolumes();
    MORVANE::BinaryData data;
    data.WriteStringHash("one");
    data.WriteStringHash("two");
    ASSERT_TRUE(data.SaveToFile("markers.bin"));

    MORVANE::BinaryData back;
    ASSERT_TRUE(back.LoadFromFile("markers.bin"));
    EXPECT_EQ(back.size, 8u);
    // A loaded buffer is exactly as long as the file, with no room to spare, so the next write has
    // to enlarge it.
    EXPECT_EQ(back.capacity, 8u);
    EXPECT_TRUE(back.MatchesStringHash("one"));
    EXPECT_TRUE(back.MatchesStringHash("two"));
    // Writing after a load grows the loaded buffer.
    ASSERT_TRUE(back.WriteStringHash("three"));
    EXPECT_EQ(back.size, 12u);

    MORVANE::BinaryData missing;
    EXPECT_FALSE(missing.LoadFromFile("no-such.bin"));
    EXPECT_EQ(missing.size, 0u);
    // A failed load also gives up the 1024 bytes the object started with. It then reads as empty,
    // and a later write allocates again from zero.
    EXPECT_EQ(missing.capacity, 0u);
    EXPECT_TRUE(missing.MatchesStringHash(nullptr));
    EXPECT_TRUE(missing.WriteStringHash("again"));
    EXPECT_EQ(missing.size, 4u);
}

}  // namespace
