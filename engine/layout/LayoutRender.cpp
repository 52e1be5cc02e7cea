// Drawing of a document: the view, the order of animation items with the
// focus overlay, and each item's values as a quad, a rotated quad, custom
// vertices, an arc or a text, through the render layer.
#include "engine/layout/LayoutRender.h"

#include <cmath>

#include "engine/core/Hash.h"
#include "engine/core/Keyboard.h"
#include "engine/layout/Layout.h"
#include "engine/media/Model.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "engine/media/VertexList.h"

namespace QM {

namespace {

struct DrawVertex {
    float x, y, u, v, r, g, b, a;
};
static_assert(sizeof(DrawVertex) == VertexList2p2t4c::stride, "the layout of the layer's vertex list");

// Every item is drawn from this one buffer: drawing allocates nothing.
constexpr unsigned int local_vertex_count = 256;
// Custom vertices beyond the buffer go in batches of whole triangles.
constexpr unsigned int vertex_batch = local_vertex_count - local_vertex_count % 3;
DrawVertex l_vertices[local_vertex_count];

constexpr float degrees_to_radians = 0.017453292f;

void Put(DrawVertex& out, float x, float y, float u, float v, const float* color)
{
    out = {x, y, u, v, color[0], color[1], color[2], color[3]};
}

void DrawLocal(unsigned int count)
{
    VertexList2p2t4c list(l_vertices, local_vertex_count);
    list.vertex_count = count;
    list.Bind();
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, count);
}

// The six corners of a quad, two triangles, from its four corners as
// (x, y) pairs: left top, right top, left bottom, right bottom.
void PutQuad(DrawVertex* out, const float* lt, const float* rt, const float* lb, const float* rb,
             const Layout_ItemDraw& d)
{
    const float uL = d.uv[0], vT = d.uv[1], uR = d.uv[2], vB = d.uv[3];
    Put(out[0], lb[0], lb[1], uL, vB, d.color);
    Put(out[1], rb[0], rb[1], uR, vB, d.color);
    Put(out[2], lt[0], lt[1], uL, vT, d.color);
    Put(out[3], lt[0], lt[1], uL, vT, d.color);
    Put(out[4], rb[0], rb[1], uR, vB, d.color);
    Put(out[5], rt[0], rt[1], uR, vT, d.color);
}

// Turns (x, y) by the angle (clockwise on the screen for positive angles)
// and moves it to the final position.
struct Turn {
    float c = 1.0f, s = 0.0f;
    bool on = false;

