/*
 * Makes pictures with command-line tools at run time, decodes them with decodePNG and decodeJPG,
 * and compares the pixels with stb_image's. Decode and Reference put both results into the same
 * struct, so a test can compare sizes and bytes directly. Decode starts from a filled vector and
 * made-up sizes, which lets the failure tests see that a refused file empties the pixels and
 * leaves the width alone. PNG has to match byte for byte, JPEG only within a small error. The last
 * test covers std_vector, the container the decoders fill.
 */
#include "engine/media/Image.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

typedef std::vector<unsigned char> Bytes;
typedef int (*Decoder)(std_vector<unsigned char>&, unsigned int&, unsigned int&, const unsigned char*,
                       unsigned long);

struct Decoded {
    int result;
    unsigned width, height;
    Bytes pixels;
};

Decoded Decode(Decoder decoder, const Bytes& file)
{
    // Sixteen bytes to begin with, so that an empty vector after a failure means the decoder
    // cleared it.
    std_vector<unsigned char> pixels(16);
    // No test picture is 7 pixels wide, so finding 7 after a failure shows that the decoder stored
    // no width.
    Decoded d = {0, 7, 9, {}};
    d.result = decoder(pixels, d.width, d.height, file.data(), file.size());
    d.pixels.assign(pixels.data(), pixels.data() + pixels.size());
    return d;
}

// stb_image's reading of the same file, as RGBA.
Decoded Reference(const Bytes& file)
{
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and
    // goes unused.
    unsigned char* p = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 4);
    Decoded d = {p == nullptr ? 1 : 0, unsigned(w), unsigned(h), {}};
    // The cast on the first factor makes the whole product size_t instead of int.
    if (p != nullptr)
        d.pixels.assign(p, p + size_t(w) * h * 4);
    stbi_image_free(p);
    return d;
}

// A picture with detail in every channel, alpha included: a plasma field
// (fixed seed) over a ramp, with a transparent hole and a half-transparent bar.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!zeph_test::HaveProgram("convert"))
            GTEST_SKIP() << "ImageMagick is not installed";
        // The odd size leaves partial units at the edges: 37 is four 8-pixel JPEG blocks and 5
        // pixels, and at 2 bits a pixel a row takes 74 bits, ending inside its tenth byte.
        Make("src.png", "-size 37x23 -seed 7 plasma:fractal -alpha set -fill '#00000000' -draw 'rectangle 3,3 8,8' "
                        "-fill '#ff804080' -draw 'rectangle 12,0 20,22'");
    }

    // The arguments reach the shell as they stand, so callers quote the paths in them; only the
    // output path is quoted here. Failure is reported with EXPECT because ASSERT needs a function
    // returning void.
    std::string Make(const std::string& name, const std::string& arguments)
    {
        int status = 0;
        std::string cmd = "convert " + arguments + " " + zeph_test::ShellQuote(dir / name) + " 2>&1";
        std::string out = zeph_test::RunCommand(cmd, &status);
        EXPECT_EQ(status, 0) << cmd << "\n" << out;
        return dir / name;
    }
    std::string Run(const std::string& cmd)
    {
        int status = 0;
        std::string out = zeph_test::RunCommand(cmd + " 2>&1", &status);
        EXPECT_EQ(status, 0) << cmd << "\n" << out;
        return out;
    }
    Bytes Read(const std::string& name) { return zeph_test::ReadBytes(dir / name); }
    std::string Source() { return zeph_test::ShellQuote(dir / "src.png"); }

    zeph_test::TempDir dir;
};

TEST_F(Pictures, PNGOfEveryKindDecodesToTheSameRGBAAsStbImage)
{
    struct Case {
        const char* name;
        // Ends in ImageMagick's format prefix, which has to touch the file name: "PNG8:" and the
        // quoted path make one shell word.
        const char* options;
    };
    const Case cases[] = {
        {"rgba8.png", "PNG32:"},
        {"rgb8.png", "-alpha off PNG24:"},
        {"rgba16.png", "-depth 16 PNG64:"},
        {"rgb16.png", "-alpha off -depth 16 PNG48:"},
        {"palette.png", "-colors 50 PNG8:"},
        {"gray8.png", "-alpha off -colorspace gray -define png:color-type=0 -depth 8 PNG:"},
        {"gray2.png", "-alpha off -colorspace gray -define png:color-type=0 -depth 2 PNG:"},
        {"gray-alpha.png", "-colorspace gray -define png:color-type=4 PNG:"},
        {"interlaced.png", "-interlace PNG PNG32:"},
    };
    for (const Case& c : cases) {
        std::string path = dir / c.name;
        Run("convert " + Source() + " " + c.options + zeph_test::ShellQuote(path));
        Bytes file = zeph_test::ReadBytes(path);
        Decoded ours = Decode(decodePNG, file), theirs = Reference(file);
        // The reference is checked first: a failure here points to the file or the tool that made
        // it, not to decodePNG.
        ASSERT_EQ(theirs.result, 0) << c.name;
        ASSERT_EQ(ours.result, 0) << c.name;
        EXPECT_EQ(ours.width, 37u) << c.name;
        EXPECT_EQ(ours.height, 23u) << c.name;
        // PNG is lossless, so no tolerance is needed; for the 16-bit files both sides must also
        // reduce samples to 8 bits alike.
        EXPECT_EQ(ours.pixels, theirs.pixels) << c.name;
    }
}

