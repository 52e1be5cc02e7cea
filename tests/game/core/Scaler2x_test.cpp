/*
 * Checks the 2x scaler for 16-bit 565 pictures against a slow reference filter written here, and
 * against golden pictures. The reference reduces a pixel and its neighbours to four bits a
 * channel, turns the differences into an 8-bit pattern, looks up a blend code for each of the four
 * output corners and mixes the colours by it. Other tests cover plain doubling, refused sizes, a
 * failed allocation and the wait for task switching. The scaler keeps its buffer and sizes in
 * globals, so results are copied or compared before the next call, and the fixture frees them
 * after each test.
 */
#include "game/core/Scaler2x.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "oslib/exec/tasks.h"
#include "tests/support/FailingRealloc.h"
#include "tests/support/GameFrame.h"
#include "tests/support/Picture.h"

namespace {

// A straightforward smoothing filter written from the case table: channels
// reduced to four bits, neighbours compared by equality, one blend per output
// pixel, channels blended one by one.
enum Code { C, D, H, V, HV, DH, DV, V5, H5, HV6, HV3 };

// Codes for the top-left output pixel only. The row is the pattern's high four bits (right,
// bottom-left, bottom, bottom-right), the column its low four (top-left, top, top-right, left).
// Pattern 19 is row 1, column 3: V5.
const Code kTable[16][16] = {
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV, HV, DV, V, HV3, HV3},
    {HV, HV, DH, V5, HV, HV, DH, V5, DV, V, HV, HV, DV, V, D, HV},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV3, HV3, DV, V, HV6, C},
    {HV, HV, DH, V5, HV, HV, DH, V5, DV, V, HV6, HV, DV, V, D, C},
    {HV, HV, DH, H, HV, HV, DH, H, DV, H5, HV, HV, DV, H5, HV6, HV},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, HV6, HV},
    {HV, HV, DH, H, HV, HV, DH, H, DV, H5, D, HV, DV, H5, D, C},
    {HV, HV, DH, H, HV, HV, DH, V5, DV, V, HV6, HV, DV, H5, D, C},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV, HV, DV, V, HV3, HV3},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, HV6, HV},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV3, HV3, DV, V, HV6, C},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV3, DV, V, D, C},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, HV6, HV3},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, D, HV},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, HV6, HV, DV, V, D, C},
    {HV, HV, DH, H, HV, HV, DH, H, DV, V, D, HV, DV, V, D, C},
};

// Neighbour bit numbers: 0 top-left, 1 top, 2 top-right, 3 left, 4 right,
// 5 bottom-left, 6 bottom, 7 bottom-right. Each corner's pattern is the
// pattern with its bits renamed as that corner sees them.
unsigned Renamed(unsigned p, const int (&from)[8])
{
    // Bit n of the result is bit from[n] of the input, so the arrays name the source of each bit,
    // not its destination.
    unsigned out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((p >> from[bit]) & 1)
            out |= 1u << bit;
    return out;
}
// Mirror images of the neighbourhood: left and right swapped, top and bottom swapped, then both.
// Each one undoes itself, so reading it in either direction gives the same mapping.
const int kAsTopRight[8] = {2, 1, 0, 4, 3, 7, 6, 5};
const int kAsBottomLeft[8] = {5, 6, 7, 3, 4, 0, 1, 2};
const int kAsBottomRight[8] = {7, 6, 5, 4, 3, 2, 1, 0};

// Corners are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Example: pattern 10
// (top and left differ) seen from corner 1 has left renamed to right, giving bits 1 and 4, which
// is 18: row 1, column 2, DH.
Code CornerCode(unsigned pattern, int corner)
{
    unsigned p = corner == 0 ? pattern
                 : corner == 1 ? Renamed(pattern, kAsTopRight)
                 : corner == 2 ? Renamed(pattern, kAsBottomLeft)
                               : Renamed(pattern, kAsBottomRight);
    return kTable[p >> 4][p & 15];
}

