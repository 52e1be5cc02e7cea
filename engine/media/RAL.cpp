/*
 * Keeps the drawing state on the CPU side and passes it to the back end through state_sink. Most
 * setters only record a wanted value; ApplyCurrentStates later compares the wanted values with the
 * applied ones and sends the differences. The matrix mode, viewport and scissor box skip that step
 * and reach the sink at once. Matrix calls act on the matrix picked by MatrixMode, and
 * CreateFinalMatrix joins projection and model view again only after one of them has changed.
 * InitialRALStates and WakeUpRAL use ModifyAll to make the applied values differ, so that the
 * whole set is sent again.
 */
#include "engine/media/RAL.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Display.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/media/RAL_Backend.h"

namespace QM {
namespace RAL {

// Bytes per component, indexed by AttribType; SetArray needs it to work out the stride of tightly
// packed data.
const u32 AttribTypeSizeTable[5] = {4, 1, 2, 1, 2};

// Column by column: row r of column c is element 4c + r, so a translation sits in 12, 13 and 14.
float matrix[3][16];
float matrix_stack[3][kMatrixStackDepth][16];
u32 matrix_stack_count[3] = {0, 0, 0};
// True lets LoadIdentity return early and PostMultiply copy instead of multiply. It starts false
// because the matrices start as zeros, so the first LoadIdentity must really write.
bool matrix_is_identity[3] = {false, false, false};
bool matrix_changed[3] = {false, false, false};
MatrixType current_matrix_mode = MatrixType_ModelView;
float final_matrix[16];
// One bit per flag, 1u << flag: first the wanted set, then the set last handed to the sink.
u32 enabled_render_flags = 0, applied_render_flags = 0;
bool render_flags_modified = true;
u32 enabled_draw_arrays = 0, applied_draw_arrays = 0;
bool enabled_draw_arrays_modified = true;
VertexElementInfo vertex_element_info[4] = {};
bool draw_array_pointer_modified = true;
float current_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Outside the usual colour range, so that the first comparison finds a difference and sends the
// colour.
float applied_color[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
bool color_modified = true;
// Source factor in the upper 16 bits, destination factor in the lower 16.
u32 current_blend_factors = 0, applied_blend_factors = 0;
int current_depth_mask = 1, applied_depth_mask = -1;
int current_shade_model = 1, applied_shade_model = 2;
int view_port[4] = {0, 0, 0, 0};
float viewport_scale[2] = {0.0f, 0.0f}, viewport_offset[2] = {0.0f, 0.0f};
int scissor_rect[4] = {0, 0, 0, 0};
u32 clear_color = 0;
TextureHandle current_texture = TextureHandle();
int vsync = -1;
// What the back end can do with texture sizes; a back end that knows
// better sets it when it starts.
TextureSizeSupport texture_size_support = {true, true, true};
int fullscreen = -1;
bool l_is_mouse_pointer_visible = true;

namespace {

// Pushes past the stack's depth: not saved, so their pops only count down.
u32 l_lost_pushes[3] = {0, 0, 0};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

float* Current()
{
    return matrix[current_matrix_mode];
}

// Clears the identity mark even if the new values happen to form an identity; that costs one
// multiplication but never gives a wrong result.
void Changed()
{
    matrix_is_identity[current_matrix_mode] = false;
    matrix_changed[current_matrix_mode] = true;
}

// matrix = matrix x m, or m itself while the matrix is the identity.
void PostMultiply(const float* m)
{
    float* c = Current();
    if (matrix_is_identity[current_matrix_mode]) {
        std::memcpy(c, m, sizeof(float) * 16);
    } else {
        // The product needs its own storage: MultMat still reads its inputs while it writes the
        // output.
        float product[16];
        MultMat(product, c, m);
        std::memcpy(c, product, sizeof product);
    }
    Changed();
}

void SetIdentity(float* m)
{
    std::memcpy(m, kIdentity, sizeof kIdentity);
}

void SetArray(VertexArrayElementType type, u32 size, AttribType attrib, u32 stride, const void* pointer)
{
    // A changed address, size, type or stride cancels the upload mark. Only the address is
    // compared, not the data behind it.
    VertexElementInfo& e = vertex_element_info[type];
    if (e.pointer != pointer || e.size != size || e.type != attrib) {
        e.pointer = pointer;
        e.size = size;
        e.type = attrib;
        e.uploaded = 0;
    }
    // A stride of 0 means tightly packed: 3 components of type 0 give 3 x 4 = 12 bytes. Types
    // beyond the table count as 0 bytes.
    u32 bytes = stride != 0 ? stride : size * (attrib < 5 ? AttribTypeSizeTable[attrib] : 0);
    if (bytes != e.stride) {
        e.stride = bytes;
        e.uploaded = 0;
    }
    if (e.uploaded == 0)
        draw_array_pointer_modified = true;
}

// The low byte of int(c x 255); held to the int range first, so that no
// colour makes the conversion undefined.
u32 ColourByte(float c)
{
    // Double, because a float cannot hold 2147483647 exactly. The negated comparisons also catch
    // NaN, which ends at the lower bound and gives byte 0. Values outside 0 to 1 wrap instead of
    // saturating: 2.0 gives 510, whose low byte is 254.
    double v = double(c) * 255.0;
    if (!(v > -2147483648.0))
        v = -2147483648.0;
    else if (!(v < 2147483647.0))
        v = 2147483647.0;
    return u32(int32_t(v)) & 0xFF;
}

// The viewport's bottom row counted up from the window's bottom: the origin
// of the scissor boxes made from viewport fractions.
float ViewportBottomUp()
{
    // With a window 600 high and a viewport at y 50 with height 400, the result is 600 - 50 - 400
    // = 150.
    return float(window_height - view_port[1] - view_port[3]);
}

}  // namespace

void MatrixMode(MatrixType mode)
{
    if (mode == current_matrix_mode)
        return;
    // The sink gets both modes while current_matrix_mode still holds the old one.
    state_sink->ApplyMatrixMode(current_matrix_mode, mode);
    current_matrix_mode = mode;
}

void LoadIdentity()
{
    if (matrix_is_identity[current_matrix_mode])
        return;
    SetIdentity(Current());
    matrix_is_identity[current_matrix_mode] = true;
    // Set directly, since Changed would clear the identity mark again.
    matrix_changed[current_matrix_mode] = true;
}

void LoadMatrix(const Matrix4x4<float>& m)
{
    std::memcpy(Current(), m.m, sizeof m.m);
    Changed();
}

void MultMatrix(const Matrix4x4<float>& m)
{
    MultMat(m.m);
}

void MultMat(const float* m)
{
    PostMultiply(m);
}

void PushMatrix()
{
    u32& count = matrix_stack_count[current_matrix_mode];
    // A full stack saves nothing but counts the push, so that pushes and pops stay paired.
    if (count >= kMatrixStackDepth) {
        ++l_lost_pushes[current_matrix_mode];
        return;
    }
    std::memcpy(matrix_stack[current_matrix_mode][count], Current(), sizeof(float) * 16);
    ++count;
}

void PopMatrix()
{
    // The lost pushes are the innermost ones, so their pops come first. After two lost pushes, two
    // pops leave the matrix as it is and the third restores the last saved one.
    if (l_lost_pushes[current_matrix_mode] > 0) {
        --l_lost_pushes[current_matrix_mode];
        return;
    }
    u32& count = matrix_stack_count[current_matrix_mode];
    if (count == 0)
        return;
    --count;
    std::memcpy(Current(), matrix_stack[current_matrix_mode][count], sizeof(float) * 16);
    // The stack does not store the identity mark, so a restored matrix counts as an ordinary one.
    Changed();
}

// The newest transform acts on a point first: after Translate3f(5, 0, 0) and Scale3f(2, 2, 2), x =
// 1 becomes 1 x 2 + 5 = 7.
void Translate3f(float x, float y, float z)
{
    float t[16];
    SetIdentity(t);
    t[12] = x;
    t[13] = y;
    t[14] = z;
    PostMultiply(t);
}

void Scale3f(float x, float y, float z)
{
    float s[16];
    SetIdentity(s);
    s[0] = x;
    s[5] = y;
    s[10] = z;
    PostMultiply(s);
}

// Builds the axis and angle rotation; the angle is in degrees. Without normalize the caller must
// pass an axis of length 1. Example: 90 degrees about z gives r[1] = 1 and r[4] = -1, which turns
// (1, 0) into (0, 1).
void Rotatef(float angle, float x, float y, float z, bool normalize)
{
    if (normalize) {
        float length = std::sqrt(x * x + y * y + z * z);
        // An axis of length zero is left alone, which avoids a division by zero.
        if (length > 0.0f) {
            x /= length;
            y /= length;
            z /= length;
        }
    }
    float radians = angle * 0.01745329238f;
    float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    float r[16];
    SetIdentity(r);
    r[0] = x * x * t + c;
    r[1] = x * y * t + z * s;
    r[2] = x * z * t - y * s;
    r[4] = x * y * t - z * s;
    r[5] = y * y * t + c;
    r[6] = y * z * t + x * s;
    r[8] = x * z * t + y * s;
    r[9] = y * z * t - x * s;
    r[10] = z * z * t + c;
    PostMultiply(r);
}

// Maps the box to -1..1 on each axis. With left 0 and right 800, o[0] is 0.0025 and o[12] is -1,
// so x = 800 lands on 1. The two bounds of each pair must differ, as their difference is a
// divisor.
void Ortho(float left, float right, float bottom, float top, float near_plane, float far_plane)
{
    float o[16] = {};
    o[0] = 2.0f / (right - left);
    o[5] = 2.0f / (top - bottom);
#if QM_TARGET_MOS
    // Every vertex gets the same depth, -(far + near) / (far - near).
    o[10] = 0.0f;
#else
    o[10] = 2.0f / (near_plane - far_plane);
#endif
    o[12] = -(right + left) / (right - left);
    o[13] = -(top + bottom) / (top - bottom);
    o[14] = (far_plane + near_plane) / (near_plane - far_plane);
    o[15] = 1.0f;
    PostMultiply(o);
}

void Frustum(float left, float right, float bottom, float top, float near_plane, float far_plane)
{
    float f[16] = {};
    f[0] = 2.0f * near_plane / (right - left);
    f[5] = 2.0f * near_plane / (top - bottom);
    f[8] = (right + left) / (right - left);
    f[9] = (top + bottom) / (top - bottom);
    f[10] = -(far_plane + near_plane) / (far_plane - near_plane);
    // Makes w equal to -z, so that the later division by w shrinks distant points.
    f[11] = -1.0f;
    f[14] = -2.0f * far_plane * near_plane / (far_plane - near_plane);
    PostMultiply(f);
}

// out = a x b, where column c of out is a applied to column c of b. out must not overlap a or b.
void MultMat(float* out, const float* a, const float* b)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] +
                             a[12 + r] * b[4 * c + 3];
        }
    }
}

