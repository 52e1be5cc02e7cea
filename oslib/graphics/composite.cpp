#include "oslib/graphics/composite.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Hosts with AVX2 blend eight pixels at a time, chosen when the
// program starts; the same arithmetic as the four-pixel and single-pixel
// forms, so pictures do not depend on the host.
#include <immintrin.h>
#define COMPOSITE_WIDE 1
#define COMPOSITE_AVX2 __attribute__((target("avx2")))
#endif

#include "oslib/picasso96/picasso96.h"

// The span helpers must melt into their loops.
#define COMPOSITE_INLINE inline __attribute__((always_inline))

namespace {

// Texel positions in 32.32 fixed point.
typedef int64_t Fixed;
constexpr Fixed kOne = Fixed(1) << 32;
constexpr double kFixedScale = 4294967296.0;
// Positions and steps are held to these, so that a span of the widest bitmap
// can step without overflow; beyond them the sample is clamped to the edge.
constexpr double kPositionLimit = double(Fixed(1) << 29);
constexpr double kStepLimit = double(Fixed(1) << 14);

enum Operator { kOpSrc, kOpOver, kOpPlus };

struct Source {
    const uint8* memory;
    intptr_t bytes_per_row;
    int32 width;
    int32 height;
};

// One row of a triangle: n pixels from dst, the texel position at the first
// pixel's centre and its step per pixel. alpha is the flat alpha, 0..256.
struct Span {
    uint8* dst;
    int32 n;
    Fixed u, v, du, dv;
    uint32 alpha;
};

typedef void (*SpanFunction)(const Source&, const Span&);

inline int32 Clamp(Fixed index, int32 limit)
{
    return index < 0 ? 0 : index >= limit ? limit - 1 : int32(index);
}

// a + (b - a) * f / 256 on each of the four 8-bit channels; f is 0..256.
inline uint32 Lerp(uint32 a, uint32 b, uint32 f)
{
    uint32 g = 256 - f;
    uint32 rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8;
    uint32 ag = ((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// c * f / 256 on each channel.
inline uint32 Scale(uint32 c, uint32 f)
{
    uint32 rb = ((c & 0x00FF00FFu) * f) >> 8;
    uint32 ag = ((c >> 8) & 0x00FF00FFu) * f;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

inline uint32 AddSaturated(uint32 a, uint32 b)
{
    uint32 rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    uint32 g = ((a >> 8) & 0xFFu) + ((b >> 8) & 0xFFu);
    g |= 0x100u - (g >> 8);
    return (rb & 0x00FF00FFu) | ((g & 0xFFu) << 8);
}

template <bool k565>
inline uint32 Texel(const uint8* row, int32 x)
{
    if constexpr (k565)
        return osl::ExpandRGB565(reinterpret_cast<const uint16*>(row)[x]);
    else
        return reinterpret_cast<const uint32*>(row)[x];
}

template <bool k565>
inline uint32 LoadDest(const uint8* p)
{
    if constexpr (k565)
        return osl::ExpandRGB565(*reinterpret_cast<const uint16*>(p));
    else
        return *reinterpret_cast<const uint32*>(p);
}

template <bool k565>
inline void StoreDest(uint8* p, uint32 c)
{
    if constexpr (k565)
        *reinterpret_cast<uint16*>(p) = osl::PackRGB565(c);
    else
        *reinterpret_cast<uint32*>(p) = c | 0xFF000000u;
}

// One texel (straight colour with its alpha) through the operator. Every
// pixel drawn gets alpha 0xFF, also where the texel leaves its colour.
template <Operator op, bool kDst565>
COMPOSITE_INLINE void Put(uint8* p, uint32 texel, uint32 alpha)
{
    uint32 a = texel >> 24;
    a = ((a + (a >> 7)) * alpha) >> 8;
    if constexpr (op == kOpSrc) {
        StoreDest<kDst565>(p, a == 256 ? texel : Scale(texel, a));
    } else if constexpr (op == kOpOver) {
        StoreDest<kDst565>(p, a == 256 ? texel : Lerp(LoadDest<kDst565>(p), texel, a));
    } else {
        StoreDest<kDst565>(p, AddSaturated(LoadDest<kDst565>(p), a == 256 ? texel : Scale(texel, a)));
    }
}

// Texels are gathered into runs of this many and then blended together.
constexpr int32 kRun = 256;
// Texels of one row a magnified R5G6B5 span widens ahead at most.
constexpr int32 kWideTexels = 1024;

#if defined(__SSE2__)

// Four pixels at once, the same arithmetic as Put: each channel
// (s * a + d * (256 - a)) >> 8 with a = texel alpha (0..256) x flat alpha.
// Each 32-bit pixel is split into its red and blue channels and its alpha
// and green channels, one per 16-bit lane, so four pixels blend in one
// register without widening to 64 bits.
template <Operator op>
COMPOSITE_INLINE __m128i Blend4(__m128i s, __m128i d, uint32 alpha)
{
    const __m128i low_bytes = _mm_set1_epi16(0x00FF), high_bytes = _mm_set1_epi16(short(0xFF00));
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
    // Below full alpha, a x alpha fits in 16 bits, so a 16-bit multiply of
    // the low halves does.
    if (alpha != 256)
        a = _mm_srli_epi32(_mm_mullo_epi16(a, _mm_set1_epi32(int(alpha))), 8);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    __m128i s_rb = _mm_mullo_epi16(_mm_and_si128(s, low_bytes), a);
    __m128i s_ag = _mm_mullo_epi16(_mm_srli_epi16(s, 8), a);
    if constexpr (op == kOpOver) {
        const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), a);
        __m128i rb = _mm_add_epi16(s_rb, _mm_mullo_epi16(_mm_and_si128(d, low_bytes), rest));
        __m128i ag = _mm_add_epi16(s_ag, _mm_mullo_epi16(_mm_srli_epi16(d, 8), rest));
        return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_and_si128(ag, high_bytes));
    } else {
        __m128i scaled = _mm_or_si128(_mm_srli_epi16(s_rb, 8), _mm_and_si128(s_ag, high_bytes));
        if constexpr (op == kOpPlus)
            return _mm_adds_epu8(d, scaled);
        else
            return scaled;
    }
}

// Four R5G6B5 pixels widened as osl::ExpandRGB565 widens one (each channel's
// top bits repeated into its low bits), all four in the lanes at once.
inline __m128i Load4Dest565(const uint8* p)
{
    __m128i v = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    __m128i r = _mm_and_si128(_mm_srli_epi32(v, 11), _mm_set1_epi32(0x1F));
    __m128i g = _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x3F));
    __m128i b = _mm_and_si128(v, _mm_set1_epi32(0x1F));
    r = _mm_or_si128(_mm_slli_epi32(r, 3), _mm_srli_epi32(r, 2));
    g = _mm_or_si128(_mm_slli_epi32(g, 2), _mm_srli_epi32(g, 4));
    b = _mm_or_si128(_mm_slli_epi32(b, 3), _mm_srli_epi32(b, 2));
    __m128i c = _mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8));
    return _mm_or_si128(_mm_or_si128(c, b), _mm_set1_epi32(int(0xFF000000u)));
}