struct Channels {
    int r, g, b;  // four bits each
};
// Keeps the top four bits of each 565 channel: the lowest bit of red and of blue and the two
// lowest of green are dropped. Pixels that differ only in those bits count as equal from here on.
Channels Reduce(uint16_t p)
{
    return {(p >> 12) & 15, (p >> 7) & 15, (p >> 1) & 15};
}
bool operator==(Channels a, Channels b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Here c is the pixel itself, d the diagonal neighbour of the corner, hz the horizontal and vt the
// vertical one. The weights of each code add up to its divisor, so equal inputs come out unchanged
// and a result stays within 0 to 15. Division rounds down: HV with c 15 and both neighbours 0
// gives 30 / 4 = 7.
int BlendChannel(Code code, int c, int d, int hz, int vt)
{
    switch (code) {
    case C: return c;
    case D: return (3 * c + d) / 4;
    case H: return (3 * c + hz) / 4;
    case V: return (3 * c + vt) / 4;
    case HV: return (2 * c + hz + vt) / 4;
    case DH: return (2 * c + d + hz) / 4;
    case DV: return (2 * c + d + vt) / 4;
    case V5: return (5 * c + 2 * vt + hz) / 8;
    case H5: return (5 * c + 2 * hz + vt) / 8;
    case HV6: return (6 * c + hz + vt) / 8;
    case HV3: return (2 * c + 3 * hz + 3 * vt) / 8;
    }
    return c;
}

// Puts the four-bit channels back where Reduce took them from. The dropped low bits stay 0, so the
// output has no bits outside 0xF79E.
uint16_t Blend(Code code, Channels c, Channels d, Channels hz, Channels vt)
{
    int r = BlendChannel(code, c.r, d.r, hz.r, vt.r);
    int g = BlendChannel(code, c.g, d.g, hz.g, vt.g);
    int b = BlendChannel(code, c.b, d.b, hz.b, vt.b);
    return uint16_t(r << 12 | g << 7 | b << 1);
}

// The doubled picture, and the patterns met on the way, which let a test prove what its source
// picture covers.
struct Reference {
    std::vector<uint16_t> out;
    std::set<unsigned> patterns;
};

Reference ReferenceFilter(const uint16_t* src, int w, int h)
{
    Reference ref;
    ref.out.assign(size_t(4) * w * h, 0);
    // Coordinates outside the picture are clamped, so an edge pixel has its own row or column
    // repeated as the neighbours beyond the edge.
    auto at = [&](int x, int y) {
        x = x < 0 ? 0 : x >= w ? w - 1 : x;
        y = y < 0 ? 0 : y >= h ? h - 1 : y;
        return Reduce(src[size_t(y) * w + x]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // n[0] is the pixel itself and n[bit + 1] the neighbour with that bit number; the
            // pattern and the corner indices below both rely on this order.
            Channels n[9] = {at(x, y),         at(x - 1, y - 1), at(x, y - 1),     at(x + 1, y - 1), at(x - 1, y),
                             at(x + 1, y),     at(x - 1, y + 1), at(x, y + 1),     at(x + 1, y + 1)};
            unsigned pattern = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (!(n[bit + 1] == n[0]))
                    pattern |= 1u << bit;
            ref.patterns.insert(pattern);
            // d, hz, vt of each corner.
            const int corner[4][3] = {{1, 4, 2}, {3, 5, 2}, {6, 4, 7}, {8, 5, 7}};
            for (int k = 0; k < 4; ++k) {
                // Pattern 0 has no entry of its own meaning in the table: all neighbours equal the
                // pixel, so it is copied.
                Code code = pattern == 0 ? C : CornerCode(pattern, k);
                uint16_t v = Blend(code, n[0], n[corner[k][0]], n[corner[k][1]], n[corner[k][2]]);
                // k / 2 picks the upper or lower output row and k % 2 the left or right column of
                // the 2 x 2 block.
                ref.out[size_t(2 * y + k / 2) * (2 * w) + 2 * x + k % 2] = v;
            }
        }
    return ref;
}

// A picture holding every one of the 256 patterns: a 3 x 3 cell for each,
// centre in one colour and the differing neighbours in another, on a grid
// with a spare line and column between the cells.
std::vector<uint16_t> AllPatterns(int& w, int& h)
{
    w = h = 64;
    std::vector<uint16_t> p(size_t(w) * h, 0x0000);
    // The two colours must still differ after reduction, or the patterns would collapse: they
    // become (3, 3, 3) and (15, 0, 15).
    const uint16_t centre = 0x39E7, other = 0xF81F;
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        // Sixteen cells of four pixels fill the 64 in each direction. Pattern 37 is column 5, row
        // 2, so its centre is at (21, 9).
        int cx = int(pattern % 16) * 4 + 1, cy = int(pattern / 16) * 4 + 1;
        const int dx[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        p[size_t(cy) * w + cx] = centre;
        for (int bit = 0; bit < 8; ++bit)
            p[size_t(cy + dy[bit]) * w + cx + dx[bit]] = ((pattern >> bit) & 1) != 0 ? other : centre;
    }
    return p;
}

// Returns a copy, as the scaler may reuse its buffer on the next call. The checks are EXPECT ones
// because ASSERT cannot be used in a function that returns a value; on a null result the empty
// vector makes SameAsReference report a failure.
std::vector<uint16_t> Smooth(const std::vector<uint16_t>& src, int w, int h)
{
    uint32_t ow = 0, oh = 0;
    uint16_t* out = MORVANE::scale_2xHQ(src.data(), uint32_t(w), uint32_t(h), ow, oh, false);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(ow, uint32_t(2 * w));
    EXPECT_EQ(oh, uint32_t(2 * h));
    if (out == nullptr)
        return {};
    return std::vector<uint16_t>(out, out + size_t(4) * w * h);
}

::testing::AssertionResult SameAsReference(const std::vector<uint16_t>& src, int w, int h)
{
    Reference ref = ReferenceFilter(src.data(), w, h);
    std::vector<uint16_t> out = Smooth(src, w, h);
    if (out.size() != ref.out.size())
        return ::testing::AssertionFailure() << "no output";
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != ref.out[i])
            return ::testing::AssertionFailure()
                   << "output (" << i % (2 * w) << ", " << i / (2 * w) << ") is 0x" << std::hex << out[i]
                   << ", the reference 0x" << ref.out[i];
    return ::testing::AssertionSuccess();
}

// Widens 565 to opaque 8-bit channels by repeating the top bits in the low ones, so that full
// intensity stays full: 31 becomes 248 | 7 = 255, and green 63 becomes 252 | 3 = 255.
zeph_test::Picture PictureOf565(const uint16_t* p, int w, int h)
{
    zeph_test::Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(size_t(w) * h);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t r = (p[i] >> 11) & 31, g = (p[i] >> 5) & 63, b = p[i] & 31;
        picture.pixels[i] = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    return picture;
}

class Scaler2x : public ::testing::Test {
protected:
    void TearDown() override { MORVANE::scale_Free(); }
};

// Tests the reference itself, so that a slip in the table or in the bit renaming shows up here and
// not as a difference in the scaler.
TEST_F(Scaler2x, ReferenceCornerCodesMatchTheTellingRows)
{
    // Outputs top-left, top-right, bottom-left, bottom-right.
    const struct {
        unsigned pattern;
        Code codes[4];
    } rows[] = {
        {2, {DH, DH, HV, HV}},   {10, {HV, DH, DV, HV}}, {19, {V5, HV3, HV, DV}}, {58, {HV6, HV6, V, DV}},
        {127, {C, HV, HV, D}},   {247, {H, C, H, C}},    {254, {D, HV, HV, C}},   {255, {C, C, C, C}},
    };
    for (const auto& row : rows)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(CornerCode(row.pattern, k), row.codes[k]) << "pattern " << row.pattern << " corner " << k;
}

TEST_F(Scaler2x, SmoothingMatchesTheReferenceOnEveryPattern)
{
    int w, h;
    std::vector<uint16_t> src = AllPatterns(w, h);
    // Without all 256 patterns in the picture, the comparison below would leave cases untried.
    EXPECT_EQ(ReferenceFilter(src.data(), w, h).patterns.size(), 256u);
    EXPECT_TRUE(SameAsReference(src, w, h));
}

TEST_F(Scaler2x, SmoothingMatchesTheReferenceOnRandomAndGamePictures)
{
    // Few colours, so neighbours are often equal; some differ only below the
    // four bits that are compared (0x0861 is 0 reduced).
    std::mt19937 random(7);
    // 0x0000 and 0x0861 reduce to the same value, as do 0xFFFF and 0xF79E. The fixed seed gives
    // the same picture on each run.
    const uint16_t palette[] = {0x0000, 0x0861, 0xFFFF, 0xF79E, 0x07E0, 0x001F, 0xF800, 0x8410};
    std::vector<uint16_t> src(37 * 23);
    for (auto& p : src)
        p = palette[random() % 8];
    EXPECT_TRUE(SameAsReference(src, 37, 23));

    zeph_test::Frame565 frame = zeph_test::MakeGameFrame();
    EXPECT_TRUE(SameAsReference(frame.pixels, frame.width, frame.height));
}

TEST_F(Scaler2x, EdgeCasesOfTheSmoothingFilter)
{
    // A flat white frame keeps four bits a channel.
    std::vector<uint16_t> white(288 * 256, 0xFFFF);
    // 0xFFFF reduces to 15 in each channel, and 15 << 12 | 15 << 7 | 15 << 1 is 0xF79E.
    for (uint16_t p : Smooth(white, 288, 256))
        ASSERT_EQ(p, 0xF79E);

    // A 1 x 1 frame: four copies of the reduced pixel.
    std::vector<uint16_t> one = {0x1234};
    // Clamping makes all eight neighbours the pixel itself, which is pattern 0.
    std::vector<uint16_t> out = Smooth(one, 1, 1);
    EXPECT_EQ(out, std::vector<uint16_t>(4, uint16_t(0x1234 & 0xF79E)));

    // One pixel unlike its surround keeps itself (pattern 255).
    std::vector<uint16_t> dot(5 * 5, 0x0000);
    dot[2 * 5 + 2] = 0xFFFF;
    out = Smooth(dot, 5, 5);
    // Source pixel (2, 2) covers columns and rows 4 and 5 of an output 10 pixels wide.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[size_t(4 + k / 2) * 10 + 4 + k % 2], 0xF79E);
}

TEST_F(Scaler2x, PixelDoublingKeepsEveryValue)
{
    zeph_test::Frame565 frame = zeph_test::MakeGameFrame();
    frame.pixels[0] = 0xFFFF;
    frame.pixels[1] = 0x0821;  // low bits that smoothing would drop
    uint32_t ow = 0, oh = 0;
    const uint16_t* out = MORVANE::scale_2xHQ(frame.pixels.data(), 288, 256, ow, oh, true);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ow, 576u);
    ASSERT_EQ(oh, 512u);
    for (uint32_t y = 0; y < oh; ++y)
        for (uint32_t x = 0; x < ow; ++x)
            ASSERT_EQ(out[y * ow + x], frame.pixels[(y / 2) * 288 + x / 2]) << x << ", " << y;
}

