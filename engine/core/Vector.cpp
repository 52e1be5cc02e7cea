#include "engine/core/Vector.h"

#include <cstdio>

namespace QM {

namespace {

void ParseHTML(const char* text, unsigned* c)
{
    c[0] = c[1] = c[2] = c[3] = 255;
    if (text != nullptr)
        std::sscanf(text, "#%02x%02x%02x%02x", &c[0],
                    &c[1], &c[2],
                    &c[3]);
}

}  // namespace

template <>
void Vector4D<unsigned char>::SetFromHTML(const char* text, unsigned char* out)
{
    unsigned c[4];
    ParseHTML(text, c);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(c[i]);
}

template <>
void Vector4D<float>::SetFromHTML(const char* text, float* out)
{
    // The single-precision value nearest to 1/255 (bit pattern 0x3B808081).
    const float inv255 = 1.0f / 255.0f;
    unsigned c[4];
    ParseHTML(text, c);
    for (int i = 0; i < 4; ++i)
        out[i] = float(c[i]) * inv255;
}

}  // namespace QM