inline void Store4Dest565(uint8* p, __m128i c)
{
    // Each channel's top bits: red 5, green 6, blue 5.
    __m128i r = _mm_and_si128(_mm_srli_epi32(c, 8), _mm_set1_epi32(0xF800));
    __m128i g = _mm_and_si128(_mm_srli_epi32(c, 5), _mm_set1_epi32(0x07E0));
    __m128i b = _mm_and_si128(_mm_srli_epi32(c, 3), _mm_set1_epi32(0x001F));
    __m128i v = _mm_or_si128(_mm_or_si128(r, g), b);
    // Values fit in 16 bits unsigned; packs_epi32 is signed, so bias first.
    v = _mm_sub_epi32(v, _mm_set1_epi32(32768));
    v = _mm_packs_epi32(v, v);
    v = _mm_add_epi16(v, _mm_set1_epi16(-32768));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

#endif

#if defined(__SSE2__)
// Four texels (0xAARRGGBB, straight) into four destination pixels.
template <Operator op, bool kDst565>
COMPOSITE_INLINE void Blend4To(uint8* d, __m128i src, uint32 alpha)
{
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    if constexpr (op != kOpPlus) {
        // Opaque texels at full alpha are taken as they are (over them the
        // blend weighs the destination 0, so the result is the same).
        if (alpha == 256 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, opaque), opaque)) == 0xFFFF) {
            if constexpr (kDst565)
                Store4Dest565(d, src);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
            return;
        }
    }
    __m128i dst;
    if constexpr (kDst565)
        dst = op == kOpSrc ? _mm_setzero_si128() : Load4Dest565(d);
    else
        dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    if constexpr (op != kOpSrc) {
        // Nothing to add where all four are transparent.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, opaque), _mm_setzero_si128())) == 0xFFFF) {
            if constexpr (!kDst565)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(dst, opaque));
            return;
        }
    }
    __m128i r = Blend4<op>(src, dst, alpha);
    if constexpr (kDst565)
        Store4Dest565(d, r);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(r, opaque));
}
#endif

#if defined(COMPOSITE_WIDE)
// Blend4 on eight pixels.
template <Operator op>
COMPOSITE_AVX2 COMPOSITE_INLINE __m256i Blend8(__m256i s, __m256i d, uint32 alpha)
{
    const __m256i low_bytes = _mm256_set1_epi16(0x00FF), high_bytes = _mm256_set1_epi16(short(0xFF00));
    __m256i a = _mm256_srli_epi32(s, 24);
    a = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
    if (alpha != 256)
        a = _mm256_srli_epi32(_mm256_mullo_epi16(a, _mm256_set1_epi32(int(alpha))), 8);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    __m256i s_rb = _mm256_mullo_epi16(_mm256_and_si256(s, low_bytes), a);
    __m256i s_ag = _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a);
    if constexpr (op == kOpOver) {
        const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
        __m256i rb = _mm256_add_epi16(s_rb, _mm256_mullo_epi16(_mm256_and_si256(d, low_bytes), rest));
        __m256i ag = _mm256_add_epi16(s_ag, _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), rest));
        return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_and_si256(ag, high_bytes));
    } else {
        __m256i scaled = _mm256_or_si256(_mm256_srli_epi16(s_rb, 8), _mm256_and_si256(s_ag, high_bytes));
        if constexpr (op == kOpPlus)
            return _mm256_adds_epu8(d, scaled);
        else
            return scaled;
    }
}

// Eight R5G6B5 pixels widened as Load4Dest565 widens four.
COMPOSITE_AVX2 COMPOSITE_INLINE __m256i Load8Dest565(const uint8* p)
{
    __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    __m256i r = _mm256_and_si256(_mm256_srli_epi32(v, 11), _mm256_set1_epi32(0x1F));
    __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(0x3F));
    __m256i b = _mm256_and_si256(v, _mm256_set1_epi32(0x1F));
    r = _mm256_or_si256(_mm256_slli_epi32(r, 3), _mm256_srli_epi32(r, 2));
    g = _mm256_or_si256(_mm256_slli_epi32(g, 2), _mm256_srli_epi32(g, 4));
    b = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
    __m256i c = _mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8));
    return _mm256_or_si256(_mm256_or_si256(c, b), _mm256_set1_epi32(int(0xFF000000u)));
}

COMPOSITE_AVX2 COMPOSITE_INLINE void Store8Dest565(uint8* p, __m256i c)
{
    __m256i r = _mm256_and_si256(_mm256_srli_epi32(c, 8), _mm256_set1_epi32(0xF800));
    __m256i g = _mm256_and_si256(_mm256_srli_epi32(c, 5), _mm256_set1_epi32(0x07E0));
    __m256i b = _mm256_and_si256(_mm256_srli_epi32(c, 3), _mm256_set1_epi32(0x001F));
    __m256i v = _mm256_or_si256(_mm256_or_si256(r, g), b);
    // Packed within each 128-bit half, then the halves' low quarters joined.
    v = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
}

// Blend4To on eight destination pixels.
template <Operator op, bool kDst565>
COMPOSITE_AVX2 COMPOSITE_INLINE void Blend8To(uint8* d, __m256i src, uint32 alpha)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    __m256i* p = reinterpret_cast<__m256i*>(d);
    if constexpr (op != kOpPlus) {
        if (alpha == 256 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, opaque), opaque)) == -1) {
            if constexpr (kDst565)
                Store8Dest565(d, src);
            else
                _mm256_storeu_si256(p, src);
            return;
        }
    }
    __m256i dst;
    if constexpr (op == kOpSrc)
        dst = _mm256_setzero_si256();
    else if constexpr (kDst565)
        dst = Load8Dest565(d);
    else
        dst = _mm256_loadu_si256(p);
    if constexpr (op != kOpSrc) {
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, opaque), _mm256_setzero_si256())) == -1) {
            if constexpr (!kDst565)
                _mm256_storeu_si256(p, _mm256_or_si256(dst, opaque));
            return;
        }
    }
    __m256i r = Blend8<op>(src, dst, alpha);
    if constexpr (kDst565)
        Store8Dest565(d, r);
    else
        _mm256_storeu_si256(p, _mm256_or_si256(r, opaque));
}