// Computes x and y only and does not divide by w, so it suits matrices whose bottom row is 0 0 0
// 1.
void TransformCoord(Vector2D<float>& out, const Vector3D<float>& p, const float* m)
{
    out.x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    out.y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
}

void TransformCoord(Vector2D<float>& out, const Vector2D<float>& p, const float* m)
{
    TransformCoord(out, Vector3D<float>{p.x, p.y, 0.0f}, m);
}

// Takes a point to window pixels: first through the refreshed final matrix to -1..1, then through
// the scale and offset that Viewport stored.
void TransformVertex(Vector2D<float>& out, const Vector3D<float>& p)
{
    CreateFinalMatrix();
    Vector2D<float> n;
    TransformCoord(n, p, final_matrix);
    out.x = n.x * viewport_scale[0] + viewport_offset[0];
    out.y = n.y * viewport_scale[1] + viewport_offset[1];
}

void TransformVertex(Vector2D<float>& out, const Vector2D<float>& p)
{
    TransformVertex(out, Vector3D<float>{p.x, p.y, 0.0f});
}

void CreateFinalMatrix()
{
    // final_matrix is current only after this call; the third matrix has no part in it.
    if (!matrix_changed[MatrixType_ModelView] && !matrix_changed[MatrixType_Projection])
        return;
    matrix_changed[MatrixType_ModelView] = false;
    matrix_changed[MatrixType_Projection] = false;
    if (matrix_is_identity[MatrixType_ModelView])
        std::memcpy(final_matrix, matrix[MatrixType_Projection], sizeof final_matrix);
    else
        MultMat(final_matrix, matrix[MatrixType_Projection], matrix[MatrixType_ModelView]);
}