TEST_F(Pictures, DamagedPNGFailsAndLeavesNoPixels)
{
    Bytes file = Read("src.png");
    Bytes truncated(file.begin(), file.begin() + file.size() / 2);
    Bytes damaged = file;
    damaged[40] ^= 0xFF;  // inside IHDR or the first data chunk: a CRC error
    Bytes wrong_signature = file;
    // Byte 1 is the 'P' of the PNG signature; the rest of the file stays valid.
    wrong_signature[1] = 'Q';
    // Pointers, because a braced list of Bytes would copy each file.
    for (const Bytes* f : {&truncated, &damaged, &wrong_signature}) {
        Decoded d = Decode(decodePNG, *f);
        EXPECT_NE(d.result, 0);
        EXPECT_TRUE(d.pixels.empty());
        EXPECT_EQ(d.width, 7u);
    }
    EXPECT_NE(Decode(decodePNG, Bytes()).result, 0);
}

// Both libraries decode the same DCT data; their inverse transforms and
// chroma upsampling differ in rounding, so the pictures agree closely, not
// exactly. A swapped channel or a shifted row shows as a large mean error.
void ExpectCloseToStb(const Bytes& file, const char* what)
{
    Decoded ours = Decode(decodeJPG, file), theirs = Reference(file);
    ASSERT_EQ(theirs.result, 0) << what;
    ASSERT_EQ(ours.result, 0) << what;
    ASSERT_EQ(ours.width, theirs.width) << what;
    ASSERT_EQ(ours.height, theirs.height) << what;
    ASSERT_EQ(ours.pixels.size(), theirs.pixels.size()) << what;
    long total = 0;
    int worst = 0;
    for (size_t i = 0; i < ours.pixels.size(); ++i) {
        // JPEG stores no alpha, so the decoder must supply 255. These bytes stay out of the mean.
        if (i % 4 == 3) {
            ASSERT_EQ(ours.pixels[i], 255) << what;
            continue;
        }
        int diff = std::abs(int(ours.pixels[i]) - int(theirs.pixels[i]));
        total += diff;
        worst = std::max(worst, diff);
    }
    // Three of every four bytes are colour. A 37x23 picture has 851 pixels and 2553 colour bytes,
    // so the total must stay below 1276.5.
    double mean = double(total) / double(ours.pixels.size() / 4 * 3);
    EXPECT_LT(mean, 0.5) << what;
    // Catches a small bad spot that the mean would hide: one byte off by 200 adds only about 0.08
    // to it.
    EXPECT_LE(worst, 4) << what;
}

TEST_F(Pictures, JPEGBaselineAndProgressiveDecodeLikeStbImage)
{
    std::string baseline = Make("baseline.jpg", Source() + " -alpha off -quality 92");
    std::string full = Make("444.jpg", Source() + " -alpha off -quality 92 -sampling-factor 1x1");
    // jpegtran reorders the existing coefficients without encoding again, so both files hold the
    // same picture.
    Run("jpegtran -progressive " + zeph_test::ShellQuote(baseline) + " > " +
        zeph_test::ShellQuote(dir / "progressive.jpg"));
    ExpectCloseToStb(zeph_test::ReadBytes(baseline), "baseline 4:2:0");
    ExpectCloseToStb(zeph_test::ReadBytes(full), "baseline 4:4:4");
    ExpectCloseToStb(Read("progressive.jpg"), "progressive");
}