// BlendRun eight pixels at a time; returns how many it blended.
template <Operator op, bool kDst565>
COMPOSITE_AVX2 int32 BlendRun8(uint8* d, const uint32* s, int32 n, uint32 alpha)
{
    int32 i = 0;
    for (; i + 8 <= n; i += 8, d += 8 * (kDst565 ? 2 : 4))
        Blend8To<op, kDst565>(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), alpha);
    return i;
}

const bool l_wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

inline bool Wide()
{
#if defined(COMPOSITE_WIDE)
    return l_wide && osl::composite_wide_spans;
#else
    return false;
#endif
}

// Blends n texels (0xAARRGGBB, straight) into the destination.
template <Operator op, bool kDst565>
void BlendRun(uint8* d, const uint32* s, int32 n, uint32 alpha)
{
    constexpr int kStep = kDst565 ? 2 : 4;
    int32 i = 0;
#if defined(COMPOSITE_WIDE)
    if (n >= 8 && Wide()) {
        i = BlendRun8<op, kDst565>(d, s, n, alpha);
        d += i * kStep;
    }
#endif
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4, d += 4 * kStep)
        Blend4To<op, kDst565>(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), alpha);
#endif
    for (; i < n; ++i, d += kStep)
        Put<op, kDst565>(d, s[i], alpha);
}

template <Operator op, bool kSrc565, bool kDst565>
void SpanNearest(const Source& s, const Span& a)
{
    constexpr int kStep = kDst565 ? 2 : 4;
    uint8* d = a.dst;
    Fixed u = a.u, v = a.v;
    uint32 run[kRun];
    if (a.dv == 0) {
        const uint8* row = s.memory + Clamp(v >> 32, s.height) * s.bytes_per_row;
        Fixed first = u >> 32;
        if (a.du == kOne && first >= 0 && first + a.n <= s.width) {
            int32 x = int32(first);
            if constexpr (!kSrc565) {
                BlendRun<op, kDst565>(d, reinterpret_cast<const uint32*>(row) + x, a.n, a.alpha);
                return;
            }
            if (op == kOpSrc && kDst565 && a.alpha == 256) {
                std::memcpy(d, row + 2 * x, size_t(a.n) * 2);
                return;
            }
        }
        if constexpr (kSrc565) {
            // A magnified R5G6B5 row: each texel is widened once, not once per pixel.
            const int32 end0 = Clamp(u >> 32, s.width), end1 = Clamp((u + a.du * (a.n - 1)) >> 32, s.width);
            const int32 lo = end0 < end1 ? end0 : end1, count = (end0 < end1 ? end1 : end0) - lo + 1;
            if (count <= kWideTexels && count < a.n) {
                uint32 wide[kWideTexels];
                for (int32 x = 0; x < count; ++x)
                    wide[x] = Texel<true>(row, lo + x);
                const bool inside = (u >> 32) >= 0 && (u >> 32) < s.width &&
                                    ((u + a.du * (a.n - 1)) >> 32) >= 0 && ((u + a.du * (a.n - 1)) >> 32) < s.width;
                if constexpr (op == kOpSrc && !kDst565) {
                    // Widened texels are opaque: a full-alpha copy stores them as they are.
                    if (inside && a.alpha == 256) {
                        uint32* out = reinterpret_cast<uint32*>(d);
                        for (int32 i = 0; i < a.n; ++i, u += a.du)
                            out[i] = wide[(u >> 32) - lo];
                        return;
                    }
                }
                for (int32 done = 0; done < a.n; done += kRun, d += kRun * kStep) {
                    int32 m = a.n - done < kRun ? a.n - done : kRun;
                    for (int32 i = 0; i < m; ++i, u += a.du)
                        run[i] = wide[Clamp(u >> 32, s.width) - lo];
                    BlendRun<op, kDst565>(d, run, m, a.alpha);
                }
                return;
            }
        }
        for (int32 done = 0; done < a.n; done += kRun, d += kRun * kStep) {
            int32 m = a.n - done < kRun ? a.n - done : kRun;
            for (int32 i = 0; i < m; ++i, u += a.du)
                run[i] = Texel<kSrc565>(row, Clamp(u >> 32, s.width));
            BlendRun<op, kDst565>(d, run, m, a.alpha);
        }
        return;
    }
    for (int32 done = 0; done < a.n; done += kRun, d += kRun * kStep) {
        int32 m = a.n - done < kRun ? a.n - done : kRun;
        for (int32 i = 0; i < m; ++i, u += a.du, v += a.dv) {
            const uint8* row = s.memory + Clamp(v >> 32, s.height) * s.bytes_per_row;
            run[i] = Texel<kSrc565>(row, Clamp(u >> 32, s.width));
        }
        BlendRun<op, kDst565>(d, run, m, a.alpha);
    }
}

#if defined(__SSE2__)
// Lanes 0-3 hold 256 - f, lanes 4-7 hold f.
struct WeightTable {
    __m128i w[257];
    WeightTable()
    {
        for (int f = 0; f <= 256; ++f)
            w[f] = _mm_set_epi16(short(f), short(f), short(f), short(f), short(256 - f), short(256 - f),
                                 short(256 - f), short(256 - f));
    }
};
const WeightTable l_weights;
#endif

// Lerp(p[0], p[1], f).
COMPOSITE_INLINE uint32 LerpPair(const uint32* p, uint32 f)
{
#if defined(__SSE2__)
    __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    __m128i m = _mm_mullo_epi16(pair, l_weights.w[f]);
    m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
    return uint32(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
#else
    return Lerp(p[0], p[1], f);
#endif
}

// Columns a span may blend, once vertically blended, at most.
constexpr int32 kMaxColumns = 2048;
// Spans of at least this many pixels blend their columns once also when
// not magnified.
constexpr int32 kFewColumnsSpan = 16;

#if defined(COMPOSITE_WIDE)
COMPOSITE_AVX2 COMPOSITE_INLINE __m256i LerpSplit8(__m256i p, __m256i q, __m256i keep, __m256i take);

// LerpRows eight texels at a time; returns how many it blended.
COMPOSITE_AVX2 int32 LerpRows8(const uint32* r0, const uint32* r1, uint32* out, int32 n, uint32 fv)
{
    const __m256i keep = _mm256_set1_epi16(short(256 - fv)), take = _mm256_set1_epi16(short(fv));
    int32 i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), LerpSplit8(a, b, keep, take));
    }
    return i;
}
#endif

// out[i] = Lerp(r0[i], r1[i], fv) for n 32-bit texels.
inline void LerpRows(const uint32* r0, const uint32* r1, uint32* out, int32 n, uint32 fv)
{
    int32 i = 0;
#if defined(COMPOSITE_WIDE)
    if (n >= 8 && Wide())
        i = LerpRows8(r0, r1, out, n, fv);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wt = _mm_set1_epi16(short(256 - fv)), wb = _mm_set1_epi16(short(fv));
    for (; i + 4 <= n; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wt),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wt),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#endif
    for (; i < n; ++i)
        out[i] = Lerp(r0[i], r1[i], fv);
}