void EnableRenderFlag(RenderFlag flag)
{
    SetRenderFlag(flag, true);
}

void DisableRenderFlag(RenderFlag flag)
{
    SetRenderFlag(flag, false);
}

void SetRenderFlag(RenderFlag flag, bool on)
{
    // Setting a bit to the value it already has leaves the set unmarked, which spares work in
    // ApplyCurrentStates.
    u32 flags = on ? (enabled_render_flags | (1u << flag)) : (enabled_render_flags & ~(1u << flag));
    if (flags != enabled_render_flags) {
        enabled_render_flags = flags;
        render_flags_modified = true;
    }
}

void EnableArray(VertexArrayElementType type)
{
    EnableArray(type, true);
}

void DisableArray(VertexArrayElementType type)
{
    EnableArray(type, false);
}

void EnableArray(VertexArrayElementType type, bool on)
{
    u32 arrays = on ? (enabled_draw_arrays | (1u << type)) : (enabled_draw_arrays & ~(1u << type));
    if (arrays != enabled_draw_arrays) {
        enabled_draw_arrays = arrays;
        enabled_draw_arrays_modified = true;
    }
}

void VertexPointer(u32 size, AttribType type, u32 stride, const void* pointer)
{
    SetArray(VertexElement_Position, size, type, stride, pointer);
}