    explicit Turn(float degrees)
    {
        if (degrees != 0.0f) {
            c = std::cos(degrees * degrees_to_radians);
            s = std::sin(degrees * degrees_to_radians);
            on = true;
        }
    }
    void Apply(float x, float y, float px, float py, float* out) const
    {
        out[0] = (on ? x * c - y * s : x) + px;
        out[1] = (on ? x * s + y * c : y) + py;
    }
};

unsigned int FillQuad(const Layout_ItemDraw& d, float rotation)
{
    const float left = -d.ax * d.s, top = -d.ay * d.s;
    const float right = left + d.w * d.s, bottom = top + d.h * d.s;
    const Turn turn(rotation);
    float lt[2], rt[2], lb[2], rb[2];
    turn.Apply(left, top, d.px, d.py, lt);
    turn.Apply(right, top, d.px, d.py, rt);
    turn.Apply(left, bottom, d.px, d.py, lb);
    turn.Apply(right, bottom, d.px, d.py, rb);
    PutQuad(l_vertices, lt, rt, lb, rb, d);
    return 6;
}

// Custom vertices relative to the anchor, scaled, turned and placed, in
// batches that fit the buffer; their colours tint the item's.
void DrawCustomVertices(const Layout_ItemDraw& d, const Layout_Vertex* vertices, unsigned int n, float rotation)
{
    const Turn turn(rotation);
    for (unsigned int first = 0; first < n; first += vertex_batch) {
        const unsigned int count = n - first < vertex_batch ? n - first : vertex_batch;
        for (unsigned int i = 0; i < count; ++i) {
            const Layout_Vertex& v = vertices[first + i];
            float p[2];
            turn.Apply((v.x.value - d.ax) * d.s, (v.y.value - d.ay) * d.s, d.px, d.py, p);
            const float color[4] = {v.r.value * d.color[0], v.g.value * d.color[1], v.b.value * d.color[2],
                                    v.a.value * d.color[3]};
            Put(l_vertices[i], p[0], p[1], v.u.value, v.v.value, color);
        }
        DrawLocal(count);
    }
}

// The point where the ray of the angle (0 up, clockwise, degrees in
// [0, 360)) leaves the rectangle of half sizes hw, hh about the centre.
void ArcPoint(float angle, float hw, float hh, float* out)
{
    const float phi = (angle - 90.0f) * degrees_to_radians;
    const float dx = hw * std::cos(phi), dy = hh * std::sin(phi);
    float x, y;
    if (angle >= 315.0f || angle < 45.0f || (angle >= 135.0f && angle < 225.0f)) {
        const float edge = angle >= 135.0f && angle < 225.0f ? hh : -hh;
        if (std::fabs(dy) <= 0.0001f) {
            x = dx;
            y = 0.0f;
        } else {
            x = dx * edge / dy;
            y = edge;
        }
    } else {
        const float edge = angle < 135.0f ? hw : -hw;
        if (std::fabs(dx) <= 0.0001f) {
            x = 0.0f;
            y = dy;
        } else {
            x = edge;
            y = dy * edge / dx;
        }
    }
    out[0] = x;
    out[1] = y;
}

float Reduce(float angle)
{
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a < 360.0f ? a : 0.0f;
}

// A fan over the item's rectangle from the start angle through the sweep,
// with the rectangle's corners in between. A negative sweep runs the other
// way round; sweeps are less than a full turn here.
unsigned int FillArc(const Layout_ItemDraw& d, float start_angle, float sweep)
{
    if (!(sweep != 0.0f) || !std::isfinite(start_angle) || !std::isfinite(sweep))
        return 0;
    if (sweep < 0.0f) {
        start_angle += sweep;
        sweep = -sweep;
    }
    const float hw = d.w * d.s * 0.5f, hh = d.h * d.s * 0.5f;
    const float a0 = Reduce(start_angle);
    const float a1 = a0 + sweep;
    auto texture = [hw, hh](float x, float y, float* uv) {
        uv[0] = hw != 0.0f ? (x + hw) / (2.0f * hw) : 0.5f;
        uv[1] = hh != 0.0f ? (y + hh) / (2.0f * hh) : 0.5f;
    };
    unsigned int n = 0;
    auto edge_point = [&](float angle) {
        float p[2], uv[2];
        ArcPoint(Reduce(angle), hw, hh, p);
        texture(p[0], p[1], uv);
        Put(l_vertices[n++], d.px + p[0], d.py + p[1], uv[0], uv[1], d.color);
    };
    auto centre = [&]() { Put(l_vertices[n++], d.px, d.py, 0.5f, 0.5f, d.color); };
    edge_point(a0);
    // Corners at 45 + 90 k degrees above a0, up to a1 (at most four).
    for (float corner = 45.0f + 90.0f * std::floor((a0 - 45.0f) / 90.0f + 1.0f); corner <= a1 && n + 5 <= 15;
         corner += 90.0f) {
        if (corner <= a0)
            continue;
        const float c = Reduce(corner);
        const float x = c < 180.0f ? hw : -hw;
        const float y = c < 90.0f || c > 270.0f ? -hh : hh;
        float uv[2];
        texture(x, y, uv);
        centre();
        Put(l_vertices[n++], d.px + x, d.py + y, uv[0], uv[1], d.color);
        l_vertices[n] = l_vertices[n - 1];
        ++n;
    }
    centre();
    edge_point(a1);
    return n;
}

// Into 0..1; not a number counts as 0.
float Fraction(float f)
{
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

// The span from start over length, cut to low..high (a box inside is kept
// exactly as it is).
void CutToRange(float& start, float& length, float low, float high)
{
    if (start < low) {
        length -= low - start;
        start = low;
    }
    if (start + length > high)
        length = high - start;
    if (!(length > 0.0f))
        length = 0.0f;
}

}  // namespace

bool CursorShown(float clock)
{
    const float t = clock * 3.0f;
    if (!(t >= 0.0f && t < 1.0e9f))
        return false;
    return (long(t) & 1) != 0;
}

void SetBlendMode(uint32_t blend_mode, bool premultiplied)
{
    switch (blend_mode) {
    case GenerateHashFromString("additive"):
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One);
        break;
    case GenerateHashFromString("multiply"):
        RAL::BlendFunc(RAL::BlendFactor_DstColor, RAL::BlendFactor_DstZero);
        break;
    case GenerateHashFromString("normal_premultiply"):
        RAL::BlendFunc(RAL::BlendFactor_One, RAL::BlendFactor_OneMinusSrcAlpha);
        break;
    case 0:
    case GenerateHashFromString("normal"):
        RAL::BlendFunc(premultiplied ? RAL::BlendFactor_One : RAL::BlendFactor_SrcAlpha,
                       RAL::BlendFactor_OneMinusSrcAlpha);
        break;
    default:
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
        break;
    }
}