// out[i] = the 32-bit form of the R5G6B5 texel p[i], for n texels.
inline void ExpandRow565(const uint16* p, uint32* out, int32 n)
{
    int32 i = 0;
#if defined(__SSE2__)
    const __m128i m5 = _mm_set1_epi16(0x1F), m6 = _mm_set1_epi16(0x3F), alpha = _mm_set1_epi16(short(0xFF00));
    for (; i + 8 <= n; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i r = _mm_srli_epi16(v, 11);
        __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), m6);
        __m128i b = _mm_and_si128(v, m5);
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b), ar = _mm_or_si128(alpha, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    for (; i < n; ++i)
        out[i] = osl::ExpandRGB565(p[i]);
}

// The bilinear sample between columns x0 and x0 + 1 (each already clamped) of
// two rows: the vertical blend with fv, then the horizontal one with fu.
template <bool kSrc565>
COMPOSITE_INLINE uint32 Bilinear(const uint8* r0, const uint8* r1, int32 x0, int32 x1, uint32 fu, uint32 fv)
{
#if defined(__SSE2__)
    if constexpr (!kSrc565) {
        const __m128i zero = _mm_setzero_si128();
        auto pair = [x0, x1](const uint8* row) {
            const uint32* p = reinterpret_cast<const uint32*>(row);
            if (x1 == x0 + 1)
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + x0));
            return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p[x0])), _mm_cvtsi32_si128(int(p[x1])));
        };
        __m128i c = _mm_unpacklo_epi8(pair(r0), zero);
        if (fv != 0) {
            __m128i b = _mm_unpacklo_epi8(pair(r1), zero);
            c = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, _mm_set1_epi16(short(256 - fv))),
                                             _mm_mullo_epi16(b, _mm_set1_epi16(short(fv)))),
                               8);
        }
        __m128i m = _mm_mullo_epi16(c, l_weights.w[fu]);
        m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
        return uint32(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
    }
#endif
    uint32 left = Texel<kSrc565>(r0, x0), right = Texel<kSrc565>(r0, x1);
    if (fv != 0) {
        left = Lerp(left, Texel<kSrc565>(r1, x0), fv);
        right = Lerp(right, Texel<kSrc565>(r1, x1), fv);
    }
    return Lerp(left, right, fu);
}

#if defined(__SSE2__)
// Channel pairs of four pixels blended: (p * keep + q * take) >> 8 on each
// channel, keep and take (summing to 256) in both 16-bit lanes of a pixel.
COMPOSITE_INLINE __m128i LerpSplit4(__m128i p, __m128i q, __m128i keep, __m128i take)
{
    const __m128i low_bytes = _mm_set1_epi16(0x00FF), high_bytes = _mm_set1_epi16(short(0xFF00));
    __m128i rb = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(p, low_bytes), keep),
                               _mm_mullo_epi16(_mm_and_si128(q, low_bytes), take));
    __m128i ag = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 8), keep),
                               _mm_mullo_epi16(_mm_srli_epi16(q, 8), take));
    return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_and_si128(ag, high_bytes));
}

// The left and the right texels of four pixels' pairs in one row.
template <bool kAdjacent>
COMPOSITE_INLINE void Pairs4(const uint32* row, const int32 (*x)[2], __m128i& left, __m128i& right)
{
    auto pair = [row](const int32* p) {
        if (kAdjacent || p[1] == p[0] + 1)
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + p[0]));
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(row[p[0]])), _mm_cvtsi32_si128(int(row[p[1]])));
    };
    // l0 l1 r0 r1 and l2 l3 r2 r3.
    __m128i ab = _mm_unpacklo_epi32(pair(x[0]), pair(x[1]));
    __m128i cd = _mm_unpacklo_epi32(pair(x[2]), pair(x[3]));
    left = _mm_unpacklo_epi64(ab, cd);
    right = _mm_unpackhi_epi64(ab, cd);
}

// Four pixels of a span over fixed rows: x0 and x1 of each pixel come from
// the column function; the rows are blended by fv (unless kVertical is
// false), then each pixel's pair by its own fraction, four pixels at once
// in channel pairs. Where every texel of the four pairs is transparent the
// samples are too, and over and plus leave the destination as it is.
template <Operator op, bool kDst565, bool kAdjacent, bool kVertical, typename Columns>
COMPOSITE_INLINE int32 Groups(uint8* d, int32 n, Fixed& u, Fixed du, const uint32* r0, const uint32* r1, uint32 fv,
                    uint32 alpha, Columns columns)
{
    constexpr int kStep = kDst565 ? 2 : 4;
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u)), full = _mm_set1_epi16(256);
    const __m128i vkeep = _mm_set1_epi16(short(256 - fv)), vtake = _mm_set1_epi16(short(fv));
    // The fractions of the four pixels' positions, bits 24 to 31 of each.
    const uint32 du32 = uint32(du);
    __m128i position = _mm_set_epi32(int(uint32(u) + 3 * du32), int(uint32(u) + 2 * du32), int(uint32(u) + du32),
                                     int(uint32(u)));
    const __m128i step = _mm_set1_epi32(int(4 * du32));
    int32 i = 0;
    for (; i + 4 <= n; i += 4, d += 4 * kStep) {
        int32 x[4][2];
        for (int k = 0; k < 4; ++k, u += du)
            columns(u >> 32, x[k]);
        __m128i left, right;
        Pairs4<kAdjacent>(r0, x, left, right);
        __m128i visible = _mm_or_si128(left, right);
        if constexpr (kVertical) {
            __m128i left1, right1;
            Pairs4<kAdjacent>(r1, x, left1, right1);
            visible = _mm_or_si128(visible, _mm_or_si128(left1, right1));
            left = LerpSplit4(left, left1, vkeep, vtake);
            right = LerpSplit4(right, right1, vkeep, vtake);
        }
        __m128i f = _mm_srli_epi32(position, 24);
        position = _mm_add_epi32(position, step);
        if constexpr (op != kOpSrc) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(visible, opaque), _mm_setzero_si128())) == 0xFFFF) {
                Blend4To<op, kDst565>(d, _mm_setzero_si128(), alpha);
                continue;
            }
        }
        __m128i take = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        Blend4To<op, kDst565>(d, LerpSplit4(left, right, _mm_sub_epi16(full, take), take), alpha);
    }
    return i;
}

