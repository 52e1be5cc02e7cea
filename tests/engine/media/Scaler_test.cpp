/*
 * Checks the image scalers on small pictures whose results can be worked out by hand, and the box
 * average also against a slow reference written from its definition. Process checks the sizes,
 * takes or allocates the output buffer and lets the scaler's DoScale fill it; the Scale helper
 * wraps that sequence and hands back a copy. The palette reduction is tested directly through
 * PatchColors and then behind the averaging. Pixels are built and read as bytes in memory, so the
 * expected values do not depend on the machine's byte order.
 */
#include "engine/media/Scaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/media/Image.h"

namespace {

typedef std::vector<unsigned int> Image;

// A pixel word from its bytes in memory order.
unsigned int Px(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    unsigned char bytes[4] = {r, g, b, a};
    unsigned int p;
    std::memcpy(&p, bytes, 4);
    return p;
}

unsigned char Byte(unsigned int p, int i)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &p, 4);
    return bytes[i];
}

// A null out pointer asks Process to allocate the result. The caller then owns it and releases it
// with std::free, so the pixels are copied out first.
template <typename Scaler>
Image Scale(const Image& src, unsigned sw, unsigned sh, unsigned dw, unsigned dh)
{
    Scaler scaler;
    unsigned int* out = nullptr;
    EXPECT_TRUE(scaler.Process(out, dw, dh, src.data(), sw, sh));
    Image result(out, out + size_t(dw) * dh);
    std::free(out);
    return result;
}

// Numbers each source pixel, so a result names the pixel it came from.
Image Numbered(unsigned n)
{
    Image img(n);
    for (unsigned i = 0; i < n; ++i)
        img[i] = i;
    return img;
}

TEST(ImageScaler, SimpleDoublesIntoBlocksAndOtherwiseTakesTheAnchor)
{
    // The anchor rule used below would give column 1 the source 1 x 0.5 + 0.5 = 1, but 0 is
    // expected, so an exact doubling is a case of its own.
    Image doubled = Scale<QM::ImageScaler_Simple>(Numbered(6), 3, 2, 6, 4);
    EXPECT_EQ(doubled, (Image{0, 0, 1, 1, 2, 2,  //
                              0, 0, 1, 1, 2, 2,  //
                              3, 3, 4, 4, 5, 5,  //
                              3, 3, 4, 4, 5, 5}));
    // 4 x 4 to 2 x 2: (1, 1) is anchored at 1 x 2 + 0.5 = 2.5 -> 2.
    EXPECT_EQ(Scale<QM::ImageScaler_Simple>(Numbered(16), 4, 4, 2, 2), (Image{0, 2, 8, 10}));
    // Enlarging by 1.5: anchors 0, 1 (0.67 + 0.5) and 1 (1.33 + 0.5).
    EXPECT_EQ(Scale<QM::ImageScaler_Simple>(Numbered(2), 2, 1, 3, 1), (Image{0, 1, 1}));
}

TEST(ImageScaler, BoxAverageCountsTheAnchorTwice)
{
    Image src(16, Px(0, 0, 0, 255));
    src[0] = Px(255, 255, 255, 255);
    Image out = Scale<QM::ImageScaler_BoxAvg>(src, 4, 4, 2, 2);
    // Window of four plus the anchor again: 2 x 255 / 5.
    EXPECT_EQ(out[0], Px(102, 102, 102, 255));
    // The window of this pixel starts at source column 2 and does not reach the white pixel.
    EXPECT_EQ(out[1], Px(0, 0, 0, 255));

    // Enlarging 3 x 1 to 4 x 1: 2 x 2 boxes cut at the edges. Anchors 0, 1, 2, 2.
    Image row = {Px(10, 0, 0, 0), Px(20, 0, 0, 0), Px(41, 0, 0, 0)};
    // The step is 0.75, so column 3 is anchored at 2.25 + 0.5 = 2.75, cut to 2. Its box holds that
    // one pixel, and (41 + 41) / 2 stays 41. Column 0 has two pixels plus its anchor: 40 / 3, cut
    // to 13.
    Image wide = Scale<QM::ImageScaler_BoxAvg>(row, 3, 1, 4, 1);
    EXPECT_EQ(wide, (Image{Px((10 + 10 + 20) / 3, 0, 0, 0), Px((20 + 20 + 41) / 3, 0, 0, 0),
                           Px(41, 0, 0, 0), Px(41, 0, 0, 0)}));
}

