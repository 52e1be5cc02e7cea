#pragma once

#include <cstdint>

#include "engine/core/QM2String.h"
#include "engine/core/Vector.h"

namespace QM {

class Font;
class Model;
class Layout;
class Layout_Item;
class Layout_Key;
class Texture2D;

// One animatable number: a literal, or bound to the layout variable whose
// name hash is the binding (0: a literal). Bindings are set while loading and
// live only in the records the loader fills; assignment copies the number
// alone, so a record copied into a bound one keeps its bindings.
struct Layout_Value {
    float value = 0.0f;
    uint32_t binding = 0;

    Layout_Value() = default;
    Layout_Value(float v) : value(v) {}
    // A new value is a full copy, binding included.
    Layout_Value(const Layout_Value&) = default;
    Layout_Value& operator=(const Layout_Value& other)
    {
        value = other.value;
        return *this;
    }

    // A bound value takes the number its variable's text reads as (a missing
    // variable is created empty and reads as 0).
    void UpdateVariableValue(Layout* layout);
};

void UpdateVariableValue(Layout* layout, Vector3D<Layout_Value>& v);
void UpdateVariableValue(Layout* layout, Vector4D<Layout_Value>& v);

// Bits of Layout_Values::set_mask: the property is present in the record.
enum LayoutValueBit : uint32_t {
    LayoutValueBit_Anchor = 0,
    LayoutValueBit_Position = 1,
    LayoutValueBit_Offset = 2,
    LayoutValueBit_Scale = 3,
    LayoutValueBit_Size = 4,
    LayoutValueBit_UV = 5,
    LayoutValueBit_Color = 6,
    LayoutValueBit_Alpha = 7,
    LayoutValueBit_Rotation = 8,
    LayoutValueBit_Scissor = 9,
    LayoutValueBit_Partial = 10,
    LayoutValueBit_StartAngle = 11,
    LayoutValueBit_EndAngle = 12,
    LayoutValueBit_MasterVolume = 13,
    LayoutValueBit_MusicVolume = 14,
    LayoutValueBit_MasterAlpha = 15,
    LayoutValueBit_MasterRotation = 16,
    // A copy of a key held as the start of a blended transition.
    LayoutValueBit_BlendCopy = 17,
};

// The animatable properties of a layout item, a key or an animation item.
// Layout space: x to the right, y down, angles in degrees, colours 0..1.
class Layout_Values {
public:
    Layout_Values();
    Layout_Values(const Layout_Values&) = default;
    // Copies the set mask, every number, the picture and the final position;
    // the bindings of this record stay as they are.
    Layout_Values& operator=(const Layout_Values&) = default;

    bool IsSet(LayoutValueBit bit) const { return (set_mask & (1u << bit)) != 0; }
    void MarkSet(LayoutValueBit bit) { set_mask |= 1u << bit; }

    // Only the position is compared.
    bool operator!=(const Layout_Values& other) const;

    // Properties missing here take the numbers of from (and the picture when
    // this one has none); no bit is set.
    void SetUnusedValues(const Layout_Values& from);
    // Properties missing here and present in both a and b become a + t (b - a)
    // and are marked present.
    void InterpolateUnused(const Layout_Values& a, const Layout_Values& b, float t);
    // Moves the properties present in target from their numbers here towards
    // it: eased by kind (a keyword hash), or for "spline" on the curve through
    // this record, target, after and after2 (either may be null).
    void Interpolate(const Layout_Values& target, float t, int kind, const Layout_Key* after,
                     const Layout_Key* after2);
    // Every bound component of every present property.
    void UpdateVariableValues(Layout* layout);

    // position + offset, then aligned in the visible rectangle of the item's
    // document by its pos_halign and pos_valign (none without an item).
    void UpdateFinalPosition(const Layout_Item* item);
    // left, top, right, bottom of the axis-aligned rectangle that touches hit;
    // rotation is not considered.
    void HitRectangle(float* rect) const;
    // Whether (x, y) lies in the hit rectangle, edges included; never for
    // alpha <= 0. rect, when given, receives the rectangle on a hit.
    bool HitTest(float x, float y, float* rect) const;

    // Draws these values of the item with the texture, the font or (in
    // zephyrant-mos) the model given, at most one: a quad, custom vertices, an
    // arc, a text or the model under a perspective projection, with the scissor.
    void Render(Layout_Item* item, Texture2D* texture, Font* font, Model* model = nullptr);

    uint32_t set_mask = 0;
    Vector3D<Layout_Value> anchor;
    Vector3D<Layout_Value> position;
    Vector3D<Layout_Value> offset;
    Vector3D<Layout_Value> size;
    Vector4D<Layout_Value> uv;
    Vector4D<Layout_Value> color;
    Layout_Value scale;
    Layout_Value alpha;
    Layout_Value rotation;
    Layout_Value start_angle;
    Layout_Value end_angle;
    Layout_Value master_volume;
    Layout_Value music_volume;
    Layout_Value master_alpha;
    Layout_Value master_rotation;
    // x, y, width, height in layout units; off while width and height are 0.
    Vector4D<Layout_Value> scissor;
    // x0, y0, x1, y1 in unscaled units; x0 < 0 means the whole item.
    Vector4D<Layout_Value> partial;
    // A picture resource shown while this record is drawn ('$' and a variable
    // name: the variable's value); empty: the item's own picture.
    TString picture;
    // Where the anchor lands, in layout units; computed.
    Vector3D<float> final_position;
};

// Value texts of the layout files. One value: '$' and a name binds it to that
// variable (the number stays), anything else is a number and clears the
// binding. Several values: components split at ',' or ';'; '$' binds a
// component, a number sets it and keeps its binding; components not given
// keep what they hold.
void SetFromString(Layout_Value& v, const char* text);
void SetFromString(Layout_Value* v, unsigned int count, const char* text);
void SetFromString(Vector3D<Layout_Value>& v, const char* text);
void SetFromString(Vector4D<Layout_Value>& v, const char* text);
// '#' and up to four hexadecimal bytes (missing ones 255, each / 255), or
// four components as above.
void ColorFromString(Vector4D<Layout_Value>& c, const char* text);

// The easing of the linear progress t between two keys by the keyword hash of
// an interpolation name ("sqr", "sin", "cos", "sin2", "cos2", "hard", "wave",
// "waveinv"; anything else is linear).
float ModifyInterpolationFactor(float t, int kind);

// Catmull-Rom from from to to with the neighbours before and after (the
// tension is always 0.5, whatever is passed). True while t < 1.
template <typename V>
bool CalcSplineValue(V& out, const V& before, const V& after, const V& from, const V& to, float tension,
                     float t);

// The plane a x + b y + c z + d = 0 through three points, unnormalised.
void MakePlaneEquation(float* plane, const float* p1, const float* p2, const float* p3);

}  // namespace QM