template <Operator op, bool kDst565, bool kAdjacent, typename Columns>
inline int32 BilinearGroups(uint8* d, int32 n, Fixed u, Fixed du, const uint32* r0, const uint32* r1,
                            uint32 fv, uint32 alpha, Columns columns)
{
    if (fv == 0)
        return Groups<op, kDst565, kAdjacent, false>(d, n, u, du, r0, r1, fv, alpha, columns);
    return Groups<op, kDst565, kAdjacent, true>(d, n, u, du, r0, r1, fv, alpha, columns);
}
#endif

#if defined(COMPOSITE_WIDE)
// LerpSplit4 on eight pixels.
COMPOSITE_AVX2 COMPOSITE_INLINE __m256i LerpSplit8(__m256i p, __m256i q, __m256i keep, __m256i take)
{
    const __m256i low_bytes = _mm256_set1_epi16(0x00FF), high_bytes = _mm256_set1_epi16(short(0xFF00));
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, low_bytes), keep),
                                  _mm256_mullo_epi16(_mm256_and_si256(q, low_bytes), take));
    __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 8), keep),
                                  _mm256_mullo_epi16(_mm256_srli_epi16(q, 8), take));
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_and_si256(ag, high_bytes));
}

COMPOSITE_AVX2 COMPOSITE_INLINE __m256i Join(__m128i lo, __m128i hi)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The left and the right texels of eight pixels' pairs of neighbouring columns.
COMPOSITE_AVX2 COMPOSITE_INLINE void Pairs8(const uint32* row, const int32* x, __m256i& left, __m256i& right)
{
    auto pair = [row](int32 c) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c)); };
    // l0 l1 r0 r1 | l4 l5 r4 r5 and l2 l3 r2 r3 | l6 l7 r6 r7.
    __m256i ab = Join(_mm_unpacklo_epi32(pair(x[0]), pair(x[1])), _mm_unpacklo_epi32(pair(x[4]), pair(x[5])));
    __m256i cd = Join(_mm_unpacklo_epi32(pair(x[2]), pair(x[3])), _mm_unpacklo_epi32(pair(x[6]), pair(x[7])));
    left = _mm256_unpacklo_epi64(ab, cd);
    right = _mm256_unpackhi_epi64(ab, cd);
}

// Groups of eight pixels over fixed rows, as Groups does for four: pixel
// columns x and x + 1 with x = (u >> 32) - first, all inside the rows.
// Returns how many pixels it blended.
template <Operator op, bool kDst565, bool kVertical>
COMPOSITE_AVX2 int32 Groups8(uint8* d, int32 n, Fixed u, Fixed du, Fixed first, const uint32* r0, const uint32* r1,
                             uint32 fv, uint32 alpha)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u)), full = _mm256_set1_epi16(256);
    const __m256i vkeep = _mm256_set1_epi16(short(256 - fv)), vtake = _mm256_set1_epi16(short(fv));
    const uint32 du32 = uint32(du);
    __m256i position = _mm256_add_epi32(_mm256_set1_epi32(int(uint32(u))),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(int(du32)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i step = _mm256_set1_epi32(int(8 * du32));
    int32 i = 0;
    for (; i + 8 <= n; i += 8, d += 8 * (kDst565 ? 2 : 4)) {
        int32 x[8];
        for (int k = 0; k < 8; ++k, u += du)
            x[k] = int32((u >> 32) - first);
        __m256i left, right;
        Pairs8(r0, x, left, right);
        __m256i visible = _mm256_or_si256(left, right);
        if constexpr (kVertical) {
            __m256i left1, right1;
            Pairs8(r1, x, left1, right1);
            visible = _mm256_or_si256(visible, _mm256_or_si256(left1, right1));
            left = LerpSplit8(left, left1, vkeep, vtake);
            right = LerpSplit8(right, right1, vkeep, vtake);
        }
        __m256i f = _mm256_srli_epi32(position, 24);
        position = _mm256_add_epi32(position, step);
        if constexpr (op != kOpSrc) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(visible, opaque), _mm256_setzero_si256())) ==
                -1) {
                Blend8To<op, kDst565>(d, _mm256_setzero_si256(), alpha);
                continue;
            }
        }
        __m256i take = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        Blend8To<op, kDst565>(d, LerpSplit8(left, right, _mm256_sub_epi16(full, take), take), alpha);
    }
    return i;
}
#endif

