/*
 * Checks the power-of-two and bit-count helpers, the RGB/HSV conversions and the degree-angle
 * functions against references computed another way. The bit helpers are swept across threads and
 * compared with compiler built-ins, and the colours are compared with a Python script run as a
 * child process. Small tables of hand-worked values cover edges such as zero, overflow, greys and
 * angles that cross a full turn.
 */
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// The compiler's own bit operations are the oracle (C++20's bit_ceil and
// popcount are built on them).
uint32_t OracleCeil(uint32_t v)
{
    // This early return also keeps zero away from __builtin_clz, whose result for 0 is undefined.
    if (v <= 1)
        return v;  // bit_ceil(0) is 1; ours is 0, checked apart
    // The next power would be 2^32, which does not fit in 32 bits, so the expected answer is 0.
    if (v > 0x80000000u)
        return 0;
    // Subtracting 1 first lets an exact power map to itself: 4 gives clz(3) = 30 and 1 << 2 = 4,
    // while 5 gives clz(4) = 29 and 1 << 3 = 8.
    return 1u << (32 - __builtin_clz(v - 1));
}

TEST(MathUtil, PowersAndBitsOverTheWholeRange)
{
#if QM_TARGET_MOS
    GTEST_SKIP() << "the same code is swept in the other variant";
#endif
    // Every 32-bit value, in slices across the machine's threads; under the
    // sanitizers every 251st value and the neighbours of every power of two.
#if ZEPH_SANITIZED
    constexpr uint64_t stride = 251;
#else
    constexpr uint64_t stride = 1;
#endif
    // hardware_concurrency() may return 0, which would leave no slice to run.
    unsigned int slices = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    std::atomic<uint64_t> mismatches{0};
    for (unsigned int s = 0; s < slices; ++s) {
        workers.emplace_back([s, slices, &mismatches] {
            // The product needs 64 bits. One slice's end is the same expression as the next one's
            // begin, so rounding leaves no gap or overlap.
            uint64_t begin = (0x100000000ull * s) / slices, end = (0x100000000ull * (s + 1)) / slices;
            uint64_t bad = 0;
            auto check = [&bad](uint32_t v) {
                uint32_t next = QM::NextPowerOf2(v);
                bad += next != (v == 0 ? 0 : OracleCeil(v));
                bad += QM::CountBits(v) != unsigned(__builtin_popcount(v));
                // The previous power is strictly below v, hence half of the next one: 5 gives 8
                // and 4, and 4 gives 4 and 2.
                bad += QM::PrevPowerOf2(v) != (next >> 1);
            };
            // A 32-bit index would wrap to 0 before reaching the final end of 2^32, and the loop
            // would not finish.
            for (uint64_t i = begin; i < end; i += stride)
                check(uint32_t(i));
            // One worker is enough for the neighbours. Below zero they wrap: b = 0 with d = -2
            // checks 0xFFFFFFFF.
            if (s == 0) {
                for (int b = 0; b < 32; ++b)
                    for (int d = -2; d <= 2; ++d)
                        check(uint32_t((1ull << b) + uint64_t(int64_t(d))));
            }
            mismatches += bad;
        });
    }
    // The workers hold a reference to mismatches, so they must all finish before it is read.
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(mismatches.load(), 0u);

    struct Case {
        uint32_t v, next, prev;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 1}, {3, 4, 2}, {4, 4, 2}, {5, 8, 4},
                 {1024, 1024, 512}, {1025, 2048, 1024}, {0x80000000u, 0x80000000u, 0x40000000u},
                 {0x80000001u, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(QM::NextPowerOf2(c.v), c.next) << c.v;
        EXPECT_EQ(QM::PrevPowerOf2(c.v), c.prev) << c.v;
    }
}