void TexCoordPointer(u32 size, AttribType type, u32 stride, const void* pointer)
{
    SetArray(VertexElement_TexCoord, size, type, stride, pointer);
}

void ColorPointer(u32 size, AttribType type, u32 stride, const void* pointer)
{
    SetArray(VertexElement_Color, size, type, stride, pointer);
}

void NormalPointer(AttribType type, u32 stride, const void* pointer)
{
    SetArray(VertexElement_Normal, 3, type, stride, pointer);
}

void BlendFunc(BlendFactor src, BlendFactor dst)
{
    current_blend_factors = (u32(src) << 16) | u32(dst);
}

void DepthMask(bool on)
{
    current_depth_mask = on ? 1 : 0;
}

void ShadeModel(ShadeModelMode mode)
{
    current_shade_model = int(mode);
}

void Color4f(float r, float g, float b, float a)
{
    current_color[0] = r;
    current_color[1] = g;
    current_color[2] = b;
    current_color[3] = a;
    color_modified = true;
}

void Color4fv(const float* rgba)
{
    Color4f(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void Color4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    // 1/255, so 255 becomes 1.
    const float k = 0.003921569f;
    Color4f(r * k, g * k, b * k, a * k);
}

void ClearColor4f(float r, float g, float b, float a)
{
    // Alpha ends up in the top byte, then red, green and blue: opaque red is 0xFFFF0000.
    clear_color = (ColourByte(a) << 24) | (ColourByte(r) << 16) | (ColourByte(g) << 8) | ColourByte(b);
}

void Viewport(int x, int y, int width, int height)
{
    view_port[0] = x;
    view_port[1] = y;
    view_port[2] = width;
    view_port[3] = height;
    // Integer halves. An 800 x 600 viewport at the origin gives scales 400 and -300 and offsets
    // 400 and 300; the negative one turns y over, so that y = 1 lands on row 0, the top.
    viewport_scale[0] = float(width / 2);
    viewport_scale[1] = -float(height / 2);
    viewport_offset[0] = float(x + width / 2);
    viewport_offset[1] = float(y + height / 2);
    state_sink->ApplyViewport(x, y, width, height);
}

void ScissorScreen(int x, int y, int width, int height)
{
    scissor_rect[0] = x;
    scissor_rect[1] = y;
    scissor_rect[2] = width;
    scissor_rect[3] = height;
    state_sink->ApplyScissor(x, y, width, height);
}

// Takes pixels relative to the viewport's lower left corner; the conversions to int drop
// fractions.
void ScissorViewport(float x, float y, float width, float height)
{
    ScissorScreen(int(x + float(view_port[0])), int(y + ViewportBottomUp()), int(width), int(height));
}

// Takes fractions of the viewport, with y counted down from its top, while the box counts up from
// the bottom. In a 600 high viewport filling its window, y 0.25 and height 0.5 give a bottom of
// 600.5 - 150 - 300, cut to 150, and a height of 300. The added 0.5 rounds to the nearest pixel.
void ScissorLogical(float x, float y, float width, float height)
{
    float vx = float(view_port[0]), vw = float(view_port[2]), vh = float(view_port[3]);
    float vy = ViewportBottomUp();
    ScissorScreen(int(x * vw + vx + 0.5f), int(vy + vh + 0.5f - y * vh - height * vh),
                  int(width * vw + 0.5f), int(height * vh + 0.5f));
}

void TexBind2D(TextureHandle handle)
{
    current_texture = handle;
}

#if !QM_TARGET_MOS
void VSync(bool on)
{
    int wanted = on ? 1 : 0;
    if (vsync != wanted)
        vsync = wanted;
}
#endif

bool IsVSyncEnabled()
{
    // The starting value -1 counts as on here, while IsFullscreen takes only 1 as true.
    return vsync != 0;
}

bool IsFullscreen()
{
    return fullscreen == 1;
}

bool IsMousePointerVisible()
{
    return l_is_mouse_pointer_visible;
}

void SwapBuffers()
{
}

void ApplyCurrentStates()
{
    if (enabled_draw_arrays & (1u << VertexElement_Color)) {
        // Taken again once the colour array is switched off.
        color_modified = true;
        // No real colour has this alpha, so the first call without the colour array finds a
        // difference and sends the current colour again.
        applied_color[3] = -1000.0f;
    } else if (color_modified &&
               (applied_color[3] != current_color[3] || applied_color[0] != current_color[0] ||
                applied_color[1] != current_color[1] || applied_color[2] != current_color[2])) {
        std::memcpy(applied_color, current_color, sizeof applied_color);
        state_sink->ApplyColor(applied_color);
    }
    if (render_flags_modified) {
        render_flags_modified = false;
        // A flag switched on and off again between two calls leaves both sets equal, and the sink
        // is not called.
        u32 previous = applied_render_flags;
        applied_render_flags = enabled_render_flags;
        if (previous != applied_render_flags)
            state_sink->ApplyRenderFlags(previous, applied_render_flags);
    }
    // While blending is off, new factors wait; the difference remains and is sent by the first
    // call after blending is enabled.
    if (current_blend_factors != applied_blend_factors &&
        (enabled_render_flags & (1u << RenderFlag_Blend)) != 0) {
        applied_blend_factors = current_blend_factors;
        state_sink->ApplyBlendFactors(applied_blend_factors);
    }
    if (enabled_draw_arrays_modified) {
        enabled_draw_arrays_modified = false;
        u32 previous = applied_draw_arrays;
        applied_draw_arrays = enabled_draw_arrays;
        if (previous != applied_draw_arrays)
            state_sink->ApplyDrawArrays(previous, applied_draw_arrays);
    }
    if (current_depth_mask != applied_depth_mask) {
        applied_depth_mask = current_depth_mask;
        state_sink->ApplyDepthMask(applied_depth_mask);
    }
    if (current_shade_model != applied_shade_model) {
        applied_shade_model = current_shade_model;
        state_sink->ApplyShadeModel(applied_shade_model);
    }
}

void ModifyAll()
{
    std::memcpy(applied_color, current_color, sizeof applied_color);
    applied_color[3] = -1000.0f;
    // Picks a value certain to differ from the wanted set: 1 when that is 0, otherwise 0. The sink
    // then receives this as the previous set, not what was really applied.
    applied_render_flags = enabled_render_flags == 0 ? 1 : 0;
    applied_draw_arrays = enabled_draw_arrays == 0 ? 1 : 0;
    applied_shade_model = 2;
    applied_depth_mask = -1;
    applied_blend_factors = 0xFFFFFFFFu;
    color_modified = true;
    render_flags_modified = true;
    enabled_draw_arrays_modified = true;
}

// Sends again what ApplyCurrentStates handles and marks the vertex arrays as not uploaded; the
// matrices, viewport and scissor box are not among these.
void WakeUpRAL()
{
    for (VertexElementInfo& e : vertex_element_info)
        e.uploaded = 0;
    draw_array_pointer_modified = true;
    ModifyAll();
    ApplyCurrentStates();
}

namespace {

void ResetMatrices()
{
    current_matrix_mode = MatrixType_ModelView;
    for (int m = 0; m < 3; ++m) {
        // Writes without asking the identity mark, as LoadIdentity would, and so also works on the
        // zeroed matrices at the start.
        SetIdentity(matrix[m]);
        matrix_is_identity[m] = true;
        matrix_changed[m] = true;
        matrix_stack_count[m] = 0;
        // Left standing, an old count would swallow later pops that belong to saved matrices.
        l_lost_pushes[m] = 0;
    }
    SetIdentity(final_matrix);
}

}  // namespace

void InitialRALStates()
{
    ResetMatrices();
    current_color[0] = current_color[1] = current_color[2] = current_color[3] = 1.0f;
    enabled_render_flags = 1u << RenderFlag_Texture2D;
    enabled_draw_arrays = 1u << VertexElement_Position;
    current_blend_factors = (u32(BlendFactor_SrcAlpha) << 16) | BlendFactor_OneMinusSrcAlpha;
    current_shade_model = ShadeModel_Flat;
    current_depth_mask = 0;
    for (VertexElementInfo& e : vertex_element_info)
        e.uploaded = 0;
    clear_color = 0;
    Clear(ClearBuffer_Color);
    // Must follow the assignments above, because it derives the differing applied values from the
    // wanted ones.
    ModifyAll();
    draw_array_pointer_modified = true;
    ApplyCurrentStates();
    SetupInitialRendererStates();
}

// Records a second set of defaults, with smooth shading, depth writes on and flags and arrays off,
// and does not call the sink itself.
void InitSoft()
{
    ResetMatrices();
    current_color[0] = current_color[1] = current_color[2] = current_color[3] = 1.0f;
    current_shade_model = ShadeModel_Smooth;
    enabled_draw_arrays = 0;
    current_blend_factors = 0;
    current_depth_mask = 1;
    enabled_render_flags = 0;
}

#if !QM_TARGET_MOS
bool SupportsNPOTTextures()
{
    return texture_size_support.npot_textures;
}

bool SupportsNPOTMipmapGeneration()
{
    return texture_size_support.npot_mipmap_generation;
}

bool SupportsNonSquareMipmaps()
{
    return texture_size_support.non_square_mipmaps;
}
#endif

}  // namespace RAL
}  // namespace QM
