/*
 * Bit, colour and angle helpers that keep no state; each result depends only on the arguments. The
 * two colour functions are inverses that meet on a hue circle cut into six sectors. The angle
 * functions both aim for the shorter way round, but only the difference reduces its inputs fully
 * first.
 */
#include "engine/core/MathUtil.h"

#include <cmath>

namespace QM {

namespace {

const float kTwoPi = 6.2831855f;

// Into [0, 360) by whole turns. Angles far outside a few turns are reduced with
// fmod first: stepping by 360 never ends for huge or infinite values.
float Wrap360(float a)
{
    // Written as a negation so that NaN enters too; fmod turns infinity into NaN, and NaN fails
    // both loop tests.
    if (!(std::fabs(a) < 7200.0f))
        a = std::fmod(a, 360.0f);
    while (a < 0.0f)
        a += 360.0f;
    // Must come second: a tiny negative such as -1e-9 rounds to exactly 360 after the addition,
    // and this brings it to 0.
    while (a >= 360.0f)
        a -= 360.0f;
    return a;
}

}  // namespace

unsigned int NextPowerOf2(unsigned int v)
{
    // Subtracting first keeps exact powers: 8 becomes 7, then 8 again. For 5, 4 (100b) smears to
    // 111b and gives 8. Zero wraps to all ones, and the final addition wraps back to 0.
    unsigned int x = v - 1;
    x |= x >> 16;
    x |= x >> 8;
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return x + 1;
}

unsigned int PrevPowerOf2(unsigned int v)
{
    return NextPowerOf2(v) >> 1;
}

unsigned int CountBits(unsigned int v)
{
    unsigned int n = 0;
    // Each step clears the lowest set bit: 12 (1100b), 8, 0 counts 2.
    for (; v != 0; v &= v - 1)
        ++n;
    return n;
}

void RGBtoHSV(const float* rgb, float* hsv)
{
    float r = rgb[0], g = rgb[1], b = rgb[2];
    int max_index = r < g ? 1 : 0;
    float maximum = r < g ? g : r;
    float minimum = r < g ? r : g;
    if (maximum < b) {
        maximum = b;
        max_index = 2;
    }
    if (!(b > minimum))
        minimum = b;
    float delta = maximum - minimum;
    float h = kTwoPi, s = 0.0f, v;
    if (delta < 0.001f) {
        // Any grey: no hue, no saturation, and its own brightness.
        v = maximum;
    } else {
        v = maximum;
        if (maximum > 0.001f) {
            s = delta / maximum;
            if (max_index == 0)
                h = (g - b) / delta;
            else if (max_index == 1)
                h = (b - r) / delta + 2.0f;
            else
                h = (r - g) / delta + 4.0f;
            h *= 1.0471976f;
            if (h < 0.0f)
                h += kTwoPi;
        }
    }
    hsv[0] = h;
    hsv[1] = s;
    hsv[2] = v;
}

void HSVtoRGB(const float* hsv, float* rgb)
{
    float h = hsv[0], s = hsv[1], v = hsv[2];
    float x = float(std::fmod(double(h * 0.9549297f), 6.0));
    if (x < 0.0f)
        x += 6.0f;
    float fi = std::floor(x);
    int i = int(fi);
    float f = x - fi;
    // Even sectors ramp up and odd ones ramp down, so n meets its neighbours without a jump.
    if ((i & 1) == 0)
        f = 1.0f - f;
    float n = v * (1.0f - s * f);
    float m = v * (1.0f - s);
    switch (i) {
    case 1: rgb[0] = n; rgb[1] = v; rgb[2] = m; break;
    case 2: rgb[0] = m; rgb[1] = v; rgb[2] = n; break;
    case 3: rgb[0] = m; rgb[1] = n; rgb[2] = v; break;
    case 4: rgb[0] = n; rgb[1] = m; rgb[2] = v; break;
    case 5: rgb[0] = v; rgb[1] = m; rgb[2] = n; break;
    // Also takes 6, which a tiny negative x can round to; n then equals m, the same red as sector
    // 0.
    default: rgb[0] = v; rgb[1] = n; rgb[2] = m; break;
    }
}

float GetAngleDif_Deg(float a, float b)
{
    a = Wrap360(a);
    b = Wrap360(b);
    float d = std::fabs(a - b);
    // 350 and 10 differ by 340, so the answer is 20.
    return d > 180.0f ? 360.0f - d : d;
}

float LerpToAngle_Deg(float a, float b, float t)
{
    // Adds one turn at most, so inputs should lie within a turn of zero. From -10 to 20: 350 and
    // 20 give -330, corrected to 30; at t = 1 the result is 380, not wrapped.
    if (std::signbit(a))
        a += 360.0f;
    if (std::signbit(b))
        b += 360.0f;
    float d = b - a;
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return a + d * t;
}

}  // namespace QM
