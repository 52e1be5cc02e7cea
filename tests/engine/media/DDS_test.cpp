/*
 * Feeds DDS files, some encoded by ImageMagick and the rest assembled in memory, to the decoder
 * and checks result codes, sizes and pixels. Make lays a Header and a payload out as a file, and
 * Decode runs decodeDDS on it and gathers the outcome, where 0 means decoded and 1 refused.
 * Refusals must leave the caller's outputs alone, so those outputs are preset to odd values
 * beforehand. Some tests go below decodeDDS: tex_read_dds describes the file,
 * tex_util_foreach_mipmap hands out its levels, and s3tc_decompress_level turns one level's blocks
 * into texels.
 */
#include "engine/media/ddsdecoder.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// Writes the value lowest byte first whatever the host's byte order, so 184 becomes B8 00 00 00.
// The four bytes must already exist in b; nothing grows here.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

// A DDS header as encoders write it; tests change single fields.
struct Header {
    // The size leaves out the four magic bytes in front, which is why the payload starts at 128
    // and not at 124.
    uint32_t size = 124;
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    uint32_t height = 4, width = 4;
    // The pitch field serves two purposes: flag 0x8 makes it the bytes of a row, flag 0x80000 the
    // bytes of the whole level or chain. The mipmap count likewise needs flag 0x20000 to mean
    // anything.
    uint32_t pitch = 0, depth = 0, mipmaps = 0;
    uint32_t format_size = 32;
    uint32_t pixel_flags = 0x4;
    // Make copies exactly four characters, so a shorter string would be read past its end.
    const char* fourcc = "DXT1";
    uint32_t bits = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
};

// The offsets count from the start of the file, magic included. Bytes that no field covers stay
// zero from the vector's construction, and the payload is copied in unchecked, so a test can make
// it too short or too long for the header.
Bytes Make(const Header& h, const Bytes& payload)
{
    Bytes b(128 + payload.size(), 0);
    b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
    Put32(b, 4, h.size);
    Put32(b, 8, h.flags);
    Put32(b, 12, h.height);
    Put32(b, 16, h.width);
    Put32(b, 20, h.pitch);
    Put32(b, 24, h.depth);
    Put32(b, 28, h.mipmaps);
    Put32(b, 76, h.format_size);
    Put32(b, 80, h.pixel_flags);
    for (int i = 0; i < 4; ++i)
        b[84 + i] = h.fourcc[i];
    Put32(b, 88, h.bits);
    for (int i = 0; i < 4; ++i)
        Put32(b, 92 + 4 * i, h.masks[i]);
    std::copy(payload.begin(), payload.end(), b.begin() + 128);
    return b;
}

struct Decoded {
    int result;
    unsigned width, height;
    Bytes pixels;
};

Decoded Decode(const Bytes& file)
{
    std_vector<unsigned char> pixels;
    // Width 7 and height 9 are marks: a refused file must leave them as they are, while a decoded
    // one overwrites them.
    Decoded d = {0, 7, 9, {}};
    d.result = decodeDDS(pixels, d.width, d.height, file.data(), file.size());
    d.pixels.assign(pixels.data(), pixels.data() + pixels.size());
    return d;
}

Bytes Rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    // The casts are needed because a braced list does not accept an unsigned that might not fit
    // into a byte.
    return Bytes{(unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a};
}

// Files written by ImageMagick's encoder, decoded as libsquish decodes them.
struct EncodedCase {
    const char* compression;
    int width, height;
    bool alpha_flag;  // set the header's alpha-pixels flag afterwards
};

class EncodedFile : public ::testing::TestWithParam<EncodedCase> {};