// Follows the global buffer through reuse, resizing and release. The sizes are those of the
// output, and scale_size counts pixels, not bytes.
TEST_F(Scaler2x, BufferFollowsTheFrameSize)
{
    std::vector<uint16_t> a(288 * 256, 0x1234), b(256 * 256, 0x4321);
    uint32_t ow, oh;
    uint16_t* first = MORVANE::scale_2xHQ(a.data(), 288, 256, ow, oh, true);
    EXPECT_EQ(MORVANE::scale_width, 576u);
    EXPECT_EQ(MORVANE::scale_height, 512u);
    EXPECT_EQ(MORVANE::scale_size, 576u * 512u);
    EXPECT_EQ(MORVANE::scale_2xHQ(a.data(), 288, 256, ow, oh, false), first);  // same size: same buffer
    ASSERT_NE(MORVANE::scale_2xHQ(b.data(), 256, 256, ow, oh, true), nullptr);
    EXPECT_EQ(MORVANE::scale_width, 512u);
    EXPECT_EQ(ow, 512u);
    EXPECT_EQ(MORVANE::scale_buffer[512 * 512 - 1], 0x4321);

    // Without scaling the caller gets its own source pointer back, and the doubled buffer is given
    // up.
    EXPECT_EQ(MORVANE::scale_NoScale(a.data(), 288, 256, ow, oh), a.data());
    EXPECT_EQ(ow, 288u);
    EXPECT_EQ(oh, 256u);
    EXPECT_EQ(MORVANE::scale_buffer, nullptr);
    EXPECT_EQ(MORVANE::scale_width | MORVANE::scale_height | MORVANE::scale_size, 0u);

    // The result tells whether a new buffer was made: false can also mean that the present one
    // already fits, or that a zero size released it.
    EXPECT_TRUE(MORVANE::scale_Alloc(10, 10, 2));
    EXPECT_FALSE(MORVANE::scale_Alloc(10, 10, 2));  // same size: nothing done
    EXPECT_FALSE(MORVANE::scale_Alloc(0, 10, 1));
    EXPECT_EQ(MORVANE::scale_buffer, nullptr);
}

