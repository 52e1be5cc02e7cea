/*
 * Checks the conversion between Amiga planar graphics and PC pixels on small pictures built in
 * memory, with no data files. Most tests fill a buffer with colour numbers or fixed bytes, run a
 * converter and compare its pixels with what the palette gives for those numbers. Rgb565FromAmiga
 * supplies most expected values, so the colour table test, which uses literal results, is what
 * pins the colour arithmetic itself. Several buffers are prefilled with a marker value to show
 * which pixels a converter wrote or left alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/AmigaGfx.h"
#include "game/core/Palettes.h"

namespace {

// A deterministic picture of colour numbers below 1 << planes.
std::vector<uint8_t> Numbers(int w, int h, int planes, unsigned seed) {
    std::vector<uint8_t> n(static_cast<size_t>(w * h));
    // With at most 5 planes only bits 7 to 11 of the product survive, so the picture is the same
    // whether size_t has 32 or 64 bits.
    for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<uint8_t>(((i * 2654435761u + seed) >> 7) & ((1u << planes) - 1));
    return n;
}

// 32 distinct colours, so a decoded pixel names its colour number.
std::vector<uint16_t> DistinctPalette(int count) {
    std::vector<uint16_t> p(static_cast<size_t>(count));
    // Red is i % 16, green is i / 16 and blue is 1: colour 1 is 0x101, colour 16 is 0x011 and
    // colour 31 is 0xF11. The constant blue keeps colour 16 from being black like colour 0.
    for (int i = 0; i < count; ++i) p[i] = static_cast<uint16_t>(i == 0 ? 0 : 0x100 * (i % 16) + 0x10 * (i / 16) + 1);
    return p;
}

}  // namespace

TEST(AmigaColour, TwelveBitToRgb565Table) {
    struct Case {
        uint16_t amiga, rgb565;
    };
    // Each 4-bit channel is widened by repeating its top bits, not by appending zeros: blue 0xD
    // (13) becomes 27, which makes 0xFFD into 0xFFFB, and red 8 becomes 17, which makes 0x800 into
    // 0x8800.
    const Case cases[] = {{0x000, 0x0000}, {0xFFF, 0xFFFF}, {0xFFD, 0xFFFB}, {0x9F6, 0x9FEC}, {0x800, 0x8800}};
    for (const Case& c : cases) {
        uint16_t out = 0;
        AmigaToPcColor2(&c.amiga, 0, &out);
        EXPECT_EQ(out, c.rgb565) << std::hex << c.amiga;
    }
    uint8_t rgb[3];
    const uint16_t grey = 0x9F6;
    // In RGB888 each digit is multiplied by 17: 9 gives 153, 15 gives 255 and 6 gives 102.
    AmigaToPcColor(&grey, 0, rgb);
    EXPECT_EQ(rgb[0], 153);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 102);
}

// The data tool writes with the encoders; the game reads with the decoders.
TEST(AmigaLayouts, BobsRoundTripThroughEncoderAndDecoder) {
    const std::vector<uint16_t> palette = DistinctPalette(32);
    for (int planes : {1, 4, 5}) {
        const int w = 48, h = 10;
        std::vector<uint8_t> numbers = Numbers(w, h, planes, static_cast<unsigned>(planes));
        // One bit per pixel and plane: 48 x 10 pixels take 60 bytes a plane, so 300 bytes for five
        // planes.
        std::vector<uint8_t> encoded(static_cast<size_t>(planes * h * w / 8));
        EncodeAmigaBob(numbers.data(), w, h, planes, encoded.data());
        std::vector<uint16_t> decoded(numbers.size());
        ConvertAmigaBobsToPc2(encoded.data(), decoded.data(), palette.data(), 1, w, h, planes,
                              MORVANE::AtlasModus_None, nullptr, false);
        for (size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(decoded[i], Rgb565FromAmiga(palette[numbers[i]])) << "planes " << planes << " pixel " << i;
            // Reads the colour number straight from the planes, without a palette, so a wrong bit
            // layout shows apart from a wrong colour lookup.
            ASSERT_EQ(ExtractAmigaPixel(encoded.data(), w, h, planes, static_cast<int>(i) % w, static_cast<int>(i) / w),
                      numbers[i]);
        }
    }
}

TEST(AmigaLayouts, SixthPlaneIsMaskAndNeverColour) {
    // Colour planes all zero, mask plane all ones: every pixel stays transparent.
    const int w = 32, h = 32;
    std::vector<uint8_t> bob(6 * h * w / 8, 0);
    // A plane is 128 bytes here, so the sixth one starts at byte 640 of 768.
    std::fill(bob.begin() + 5 * h * w / 8, bob.end(), 0xFF);
    // The nonzero fill makes a skipped pixel fail: transparent pixels must be written as 0, not
    // left as they were.
    std::vector<uint16_t> out(w * h, 0x1234);
    ConvertAmigaBobsToPc2(bob.data(), out.data(), St0Col, 1, w, h, 6, MORVANE::AtlasModus_None, nullptr, false);
    for (uint16_t px : out) ASSERT_EQ(px, 0);
}

TEST(AmigaLayouts, ThreeSixPlaneBobsReadAndWriteExactly) {
    // 3 x 32 x 32 x 6 planes = 2304 bytes read, 3072 pixels written; the
    // source is exactly that long (the sanitizers catch a read past it).
    std::vector<uint8_t> source(2304, 0xFF);
    // The one extra element is a guard that must still hold 0xBEEF after the conversion.
    std::vector<uint16_t> dest(3072 + 1, 0xBEEF);
    ConvertAmigaBobsToPc2(source.data(), dest.data(), St0Col, 3, 32, 32, 6, MORVANE::AtlasModus_None, nullptr, false);
    // All six bits of each pixel are set, yet the colour is 31 and not 63, as the mask plane adds
    // nothing to the number.
    EXPECT_EQ(dest[3071], Rgb565FromAmiga(St0Col[31]));
    EXPECT_EQ(dest[3072], 0xBEEF);
    // A count of 0 converts nothing.
    ConvertAmigaBobsToPc2(source.data(), dest.data(), St0Col, 0, 32, 32, 6, MORVANE::AtlasModus_None, nullptr, false);
    EXPECT_EQ(dest[3072], 0xBEEF);
}

TEST(AmigaLayouts, SpritesAndRasterSpritesRoundTrip) {
    const int h = 13;
    std::vector<uint8_t> numbers = Numbers(16, h, 2, 7);
    // A row of 16 pixels in two planes takes 4 bytes.
    std::vector<uint8_t> encoded(4 * h);
    EncodeAmigaSprite(numbers.data(), 16, h, encoded.data());
    std::vector<uint16_t> plain(16 * h), raster(16 * h);
    ConvertAmigaSpriteToPc2(encoded.data(), plain.data(), BulTab, 1, 16, h, 2, MORVANE::AtlasModus_None, false);
    ConvertAmigaRasterSpriteToPc2(encoded.data(), raster.data(), SmartBombIcon1Col, 1, 16, h, 2,
                                  MORVANE::AtlasModus_None, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t n = numbers[y * 16 + x];
            ASSERT_EQ(plain[y * 16 + x], Rgb565FromAmiga(BulTab[n]));
            // A raster sprite has four colours of its own for each row: number 2 in row 5 takes
            // entry 22. The plain sprite above uses the same four entries in every row.
            ASSERT_EQ(raster[y * 16 + x], Rgb565FromAmiga(SmartBombIcon1Col[4 * y + n]));
        }
    // The RGB888 form: a colour with red 0 that is not black gets red 1.
    std::vector<uint8_t> rgb(16 * h * 3);
    ConvertAmigaSpriteToPc(encoded.data(), rgb.data(), SmartBombIcon1Col, 1, 16, h, 2);
    for (int i = 0; i < 16 * h; ++i)
        if (numbers[i] == 3) {  // 0x001: near-black with red 0
            ASSERT_EQ(rgb[i * 3], 1);
            ASSERT_EQ(rgb[i * 3 + 2], 17);
        }
}

TEST(AmigaBadges, KeyColourRecolouredByRowSteps) {
    std::vector<uint16_t> badge(16 * 12, 0xFFFB);
    badge[5] = 0x1234;   // not the key colour: kept
    const uint16_t colours[4] = {0xF00, 0x0F0, 0x00F, 0xFFF};
    // Entry i is the first row of colour i: rows 0 to 2 take 0xF00, rows 3 to 5 take 0x0F0, and
    // from row 6 on 0x00F stays, so 0xFFF is never reached.
    const uint8_t steps[5] = {0, 3, 6, 6, 99};   // the repeated 6 stops the stepping
    ConvertGetReadyStyle2(badge.data(), colours, steps, 10);
    // Samples column 1, clear of the pixel in column 5 of row 0 that is not the key colour.
    auto row = [&](int r) { return badge[r * 16 + 1]; };
    EXPECT_EQ(row(0), Rgb565FromAmiga(0xF00));
    EXPECT_EQ(row(2), Rgb565FromAmiga(0xF00));
    EXPECT_EQ(row(3), Rgb565FromAmiga(0x0F0));
    EXPECT_EQ(row(6), Rgb565FromAmiga(0x00F));
    EXPECT_EQ(row(9), Rgb565FromAmiga(0x00F));
    EXPECT_EQ(row(10), 0xFFFB) << "rows past the count stay";
    EXPECT_EQ(badge[5], 0x1234);

    // The RGB888 form replaces 255, 255, 221.
    std::vector<uint8_t> rgb(16 * 2 * 3, 0);
    for (int i = 0; i < 32; ++i) {
        rgb[i * 3] = 255;
        rgb[i * 3 + 1] = 255;
        // 221 is 13 x 17, so this is the same Amiga colour 0xFFD that the RGB565 form knows as
        // 0xFFFB.
        rgb[i * 3 + 2] = 221;
    }
    const uint8_t everyRow[4] = {0, 1, 2, 3};
    ConvertGetReadyStyle(rgb.data(), colours, everyRow, 2);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    // Pixel 16 opens row 1, where the second step has switched from red to green.
    EXPECT_EQ(rgb[16 * 3 + 1], 255);
    EXPECT_EQ(rgb[16 * 3], 0);
}