// Encodes a picture with ImageMagick, decodes it with the engine and with libsquish, and compares
// byte by byte. A difference of 1 is allowed because the two round interpolated colours
// differently.
TEST_P(EncodedFile, DecodesWithinOneOfLibsquish)
{
    const EncodedCase& c = GetParam();
    zeph_test::TempDir dir;
    std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // A colour ramp with alpha rising left to right and a few flat patches.
    std::string cmd = "convert -size " + size + " gradient:'#ff2000'-'#0030ff' -alpha set -channel A -fx 'i/w' " +
                      "+channel -fill '#80ff4080' -draw 'rectangle 2,2 9,6' -define dds:compression=" +
                      c.compression + " " + zeph_test::ShellQuote(dir / "t.dds");
    int status = 0;
    zeph_test::RunCommand(cmd + " 2>&1", &status);
    ASSERT_EQ(status, 0) << cmd;
    Bytes file = zeph_test::ReadBytes(dir / "t.dds");
    ASSERT_GT(file.size(), 128u);
    // Byte 80 is the lowest byte of the pixel format flags, the same field Make fills from
    // pixel_flags. With the bit set, index 3 of a three-colour DXT1 block means transparent
    // instead of opaque black.
    if (c.alpha_flag)
        file[80] |= 0x1;

    Decoded d = Decode(file);
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.width, unsigned(c.width));
    ASSERT_EQ(d.height, unsigned(c.height));
    ASSERT_EQ(d.pixels.size(), size_t(c.width) * c.height * 4);

    bool dxt1 = std::string(c.compression) == "dxt1";
    Bytes expected(size_t(c.width) * c.height * 4);
    // libsquish knows nothing of the DDS header, so it gets the blocks that follow it, with level
    // 0 first.
    squish::DecompressImage(expected.data(), c.width, c.height, file.data() + 128,
                            dxt1 ? squish::kDxt1 : squish::kDxt5);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // libsquish makes that fourth colour transparent whether or not the header has the flag,
        // so its alpha is no reference for DXT1 without it; the engine must give 255 there.
        if (i % 4 == 3 && dxt1 && !c.alpha_flag) {
            ASSERT_EQ(d.pixels[i], 255) << "DXT1 without alpha pixels is opaque, byte " << i;
            continue;
        }
        worst = std::max(worst, std::abs(int(d.pixels[i]) - int(expected[i])));
        ASSERT_LE(std::abs(int(d.pixels[i]) - int(expected[i])), 1)
            << "pixel " << i / 4 % c.width << "," << i / 4 / c.width << " byte " << i % 4;
    }
}

// Sizes that are no multiple of 4 check that the blocks at the right and bottom edges are cut off.
// 5 x 3 takes two blocks side by side, of which the second supplies one column and both supply
// three rows.
INSTANTIATE_TEST_SUITE_P(DDS, EncodedFile,
                         ::testing::Values(EncodedCase{"dxt1", 64, 32, false},
                                           EncodedCase{"dxt1", 30, 18, true},
                                           EncodedCase{"dxt5", 64, 32, false},
                                           EncodedCase{"dxt5", 30, 18, false},
                                           EncodedCase{"dxt5", 5, 3, false}),
                         [](const ::testing::TestParamInfo<EncodedCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, hence the suffix, as in "dxt1_30x18_alpha".
                             const EncodedCase& c = info.param;
                             return std::string(c.compression) + "_" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + (c.alpha_flag ? "_alpha" : "");
                         });

TEST(DDS, UncompressedFileOfImageMagickInBGRAOrderIsRefused)
{
    zeph_test::TempDir dir;
    int status = 0;
    zeph_test::RunCommand("convert -size 8x8 xc:'#102030' -define dds:compression=none " +
                              zeph_test::ShellQuote(dir / "n.dds"),
                          &status);
    ASSERT_EQ(status, 0);
    Bytes file = zeph_test::ReadBytes(dir / "n.dds");
    // Three bytes, the first of them 42, and the size 5 x 6 stand for a caller's earlier contents,
    // which a refusal must not clear, resize or overwrite.
    std_vector<unsigned char> pixels(3);
    pixels[0] = 42;
    unsigned width = 5, height = 6;
    EXPECT_EQ(decodeDDS(pixels, width, height, file.data(), file.size()), 1);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(height, 6u);
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0], 42);
}