TEST_F(Scaler2x, FramesItCannotTakeAreRefused)
{
    // The caller then shows the frame undoubled (and lowers the filter).
    std::vector<uint16_t> wide(641 * 2, 0);
    // The 7s are markers: a refused call must leave the caller's sizes untouched.
    uint32_t ow = 7, oh = 7;
    EXPECT_EQ(MORVANE::scale_2xHQ(wide.data(), 641, 2, ow, oh, false), nullptr);
    EXPECT_EQ(MORVANE::scale_2xHQ(wide.data(), 0, 2, ow, oh, true), nullptr);
    EXPECT_EQ(MORVANE::scale_2xHQ(nullptr, 4, 4, ow, oh, true), nullptr);
    // The source holds only 1282 pixels, so this frame has to be refused by its size, before its
    // pixels are read.
    EXPECT_EQ(MORVANE::scale_2xHQ(wide.data(), 5000, 1, ow, oh, true), nullptr);
    EXPECT_EQ(ow, 7u);
    EXPECT_EQ(oh, 7u);
    // Pixel doubling has no line buffers and takes wide rows.
    EXPECT_NE(MORVANE::scale_2xHQ(wide.data(), 641, 2, ow, oh, true), nullptr);
}

#if !defined(ZEPH_SANITIZED)
TEST_F(Scaler2x, FailedAllocationReturnsNoBuffer)
{
    std::vector<uint16_t> frame(288 * 256, 0x1234);
    uint32_t ow = 0, oh = 0;
    // Depends on starting without a buffer of this size, since a matching one would be reused with
    // no allocation to fail. The counter is cleared before the retry below.
    zeph_test::failing_reallocs = 1;
    EXPECT_EQ(MORVANE::scale_2xHQ(frame.data(), 288, 256, ow, oh, false), nullptr);
    zeph_test::failing_reallocs = 0;
    EXPECT_EQ(MORVANE::scale_buffer, nullptr);
    EXPECT_EQ(MORVANE::scale_width, 0u);
    // The next frame tries again.
    EXPECT_NE(MORVANE::scale_2xHQ(frame.data(), 288, 256, ow, oh, false), nullptr);
}
#endif