void DrawSolidQuad(const Layout_ItemDraw& d, float x0, float y0, float x1, float y1)
{
    const float lt[2] = {x0, y0}, rt[2] = {x1, y0}, lb[2] = {x0, y1}, rb[2] = {x1, y1};
    PutQuad(l_vertices, lt, rt, lb, rb, d);
    RAL::DisableRenderFlag(RAL::RenderFlag_Texture2D);
    DrawLocal(6);
    RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
}

// ---- Document

bool Layout::Render()
{
    if (current_animation == nullptr)
        return false;
    ++render_frame;
    ApplyViewMatrices();
    RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::DisableRenderFlag(RAL::RenderFlag_CullFace);
    RAL::DisableRenderFlag(RAL::RenderFlag_DepthTest);
    RAL::DisableRenderFlag(RAL::RenderFlag_Lighting);
    current_animation->Render();
    return true;
}

void Layout::ApplyViewMatrices()
{
    CalcViewMatrices();
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::LoadIdentity();
    RAL::Ortho(visible[0], visible[2], visible[3], visible[1], -256.0f, 256.0f);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::LoadIdentity();
    if (master_rotation != 0.0f) {
        RAL::Translate3f(rotation_center[0], rotation_center[1], 0.0f);
        RAL::Rotatef(master_rotation, 0.0f, 0.0f, 1.0f, false);
        RAL::Translate3f(-rotation_center[0], -rotation_center[1], 0.0f);
    }
}

// ---- Animations

void Layout_Animation::Render()
{
    if (start_delay > last_time)
        return;
    for (unsigned int i = 0; i < items.Count(); ++i) {
        Layout_AnimationItem* item = Item(i);
        // A highlight item is drawn only as the focus overlay.
        if (item->focus_item != item->name_hash)
            item->Render();
    }
    // The focused item's highlight on top of everything, where the item is;
    // a focused item that is not shown has none.
    Layout_AnimationItem* focused = focused_item;
    if (focused != nullptr && focused->focus_item != 0 && focused->current_values.alpha.value > 0.0f) {
        Layout_AnimationItem* highlight = GetAnimationItemByNameHash(focused->focus_item);
        if (highlight != nullptr) {
            highlight->current_values.final_position = focused->current_values.final_position;
            highlight->Render();
        }
    }
    // The keyboard's text goes into the edited item's text or variable.
    Layout_AnimationItem* edited = edited_item;
    if (edited == nullptr || edited->IsInert())
        return;
    TString& text = layout->ReturnStringToModify(edited->layout_item->text);
    const int c = GetKeyboardState(text);
    if (c == 13) {
        edited_item = nullptr;
        QM::ShowKeyboard(0);
    } else if (c != 0 && edited->editable > 0 && text.Length() >= unsigned(edited->editable)) {
        text.Truncate(unsigned(edited->editable));
        SetKeyboardText(text);
    }
}