// Headers that must be refused, each differing from a valid 8 x 8 DXT5 file in
// one respect.
TEST(DDS, RefusesHeadersItCannotTrust)
{
    struct Case {
        const char* what;
        void (*change)(Header&);
        // 8 x 8 texels are four blocks of 16 bytes, so 64 is exactly enough for level 0 and 63 is
        // not.
        size_t payload;
    };
    const Case cases[] = {
        {"valid", [](Header&) {}, 64},
        {"header size 123", [](Header& h) { h.size = 123; }, 64},
        {"pixel format size 31", [](Header& h) { h.format_size = 31; }, 64},
        {"no width flag", [](Header& h) { h.flags &= ~0x4u; }, 64},
        {"DXT2", [](Header& h) { h.fourcc = "DXT2"; }, 64},
        {"ATI1", [](Header& h) { h.fourcc = "ATI1"; }, 64},
        {"no format at all", [](Header& h) { h.pixel_flags = 0; }, 64},
        {"volume texture", [](Header& h) { h.flags |= 0x800000; h.depth = 4; }, 64},
        {"pitch 63 for rows of 8 bytes", [](Header& h) { h.flags |= 0x8; h.pitch = 63; }, 64},
        {"linear size far from the level", [](Header& h) { h.flags |= 0x80000; h.pitch = 200; }, 64},
        {"level 0 one byte short", [](Header&) {}, 63},
        {"width 0", [](Header& h) { h.width = 0; }, 64},
        {"wider than the largest texture", [](Header& h) { h.width = 8196; }, 64},
        // 2^30 x 4 texels at one byte each is 2^32 bytes: 0 in 32 bits.
        {"level size wraps in 32 bits", [](Header& h) { h.width = 0x40000000; }, 64},
    };
    for (const Case& c : cases) {
        Header h;
        h.fourcc = "DXT5";
        h.width = h.height = 8;
        c.change(h);
        Decoded d = Decode(Make(h, Bytes(c.payload, 0x55)));
        // The unchanged header is the control: as it decodes, a refusal of another case comes from
        // its one change and not from the common base.
        EXPECT_EQ(d.result, std::string(c.what) == "valid" ? 0 : 1) << c.what;
        if (d.result != 0) {
            EXPECT_EQ(d.width, 7u) << c.what;
            EXPECT_TRUE(d.pixels.empty()) << c.what;
        }
    }
    EXPECT_EQ(Decode(Bytes(127, 0)).result, 1) << "shorter than a header";
}

TEST(DDS, AcceptsALinearSizeCoveringTheMipmapChainAndReturnsLevelZero)
{
    // 16 x 16 DXT1: levels of 128, 32, 8, 8 and 8 bytes.
    Header h;
    h.width = h.height = 16;
    h.flags |= 0x20000 | 0x80000;
    h.mipmaps = 5;
    // 128 + 32 + 8 + 8 + 8 = 184, the sum of all five levels. A decoder that compared the field
    // with level 0's 128 bytes alone would refuse this file.
    h.pitch = 184;
    Bytes chain(184, 0);
    for (size_t i = 0; i < chain.size(); i += 8)
        chain[i] = chain[i + 1] = 0xFF;  // colour 0 white, every index 0
    Decoded d = Decode(Make(h, chain));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.width, 16u);
    EXPECT_EQ(d.pixels.size(), 16u * 16 * 4);
}

