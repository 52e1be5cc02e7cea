/*
 * Holds the numbers of a layout record and does the arithmetic on them: reading them from text,
 * filling gaps from other records, blending towards a target, and working out where the item lands
 * and which rectangle touches hit. Properties are handled by index through one table, with
 * set_mask deciding which of them a step may read or write. Text leaves either a number or a
 * binding in a component, and UpdateVariableValues later turns bindings into numbers.
 * UpdateFinalPosition has to run before HitRectangle or HitTest, since both start from the final
 * position it stores.
 */
#include "engine/layout/LayoutValues.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutAnimation.h"
#include "engine/layout/LayoutItem.h"

namespace QM {

namespace {

constexpr float pi = 3.14159265358979f;

// The properties in declaration order, with their bits.
constexpr LayoutValueBit property_bits[] = {
    LayoutValueBit_Anchor,      LayoutValueBit_Position,       LayoutValueBit_Offset,
    LayoutValueBit_Size,        LayoutValueBit_UV,             LayoutValueBit_Color,
    LayoutValueBit_Scale,       LayoutValueBit_Alpha,          LayoutValueBit_Rotation,
    LayoutValueBit_StartAngle,  LayoutValueBit_EndAngle,       LayoutValueBit_MasterVolume,
    LayoutValueBit_MusicVolume, LayoutValueBit_MasterAlpha,    LayoutValueBit_MasterRotation,
    LayoutValueBit_Scissor,     LayoutValueBit_Partial,
};
// An index into this table is not a bit number: size has index 3 but bit 4. The loops below turn
// an index into its bit through property_bits before they test a mask.
constexpr unsigned int property_count = sizeof property_bits / sizeof property_bits[0];

// The overloads hand out pointers to the components, so that one loop can treat vectors and single
// values alike. The array passed in needs room for four.
unsigned int Components(Vector3D<Layout_Value>& v, Layout_Value** c)
{
    c[0] = &v.x;
    c[1] = &v.y;
    c[2] = &v.z;
    return 3;
}

unsigned int Components(Vector4D<Layout_Value>& v, Layout_Value** c)
{
    c[0] = &v.x;
    c[1] = &v.y;
    c[2] = &v.z;
    c[3] = &v.w;
    return 4;
}

unsigned int Components(Layout_Value& v, Layout_Value** c)
{
    c[0] = &v;
    return 1;
}

template <typename V>
unsigned int Components(const V& v, const Layout_Value** c)
{
    // Constness is dropped only to reuse the overloads above; the pointers land in an array of
    // pointers to const, so the values are not written through it.
    return Components(const_cast<V&>(v), const_cast<Layout_Value**>(c));
}

// The components of property i of the table above.
unsigned int Property(Layout_Values& v, unsigned int i, Layout_Value** c)
{
    // The cases must stay in step with property_bits. A property added to one alone would be
    // tested by the bit of one property and written as another, and an index past the cases ends
    // up at partial.
    switch (i) {
    case 0: return Components(v.anchor, c);
    case 1: return Components(v.position, c);
    case 2: return Components(v.offset, c);
    case 3: return Components(v.size, c);
    case 4: return Components(v.uv, c);
    case 5: return Components(v.color, c);
    case 6: return Components(v.scale, c);
    case 7: return Components(v.alpha, c);
    case 8: return Components(v.rotation, c);
    case 9: return Components(v.start_angle, c);
    case 10: return Components(v.end_angle, c);
    case 11: return Components(v.master_volume, c);
    case 12: return Components(v.music_volume, c);
    case 13: return Components(v.master_alpha, c);
    case 14: return Components(v.master_rotation, c);
    case 15: return Components(v.scissor, c);
    default: return Components(v.partial, c);
    }
}

unsigned int Property(const Layout_Values& v, unsigned int i, const Layout_Value** c)
{
    return Property(const_cast<Layout_Values&>(v), i, const_cast<Layout_Value**>(c));
}

bool Has(uint32_t mask, LayoutValueBit bit)
{
    return (mask & (1u << bit)) != 0;
}

// The Catmull-Rom curve from p1 to p2 with the neighbours p0 and p3, tension 0.5.
float Spline(float p0, float p1, float p2, float p3, float t)
{
    // Outside 0..1 the curve holds its end points, so a late t does not overshoot. Between them it
    // passes exactly through p1 and p2: for 0, 0, 10, 10 it gives about 2.03 at t = 0.25 and 5 at
    // t = 0.5.
    if (t <= 0.0f)
        return p1;
    if (t >= 1.0f)
        return p2;
    float t2 = t * t;
    float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

uint32_t HashOfSpan(const char* begin, const char* end)
{
    // A length of 0 would mean "no limit" to the hash.
    return end > begin ? GenerateHashFromString(begin, unsigned(end - begin)) : GenerateHashFromString("");
}

// What an alignment adds to a coordinate within lo..hi: the far end ("right",
// "bottom") hi, "center" the middle, any other name lo, none nothing.
float AlignmentShift(uint32_t alignment, uint32_t far_end, float lo, float hi)
{
    // Without an alignment the position counts from the layout origin, not from the edge lo. With
    // lo = -100 and hi = 700, "center" adds 300.
    if (alignment == 0)
        return 0.0f;
    if (alignment == far_end)
        return hi;
    if (alignment == GenerateHashFromString("center"))
        return lo + (hi - lo) * 0.5f;
    return lo;
}

bool IsWhite(char c)
{
    // The test above 0 keeps the terminator from counting as white space, which is what stops the
    // skipping loop at the end of the text.
    return c > 0 && c <= 32;
}

// at(i) is component i of the values being set.
template <typename At>
void SetComponents(At at, unsigned int count, const char* text)
{
    // For three components "10, $w;30" sets the first to 10, binds the second to the variable w
    // and sets the third to 30. Text that ends early leaves the remaining components alone, and
    // surplus text is ignored.
    if (text == nullptr)
        return;
    const char* p = text;
    for (unsigned int i = 0; i < count; ++i) {
        while (IsWhite(*p))
            ++p;
        if (*p == 0)
            return;
        const char* end = p;
        while (*end != 0 && *end != ',' && *end != ';')
            ++end;
        // The name runs up to the separator, so spaces before a ',' or ';' belong to it. The
        // component keeps its old number until the variable is read.
        if (*p == '$')
            at(i)->binding = HashOfSpan(p + 1, end);
        else
            at(i)->value = float(ReadLayoutNumber(p));
        if (*end == 0)
            return;
        p = end + 1;
    }
}

}  // namespace

void Layout_Value::UpdateVariableValue(Layout* layout)
{
    // The variable's text is parsed anew on each call, so a changed variable shows up only after
    // the next call.
    if (binding != 0)
        value = float(ReadLayoutNumber(layout->FindVariable(binding)->value.c_str()));
}

void UpdateVariableValue(Layout* layout, Vector3D<Layout_Value>& v)
{
    v.x.UpdateVariableValue(layout);
    v.y.UpdateVariableValue(layout);
    v.z.UpdateVariableValue(layout);
}

void UpdateVariableValue(Layout* layout, Vector4D<Layout_Value>& v)
{
    v.x.UpdateVariableValue(layout);
    v.y.UpdateVariableValue(layout);
    v.z.UpdateVariableValue(layout);
    v.w.UpdateVariableValue(layout);
}

// A fresh record has no bit set, so these numbers count as missing and SetUnusedValues may replace
// them. With alpha 0 it takes no touches until an alpha arrives, and the -1 in partial stands for
// the whole item.
Layout_Values::Layout_Values()
    : anchor{0.0f, 0.0f, 0.0f},
      position{0.0f, 0.0f, 0.0f},
      offset{0.0f, 0.0f, 0.0f},
      size{0.0f, 0.0f, 0.0f},
      uv{0.0f, 0.0f, 1.0f, 1.0f},
      color{1.0f, 1.0f, 1.0f, 1.0f},
      scale(1.0f),
      alpha(0.0f),
      rotation(0.0f),
      start_angle(0.0f),
      end_angle(360.0f),
      master_volume(1.0f),
      music_volume(1.0f),
      master_alpha(1.0f),
      master_rotation(0.0f),
      scissor{0.0f, 0.0f, 0.0f, 0.0f},
      partial{-1.0f, 0.0f, 0.0f, 0.0f},
      final_position{0.0f, 0.0f, 0.0f}
{
}

bool Layout_Values::operator!=(const Layout_Values& other) const
{
    return position.x.value != other.position.x.value || position.y.value != other.position.y.value ||
           position.z.value != other.position.z.value;
}

// The mask of from is not consulted, so its defaults are copied too. As no bit is set here, a
// later call can replace the same numbers again.
void Layout_Values::SetUnusedValues(const Layout_Values& from)
{
    for (unsigned int i = 0; i < property_count; ++i) {
        if (Has(set_mask, property_bits[i]))
            continue;
        Layout_Value* mine[4];
        const Layout_Value* theirs[4];
        unsigned int n = Property(*this, i, mine);
        Property(from, i, theirs);
        for (unsigned int k = 0; k < n; ++k)
            mine[k]->value = theirs[k]->value;
    }
    if (picture.IsEmpty())
        picture = from.picture;
}

void Layout_Values::InterpolateUnused(const Layout_Values& a, const Layout_Values& b, float t)
{
    for (unsigned int i = 0; i < property_count; ++i) {
        LayoutValueBit bit = property_bits[i];
        if (Has(set_mask, bit) || !Has(a.set_mask, bit) || !Has(b.set_mask, bit))
            continue;
        Layout_Value* mine[4];
        const Layout_Value* pa[4];
        const Layout_Value* pb[4];
        unsigned int n = Property(*this, i, mine);
        Property(a, i, pa);
        Property(b, i, pb);
        for (unsigned int k = 0; k < n; ++k)
            mine[k]->value = pa[k]->value + t * (pb[k]->value - pa[k]->value);
        // From here on the property counts as present, so Interpolate moves it when this record is
        // the target, and a second call of this method leaves it alone.
        MarkSet(bit);
    }
}

// This record is both the start and the result, so it must hold the start numbers before each
// call. Repeated calls on the result add up: from 0 to 10 with a factor of 0.5 gives 5, then 7.5.
void Layout_Values::Interpolate(const Layout_Values& target, float t, int kind, const Layout_Key* after,
                                const Layout_Key* after2)
{
    if (uint32_t(kind) != GenerateHashFromString("spline")) {
        float f = ModifyInterpolationFactor(t, kind);
        for (unsigned int i = 0; i < property_count; ++i) {
            if (!Has(target.set_mask, property_bits[i]))
                continue;
            Layout_Value* mine[4];
            const Layout_Value* to[4];
            unsigned int n = Property(*this, i, mine);
            Property(target, i, to);
            for (unsigned int k = 0; k < n; ++k)
                mine[k]->value += f * (to[k]->value - mine[k]->value);
        }
        return;
    }
    // The curve runs from target towards after; this record's numbers and
    // the key after that are its outer control points.
    const Layout_Values& p2 = after != nullptr ? after->target : target;
    // A missing key repeats the one before it. Only the mask of target is tested in the loop
    // below, so the numbers of after and after2 must have been filled in beforehand, even for
    // properties they do not set.
    const Layout_Values& p3 = after2 != nullptr ? after2->target : p2;
    for (unsigned int i = 0; i < property_count; ++i) {
        if (!Has(target.set_mask, property_bits[i]))
            continue;
        Layout_Value* p0[4];
        const Layout_Value* c1[4];
        const Layout_Value* c2[4];
        const Layout_Value* c3[4];
        unsigned int n = Property(*this, i, p0);
        Property(target, i, c1);
        Property(p2, i, c2);
        Property(p3, i, c3);
        for (unsigned int k = 0; k < n; ++k)
            p0[k]->value = Spline(p0[k]->value, c1[k]->value, c2[k]->value, c3[k]->value, t);
    }
}

void Layout_Values::UpdateVariableValues(Layout* layout)
{
    for (unsigned int i = 0; i < property_count; ++i) {
        // A binding in a property whose bit is clear is not read, and that property keeps its
        // number.
        if (!Has(set_mask, property_bits[i]))
            continue;
        Layout_Value* c[4];
        unsigned int n = Property(*this, i, c);
        for (unsigned int k = 0; k < n; ++k)
            c[k]->UpdateVariableValue(layout);
    }
}

// With a visible range of 0 to 800, "right", a position of -20 and an offset of 5, x becomes 785.
// Only x and y are aligned; z is the plain sum.
void Layout_Values::UpdateFinalPosition(const Layout_Item* item)
{
    float x = position.x.value + offset.x.value;
    float y = position.y.value + offset.y.value;
    float z = position.z.value + offset.z.value;
    if (item != nullptr) {
        const float* r = item->layout->visible;
        x += AlignmentShift(item->pos_halign, GenerateHashFromString("right"), r[0], r[2]);
        y += AlignmentShift(item->pos_valign, GenerateHashFromString("bottom"), r[1], r[3]);
    }
    final_position = {x, y, z};
}

// At final position (100, 50) with anchor (10, 10), size (40, 20) and scale 2 the rectangle is 80,
// 30, 160, 70. A partial of 10, 0, 30, 20 narrows it to 100, 30, 140, 70; size plays no part then.
void Layout_Values::HitRectangle(float* rect) const
{
    float s = scale.value;
    float left = final_position.x - s * anchor.x.value;
    float top = final_position.y - s * anchor.y.value;
    float right, bottom;
    if (partial.x.value < 0.0f) {
        right = left + s * size.x.value;
        bottom = top + s * size.y.value;
    } else {
        // Scaled as drawing scales it, so touches land where the part is shown.
        left += partial.x.value * s;
        top += partial.y.value * s;
        right = left + (partial.z.value - partial.x.value) * s;
        bottom = top + (partial.w.value - partial.y.value) * s;
    }
    rect[0] = left;
    rect[1] = top;
    rect[2] = right;
    rect[3] = bottom;
}

bool Layout_Values::HitTest(float x, float y, float* rect) const
{
    // Written as a negation so that an alpha that is not a number is refused as well.
    if (!(alpha.value > 0.0f))
        return false;
    float r[4];
    HitRectangle(r);
    bool inside = r[0] <= x && x <= r[2] && r[1] <= y && y <= r[3];
    if (inside && rect != nullptr) {
        for (int i = 0; i < 4; ++i)
            rect[i] = r[i];
    }
    return inside;
}

void SetFromString(Layout_Value& v, const char* text)
{
    // The '$' has to be the first character and all the text after it is the name; unlike the
    // component form, white space is not skipped. Null text clears the binding and gives 0.
    if (text != nullptr && text[0] == '$') {
        v.binding = GenerateHashFromString(text + 1);
        return;
    }
    v.binding = 0;
    v.value = text != nullptr ? float(ReadLayoutNumber(text)) : 0.0f;
}

void SetFromString(Layout_Value* v, unsigned int count, const char* text)
{
    SetComponents([v](unsigned int i) { return v + i; }, count, text);
}

void SetFromString(Vector3D<Layout_Value>& v, const char* text)
{
    Layout_Value* c[4];
    unsigned int n = Components(v, c);
    SetComponents([&c](unsigned int i) { return c[i]; }, n, text);
}

void SetFromString(Vector4D<Layout_Value>& v, const char* text)
{
    Layout_Value* c[4];
    unsigned int n = Components(v, c);
    SetComponents([&c](unsigned int i) { return c[i]; }, n, text);
}

void ColorFromString(Vector4D<Layout_Value>& c, const char* text)
{
    // The '#' counts only as the first character. Null text falls through to the component form,
    // which leaves the colour as it is.
    if (text != nullptr && text[0] == '#') {
        float rgba[4];
        Vector4D<float>::SetFromHTML(text, rgba);
        c.x.value = rgba[0];
        c.y.value = rgba[1];
        c.z.value = rgba[2];
        c.w.value = rgba[3];
        return;
    }
    SetFromString(c, text);
}

float ModifyInterpolationFactor(float t, int kind)
{
    switch (uint32_t(kind)) {
    case GenerateHashFromString("sqr"):
        return t * t;
    case GenerateHashFromString("sin"):
        return std::sin(t * pi / 2.0f);
    case GenerateHashFromString("cos"):
        return 1.0f - std::cos(t * pi / 2.0f);
    case GenerateHashFromString("sin2"):
        return std::sin(t * t * pi / 2.0f);
    case GenerateHashFromString("cos2"):
        return 1.0f - std::cos(t * t * pi / 2.0f);
    case GenerateHashFromString("hard"):
        return t >= 0.99999f ? 1.0f : 0.0f;
    case GenerateHashFromString("wave"):
        return t <= 0.5f ? (1.0f - std::cos(t * pi)) * 0.5f : 0.5f + std::sin((t - 0.5f) * pi) * 0.5f;
    case GenerateHashFromString("waveinv"):
        return t <= 0.5f ? std::sin(t * pi) * 0.5f : 1.0f - std::sin((1.0f - t) * pi) * 0.5f;
    default:
        return t;
    }
}

template <typename V>
bool CalcSplineValue(V& out, const V& before, const V& after, const V& from, const V& to, float tension, float t)
{
    (void)tension;
    Layout_Value* o[4];
    const Layout_Value* p0[4];
    const Layout_Value* p1[4];
    const Layout_Value* p2[4];
    const Layout_Value* p3[4];
    unsigned int n = Components(out, o);
    Components(before, p0);
    Components(from, p1);
    Components(to, p2);
    Components(after, p3);
    for (unsigned int k = 0; k < n; ++k)
        o[k]->value = Spline(p0[k]->value, p1[k]->value, p2[k]->value, p3[k]->value, t);
    return t < 1.0f;
}

// The template body is visible in this source file only, so each vector type used elsewhere needs
// an instantiation here or linking fails.
template bool CalcSplineValue<Vector3D<Layout_Value> >(Vector3D<Layout_Value>&, const Vector3D<Layout_Value>&,
                                                       const Vector3D<Layout_Value>&,
                                                       const Vector3D<Layout_Value>&,
                                                       const Vector3D<Layout_Value>&, float, float);
template bool CalcSplineValue<Vector4D<Layout_Value> >(Vector4D<Layout_Value>&, const Vector4D<Layout_Value>&,
                                                       const Vector4D<Layout_Value>&,
                                                       const Vector4D<Layout_Value>&,
                                                       const Vector4D<Layout_Value>&, float, float);

// The normal is the cross product of p2 - p1 and p3 - p1, so swapping two points flips all four
// signs. For (0, 0, 5), (1, 0, 5), (0, 1, 5) the result is 0, 0, 1, -5, the plane z = 5. Points on
// one line give a zero normal.
void MakePlaneEquation(float* plane, const float* p1, const float* p2, const float* p3)
{
    const float x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const float x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const float x3 = p3[0], y3 = p3[1], z3 = p3[2];
    plane[0] = y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2);
    plane[1] = z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2);
    plane[2] = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    plane[3] = -(x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1));
}

}  // namespace QM
