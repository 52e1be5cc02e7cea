/*
 * Turns short texts into numbers, colours and variable bindings, computes easing factors and
 * spline points, and exercises the property record that uses them. The record tests follow its
 * stages: properties are parsed and marked in set_mask, gaps are filled from other records,
 * bindings are refreshed from a Layout, and the final position then feeds the hit test. Most cases
 * preset the destination with distinct numbers, so a component that the call left alone can be
 * told from one that it wrote.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/layout/Layout.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using layout_test::H;
using layout_test::Interp;
using layout_test::Set;

TEST(LayoutValueText, VectorsScalarsAndBindings)
{
    // A bound component keeps its preset number: "$px, 10" leaves x at 1 and records only the hash
    // of the name. A null bx or by expects binding 0, which means unbound.
    struct Case {
        const char* text;
        float x, y, z;
        const char *bx, *by;  // expected bindings, null for none
    } cases[] = {
        {"100;50", 100, 50, 7, nullptr, nullptr},
        {"10;$x", 10, 2, 7, nullptr, "x"},
        {"5", 5, 2, 7, nullptr, nullptr},
        {"1,2,3,4", 1, 2, 3, nullptr, nullptr},
        {"$px, 10", 1, 10, 7, "px", nullptr},
        {" 4 , 5 ;6", 4, 5, 6, nullptr, nullptr},
        {"1,", 1, 2, 7, nullptr, nullptr},
        {"abc", 0, 2, 7, nullptr, nullptr},
        {"$", 1, 2, 7, "", nullptr},
        {"", 1, 2, 7, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // With presets 1, 2, 7 the gaps show: "5" gives 5, 2, 7 and "1," leaves y at 2 because
        // nothing follows the comma. Text that is no number is not a gap: "abc" writes 0 into x.
        QM::Vector3D<QM::Layout_Value> v{1.0f, 2.0f, 7.0f};
        QM::SetFromString(v, c.text);
        EXPECT_EQ(v.x.value, c.x) << c.text;
        EXPECT_EQ(v.y.value, c.y) << c.text;
        EXPECT_EQ(v.z.value, c.z) << c.text;
        EXPECT_EQ(v.x.binding, c.bx != nullptr ? H(c.bx) : 0u) << c.text;
        EXPECT_EQ(v.y.binding, c.by != nullptr ? H(c.by) : 0u) << c.text;
    }

    // A number component keeps an earlier binding; a single number clears it.
    QM::Vector4D<QM::Layout_Value> rect{0.0f, 0.0f, 0.0f, 0.0f};
    QM::SetFromString(rect, "$left,1,2,3");
    // The text ends after x, so w must still hold the 3 from the call before, while x takes 9 and
    // stays bound.
    QM::SetFromString(rect, "9");
    EXPECT_EQ(rect.x.value, 9.0f);
    EXPECT_EQ(rect.x.binding, H("left"));
    EXPECT_EQ(rect.w.value, 3.0f);

    QM::Layout_Value alpha(0.5f);
    QM::SetFromString(alpha, "$fade");
    EXPECT_EQ(alpha.binding, H("fade"));
    EXPECT_EQ(alpha.value, 0.5f);
    QM::SetFromString(alpha, "0.25");
    EXPECT_EQ(alpha.binding, 0u);
    EXPECT_EQ(alpha.value, 0.25f);

    // The overload with a count fills consecutive values, and the semicolon separates them just as
    // a comma does.
    QM::Layout_Value run[2];
    QM::SetFromString(run, 2, "3;$n");
    EXPECT_EQ(run[0].value, 3.0f);
    EXPECT_EQ(run[1].binding, H("n"));
}

TEST(LayoutValueText, Colours)
{
    // Hex digits are read in pairs, 80 being 128 of 255, and a missing pair becomes 1: "#00ff"
    // gives blue and alpha 1, not their presets. A list of numbers instead leaves what it does not
    // name, so "0.5,0.5" keeps 0.3 and 0.4.
    struct Case {
        const char* text;
        float r, g, b, a;
    } cases[] = {
        {"#ff8000", 1.0f, 128.0f / 255.0f, 0.0f, 1.0f},
        {"#ffffff80", 1.0f, 1.0f, 1.0f, 128.0f / 255.0f},
        {"#00ff", 0.0f, 1.0f, 1.0f, 1.0f},
        {"#", 1.0f, 1.0f, 1.0f, 1.0f},
        {"0.5,0.5", 0.5f, 0.5f, 0.3f, 0.4f},
    };
    for (const Case& c : cases) {
        QM::Vector4D<QM::Layout_Value> colour{0.1f, 0.2f, 0.3f, 0.4f};
        QM::ColorFromString(colour, c.text);
        EXPECT_NEAR(colour.x.value, c.r, 1e-6) << c.text;
        EXPECT_NEAR(colour.y.value, c.g, 1e-6) << c.text;
        EXPECT_NEAR(colour.z.value, c.b, 1e-6) << c.text;
        EXPECT_NEAR(colour.w.value, c.a, 1e-6) << c.text;
    }
    QM::Vector4D<QM::Layout_Value> bound{0.0f, 0.0f, 0.0f, 0.0f};
    // The hex form then writes the number 0 into red but must not drop the binding made here.
    QM::ColorFromString(bound, "$red,1");
    QM::ColorFromString(bound, "#000000");
    EXPECT_EQ(bound.x.binding, H("red"));
    EXPECT_EQ(bound.x.value, 0.0f);
}

TEST(LayoutInterpolation, EasingCurves)
{
    // At t = 0.5, sin is sin(t * pi/2) and cos is 1 - cos(t * pi/2); sin2 and cos2 put t squared
    // in place of t, hence sin(pi/8) = 0.3827. The factor of hard stays 0 until just before the
    // end, and spline and bounce pass t through unchanged.
    struct Case {
        const char* name;
        float t, factor;
    } cases[] = {
        {"sqr", 0.5f, 0.25f},        {"sin", 0.5f, 0.70710678f},     {"cos", 0.5f, 0.29289322f},
        {"sin2", 0.5f, 0.38268343f}, {"cos2", 0.5f, 0.07612047f},    {"hard", 0.99998f, 0.0f},
        {"hard", 0.99999f, 1.0f},    {"hard", 1.0f, 1.0f},           {"wave", 0.5f, 0.5f},
        {"wave", 0.25f, 0.14644661f}, {"wave", 0.75f, 0.85355339f},  {"waveinv", 0.5f, 0.5f},
        {"waveinv", 0.25f, 0.35355339f}, {"waveinv", 0.75f, 0.64644661f}, {"lerp", 0.3f, 0.3f},
        {"spline", 0.3f, 0.3f},      {"bounce", 0.3f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QM::ModifyInterpolationFactor(c.t, Interp(c.name)), c.factor, 1e-6) << c.name << " " << c.t;
    // Each of these curves has to meet both ends, or a value would not start at one key and arrive
    // at the next.
    for (const char* name : {"sqr", "sin", "cos", "sin2", "cos2", "wave", "waveinv", "lerp"}) {
        EXPECT_NEAR(QM::ModifyInterpolationFactor(0.0f, Interp(name)), 0.0f, 1e-6) << name;
        EXPECT_NEAR(QM::ModifyInterpolationFactor(1.0f, Interp(name)), 1.0f, 1e-6) << name;
    }
}

TEST(LayoutInterpolation, SplineThroughFourPoints)
{
    using V = QM::Vector3D<QM::Layout_Value>;
    V out{0.0f, 0.0f, 0.0f};
    V p0{0.0f, 0.0f, 0.0f}, p1{10.0f, 0.0f, 1.0f}, p2{20.0f, 10.0f, 2.0f}, p3{30.0f, 30.0f, 3.0f};
    // The outer points come first, then the two the curve runs between; the last argument is the
    // place between p1 and p2. Halfway the weights are -1, 9, 9, -1 over 16, so y is (9 * 10 - 30)
    // / 16 = 3.75.
    EXPECT_TRUE(QM::CalcSplineValue(out, p0, p3, p1, p2, 0.9f, 0.5f));
    EXPECT_FLOAT_EQ(out.x.value, 15.0f);
    EXPECT_FLOAT_EQ(out.y.value, 3.75f);  // a real curve, not a straight line
    EXPECT_FLOAT_EQ(out.z.value, 1.5f);
    EXPECT_TRUE(QM::CalcSplineValue(out, p0, p3, p1, p2, 0.5f, 0.0f));
    EXPECT_EQ(out.x.value, 10.0f);
    // At the end of the segment the point is still written, here p2, but the result is false.
    EXPECT_FALSE(QM::CalcSplineValue(out, p0, p3, p1, p2, 0.5f, 1.0f));
    EXPECT_EQ(out.x.value, 20.0f);

    QM::Vector4D<QM::Layout_Value> o4{0.0f, 0.0f, 0.0f, 0.0f};
    QM::Vector4D<QM::Layout_Value> a{0.0f, 0.0f, 0.0f, 0.0f}, b{10.0f, 0.0f, 0.0f, 0.0f},
        c{20.0f, 0.0f, 0.0f, 0.0f}, d{30.0f, 0.0f, 0.0f, 4.0f};
    EXPECT_TRUE(QM::CalcSplineValue(o4, a, d, b, c, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(o4.x.value, 15.0f);
    // The curve may leave the range of its inner points: both have w = 0, yet d pulls w to -4 /
    // 16.
    EXPECT_FLOAT_EQ(o4.w.value, -0.25f);
}

TEST(LayoutValuesRecord, InheritanceCopiesAndInterpolatesOnlyMissingProperties)
{
    QM::Layout_Values a, b, mine, own;
    a.scale = 1.0f;
    a.MarkSet(QM::LayoutValueBit_Scale);
    b.scale = 3.0f;
    b.MarkSet(QM::LayoutValueBit_Scale);
    b.rotation = 90.0f;
    b.MarkSet(QM::LayoutValueBit_Rotation);  // missing in a: not interpolated
    // Only scale is marked in both sources, so it becomes halfway between 1 and 3 and is marked in
    // the result; rotation keeps its 0.
    mine.InterpolateUnused(a, b, 0.5f);
    EXPECT_EQ(mine.scale.value, 2.0f);
    EXPECT_EQ(mine.set_mask, 1u << QM::LayoutValueBit_Scale);
    EXPECT_EQ(mine.rotation.value, 0.0f);
    own.scale = 5.0f;
    own.MarkSet(QM::LayoutValueBit_Scale);
    own.InterpolateUnused(a, b, 0.5f);
    EXPECT_EQ(own.scale.value, 5.0f);

    QM::Layout_Values from;
    // Nothing is marked in this record, yet its values are inherited. What decides is the mark in
    // the destination, which is why alpha stays 1. The binding does not come along and the
    // inherited position is not marked as set.
    from.position.x = 40.0f;
    from.position.x.binding = H("px");
    from.alpha = 0.5f;
    from.picture = "logo";
    QM::Layout_Values to;
    to.alpha = 1.0f;
    to.MarkSet(QM::LayoutValueBit_Alpha);
    to.SetUnusedValues(from);
    EXPECT_EQ(to.position.x.value, 40.0f);
    EXPECT_EQ(to.position.x.binding, 0u);
    EXPECT_EQ(to.alpha.value, 1.0f);
    EXPECT_STREQ(to.picture.c_str(), "logo");
    EXPECT_EQ(to.set_mask, 1u << QM::LayoutValueBit_Alpha);
}

TEST(LayoutValuesRecord, CopyKeepsTheDestinationsBindings)
{
    QM::Layout_Values bound;
    bound.color.x.binding = H("red");
    QM::Layout_Values source;
    source.color.x = 0.25f;
    source.set_mask = 0x41;
    source.picture = "title";
    source.final_position = {1.0f, 2.0f, 3.0f};
    // Assignment takes numbers, mask, picture and final position from the source, but a bound
    // component stays tied to its own variable.
    bound = source;
    EXPECT_EQ(bound.color.x.value, 0.25f);
    EXPECT_EQ(bound.color.x.binding, H("red"));
    EXPECT_EQ(bound.set_mask, 0x41u);
    EXPECT_STREQ(bound.picture.c_str(), "title");
    EXPECT_EQ(bound.final_position.z, 3.0f);

    QM::Layout_Values other = source;
    // A different alpha does not make two records unequal, while a different position does.
    other.alpha = 0.75f;
    EXPECT_FALSE(other != source);
    other.position.z = 1.0f;
    EXPECT_TRUE(other != source);
}

TEST(LayoutValuesRecord, BoundValuesFollowTheirVariables)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    Set(layout, "fade", "0.25");
    QM::Layout_Values v;
    QM::SetFromString(v.alpha, "$fade");
    v.MarkSet(QM::LayoutValueBit_Alpha);
    QM::SetFromString(v.position, "$px,$py");
    v.MarkSet(QM::LayoutValueBit_Position);
    QM::SetFromString(v.rotation, "$turn");  // not marked: not refreshed
    Set(layout, "px", "12.5");
    // The lookup of "py" makes the variable, empty, and an empty text counts as 0. An unmarked
    // property is skipped before any lookup, so "turn" is not made.
    v.UpdateVariableValues(&layout);
    EXPECT_EQ(v.alpha.value, 0.25f);
    EXPECT_EQ(v.position.x.value, 12.5f);
    EXPECT_EQ(v.position.y.value, 0.0f);
    EXPECT_TRUE(layout.ExistsVariable("py"));
    EXPECT_EQ(layout_test::Get(layout, "py"), "");
    EXPECT_FALSE(layout.ExistsVariable("turn"));
}

TEST(LayoutValuesRecord, FinalPositionIsAlignedInTheVisibleRectangle)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // Left, top, right, bottom. Position plus offset is 6, 8, 10; "right" gives 490 + 6 = 496 and
    // "center" 250 + 6 = 256. With no alignment the rectangle is left out, and an unknown word
    // acts as left or top.
    layout.visible[0] = 10.0f;
    layout.visible[1] = 20.0f;
    layout.visible[2] = 490.0f;
    layout.visible[3] = 340.0f;
    QM::Layout_Item* item = layout.AddItem("label");
    struct Case {
        const char *h, *v;
        float x, y;
    } cases[] = {
        {nullptr, nullptr, 6, 8}, {"right", "bottom", 496, 348}, {"center", "center", 256, 188},
        {"left", "top", 16, 28},  {"middle", "anything", 16, 28},
    };
    QM::Layout_Values values;
    values.position = {5.0f, 6.0f, 7.0f};
    values.offset = {1.0f, 2.0f, 3.0f};
    for (const Case& c : cases) {
        item->pos_halign = c.h != nullptr ? H(c.h) : 0;
        item->pos_valign = c.v != nullptr ? H(c.v) : 0;
        values.UpdateFinalPosition(item);
        EXPECT_EQ(values.final_position.x, c.x) << (c.h ? c.h : "none");
        EXPECT_EQ(values.final_position.y, c.y) << (c.v ? c.v : "none");
        EXPECT_EQ(values.final_position.z, 10.0f);
    }
    // Without an item there is no alignment to read, so the plain sum remains.
    values.UpdateFinalPosition(nullptr);
    EXPECT_EQ(values.final_position.x, 6.0f);
}

TEST(LayoutValuesRecord, HitRectangle)
{
    QM::Layout_Values v;
    v.alpha = 1.0f;
    // The box starts at the position less the scaled anchor, 100 - 10 * 2 = 80, and spans the
    // scaled size, 20 * 2 = 40, to 120.
    v.final_position = {100.0f, 100.0f, 0.0f};
    v.anchor = {10.0f, 5.0f, 0.0f};
    v.scale = 2.0f;
    v.size = {20.0f, 10.0f, 0.0f};
    float rect[4] = {};
    EXPECT_TRUE(v.HitTest(80.0f, 90.0f, rect));  // edges are inside
    EXPECT_EQ(rect[0], 80.0f);
    EXPECT_EQ(rect[1], 90.0f);
    EXPECT_EQ(rect[2], 120.0f);
    EXPECT_EQ(rect[3], 110.0f);
    EXPECT_TRUE(v.HitTest(120.0f, 110.0f, nullptr));
    EXPECT_FALSE(v.HitTest(120.01f, 100.0f, nullptr));

    // A partial's offset is scaled with the item, as drawing places the part.
    v.anchor = {0.0f, 0.0f, 0.0f};
    // The partial is left, top, right, bottom and replaces the size: x runs from 100 + 10 * 2 =
    // 120 to 100 + 30 * 2 = 160. So 115 misses, though the full-size box would hold it.
    v.partial = {10.0f, 0.0f, 30.0f, 20.0f};
    EXPECT_TRUE(v.HitTest(130.0f, 120.0f, rect));
    EXPECT_EQ(rect[0], 120.0f);
    EXPECT_EQ(rect[1], 100.0f);
    EXPECT_EQ(rect[2], 160.0f);
    EXPECT_EQ(rect[3], 140.0f);
    EXPECT_FALSE(v.HitTest(115.0f, 120.0f, nullptr));

    // An item with alpha 0 cannot be hit, even at a point that was inside a moment ago.
    v.alpha = 0.0f;
    EXPECT_FALSE(v.HitTest(130.0f, 120.0f, nullptr));
}

TEST(LayoutValuesRecord, PlaneEquation)
{
    const float p[3][3] = {{1.0f, 2.0f, 3.0f}, {4.0f, -1.0f, 0.5f}, {-2.0f, 0.0f, 5.0f}};
    float plane[4];
    QM::MakePlaneEquation(plane, p[0], p[1], p[2]);
    for (const auto& q : p)
        EXPECT_NEAR(plane[0] * q[0] + plane[1] * q[1] + plane[2] * q[2] + plane[3], 0.0f, 1e-4);
    // The order of the points fixes the side the normal faces: (x - o) cross (y - o) is +z, and
    // swapping the last two would turn it round.
    const float o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    QM::MakePlaneEquation(plane, o, x, y);
    EXPECT_EQ(plane[0], 0.0f);
    EXPECT_EQ(plane[1], 0.0f);
    EXPECT_EQ(plane[2], 1.0f);
    EXPECT_EQ(plane[3], 0.0f);
}

}  // namespace