// A 16 x 8 DXT1 chain whose levels each hold one colour of their own
// (16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1): the walk gives every level its own
// size and data, and decodeDDS returns level 0.
TEST(DDS, MipmapWalkReachesEveryLevelOfTheChain)
{
    const unsigned colours[5] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF};  // RGB565
    // Each side is rounded up to whole blocks: 16 x 8 is 4 x 2 = 8 blocks, 8 x 4 is 2, and the
    // smaller levels still take a full block each. That makes 13 blocks of 8 bytes.
    const size_t level_blocks[5] = {8, 2, 1, 1, 1};
    Bytes chain;
    for (int l = 0; l < 5; ++l) {
        for (size_t b = 0; b < level_blocks[l]; ++b) {
            // Both endpoints the level's colour, every index 0.
            const unsigned char c0 = colours[l] & 0xFF, c1 = colours[l] >> 8;
            chain.insert(chain.end(), {c0, c1, c0, c1, 0, 0, 0, 0});
        }
    }
    Header h;
    h.width = 16;
    h.height = 8;
    h.flags |= 0x20000;
    h.mipmaps = 5;
    Bytes file = Make(h, chain);

    TexImage image;
    ASSERT_EQ(tex_read_dds(file.data(), file.size(), image), 0);
    EXPECT_EQ(image.levels, 5u);
    // The image points into the file's bytes and holds no copy, so the file must outlive it and
    // must not be reallocated while it is in use.
    EXPECT_EQ(tex_get_data(image), file.data() + 128);
    EXPECT_EQ(tex_img_size(image), 13u * 8);

    struct Walk {
        std::vector<std::string> seen;
    } walk;
    // The walk takes a plain function pointer, so the lambda cannot capture anything and reaches
    // walk through the context argument. It notes each level's size and the first texel's colour,
    // which tells whose data the level was given.
    auto record = [](unsigned int level, unsigned int w, unsigned int height, const unsigned char* data,
                     unsigned int size, void* context) {
        // Rounding both sides up to multiples of 4 leaves room for a whole block: a 2 x 1 level
        // gets 4 x 4 x 4 = 64 bytes.
        Bytes out(((w + 3) & ~3u) * ((height + 3) & ~3u) * 4, 0);
        S3TCContext c = {S3TC_DXT1, 8, 4, out.data()};
        s3tc_decompress_level(level, w, height, data, size, &c);
        static_cast<Walk*>(context)->seen.push_back(std::to_string(w) + "x" + std::to_string(height) + ":" +
                                                    std::to_string(out[0]) + "," + std::to_string(out[1]) + "," +
                                                    std::to_string(out[2]));
    };
    EXPECT_EQ(tex_util_foreach_mipmap(image, record, &walk), 5u);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"16x8:255,0,0", "8x4:0,255,0", "4x2:0,0,255", "2x1:255,255,0",
                                                   "1x1:0,255,255"}));

    Decoded d = Decode(file);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(Bytes(d.pixels.begin(), d.pixels.begin() + 4), Rgba(255, 0, 0, 255));
    // The last texel is checked too, since blocks taken from a later level would show another
    // colour at the end.
    EXPECT_EQ(Bytes(d.pixels.end() - 4, d.pixels.end()), Rgba(255, 0, 0, 255));

    // Without the flag the count means nothing: one level. A count beyond
    // 1 x 1 stops there; a file short of a level stops before it.
    h.flags &= ~0x20000u;
    Bytes flat = Make(h, chain);
    ASSERT_EQ(tex_read_dds(flat.data(), flat.size(), image), 0);
    EXPECT_EQ(image.levels, 1u);
    EXPECT_EQ(tex_img_size(image), 64u);
    h.flags |= 0x20000;
    h.mipmaps = 12;
    Bytes many = Make(h, chain);
    ASSERT_EQ(tex_read_dds(many.data(), many.size(), image), 0);
    EXPECT_EQ(image.levels, 5u);
    many.resize(many.size() - 8);
    ASSERT_EQ(tex_read_dds(many.data(), many.size(), image), 0);
    // d.width merely lends the callback an unsigned to work on and is not looked at again. Cutting
    // 8 bytes removed the 1 x 1 level, so four levels of 8 + 2 + 1 + 1 = 12 blocks remain.
    EXPECT_EQ(tex_util_foreach_mipmap(image, add_level_size, &d.width), 4u);
    EXPECT_EQ(tex_img_size(image), 12u * 8);
}

