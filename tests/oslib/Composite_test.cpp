/*
 * Draws small triangle lists into small bitmaps with CompositeTags and checks the resulting
 * pixels, either against worked values or against the same picture drawn another way. Bitmap owns
 * the pixels, Triangles builds the vertex array, and Draw passes both on with a common set of
 * tags. CoverageCounts builds on them to turn a picture into the number of times each pixel was
 * drawn. The one piece of global state touched is osl::composite_wide_spans, which the span test
 * switches and puts back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "oslib/graphics/composite.h"
#include "oslib/picasso96/picasso96.h"

namespace {

// Owns one bitmap: depth 16 gives R5G6B5, other depths A8R8G8B8. The pointer is null when the
// allocation is refused, as for a size of 0 by 0, and Get, Set and Fill must not be used then.
// Pass it by reference, since a copy would hold the same pointer and free it a second time.
struct Bitmap {
    BitMap* bm;
    Bitmap(uint32 w, uint32 h, uint32 depth)
        : bm(p96AllocBitMap(w, h, depth, BMF_DISPLAYABLE, nullptr, depth == 16 ? RGBFB_R5G6B5 : RGBFB_A8R8G8B8))
    {
    }
    ~Bitmap() { p96FreeBitMap(bm); }
    // Converts the whole bitmap to reach one pixel, which is fine at these sizes. The converted
    // array has no row padding, so the index uses the width, and 16-bit pixels come back widened
    // to ARGB.
    uint32 Get(uint32 x, uint32 y) const { return osl::ReadBitMapARGB(bm)[y * bm->width + x]; }
    void Set(uint32 x, uint32 y, uint32 c)
    {
        // Rows in memory may be padded, so the row address has to come from bytes_per_row and not
        // from the width. Five 32-bit pixels need 20 bytes, for example, but take a row of 32.
        uint8* row = bm->memory + y * bm->bytes_per_row;
        if (bm->depth == 16)
            reinterpret_cast<uint16*>(row)[x] = osl::PackRGB565(c);
        else
            reinterpret_cast<uint32*>(row)[x] = c;
    }
    void Fill(uint32 c)
    {
        for (uint32 y = 0; y < bm->height; ++y)
            for (uint32 x = 0; x < bm->width; ++x)
                Set(x, y, c);
    }
};

// x, y, s, t, w per vertex.
struct Triangles {
    // Five floats per vertex and fifteen per triangle, in the order that COMPVF_STW0_Present makes
    // CompositeTags read. Vertex sets w to 1, so texture positions run evenly across a triangle.
    std::vector<float> v;
    void Vertex(float x, float y, float s = 0, float t = 0) { v.insert(v.end(), {x, y, s, t, 1.0f}); }
    // Both triangles share the diagonal from (x0, y1) to (x1, y0), with the same texture positions
    // at its two ends, so the texture runs on across the cut.
    void Quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1)
    {
        Vertex(x0, y0, s0, t0);
        Vertex(x0, y1, s0, t1);
        Vertex(x1, y0, s1, t0);
        Vertex(x0, y1, s0, t1);
        Vertex(x1, y1, s1, t1);
        Vertex(x1, y0, s1, t0);
    }
    // Counts whole triangles only: a Quad adds 6 vertices, or 30 floats, and so counts as 2. One
    // or two loose vertices at the end are dropped by the division.
    uint32 Count() const { return uint32(v.size() / 15); }
};

// An alpha of 0x10000 is full strength and 0x8000 is half. The default rectangle of 4096 by 4096
// is larger than any destination used here, so only the bitmap's own edges cut the drawing unless
// a test passes a smaller one.
uint32 Draw(uint32 op, Bitmap& src, Bitmap& dst, const Triangles& t, uint32 flags = 0, uint32 alpha = 0x10000,
            int x = 0, int y = 0, int w = 4096, int h = 4096)
{
    return CompositeTags(op, src.bm, dst.bm, COMPTAG_VertexArray, t.v.data(), COMPTAG_VertexFormat,
                         COMPVF_STW0_Present, COMPTAG_NumTriangles, t.Count(), COMPTAG_Flags,
                         flags | COMPFLAG_IgnoreDestAlpha, COMPTAG_SrcAlpha, alpha, COMPTAG_DestX, x, COMPTAG_DestY, y,
                         COMPTAG_DestWidth, w, COMPTAG_DestHeight, h, TAG_DONE);
}

// Adds 0x10 per covered pixel, so a pixel drawn twice shows 0x20.
std::vector<int> CoverageCounts(const Triangles& t, int size, bool one_call)
{
    // A single texel makes the texture positions irrelevant to the count. Plus saturates at 0xFF,
    // so up to 15 draws of one pixel can be told apart.
    Bitmap src(1, 1, 32), dst(size, size, 32);
    src.Set(0, 0, 0xFF101010);
    dst.Fill(0xFF000000);
    if (one_call) {
        Draw(COMPOSITE_Plus, src, dst, t);
    } else {
        for (uint32 i = 0; i < t.Count(); ++i) {
            // Each triangle is sent in a call of its own, so no two can be taken together as a
            // rectangle. This is the reference for the paired path.
            Triangles one;
            one.v.assign(t.v.begin() + 15 * i, t.v.begin() + 15 * (i + 1));
            Draw(COMPOSITE_Plus, src, dst, one);
        }
    }
    std::vector<int> counts;
    // The blue byte is enough, since the source is grey: 0x20 there reads as 2 draws.
    for (uint32 c : osl::ReadBitMapARGB(dst.bm))
        counts.push_back(int(c & 0xFF) / 0x10);
    return counts;
}

TEST(Composite, SharedEdgesDrawEveryPixelOnce)
{
    // A fan around a centre and a square cut along both diagonals, with
    // edges running through pixel centres: each centre inside the outline is
    // drawn once and the outline keeps its left and top rows only.
    struct Case {
        const char* name;
        float cx, cy;
    } cases[] = {{"centre on a pixel centre", 8.5f, 8.5f}, {"centre off the grid", 7.3f, 9.1f}};
    // With the centre at (8.5, 8.5) the spokes run level, upright or at 45 degrees, straight
    // through pixel centres, where a tie has to be settled. The other centre gives uneven slopes.
    for (const Case& c : cases) {
        Triangles fan;
        const float ring[][2] = {{2.5f, 2.5f}, {8.5f, 2.5f}, {14.5f, 2.5f}, {14.5f, 8.5f}, {14.5f, 14.5f},
                                 {8.5f, 14.5f}, {2.5f, 14.5f}, {2.5f, 8.5f}};
        for (int i = 0; i < 8; ++i) {
            fan.Vertex(c.cx, c.cy);
            fan.Vertex(ring[i][0], ring[i][1]);
            // The modulo closes the fan: the eighth triangle joins ring point 7 to point 0.
            fan.Vertex(ring[(i + 1) % 8][0], ring[(i + 1) % 8][1]);
        }
        std::vector<int> counts = CoverageCounts(fan, 20, true);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Pixel x has its centre at x + 0.5. Pixel 2 lies on the left edge at 2.5 and is
                // drawn, while pixel 14 lies on the right edge at 14.5 and is not, which leaves 2
                // to 13 in both directions.
                int expected = (x >= 2 && x < 14 && y >= 2 && y < 14) ? 1 : 0;
                ASSERT_EQ(counts[y * 20 + x], expected) << c.name << " at " << x << ", " << y;
            }
        }
    }
}

TEST(Composite, RectanglePairsDrawAsTheirTriangles)
{
    // Pairs of triangles that make an axis-aligned rectangle take a faster
    // path; it must cover the same pixels as the two triangles drawn apart.
    const float rects[][4] = {{0.5f, 0.5f, 4.5f, 3.5f}, {1.2f, 0.7f, 9.99f, 6.01f}, {-3, -3, 2.5f, 17},
                              {3.5f, 3.5f, 3.9f, 9}, {5.25f, 2.75f, 12.75f, 12.25f}};
    for (const auto& r : rects) {
        Triangles quad;
        quad.Quad(r[0], r[1], r[2], r[3], 0, 0, 1, 1);
        // Agreement alone would also hold if both ways were wrong alike, so the paired result is
        // checked once more below against the rule for pixel centres.
        EXPECT_EQ(CoverageCounts(quad, 16, true), CoverageCounts(quad, 16, false))
            << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
        std::vector<int> counts = CoverageCounts(quad, 16, true);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Left and top edges count as inside, right and bottom ones do not. The rectangle
                // from 3.5 to 3.9 is under half a pixel wide but still fills column 3, whose
                // centre is on its left edge.
                bool inside = x + 0.5f >= r[0] && x + 0.5f < r[2] && y + 0.5f >= r[1] && y + 0.5f < r[3];
                ASSERT_EQ(counts[y * 16 + x], inside ? 1 : 0) << x << ", " << y;
            }
    }
}

TEST(Composite, NearestAndBilinearSamplesClampToTheEdge)
{
    Bitmap src(2, 1, 32);
    src.Set(0, 0, 0xFF000000);
    src.Set(1, 0, 0xFFFFFFFF);
    struct Case {
        uint32 flags;
        float s0, s1;
        int expected[8];
    } cases[] = {
        // Texel i covers [i, i + 1).
        {0, 0.0f, 2.0f, {0, 0, 0, 0, 255, 255, 255, 255}},
        // From the first to the last texel centre: 8-bit weights at each
        // pixel centre, (x + 0.5) / 8 of the way.
        {COMPFLAG_SrcFilter, 0.5f, 1.5f, {15, 47, 79, 111, 143, 175, 207, 239}},
        // Beyond the texture the edge texels repeat.
        {0, -2.0f, 2.0f, {0, 0, 0, 0, 0, 0, 255, 255}},
        {COMPFLAG_SrcFilter, -1.5f, 3.5f, {0, 0, 0, 47, 207, 255, 255, 255}},
        // Wholly beyond an edge, magnified or not: that edge's texel.
        {COMPFLAG_SrcFilter, 5.0f, 6.0f, {255, 255, 255, 255, 255, 255, 255, 255}},
        {COMPFLAG_SrcFilter, -6.0f, -5.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
        {COMPFLAG_SrcFilter, 4.0f, 12.0f, {255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        Bitmap dst(8, 1, 32);
        Triangles t;
        // Pixel x samples at s0 + (s1 - s0) * (x + 0.5) / 8. From -2 to 2, pixel 5 lands on 0.75
        // in the black texel and pixel 6 on 1.25 in the white one. Filtered from -1.5 to 3.5,
        // pixel 3 lands on 0.6875, which is 0.1875 past the first texel centre: a weight of 48 in
        // 256, giving 47.
        t.Quad(0, 0, 8, 1, c.s0, 0.5f, c.s1, 0.5f);
        ASSERT_EQ(Draw(COMPOSITE_Src, src, dst, t, c.flags), COMPERR_Success);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(int(dst.Get(x, 0) & 0xFF), c.expected[x]) << "flags " << c.flags << " x " << x;
    }
}

TEST(Composite, OperatorsWeighStraightColourByTexelAndFlatAlpha)
{
    // Texel alpha and flat alpha both scale the source colour, even for Src: 0xFF8000 at alpha
    // 0x80 is stored as 0x804000. Plus at half strength adds 0x40 to 0x90 and gets 0xD0, while at
    // full strength 0x80 + 0x90 stops at 0xFF. The figures include the rounding, such as 0x7E
    // where exact arithmetic gives 0x7F, so a change in the order of the multiplications fails
    // here.
    struct Case {
        uint32 op;
        uint32 texel, dest, alpha;
        uint32 expected;
    } cases[] = {
        {COMPOSITE_Src, 0x80FF8000, 0xFF123456, 0x10000, 0xFF804000},
        {COMPOSITE_Src, 0xFF204060, 0xFF123456, 0x8000, 0xFF102030},
        {COMPOSITE_Src_Over_Dest, 0xFFFF0000, 0xFF0000FF, 0x10000, 0xFFFF0000},
        {COMPOSITE_Src_Over_Dest, 0xFFFF0000, 0xFF0000FF, 0x8000, 0xFF7F007F},
        {COMPOSITE_Src_Over_Dest, 0x80FF0000, 0xFF0000FF, 0x10000, 0xFF80007E},
        {COMPOSITE_Src_Over_Dest, 0x00FFFFFF, 0xFF0000FF, 0x10000, 0xFF0000FF},
        {COMPOSITE_Plus, 0xFF808080, 0xFF90A000, 0x10000, 0xFFFFFF80},
        {COMPOSITE_Plus, 0xFF808080, 0xFF90A000, 0x8000, 0xFFD0E040},
        // The destination's alpha is neither read nor kept.
        {COMPOSITE_Src_Over_Dest, 0xFF00FF00, 0x00000000, 0x8000, 0xFF007F00},
    };
    for (const Case& c : cases) {
        Bitmap src(1, 1, 32), dst(1, 1, 32);
        src.Set(0, 0, c.texel);
        dst.Set(0, 0, c.dest);
        Triangles t;
        t.Quad(0, 0, 1, 1, 0, 0, 1, 1);
        Draw(c.op, src, dst, t, 0, c.alpha);
        EXPECT_EQ(dst.Get(0, 0), c.expected) << std::hex << "op " << c.op << " texel " << c.texel << " alpha "
                                             << c.alpha;
    }
}

TEST(Composite, SixteenBitBitmapsWidenAndNarrowEachChannel)
{
    // R5G6B5 widens with the top bits repeated and narrows to the top bits,
    // so opaque copies keep every 16-bit value.
    Bitmap src(4, 1, 16), dst(4, 1, 16), wide(4, 1, 32);
    // Full red, full green, full blue and a mixed value. 0x8410 holds 16, 32 and 16, and repeating
    // the top bits widens these to 0x84, 0x82 and 0x84.
    const uint16 values[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
    // Written straight into memory so that the 16-bit patterns under test do not depend on
    // PackRGB565.
    for (int x = 0; x < 4; ++x)
        reinterpret_cast<uint16*>(src.bm->memory)[x] = values[x];
    Triangles t;
    t.Quad(0, 0, 4, 1, 0, 0, 4, 1);
    Draw(COMPOSITE_Src, src, dst, t);
    Draw(COMPOSITE_Src, src, wide, t);
    const uint32 widened[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(reinterpret_cast<uint16*>(dst.bm->memory)[x], values[x]);
        EXPECT_EQ(wide.Get(x, 0), widened[x]);
    }
    // Blending into R5G6B5 works on the widened values.
    Bitmap white(1, 1, 32);
    white.Set(0, 0, 0xFFFFFFFF);
    dst.Fill(0xFF000000);
    Draw(COMPOSITE_Src_Over_Dest, white, dst, t, 0, 0x8000);
    // Half of white over black is 0x7F in each channel, and packing that gives 0x7BEF.
    EXPECT_EQ(reinterpret_cast<uint16*>(dst.bm->memory)[0], osl::PackRGB565(0xFF7F7F7F));
}

TEST(Composite, EightPixelSpansDrawAsFourPixelOnes)
{
    // Where the host blends eight pixels at a time the pictures are the same
    // as four at a time: every operator, filter and format, spans of every
    // length and step, texels of every alpha, flat alpha or none.
    struct Restore {
        // ASSERT_EQ leaves the test at once, perhaps while the switch is off. The destructor still
        // runs then, so later tests in the same process get wide spans again.
        ~Restore() { osl::composite_wide_spans = true; }
    } restore;
    uint32 seed = 12345;
    // A fixed seed gives the same texels on each run, so a failure can be repeated. The shift
    // drops the low bits, which repeat after a short period in a generator of this kind.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (uint32 src_depth : {32u, 16u}) {
        Bitmap src(61, 37, src_depth);
        for (uint32 y = 0; y < 37; ++y)
            for (uint32 x = 0; x < 61; ++x) {
                // Every third diagonal is transparent, about a quarter or more of the rest has a
                // random alpha, and what remains is opaque, so one span of eight mixes the cases.
                uint32 alpha = (x + y) % 3 == 0 ? 0 : (x * y) % 4 == 0 ? next() & 0xFF : 0xFF;
                src.Set(x, y, alpha << 24 | (next() & 0xFFFFFF));
            }
        Triangles t;
        const float steps[] = {63.0f / 64.0f, 1.0f, 0.3f, 1.7f, 255.0f / 256.0f};
        for (int i = 0; i < 30; ++i) {
            float x = float(i % 6) * 21.0f + float(i % 4) * 0.25f, y = float(i / 6) * 19.0f + float(i % 3) * 0.4f;
            // Odd quads are exactly 8 pixels wide, and even ones run from 3 to 63, so spans end
            // both on and off a multiple of eight. The steps cover one texel per pixel, just under
            // it, magnified and reduced.
            float w = i % 2 ? 8.0f : 3.0f + float(i * 7 % 61), h = 12.0f, k = steps[i % 5];
            // Some texture positions start left of the texture, down to -2.5, so clamping happens
            // inside spans too.
            float s0 = float(i % 7) - 2.5f, t0 = float(i % 5) + 0.3f;
            t.Quad(x, y, x + w, y + h, s0, t0, s0 + w * k, t0 + h * k);
        }
        for (uint32 dst_depth : {32u, 16u})
            for (uint32 op : {COMPOSITE_Src, COMPOSITE_Src_Over_Dest, COMPOSITE_Plus})
                for (uint32 flags : {0u, uint32(COMPFLAG_SrcFilter)})
                    for (uint32 alpha : {0x10000u, 0xCCCCu}) {
                        // Both bitmaps must start with the same picture, because blending reads
                        // what is already there. The loops compare 48 combinations in total.
                        Bitmap wide(140, 100, dst_depth), narrow(140, 100, dst_depth);
                        for (uint32 y = 0; y < 100; ++y)
                            for (uint32 x = 0; x < 140; ++x) {
                                uint32 c = 0xFF000000u | (x * 0x010203u + y * 0x030201u);
                                wide.Set(x, y, c);
                                narrow.Set(x, y, c);
                            }
                        osl::composite_wide_spans = true;
                        Draw(op, src, wide, t, flags, alpha);
                        osl::composite_wide_spans = false;
                        Draw(op, src, narrow, t, flags, alpha);
                        ASSERT_EQ(osl::ReadBitMapARGB(wide.bm), osl::ReadBitMapARGB(narrow.bm))
                            << "source depth " << src_depth << " destination depth " << dst_depth << " op " << op
                            << " flags " << flags << " alpha " << std::hex << alpha;
                    }
    }
}

TEST(Composite, DrawsOnlyInsideTheClipRectangleAndTheBitmap)
{
    Bitmap src(1, 1, 32), dst(10, 10, 32);
    src.Set(0, 0, 0xFFFFFFFF);
    Triangles t;
    // The quad is larger than the bitmap on each side, so only the clipping decides which pixels
    // turn white.
    t.Quad(-50, -50, 60, 60, 0, 0, 1, 1);
    // A rotated triangle well past every edge too.
    t.Vertex(-100, 5);
    t.Vertex(5, -100);
    t.Vertex(110, 110);
    // The rectangle starts at (2, 3) and is 5 by 4, so columns 2 to 6 and rows 3 to 6 are drawn.
    // The others keep the zero of a new bitmap.
    Draw(COMPOSITE_Src, src, dst, t, 0, 0x10000, 2, 3, 5, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(dst.Get(x, y) & 0xFFFFFF, (x >= 2 && x < 7 && y >= 3 && y < 7) ? 0xFFFFFFu : 0u) << x << ","
                                                                                                       << y;
    Bitmap whole(10, 10, 32);
    // A rectangle that reaches past the bitmap on all sides must be cut to it and still leave no
    // pixel undrawn.
    Draw(COMPOSITE_Src, src, whole, t, 0, 0x10000, -5, -5, 100, 100);
    for (uint32 c : osl::ReadBitMapARGB(whole.bm))
        ASSERT_EQ(c, 0xFFFFFFFFu);
}

TEST(Composite, SkipsUndrawableTrianglesAndRefusesBadCalls)
{
    Bitmap src(1, 1, 32), dst(4, 4, 32);
    src.Set(0, 0, 0xFFFFFFFF);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Triangles t;
    // The first three triangles each have one corner that is not a number, infinite or extremely
    // far out. They are left out one by one, and the call still succeeds and draws the fourth.
    t.Vertex(nan, 0);
    t.Vertex(4, 0);
    t.Vertex(0, 4);
    t.Vertex(0, 0);
    t.Vertex(inf, 0);
    t.Vertex(0, 4);
    t.Vertex(0, 0);
    t.Vertex(1e7f, 0);
    t.Vertex(0, 4);
    t.Vertex(0, 0, nan, inf);  // texture positions out of reason clamp
    t.Vertex(2, 0, 1e30f, 0);
    t.Vertex(0, 2, 0, -1e30f);
    EXPECT_EQ(Draw(COMPOSITE_Src_Over_Dest, src, dst, t, COMPFLAG_SrcFilter), COMPERR_Success);
    std::vector<uint32> pixels = osl::ReadBitMapARGB(dst.bm);
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    // The centre of pixel 1, at (1.5, 0.5), lies on the slanted edge of the small triangle and so
    // stays clear. The triangle reaching to 1e7 would have covered it, so this also shows that it
    // was skipped.
    EXPECT_EQ(pixels[1], 0u);

    Triangles one;
    one.Quad(0, 0, 4, 4, 0, 0, 1, 1);
    Bitmap none(0, 0, 32);
    EXPECT_EQ(none.bm, nullptr);
    EXPECT_EQ(Draw(COMPOSITE_Src, none, dst, one), COMPERR_Value);
    // Called directly because Draw supplies a complete set of tags. An operator that is not
    // supported and a missing vertex array give Incompatible, while a null bitmap on either side
    // gives Value.
    EXPECT_EQ(CompositeTags(7, src.bm, dst.bm, COMPTAG_VertexArray, one.v.data(), COMPTAG_VertexFormat,
                            COMPVF_STW0_Present, COMPTAG_NumTriangles, 2, TAG_DONE),
              COMPERR_Incompatible);
    EXPECT_EQ(CompositeTags(COMPOSITE_Src, src.bm, dst.bm, COMPTAG_VertexFormat, COMPVF_STW0_Present,
                            COMPTAG_NumTriangles, 2, TAG_DONE),
              COMPERR_Incompatible);
    EXPECT_EQ(CompositeTags(COMPOSITE_Src, src.bm, nullptr, COMPTAG_VertexArray, one.v.data(), TAG_DONE),
              COMPERR_Value);
}

}  // namespace