// The average exactly as defined, through the window and anchor accessors.
class ReferenceBox : public QM::ImageScaler {
public:
    void DoScale() override
    {
        // The box is the step rounded to whole pixels, but at least 2 either way. 512 to 170 is a
        // step of 3.01 and gives 3; 100 to 128 is 0.78, rounds to 1 and is raised to 2.
        unsigned bw = unsigned(inverse_x + 0.5f), bh = unsigned(inverse_y + 0.5f);
        bw = bw < 2 ? 2 : bw;
        bh = bh < 2 ? 2 : bh;
        // One place more than the box holds, for the anchor that is counted a second time.
        std::vector<unsigned int> window(size_t(bw) * bh + 1);
        for (unsigned y = 0; y < destination_height; ++y)
            for (unsigned x = 0; x < destination_width; ++x) {
                // n can be smaller than bw x bh, since boxes are cut at the picture's edges; the
                // divisor must therefore be n + 1 and not the box's area.
                unsigned n = GetWindowRGBA(x, y, bw, bh, window.data());
                window[n] = GetPixelRGBAQ(x, y);
                unsigned long long sum[4] = {0, 0, 0, 0};
                for (unsigned i = 0; i <= n; ++i)
                    for (int b = 0; b < 4; ++b)
                        sum[b] += Byte(window[i], b);
                destination[size_t(y) * destination_width + x] =
                    Px(sum[0] / (n + 1), sum[1] / (n + 1), sum[2] / (n + 1), sum[3] / (n + 1));
            }
    }
};

TEST(ImageScaler, BoxAverageMatchesTheDefinitionOnTheLoadersSizes)
{
    struct Size {
        unsigned sw, sh, dw, dh;
    };
    // Mixes shrinking, enlarging, equal sizes and odd ratios. 300 x 3 to 1 x 1 puts the whole
    // picture in one box: 901 values of up to 255 sum to as much as 229755, more than 16 bits
    // hold.
    const Size sizes[] = {
        {100, 60, 128, 64},  {256, 256, 128, 128}, {512, 300, 170, 100}, {200, 100, 256, 128},
        {7, 5, 16, 8},       {64, 64, 4, 4},       {1, 1, 2, 2},         {300, 3, 1, 1},
        {40, 40, 40, 40},    {5, 9, 3, 2},
    };
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const Size& s : sizes) {
        Image src(size_t(s.sw) * s.sh);
        for (unsigned int& p : src)
            p = unsigned(random());
        // Saturated pixels: sums at their largest.
        for (size_t i = 0; i < src.size(); i += 3)
            src[i] = 0xFFFFFFFFu;
        Image ours = Scale<QM::ImageScaler_BoxAvg>(src, s.sw, s.sh, s.dw, s.dh);
        // Both pictures go through the same Process, so a difference can come only from DoScale.
        Image reference = Scale<ReferenceBox>(src, s.sw, s.sh, s.dw, s.dh);
        EXPECT_EQ(ours, reference) << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh;
    }
}

TEST(ImageScaler, ProcessRefusesWhatItCannotScale)
{
    Image src(4, 0x11223344u);
    unsigned int marker = 0;
    struct Case {
        const char* what;
        const unsigned int* source;
        unsigned sw, sh, dw, dh;
    };
    // src has just four pixels, so the oversize cases must be refused from their numbers, before a
    // pixel is read.
    const Case cases[] = {
        {"null source", nullptr, 2, 2, 2, 2},
        {"no source width", src.data(), 0, 2, 2, 2},
        {"no destination height", src.data(), 2, 2, 2, 0},
        {"destination wider than the largest texture", src.data(), 2, 2, QM::max_texture_side + 1, 2},
        {"source taller than the largest texture", src.data(), 1, QM::max_texture_side + 1, 2, 2},
    };
    for (const Case& c : cases) {
        QM::ImageScaler_BoxAvg box;
        // A refusal must leave the caller's pointer as it was, whether it points at a buffer or is
        // null; both are tried.
        unsigned int* out = &marker;
        unsigned dw = c.dw, dh = c.dh;
        EXPECT_FALSE(box.Process(out, dw, dh, c.source, c.sw, c.sh)) << c.what;
        EXPECT_EQ(out, &marker) << c.what;
        unsigned int* none = nullptr;
        EXPECT_FALSE(box.Process(none, dw, dh, c.source, c.sw, c.sh)) << c.what;
        EXPECT_EQ(none, nullptr) << c.what;
    }
    // A given buffer is filled in place.
    Image given(4, 0);
    unsigned int* out = given.data();
    unsigned dw = 2, dh = 2;
    QM::ImageScaler_Simple simple;
    // At equal sizes the anchor of x is x + 0.5, cut back to x, so the copy must match the source.
    EXPECT_TRUE(simple.Process(out, dw, dh, src.data(), 2, 2));
    EXPECT_EQ(out, given.data());
    EXPECT_EQ(given, src);
}