// One 4 x 4 block, each texel selecting by its index; the expected values
// follow the S3TC interpolation with the engine's rounding.
TEST(DDS, BlockColoursFollowTheRoundingRules)
{
    struct Case {
        const char* what;
        const char* fourcc;
        bool alpha_flag;
        Bytes block;
        std::vector<Bytes> texels;  // texels 0, 1, 2, 3 (indices 0, 1, 2, 3)
    };
    // Endpoints: 0xF800 red 31 -> 255, 0x001F blue 31 -> 255; 0x0841 is
    // (1, 2, 1) -> (8, 8, 8).
    const Bytes four = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};   // c0 > c1, indices 0 1 2 3
    // With the endpoints swapped, index 2 becomes their mean, 255 / 2 = 127 rounded down, and
    // index 3 black.
    const Bytes three = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};  // c0 <= c1
    // The low nibble of a byte belongs to the earlier texel. A nibble is scaled by 17, so 1 gives
    // 17 and 15 gives 255.
    Bytes dxt3 = {0x10, 0xF0, 0, 0, 0, 0, 0, 0};  // alpha nibbles 0, 1, 0, 15
    dxt3.insert(dxt3.end(), three.begin(), three.end());
    // DXT5 with a0 = 200 > a1 = 10: indices 0..7 over the first 8 texels 0 1 2 3 ...
    Bytes dxt5a = {200, 10, 0x88, 0xC6, 0xFA, 0, 0, 0};
    dxt5a.insert(dxt5a.end(), four.begin(), four.end());
    // Here the steps are fifths: index 2 is (4 * 10 + 200 + 2) / 5 = 48 and index 3 is (3 * 10 + 2
    // * 200 + 2) / 5 = 86.
    Bytes dxt5b = {10, 200, 0x88, 0xC6, 0xFA, 0, 0, 0};  // a0 <= a1: 5 steps, 0, 255
    dxt5b.insert(dxt5b.end(), four.begin(), four.end());
    const Case cases[] = {
        {"four colours", "DXT1", false, four,
         {Rgba(255, 0, 0, 255), Rgba(0, 0, 255, 255), Rgba(170, 0, 85, 255), Rgba(85, 0, 170, 255)}},
        {"three colours, black opaque", "DXT1", false, three,
         {Rgba(0, 0, 255, 255), Rgba(255, 0, 0, 255), Rgba(127, 0, 127, 255), Rgba(0, 0, 0, 255)}},
        {"three colours, black transparent", "DXT1", true, three,
         {Rgba(0, 0, 255, 255), Rgba(255, 0, 0, 255), Rgba(127, 0, 127, 255), Rgba(0, 0, 0, 0)}},
        // DXT3 always interpolates four colours.
        {"explicit alpha", "DXT3", false, dxt3,
         {Rgba(0, 0, 255, 0), Rgba(255, 0, 0, 17), Rgba(85, 0, 170, 0), Rgba(170, 0, 85, 255)}},
        {"eight alpha steps", "DXT5", false, dxt5a,
         {Rgba(255, 0, 0, 200), Rgba(0, 0, 255, 10), Rgba(170, 0, 85, 173), Rgba(85, 0, 170, 146)}},
        {"six alpha steps", "DXT5", false, dxt5b,
         {Rgba(255, 0, 0, 10), Rgba(0, 0, 255, 200), Rgba(170, 0, 85, 48), Rgba(85, 0, 170, 86)}},
    };
    for (const Case& c : cases) {
        Header h;
        h.fourcc = c.fourcc;
        h.pixel_flags = c.alpha_flag ? 0x5 : 0x4;
        Decoded d = Decode(Make(h, c.block));
        ASSERT_EQ(d.result, 0) << c.what;
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(Bytes(d.pixels.begin() + 4 * t, d.pixels.begin() + 4 * t + 4), c.texels[t])
                << c.what << " texel " << t;
    }
    // The DXT5 alpha index of texel 7 is 7: (a0 + 6 a1 + 3) / 7 and 255.
    Header h;
    h.fourcc = "DXT5";
    // Texel 7 ends the second row, and its alpha is the fourth of its bytes, at offset 31. The
    // division drops the remainder: 263 / 7 = 37.
    EXPECT_EQ(Decode(Make(h, dxt5a)).pixels[7 * 4 + 3], (200 + 60 + 3) / 7);
    EXPECT_EQ(Decode(Make(h, dxt5b)).pixels[7 * 4 + 3], 255);
}