template <Operator op, bool kSrc565, bool kDst565>
void SpanBilinear(const Source& s, const Span& a)
{
    constexpr int kStep = kDst565 ? 2 : 4;
    uint8* d = a.dst;
    // Texel centres lie at i + 0.5.
    Fixed u = a.u - kOne / 2;
    Fixed v = a.v - kOne / 2;
    uint32 run[kRun];
    if (a.dv == 0) {
        Fixed y = v >> 32;
        uint32 fv = uint32(v >> 24) & 0xFF;
        const uint8* r0 = s.memory + Clamp(y, s.height) * s.bytes_per_row;
        const uint8* r1 = s.memory + Clamp(y + 1, s.height) * s.bytes_per_row;
        Fixed last = u + a.du * (a.n - 1);
        Fixed lo = (u < last ? u : last) >> 32, hi = ((u < last ? last : u) >> 32) + 1;
        [[maybe_unused]] bool clamped = lo < -1 || hi > s.width;  // only the grouped forms ask
        lo = lo < -1 ? -1 : lo > s.width ? s.width : lo;
        hi = hi < -1 ? -1 : hi > s.width ? s.width : hi;
        // A span wholly beyond an edge still spans two columns: the edge
        // texel and its repetition beyond, so every pair it blends is the
        // edge texel with itself.
        if (hi == lo) {
            if (lo == s.width)
                --lo;
            else
                ++hi;
        }
        // Up to one texel per pixel a span touches no more columns than it
        // has pixels (and one), so on all but short spans blending each
        // column vertically once costs less than blending each pixel's pair.
        const Fixed step = a.du < 0 ? -a.du : a.du;
        bool few_columns = step < kOne / 2 || (step <= kOne && a.n >= kFewColumnsSpan);
        if (few_columns && hi - lo < kMaxColumns) {
            // Neighbouring pixels share columns: the columns the span touches
            // are blended vertically once, the edge columns repeated on both
            // sides, and each pixel blends two neighbours of that row.
            uint32 columns[kMaxColumns + 1];
            Fixed in0 = lo < 0 ? 0 : lo, in1 = hi > s.width - 1 ? s.width - 1 : hi;
            for (Fixed c = lo; c < in0; ++c)
                columns[c - lo] = Bilinear<kSrc565>(r0, r1, 0, 0, 0, fv);
            if constexpr (kSrc565) {
                // Both rows widened first, then blended as 32-bit rows.
                int32 count = int32(in1 - in0 + 1);
                uint32* out = columns + (in0 - lo);
                ExpandRow565(reinterpret_cast<const uint16*>(r0) + in0, out, count);
                if (fv != 0) {
                    uint32 bottom[kMaxColumns + 1];
                    ExpandRow565(reinterpret_cast<const uint16*>(r1) + in0, bottom, count);
                    LerpRows(out, bottom, out, count, fv);
                }
            } else {
                const uint32* t0 = reinterpret_cast<const uint32*>(r0) + in0;
                const uint32* t1 = reinterpret_cast<const uint32*>(r1) + in0;
                if (fv == 0)
                    std::memcpy(columns + (in0 - lo), t0, size_t(in1 - in0 + 1) * 4);
                else
                    LerpRows(t0, t1, columns + (in0 - lo), int32(in1 - in0 + 1), fv);
            }
            for (Fixed c = in1 + 1; c <= hi; ++c)
                columns[c - lo] = Bilinear<kSrc565>(r0, r1, s.width - 1, s.width - 1, 0, fv);
#if defined(__SSE2__)
            int32 wide = 0;
#if defined(COMPOSITE_WIDE)
            if (!clamped && Wide()) {
                wide = Groups8<op, kDst565, false>(d, a.n, u, a.du, lo, columns, columns, 0, a.alpha);
                d += wide * kStep;
                u += Fixed(wide) * a.du;
            }
#endif
            // Unless the span runs past the texture, every pixel's column
            // lies in [lo, hi - 1] already.
            int32 grouped =
                !clamped ? BilinearGroups<op, kDst565, true>(d, a.n - wide, u - lo * kOne, a.du, columns, columns, 0,
                                                             a.alpha,
                                                             [](Fixed x, int32* out) {
                                                                 out[0] = int32(x);
                                                                 out[1] = int32(x) + 1;
                                                             })
                         : BilinearGroups<op, kDst565, true>(d, a.n, u, a.du, columns, columns, 0, a.alpha,
                                                             [lo, hi](Fixed x, int32* out) {
                                                                 x = x < lo ? lo : x >= hi ? hi - 1 : x;
                                                                 out[0] = int32(x - lo);
                                                                 out[1] = out[0] + 1;
                                                             });
            u += Fixed(grouped) * a.du;
            d += grouped * kStep;
            Span rest = a;
            rest.n = a.n - wide - grouped;
#else
            const Span& rest = a;
#endif
            for (int32 done = 0; done < rest.n; done += kRun, d += kRun * kStep) {
                int32 m = rest.n - done < kRun ? rest.n - done : kRun;
                for (int32 i = 0; i < m; ++i, u += a.du) {
                    Fixed x = u >> 32;
                    x = x < lo ? lo : x >= hi ? hi - 1 : x;
                    run[i] = LerpPair(columns + (x - lo), uint32(u >> 24) & 0xFF);
                }
                BlendRun<op, kDst565>(d, run, m, a.alpha);
            }
            return;
        }
        int32 n = a.n;
#if defined(__SSE2__)
        if constexpr (!kSrc565) {
            int32 width = s.width;
            const uint32* t0 = reinterpret_cast<const uint32*>(r0);
            const uint32* t1 = reinterpret_cast<const uint32*>(r1);
            bool inside = lo >= 0 && hi <= width - 1;
#if defined(COMPOSITE_WIDE)
            if (inside && Wide()) {
                int32 wide = fv == 0 ? Groups8<op, kDst565, false>(d, n, u, a.du, 0, t0, t1, fv, a.alpha)
                                     : Groups8<op, kDst565, true>(d, n, u, a.du, 0, t0, t1, fv, a.alpha);
                d += wide * kStep;
                u += Fixed(wide) * a.du;
                n -= wide;
                if (n == 0)
                    return;
            }
#endif
            // Away from the edges no pair is clamped.
            int32 grouped =
                inside ? BilinearGroups<op, kDst565, true>(d, n, u, a.du, t0, t1, fv, a.alpha,
                                                        [](Fixed x, int32* out) {
                                                            out[0] = int32(x);
                                                            out[1] = int32(x) + 1;
                                                        })
                    : BilinearGroups<op, kDst565, false>(d, n, u, a.du, t0, t1, fv, a.alpha,
                                                         [width](Fixed x, int32* out) {
                                                             out[0] = Clamp(x, width);
                                                             out[1] = Clamp(x + 1, width);
                                                         });
            d += grouped * kStep;
            u += Fixed(grouped) * a.du;
            n -= grouped;
        }
#endif
        for (int32 done = 0; done < n; done += kRun, d += kRun * kStep) {
            int32 m = n - done < kRun ? n - done : kRun;
            for (int32 i = 0; i < m; ++i, u += a.du) {
                Fixed x = u >> 32;
                run[i] = Bilinear<kSrc565>(r0, r1, Clamp(x, s.width), Clamp(x + 1, s.width),
                                           uint32(u >> 24) & 0xFF, fv);
            }
            BlendRun<op, kDst565>(d, run, m, a.alpha);
        }
        return;
    }
    for (int32 done = 0; done < a.n; done += kRun, d += kRun * kStep) {
        int32 m = a.n - done < kRun ? a.n - done : kRun;
        for (int32 i = 0; i < m; ++i, u += a.du, v += a.dv) {
            Fixed x = u >> 32, y = v >> 32;
            const uint8* r0 = s.memory + Clamp(y, s.height) * s.bytes_per_row;
            const uint8* r1 = s.memory + Clamp(y + 1, s.height) * s.bytes_per_row;
            run[i] = Bilinear<kSrc565>(r0, r1, Clamp(x, s.width), Clamp(x + 1, s.width), uint32(u >> 24) & 0xFF,
                                       uint32(v >> 24) & 0xFF);
        }
        BlendRun<op, kDst565>(d, run, m, a.alpha);
    }
}

template <Operator op>
SpanFunction Choose(bool bilinear, bool src565, bool dst565)
{
    if (bilinear) {
        if (src565)
            return dst565 ? SpanBilinear<op, true, true> : SpanBilinear<op, true, false>;
        return dst565 ? SpanBilinear<op, false, true> : SpanBilinear<op, false, false>;
    }
    if (src565)
        return dst565 ? SpanNearest<op, true, true> : SpanNearest<op, true, false>;
    return dst565 ? SpanNearest<op, false, true> : SpanNearest<op, false, false>;
}