TEST_F(Scaler2x, SmoothingWaitsWhileAnotherTaskForbidsSwitching)
{
    std::vector<uint16_t> frame(288 * 256, 0x1234);
    std::atomic<bool> done{false};
    // Taken before the thread starts, so the filter cannot get through ahead of it.
    Forbid();
    std::thread filter([&] {
        uint32_t ow, oh;
        MORVANE::scale_2xHQ(frame.data(), 288, 256, ow, oh, false);
        EXPECT_EQ(osl::ForbidDepth(), 0u);  // switching allowed again afterwards
        done = true;
    });
    // Gives the filter time to reach its wait. A thread that starts late also leaves done false,
    // so a slow machine does not fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);
    // Must come before the join: the filter finishes only once switching is permitted again.
    Permit();
    filter.join();
    EXPECT_TRUE(done);
}

TEST_F(Scaler2x, GameFrameDoubledMatchesGolden)
{
    zeph_test::Frame565 frame = zeph_test::MakeGameFrame();
    uint32_t ow = 0, oh = 0;
    const uint16_t* out = MORVANE::scale_2xHQ(frame.pixels.data(), 288, 256, ow, oh, true);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(zeph_test::MatchesGolden(PictureOf565(out, int(ow), int(oh)), "scaler2x_frame_doubled"));
    // Same size, so this call overwrites the buffer of the doubled picture, which is why that one
    // is compared first.
    out = MORVANE::scale_2xHQ(frame.pixels.data(), 288, 256, ow, oh, false);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(zeph_test::MatchesGolden(PictureOf565(out, int(ow), int(oh)), "scaler2x_frame_smoothed"));
}

}  // namespace
