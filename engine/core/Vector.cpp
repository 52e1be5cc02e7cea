#include "engine/core/Vector.h"

#include "engine/core/QM2String.h"

namespace QM {

namespace {

// '#' and up to four fields of one or two hexadecimal digits; the first field
// that has no digit ends the scan. Signs are not digits, so every component
// stays within 0-255.
void ParseHTML(const char* text, unsigned* c)
{
    c[0] = c[1] = c[2] = c[3] = 255;
    if (text == nullptr || text[0] != '#')
        return;
    const char* p = text + 1;
    for (int field = 0; field < 4; ++field) {
        int hi = qm2_hex_digit(p[0]);
        if (hi < 0)
            return;
        int lo = qm2_hex_digit(p[1]);
        if (lo < 0) {
            c[field] = unsigned(hi);
            return;
        }
        c[field] = unsigned(hi * 16 + lo);
        p += 2;
    }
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