inline Fixed FloorDiv(Fixed n, Fixed d)  // d > 0
{
    Fixed q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

inline Fixed ToFixed(double x, double limit)
{
    if (!(x > -limit))
        x = -limit;
    else if (!(x < limit))
        x = limit;
    // Rounded half away from zero, without a library call.
    x *= kFixedScale;
    return Fixed(x + (x < 0 ? -0.5 : 0.5));
}

struct Vertex {
    float x, y, s, t;
};

// A position in 1/256 pixel.
inline int64_t Snap(float p)
{
    double x = double(p) * 256.0;
    return int64_t(x + (x < 0 ? -0.5 : 0.5));
}

// Pixel rows or columns whose centres lie in [lo, hi) (1/256 pixel units).
inline int64_t FirstCentreFrom(int64_t lo)
{
    return -FloorDiv(-(lo - 128), 256);
}

class Rasteriser {
public:
    Rasteriser(const Source& source, BitMap* dest, int32 x0, int32 y0, int32 x1, int32 y1,
               SpanFunction span, uint32 alpha)
        : src(source), span_fn(span), flat_alpha(alpha), clip_x0(x0), clip_y0(y0),
          clip_x1(x1), clip_y1(y1), memory(dest->memory),
          bytes_per_row(intptr_t(dest->bytes_per_row)), pixel_bytes(dest->depth == 16 ? 2 : 4)
    {
    }

    // The array holds x, y, s, t, w per vertex.
    void Draw(const float* array, uint32 triangles)
    {
        auto vertex = [array](size_t i) {
            const float* p = array + 5 * i;
            return Vertex{p[0], p[1], p[2], p[3]};
        };
        for (uint32 t = 0; t < triangles;) {
            if (t + 1 < triangles) {
                Vertex pair[6];
                for (int k = 0; k < 6; ++k)
                    pair[k] = vertex(size_t(3) * t + k);
                if (DrawRectangle(pair)) {
                    t += 2;
                    continue;
                }
            }
            DrawTriangle(vertex(size_t(3) * t), vertex(size_t(3) * t + 1), vertex(size_t(3) * t + 2));
            ++t;
        }
    }

private:
    // The box around the first three vertices.
    static void Bounds(const int64_t* X, const int64_t* Y, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1)
    {
        x0 = x1 = X[0];
        y0 = y1 = Y[0];
        for (int k = 1; k < 3; ++k) {
            x0 = X[k] < x0 ? X[k] : x0;
            x1 = X[k] > x1 ? X[k] : x1;
            y0 = Y[k] < y0 ? Y[k] : y0;
            y1 = Y[k] > y1 ? Y[k] : y1;
        }
    }

    static bool Drawable(const Vertex& v)
    {
        return std::fabs(v.x) <= kCompositeCoordinateLimit &&
               std::fabs(v.y) <= kCompositeCoordinateLimit;
    }

    void EmitSpan(int64_t py, int64_t x0, int64_t x1, double u, double v, double du, double dv)
    {
        Span s;
        s.dst = memory + intptr_t(py) * bytes_per_row + intptr_t(x0) * pixel_bytes;
        s.n = int32(x1 - x0);
        s.u = ToFixed(u, kPositionLimit);
        s.v = ToFixed(v, kPositionLimit);
        s.du = ToFixed(du, kStepLimit);
        s.dv = ToFixed(dv, kStepLimit);
        s.alpha = flat_alpha;
        span_fn(src, s);
    }

    // Two triangles that make up an axis-aligned rectangle whose texture
    // positions follow its axes are drawn as that rectangle: the same pixels
    // and the same texel positions, without the edge walk.
    bool DrawRectangle(const Vertex* v)
    {
        for (int k = 0; k < 6; ++k) {
            if (!Drawable(v[k]))
                return false;
        }
        int64_t X[6], Y[6];
        for (int k = 0; k < 6; ++k) {
            X[k] = Snap(v[k].x);
            Y[k] = Snap(v[k].y);
        }
        int64_t x0, y0, x1, y1;
        Bounds(X, Y, x0, y0, x1, y1);
        if (x0 == x1 || y0 == y1)
            return false;
        unsigned mask[2] = {0, 0};
        float s[4], t[4];
        for (int k = 0; k < 6; ++k) {
            if ((X[k] != x0 && X[k] != x1) || (Y[k] != y0 && Y[k] != y1))
                return false;
            unsigned corner = (X[k] == x1 ? 1u : 0u) | (Y[k] == y1 ? 2u : 0u);
            if ((mask[0] | mask[1]) & (1u << corner)) {
                if (s[corner] != v[k].s || t[corner] != v[k].t)
                    return false;
            } else {
                s[corner] = v[k].s;
                t[corner] = v[k].t;
            }
            unsigned& m = mask[k / 3];
            if (m & (1u << corner))
                return false;
            m |= 1u << corner;
        }
        // Each triangle has three corners; the two miss opposite corners.
        unsigned missing = (mask[0] ^ 15u) | (mask[1] ^ 15u);
        if (missing != 9 && missing != 6)
            return false;
        if (s[0] != s[2] || s[1] != s[3] || t[0] != t[1] || t[2] != t[3])
            return false;

        int64_t px0 = FirstCentreFrom(x0), px1 = FirstCentreFrom(x1);
        int64_t py0 = FirstCentreFrom(y0), py1 = FirstCentreFrom(y1);
        px0 = px0 < clip_x0 ? clip_x0 : px0;
        px1 = px1 > clip_x1 ? clip_x1 : px1;
        py0 = py0 < clip_y0 ? clip_y0 : py0;
        py1 = py1 > clip_y1 ? clip_y1 : py1;
        if (px0 >= px1 || py0 >= py1)
            return true;
        double fx0 = double(x0) / 256.0, fy0 = double(y0) / 256.0;
        double du = (double(s[1]) - double(s[0])) / (double(x1 - x0) / 256.0);
        double dv = (double(t[2]) - double(t[0])) / (double(y1 - y0) / 256.0);
        double u = double(s[0]) + (double(px0) + 0.5 - fx0) * du;
        for (int64_t py = py0; py < py1; ++py)
            EmitSpan(py, px0, px1, u, double(t[0]) + (double(py) + 0.5 - fy0) * dv, du, 0.0);
        return true;
    }

    void DrawTriangle(Vertex a, Vertex b, Vertex c)
    {
        if (!Drawable(a) || !Drawable(b) || !Drawable(c))
            return;
        int64_t X[3] = {Snap(a.x), Snap(b.x), Snap(c.x)};
        int64_t Y[3] = {Snap(a.y), Snap(b.y), Snap(c.y)};
        int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (area == 0)
            return;
        if (area < 0) {
            std::swap(b, c);
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
            area = -area;
        }

        int64_t xmin, ymin, xmax, ymax;
        Bounds(X, Y, xmin, ymin, xmax, ymax);
        int64_t py0 = FirstCentreFrom(ymin), py1 = FirstCentreFrom(ymax + 1);
        int64_t bx0 = FirstCentreFrom(xmin), bx1 = FirstCentreFrom(xmax + 1);
        py0 = py0 < clip_y0 ? clip_y0 : py0;
        py1 = py1 > clip_y1 ? clip_y1 : py1;
        bx0 = bx0 < clip_x0 ? clip_x0 : bx0;
        bx1 = bx1 > clip_x1 ? clip_x1 : bx1;
        if (py0 >= py1 || bx0 >= bx1)
            return;

        // Edge i runs from vertex i to vertex i + 1; inside is E > 0 with
        // E(P) = A Px + B Py + C, and E = 0 counts for top and left edges.
        // Per row the bound on the pixel column is the floor of -L / |K|,
        // stepped exactly with a quotient and a remainder.
        struct Edge {
            int kind;  // 1 left bound, -1 right bound, 0 horizontal
            int64_t d, q, r, qs, rs;
            int64_t l, dl;
        } edge[3] = {};
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3;
            int64_t A = -(Y[j] - Y[i]), B = X[j] - X[i];
            int64_t C = -B * Y[i] - A * X[i];
            int64_t top_left = (A > 0 || (A == 0 && B > 0)) ? 1 : 0;
            Edge& e = edge[i];
            e.l = A * 128 + B * (py0 * 256 + 128) + C + top_left;
            e.dl = B * 256;
            int64_t K = A * 256;
            e.kind = K > 0 ? 1 : K < 0 ? -1 : 0;
            if (e.kind != 0) {
                e.d = K > 0 ? K : -K;
                e.q = FloorDiv(-e.l, e.d);
                e.r = -e.l - e.q * e.d;
                e.qs = FloorDiv(-e.dl, e.d);
                e.rs = -e.dl - e.qs * e.d;
            }
        }

        double x0 = double(X[0]) / 256.0, y0 = double(Y[0]) / 256.0;
        double ex1 = double(X[1]) / 256.0 - x0, ey1 = double(Y[1]) / 256.0 - y0;
        double ex2 = double(X[2]) / 256.0 - x0, ey2 = double(Y[2]) / 256.0 - y0;
        double det = double(area) / 65536.0;
        double us1 = double(b.s) - a.s, us2 = double(c.s) - a.s;
        double vt1 = double(b.t) - a.t, vt2 = double(c.t) - a.t;
        double dudx = (us1 * ey2 - us2 * ey1) / det, dudy = (us2 * ex1 - us1 * ex2) / det;
        double dvdx = (vt1 * ey2 - vt2 * ey1) / det, dvdy = (vt2 * ex1 - vt1 * ex2) / det;

        for (int64_t py = py0; py < py1; ++py) {
            int64_t left = bx0, right = bx1;
            bool empty = false;
            for (Edge& e : edge) {
                if (e.kind > 0) {
                    left = e.q + 1 > left ? e.q + 1 : left;
                } else if (e.kind < 0) {
                    right = -e.q < right ? -e.q : right;
                } else if (e.l <= 0) {
                    empty = true;
                }
                e.l += e.dl;
                if (e.kind != 0) {
                    e.q += e.qs;
                    e.r += e.rs;
                    if (e.r >= e.d) {
                        ++e.q;
                        e.r -= e.d;
                    }
                }
            }
            if (empty || left >= right)
                continue;
            double fx = double(left) + 0.5 - x0, fy = double(py) + 0.5 - y0;
            EmitSpan(py, left, right, a.s + dudx * fx + dudy * fy, a.t + dvdx * fx + dvdy * fy,
                     dudx, dvdx);
        }
    }

    const Source& src;
    SpanFunction span_fn;
    uint32 flat_alpha;
    int32 clip_x0, clip_y0, clip_x1, clip_y1;
    uint8* memory;
    intptr_t bytes_per_row;
    int pixel_bytes;
};