void Layout_AnimationItem::Render()
{
    if (IsInert())
        return;
    if (!callback.IsEmpty() && layout->callback != nullptr)
        layout->ExecuteCallback(this, callback);
    layout_item->Render(this, current_values, nullptr);
}

// ---- Items

void Layout_Item::Render(Layout_AnimationItem* animation_item, Layout_Values& v, const Layout_Values* parent)
{
    if (v.IsSet(LayoutValueBit_MasterVolume))
        layout->SetMasterVolume(v.master_volume.value);
    if (v.IsSet(LayoutValueBit_MusicVolume))
        layout->SetMusicVolume(v.music_volume.value);
    if (v.IsSet(LayoutValueBit_MasterAlpha))
        layout->master_alpha = v.master_alpha.value;
    if (v.IsSet(LayoutValueBit_MasterRotation))
        layout->master_rotation = v.master_rotation.value;
    if (!(v.alpha.value > 0.0f))
        return;
    if (group_children != nullptr) {
        // Placed here, by this animation item's values of the group, so that
        // two animation items of one group each show its children.
        PlaceGroupChildren(v);
        for (Layout_Item* child : *group_children)
            child->Render(animation_item, child->base_values, &v);
        return;
    }
    const float scale = v.scale.value, alpha = v.alpha.value;
    v.alpha.value *= layout->master_alpha;
    if (parent != nullptr) {
        v.scale.value *= parent->scale.value;
        v.alpha.value *= parent->alpha.value;
    }
    if (v.alpha.value > 0.0f) {
        RAL::SetRenderFlag(RAL::RenderFlag_Blend, !(HasFlag(LayoutItemFlag_Opaque) && v.alpha.value >= 1.0f));
        RenderAsset(v);
    }
    v.scale.value = scale;
    v.alpha.value = alpha;
}

#if QM_TARGET_MOS
namespace {

// A model at the item's final position in a perspective of the layout's
// rectangle (60 degrees high, planes at 1 and 1000); the layout's view
// matrices do not apply. Its materials give its colour.
void DrawItemModel(const Layout* layout, Model* model, float x, float y, float z)
{
    const float* r = layout->virtual_coords;
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::PushMatrix();
    RAL::LoadIdentity();
    RAL::Perspective(r[2] - r[0], r[3] - r[1], 60.0f, 1.0f, 1000.0f, -1.0f);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::EnableRenderFlag(RAL::RenderFlag_Lighting);
    RAL::EnableRenderFlag(RAL::RenderFlag_Light0);
    RAL::EnableRenderFlag(RAL::RenderFlag_DepthTest);
    RAL::DepthMask(true);
    RAL::EnableRenderFlag(RAL::RenderFlag_CullFace);
    RAL::ShadeModel(RAL::ShadeModel_Smooth);
    RAL::PushMatrix();
    RAL::LoadIdentity();
    RAL::Translate3f(x, y, z);
    model->Render();
    RAL::PopMatrix();
    RAL::DisableRenderFlag(RAL::RenderFlag_DepthTest);
    RAL::DepthMask(false);
    RAL::DisableRenderFlag(RAL::RenderFlag_Lighting);
    RAL::DisableRenderFlag(RAL::RenderFlag_Light0);
    RAL::DisableRenderFlag(RAL::RenderFlag_CullFace);
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::PopMatrix();
    RAL::MatrixMode(RAL::MatrixType_ModelView);
}

}  // namespace
#endif