TEST_F(Pictures, JPEGOtherThanThreeComponentsIsRefused)
{
    // cjpeg takes PPM rather than PNG, hence this step in between.
    Make("src.ppm", Source() + " -alpha off");
    Run("cjpeg -grayscale " + zeph_test::ShellQuote(dir / "src.ppm") + " > " + zeph_test::ShellQuote(dir / "gray.jpg"));
    Make("cmyk.jpg", Source() + " -alpha off -colorspace cmyk");
    for (const char* name : {"gray.jpg", "cmyk.jpg"}) {
        Decoded d = Decode(decodeJPG, Read(name));
        EXPECT_EQ(d.result, -1) << name;
        EXPECT_TRUE(d.pixels.empty()) << name;
        EXPECT_EQ(d.width, 7u) << name;
    }
}

TEST_F(Pictures, DamagedJPEGReturnsAnErrorInsteadOfEndingTheProgram)
{
    std::string baseline = Make("baseline.jpg", Source() + " -alpha off -quality 92");
    Run("jpegtran -progressive " + zeph_test::ShellQuote(baseline) + " > " +
        zeph_test::ShellQuote(dir / "progressive.jpg"));
    for (const char* name : {"baseline.jpg", "progressive.jpg"}) {
        Bytes file = Read(name);
        Bytes truncated(file.begin(), file.begin() + file.size() * 2 / 3);
        // Needs a file of at least 200 bytes; a shorter one would put the end of the range outside
        // the vector.
        Bytes header_only(file.begin(), file.begin() + 200);
        Bytes no_frame = file;
        no_frame.resize(2);  // SOI and nothing else
        Bytes garbled = file;
        // Starting at 2 keeps the SOI marker, so the file still begins like a JPEG.
        for (size_t i = 2; i < 40 && i < garbled.size(); ++i)
            garbled[i] = 0xFF;  // markers that never end
        for (const Bytes* f : {&truncated, &header_only, &no_frame, &garbled}) {
            Decoded d = Decode(decodeJPG, *f);
            EXPECT_EQ(d.result, -1) << name << " cut at " << f->size();
            EXPECT_TRUE(d.pixels.empty()) << name;
            EXPECT_EQ(d.width, 7u) << name;
        }
    }
    EXPECT_EQ(Decode(decodeJPG, Bytes()).result, -1);
}

TEST_F(Pictures, SidesBeyondTheLargestTextureAreRefused)
{
    // Small files with a large frame: a flat colour packs to a few bytes.
    Make("wide.png", "-size 8193x2 xc:'#336699'");
    Make("wide.jpg", "-size 8193x8 xc:'#336699'");
    // One pixel narrower than the refused files, to show that 8192 itself is allowed.
    Make("largest.png", "-size 8192x2 xc:'#336699'");
    EXPECT_NE(Decode(decodePNG, Read("wide.png")).result, 0);
    EXPECT_EQ(Decode(decodeJPG, Read("wide.jpg")).result, -1);
    Decoded largest = Decode(decodePNG, Read("largest.png"));
    EXPECT_EQ(largest.result, 0);
    EXPECT_EQ(largest.width, 8192u);
}

}  // namespace

namespace {

TEST(ImageVector, GrowsKeepingItsContentsAndZeroFillingTheRest)
{
    std_vector<unsigned char> v(3);
    EXPECT_EQ(v.capacity(), 3u);
    // v[1] is left unwritten; the 0 found there later comes from the constructor.
    v[0] = 7, v[2] = 9;
    ASSERT_TRUE(v.resize(5));
    // Growing past the capacity reserves 16384 bytes beyond the size asked for, here 16389 in all.
    EXPECT_EQ(v.capacity(), 5u + 16384);
    EXPECT_EQ(Bytes(v.data(), v.data() + 5), (Bytes{7, 0, 9, 0, 0}));
    // Shrinking and regrowing stays within the capacity, so the old 9 at index 2 would come back
    // if resize did not zero the bytes it adds.
    v.resize(1);
    v.resize(3);
    EXPECT_EQ(Bytes(v.data(), v.data() + 3), (Bytes{7, 0, 0})) << "regrown bytes are zero again";

    // The vector takes over this very block, so the test does not free it.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(8));
    v.adopt(block, 8);
    EXPECT_EQ(v.data(), block);
    EXPECT_EQ(v.size(), 8u);
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.data(), nullptr);
    // Adding the 16384 spare bytes to this size would wrap round to 16283, a block small enough to
    // allocate; resize has to refuse instead.
    EXPECT_FALSE(v.resize(size_t(-1) - 100)) << "no room is no change";
    EXPECT_TRUE(v.empty());
}

}  // namespace