bool Usable(const BitMap* bitmap)
{
    return bitmap != nullptr && bitmap->memory != nullptr && (bitmap->depth == 16 || bitmap->depth == 32);
}

}  // namespace

uint64_t osl::composite_calls = 0;
bool osl::composite_wide_spans = true;

uint32 CompositeTagList(uint32 op, struct BitMap* source, struct BitMap* destination,
                        const struct TagItem* tags)
{
    ++osl::composite_calls;
    if (!Usable(source) || !Usable(destination))
        return COMPERR_Value;
    const auto* vertices = reinterpret_cast<const float*>(GetTagData(COMPTAG_VertexArray, 0, tags));
    uint32 format = uint32(GetTagData(COMPTAG_VertexFormat, 0, tags));
    uint32 triangles = uint32(GetTagData(COMPTAG_NumTriangles, 0, tags));
    if (vertices == nullptr || (format & COMPVF_STW0_Present) == 0)
        return COMPERR_Incompatible;
    uint32 flags = uint32(GetTagData(COMPTAG_Flags, 0, tags));
    int64_t alpha = int64_t(int32(GetTagData(COMPTAG_SrcAlpha, 0x10000, tags)));
    alpha = alpha < 0 ? 0 : alpha > 0x10000 ? 0x10000 : alpha;

    int64_t dx = int32(GetTagData(COMPTAG_DestX, 0, tags));
    int64_t dy = int32(GetTagData(COMPTAG_DestY, 0, tags));
    int64_t dw = int32(GetTagData(COMPTAG_DestWidth, destination->width, tags));
    int64_t dh = int32(GetTagData(COMPTAG_DestHeight, destination->height, tags));
    int64_t x0 = dx < 0 ? 0 : dx, y0 = dy < 0 ? 0 : dy;
    int64_t x1 = dx + dw, y1 = dy + dh;
    x1 = x1 > destination->width ? destination->width : x1;
    y1 = y1 > destination->height ? destination->height : y1;

    SpanFunction span;
    bool bilinear = (flags & COMPFLAG_SrcFilter) != 0;
    bool src565 = source->depth == 16, dst565 = destination->depth == 16;
    switch (op) {
    case COMPOSITE_Src:
        span = Choose<kOpSrc>(bilinear, src565, dst565);
        break;
    case COMPOSITE_Src_Over_Dest:
        span = Choose<kOpOver>(bilinear, src565, dst565);
        break;
    case COMPOSITE_Plus:
        span = Choose<kOpPlus>(bilinear, src565, dst565);
        break;
    default:
        return COMPERR_Incompatible;
    }
    uint32 alpha256 = uint32((alpha + 128) >> 8);
    if (triangles == 0 || x0 >= x1 || y0 >= y1 || (alpha256 == 0 && op != COMPOSITE_Src))
        return COMPERR_Success;

    Source src{source->memory, intptr_t(source->bytes_per_row), int32(source->width),
               int32(source->height)};
    Rasteriser raster(src, destination, int32(x0), int32(y0), int32(x1), int32(y1), span, alpha256);
    raster.Draw(vertices, triangles);
    return COMPERR_Success;
}