TEST(MathUtil, GreysKeepTheirBrightness)
{
    // A grey has no hue of its own. The expected convention is a full turn, 2π, with zero
    // saturation.
    for (float g : {0.0f, 0.25f, 0.5f, 1.0f}) {
        float rgb[3] = {g, g, g}, hsv[3];
        QM::RGBtoHSV(rgb, hsv);
        EXPECT_FLOAT_EQ(hsv[0], 6.2831855f);
        EXPECT_EQ(hsv[1], 0.0f);
        EXPECT_FLOAT_EQ(hsv[2], g) << "a grey must not turn white";
    }
    float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1}, hsv[3];
    QM::RGBtoHSV(red, hsv);
    EXPECT_FLOAT_EQ(hsv[0], 0.0f);
    EXPECT_FLOAT_EQ(hsv[1], 1.0f);
    EXPECT_FLOAT_EQ(hsv[2], 1.0f);
    QM::RGBtoHSV(blue, hsv);
    EXPECT_NEAR(hsv[0], 4.0 * M_PI / 3.0, 1e-5);

    float out[3];
    float in1[3] = {0, 1, 1};
    QM::HSVtoRGB(in1, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    // 90 degrees lies halfway between yellow (60) and green (120), so red has fallen to 0.5 while
    // green stays full.
    float in2[3] = {float(M_PI / 2), 1, 1};
    QM::HSVtoRGB(in2, out);
    EXPECT_NEAR(out[0], 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_NEAR(out[2], 0.0f, 1e-6);
}

// Python's colorsys is an independent HSV implementation (hue as a fraction of a turn).
TEST(MathUtil, HsvAgreesWithPythonColorsys)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::ostringstream script;
    script << "import colorsys\n";
    std::vector<std::array<float, 3>> colours;
    for (int i = 0; i < 200; ++i) {
        std::array<float, 3> c = {unit(gen), unit(gen), unit(gen)};
        // Hue divides by this spread, so near-greys would magnify rounding errors beyond the
        // tolerance.
        if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 0.01f)
            continue;
        colours.push_back(c);
        // Nine significant digits are enough to carry a float through text unchanged.
        script.precision(9);
        script << "print(*colorsys.rgb_to_hsv(" << c[0] << "," << c[1] << "," << c[2] << "))\n";
    }
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "hsv.py", script.str());
    std::istringstream out(zeph_test::RunCommand("python3 " + zeph_test::ShellQuote(dir / "hsv.py")));
    // The script prints one line per kept colour, so reading in the same order pairs each result
    // with its input.
    for (const auto& c : colours) {
        double h, s, v;
        ASSERT_TRUE(out >> h >> s >> v);
        float hsv[3], back[3];
        QM::RGBtoHSV(c.data(), hsv);
        EXPECT_NEAR(hsv[0] / (2 * M_PI), h, 1e-5);
        EXPECT_NEAR(hsv[1], s, 1e-5);
        EXPECT_NEAR(hsv[2], v, 1e-6);
        QM::HSVtoRGB(hsv, back);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], c[i], 1e-5);
    }
}

TEST(MathUtil, Angles)
{
    // The result is the shorter way round: 350 and 10 are 340 apart one way and 20 the other.
    struct Dif {
        float a, b, d;
    } difs[] = {{350, 10, 20}, {-90, 90, 180}, {720, 0, 0}, {10, 10, 0}, {0, 181, 179}};
    for (const Dif& c : difs)
        EXPECT_FLOAT_EQ(QM::GetAngleDif_Deg(c.a, c.b), c.d) << c.a << " " << c.b;
    // At 1e30 subtracting 360 no longer changes a float, so the angle has to be reduced by
    // remainder.
    EXPECT_FLOAT_EQ(QM::GetAngleDif_Deg(1e30f, 0.0f), QM::GetAngleDif_Deg(std::fmod(1e30f, 360.0f), 0.0f));
    EXPECT_TRUE(std::isnan(QM::GetAngleDif_Deg(INFINITY, 0.0f))) << "ends instead of looping";

    // Interpolation takes the shorter arc and may end on 360 without folding it to 0: from 350,
    // half of the 20 degrees to 10 gives 360.
    struct Lerp {
        float a, b, t, r;
    } lerps[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {-10, 10, 0.5f, 360}, {0, 90, 1, 90}};
    for (const Lerp& c : lerps)
        EXPECT_FLOAT_EQ(QM::LerpToAngle_Deg(c.a, c.b, c.t), c.r);
}

}  // namespace