void Layout_Values::Render(Layout_Item* item, Texture2D* texture, Font* font, Model* model)
{
    if (!(alpha.value > 0.0f))
        return;
    Layout* layout = item->layout;
    bool scissored = false;
    const float a = alpha.value * color.w.value;
    if (a > 0.0f) {
        Layout_ItemDraw d;
        d.item = item;
        d.color[0] = color.x.value;
        d.color[1] = color.y.value;
        d.color[2] = color.z.value;
        d.color[3] = a;
        if (IsPremultiplied(texture, font)) {
            for (int i = 0; i < 3; ++i)
                d.color[i] *= a;
        }
        d.px = final_position.x;
        d.py = final_position.y;
        d.pz = final_position.z;
        d.ax = anchor.x.value;
        d.ay = anchor.y.value;
        d.az = anchor.z.value;
        d.w = size.x.value;
        d.h = size.y.value;
        d.s = scale.value;
        RAL::ShadeModel(RAL::ShadeModel_Flat);

        // The scissor box is x, y, width, height in layout units; it does not
        // turn with the master rotation.
        if (scissor.z.value > 0.0f || scissor.w.value > 0.0f) {
            scissored = true;
            RAL::EnableRenderFlag(RAL::RenderFlag_ScissorTest);
            float sx = scissor.x.value, sy = scissor.y.value;
            if (item->HasFlag(LayoutItemFlag_AnchorScissor)) {
                sx -= d.ax;
                sy -= d.ay;
            }
            if (item->HasFlag(LayoutItemFlag_LocalScissor)) {
                sx += d.px;
                sy += d.py;
            }
            // In fractions of the visible rectangle, cut to it: what lies
            // beyond the screen is not drawn anyway, and the box stays a box
            // of pixels for any values a file gives.
            const float* r = layout->visible;
            float sw = scissor.z.value, sh = scissor.w.value;
            CutToRange(sx, sw, r[0], r[2]);
            CutToRange(sy, sh, r[1], r[3]);
            const float vw = r[2] - r[0], vh = r[3] - r[1];
            glsNormalizedScissor(Fraction((sx - r[0]) / vw), Fraction((sy - r[1]) / vh), Fraction(sw / vw),
                                 Fraction(sh / vh));
        }

        d.uv[0] = uv.x.value;
        d.uv[1] = uv.y.value;
        d.uv[2] = uv.z.value;
        d.uv[3] = uv.w.value;
        if (partial.x.value >= 0.0f) {
            // The quad shrinks to that part of the item and stays in place.
            if (d.w != 0.0f) {
                d.uv[0] = partial.x.value / d.w;
                d.uv[2] = partial.z.value / d.w;
            }
            if (d.h != 0.0f) {
                d.uv[1] = partial.y.value / d.h;
                d.uv[3] = partial.w.value / d.h;
            }
            d.ax -= partial.x.value;
            d.ay -= partial.y.value;
            d.w = partial.z.value - partial.x.value;
            d.h = partial.w.value - partial.y.value;
        }

        if (end_angle.value >= 360.0f || end_angle.value <= -360.0f) {
            if (texture != nullptr) {
                if (item->custom_vertex_count > 0) {
                    RAL::ShadeModel(RAL::ShadeModel_Smooth);
                    DrawCustomVertices(d, item->custom_vertices, item->custom_vertex_count, rotation.value);
                } else {
                    DrawLocal(FillQuad(d, rotation.value));
                }
            } else if (font != nullptr) {
                DrawItemText(d, font);
            }
#if QM_TARGET_MOS
            else if (model != nullptr) {
                DrawItemModel(layout, model, d.px, d.py, d.pz);
            }
#else
            (void)model;
#endif
        } else {
            // The bound texture, whatever the item's asset.
            const unsigned int n = FillArc(d, start_angle.value, end_angle.value);
            if (n > 0)
                DrawLocal(n);
        }
    }
    if (!item->callback_text.IsEmpty() && layout->callback != nullptr)
        layout->ExecuteCallback(item, item->callback_text);
    if (scissored)
        RAL::DisableRenderFlag(RAL::RenderFlag_ScissorTest);
    RAL::ShadeModel(RAL::ShadeModel_Flat);
}

}  // namespace QM