TEST(DDS, UncompressedPixelsInRedGreenBlueOrder)
{
    Header h;
    h.width = 2;
    h.height = 1;
    h.pixel_flags = 0x41;
    h.bits = 32;
    // Red sits in the lowest byte, so the file's bytes already have the order of the output and
    // must come through unchanged.
    h.masks[0] = 0xFF, h.masks[1] = 0xFF00, h.masks[2] = 0xFF0000, h.masks[3] = 0xFF000000;
    Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    Decoded d = Decode(Make(h, rgba));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, rgba);

    // Without the alpha flag the fourth mask, still set from above, is ignored, and each texel of
    // three bytes gains an alpha of 255.
    h.pixel_flags = 0x40;
    h.bits = 24;
    d = Decode(Make(h, Bytes{1, 2, 3, 5, 6, 7}));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, (Bytes{1, 2, 3, 255, 5, 6, 7, 255}));

    // A bit count too small for the bytes the masks name would read past
    // every row.
    for (uint32_t bits : {8u, 16u, 0u}) {
        h.bits = bits;
        EXPECT_EQ(Decode(Make(h, Bytes(8, 0))).result, 1) << bits << " bits";
    }
    h.pixel_flags = 0x41;
    h.bits = 24;
    EXPECT_EQ(Decode(Make(h, Bytes(8, 0))).result, 1) << "alpha in 24 bits";
}

TEST(DDS, LevelDecoderWritesThreeOrFourBytesATexelAndAdvancesItsOutput)
{
    // Colour 0 red, colour 1 blue, every texel index 1.
    const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55};
    // The extra byte at index 48 is a guard that shows a write past the 16 texels of three bytes
    // each.
    Bytes rgb(16 * 3 + 1, 0xEE), rgba(16 * 4, 0);
    S3TCContext three = {S3TC_DXT1, 8, 3, rgb.data()};
    s3tc_decompress_level(0, 4, 4, block.data(), 8, &three);
    // The output pointer in the context moves on by the bytes written, so a following level would
    // continue behind this one.
    EXPECT_EQ(three.out, rgb.data() + 48);
    EXPECT_EQ(Bytes(rgb.begin(), rgb.begin() + 3), (Bytes{0, 0, 255}));
    EXPECT_EQ(Bytes(rgb.begin() + 45, rgb.begin() + 48), (Bytes{0, 0, 255}));
    EXPECT_EQ(rgb[48], 0xEE) << "past the level";

    // A byte count short of the blocks, or a block size that does not fit
    // the format: nothing written, the output stays.
    S3TCContext shorter = {S3TC_DXT1, 8, 4, rgba.data()};
    // 8 x 4 texels need two blocks, 16 bytes, but 8 are announced.
    s3tc_decompress_level(0, 8, 4, block.data(), 8, &shorter);
    // A DXT5 block has 16 bytes, 8 for alpha and 8 for colour, so a block size of 8 contradicts
    // the format.
    S3TCContext mismatched = {S3TC_DXT5, 8, 4, rgba.data()};
    s3tc_decompress_level(0, 4, 4, block.data(), 8, &mismatched);
    EXPECT_EQ(shorter.out, rgba.data());
    EXPECT_EQ(mismatched.out, rgba.data());
    EXPECT_EQ(rgba, Bytes(16 * 4, 0));
}

}  // namespace