// Flat areas of one colour, 4 x 2 pixels, through the palette reduction.
TEST(ImageScaler, PaletteReductionDithersBetweenTheTwoNearestEntries)
{
    struct Case {
        unsigned char r, g, b;
        unsigned int odd, even;  // output where x + y is odd and even
    };
    const Case cases[] = {
        // Entry 13 (distance 2962) and entry 22 (4065).
        {200, 100, 50, Px(221, 136, 85, 77), Px(255, 119, 119, 77)},
        // Entry 5 within 1083: no dithering.
        {100, 100, 100, Px(119, 119, 119, 77), Px(119, 119, 119, 77)},
        // Black stays black without a search.
        {0, 0, 0, Px(0, 0, 0, 77), Px(0, 0, 0, 77)},
        // Entry 17 compares (100, 152, 80) but writes (0, 204, 85).
        {100, 150, 80, Px(0, 204, 85, 77), Px(0, 204, 85, 77)},
    };
    for (const Case& c : cases) {
        // The alpha of 77 has no part in the search and must come through unchanged.
        Image img(8, Px(c.r, c.g, c.b, 77));
        // 2962 is the squared distance from (200, 100, 50) to (221, 136, 85): 441 + 1296 + 1225.
        // In the same way 3 x 19 x 19 = 1083 for the grey case.
        QM::ImageScaler_C64::PatchColors(img.data(), 4, 2);
        // Position (0, 0) is even and shows the second nearest entry in the first case, (1, 0) is
        // odd and shows the nearest: a checkerboard of the two.
        for (unsigned y = 0; y < 2; ++y)
            for (unsigned x = 0; x < 4; ++x)
                EXPECT_EQ(img[y * 4 + x], (x + y) % 2 ? c.odd : c.even)
                    << int(c.r) << "," << int(c.g) << "," << int(c.b) << " at " << x << "," << y;
    }
}

TEST(ImageScaler, PaletteReductionKeepsItsChoiceForNearlyEqualNeighbours)
{
    // The second pixel differs from the first by 5 in sum and keeps its
    // choice (entry 5); the third is searched again and settles on entry 19.
    Image row = {Px(100, 100, 100, 255), Px(98, 98, 99, 255), Px(86, 86, 86, 255)};
    // The steps between neighbours are 2 + 2 + 1 = 5 and 12 + 12 + 13 = 37, one on either side of
    // the limit for keeping a choice.
    QM::ImageScaler_C64::PatchColors(row.data(), 3, 1);
    EXPECT_EQ(row[0], Px(119, 119, 119, 255));
    EXPECT_EQ(row[1], Px(119, 119, 119, 255));
    EXPECT_EQ(row[2], Px(51, 51, 51, 255));
}

TEST(ImageScaler, C64ScalerAveragesThenReduces)
{
    Image src(16, Px(200, 100, 50, 255));
    QM::ImageScaler_C64 c64;
    unsigned int* out = nullptr;
    unsigned dw = 2, dh = 2;
    ASSERT_TRUE(c64.Process(out, dw, dh, src.data(), 4, 4));
    // Averaging a flat picture leaves it flat, so the outputs are those of the first dithering
    // case, with the even position first.
    EXPECT_EQ(out[0], Px(255, 119, 119, 255));
    EXPECT_EQ(out[1], Px(221, 136, 85, 255));
    std::free(out);
    unsigned int* none = nullptr;
    EXPECT_FALSE(c64.Process(none, dw, dh, nullptr, 4, 4));
}

}  // namespace
