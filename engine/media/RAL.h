#pragma once

#include "engine/core/Vector.h"

// The render abstraction layer: the one interface through which everything
// draws, in the manner of a fixed-function GL. Every state set here is kept in
// a current copy; an applied copy records what the back end last put into
// effect, so that a back end acts only on real changes (ApplyCurrentStates,
// before each draw). Matrices live entirely in the layer.
//
// One back end is linked per program: the compositing back end in
// zephyrant-os4, the GL 1.x back end (tinygl.library) in zephyrant-mos.

namespace QM {
namespace RAL {

typedef unsigned int u32;

// Bit numbers in the render-flag set.
enum RenderFlag : u32 {
    RenderFlag_Blend = 0,
    RenderFlag_Texture2D = 1,
    RenderFlag_CullFace = 2,
    RenderFlag_Lighting = 3,
    RenderFlag_ScissorTest = 4,
    RenderFlag_DepthTest = 5,
    RenderFlag_Reserved = 6,  // has no effect
    RenderFlag_Normalize = 7,
    RenderFlag_Dither = 8,
    RenderFlag_ColorMaterial = 9,
    RenderFlag_ColorLogicOp = 10,
    RenderFlag_Light0 = 11,
};

// Also the bit number in the enabled-array set and the index into
// vertex_element_info.
enum VertexArrayElementType : u32 {
    VertexElement_Position = 0,
    VertexElement_TexCoord = 1,
    VertexElement_Color = 2,
    VertexElement_Normal = 3,
};

enum AttribType : u32 {
    AttribType_Float = 0,
    AttribType_UnsignedByte = 1,
    AttribType_Short = 2,
    AttribType_Byte = 3,
    AttribType_UnsignedShort = 4,
};
// Bytes per component, by AttribType.
extern const u32 AttribTypeSizeTable[5];

enum VertexMode : u32 {
    VertexMode_Triangles = 0,
    VertexMode_TriangleStrip = 1,
    VertexMode_Lines = 2,
};

// The pairs in use: (SrcAlpha, OneMinusSrcAlpha) normal, (SrcAlpha, One)
// additive, (One, OneMinusSrcAlpha) premultiplied, (DstColor, DstZero) multiply.
enum BlendFactor : u32 {
    BlendFactor_Zero = 0,
    BlendFactor_SrcAlpha = 1,
    BlendFactor_One = 2,
    BlendFactor_OneMinusSrcAlpha = 3,
    BlendFactor_DstColor = 4,
    BlendFactor_DstZero = 5,  // zero, as the destination factor of multiply
};

enum MatrixType : u32 {
    MatrixType_ModelView = 0,
    MatrixType_Projection = 1,
    MatrixType_Texture = 2,
};

enum ShadeModelMode : u32 {
    ShadeModel_Flat = 0,
    ShadeModel_Smooth = 1,
};

enum TextureFormat : u32 {
    TextureFormat_RGB = 0,
    TextureFormat_RGBA = 1,
    TextureFormat_Alpha = 2,  // one byte per pixel
};

enum TextureDataType : u32 {
    TextureDataType_RGB565 = 0,  // one 16-bit value per pixel, red in the top five bits
    TextureDataType_UnsignedByte = 1,
};

// Magnification is nearest for Nearest and linear for the others.
enum TextureFilter : u32 {
    TextureFilter_Nearest = 0,
    TextureFilter_Linear = 1,
    TextureFilter_LinearMipmap = 2,  // linear within the nearest mipmap
    TextureFilter_Trilinear = 3,     // linear between mipmaps
};

enum TextureWrap : u32 {
    TextureWrap_ClampToEdge = 0,
    TextureWrap_Repeat = 1,
    TextureWrap_Clamp = 2,
};

enum TextureEnvMode : u32 {
    TextureEnvMode_Modulate = 0,
    TextureEnvMode_Decal = 1,
    TextureEnvMode_Blend = 2,
    TextureEnvMode_Replace = 3,
    TextureEnvMode_Add = 4,
};

enum HintParameter : u32 {
    HintParameter_None = 0,
    HintParameter_Fog = 1,
    HintParameter_LineSmooth = 2,
    HintParameter_PerspectiveCorrection = 3,
    HintParameter_PointSmooth = 4,
};
enum HintValue : u32 { HintValue_Fastest = 0, HintValue_Nicest = 1 };

enum LightParameter : u32 {
    LightParameter_Position = 0,
    LightParameter_Specular = 1,
    LightParameter_Ambient = 2,
    LightParameter_Diffuse = 3,
};
enum MaterialParameter : u32 {
    MaterialParameter_Shininess = 0,
    MaterialParameter_Specular = 1,
    MaterialParameter_Ambient = 2,
    MaterialParameter_Diffuse = 3,
};

// Bits of the Clear mask.
enum : u32 { ClearBuffer_Color = 1, ClearBuffer_Depth = 2, ClearBuffer_Stencil = 4 };

// Texture handles are opaque; a value-initialised handle (null, 0) is none.
#if QM_TARGET_MOS
typedef unsigned int TextureHandle;
#else
struct TextureRecord;
typedef TextureRecord* TextureHandle;
#endif

// One client array as the caller described it. The data stays the caller's
// and must stay in place until the draw.
struct VertexElementInfo {
    const void* pointer;
    u32 size;  // components per vertex
    AttribType type;
    u32 stride;    // bytes; a caller's 0 is stored as size x type size
    u32 uploaded;  // 0: the back end must take the array again
};

constexpr u32 kMatrixStackDepth = 16;

// Layer state (initial values as at program start).
extern float matrix[3][16];
extern float matrix_stack[3][kMatrixStackDepth][16];
extern u32 matrix_stack_count[3];
extern bool matrix_is_identity[3];
extern bool matrix_changed[3];
extern MatrixType current_matrix_mode;
extern float final_matrix[16];  // projection x modelview
extern u32 enabled_render_flags, applied_render_flags;
extern bool render_flags_modified;
extern u32 enabled_draw_arrays, applied_draw_arrays;
extern bool enabled_draw_arrays_modified;
extern VertexElementInfo vertex_element_info[4];
extern bool draw_array_pointer_modified;
extern float current_color[4], applied_color[4];  // r, g, b, a in 0..1
extern bool color_modified;
// Source factor in the high 16 bits, destination factor in the low 16 bits.
extern u32 current_blend_factors, applied_blend_factors;
extern int current_depth_mask, applied_depth_mask;    // -1: not yet applied
extern int current_shade_model, applied_shade_model;  // 2: not yet applied
extern int view_port[4];  // x, y, width, height; y down from the window's top
extern float viewport_scale[2], viewport_offset[2];
extern int scissor_rect[4];  // x, y, width, height; y up from the window's bottom
extern u32 clear_color;      // 0xAARRGGBB
extern TextureHandle current_texture;
extern int vsync;       // -1 not yet requested, 0 off, 1 on
extern int fullscreen;  // -1 not yet requested, 0 windowed, 1 fullscreen
extern bool l_is_mouse_pointer_visible;

// Matrices: all act on the current mode's matrix; "post-multiply by M" is
// matrix = matrix x M, so M acts on a vertex before what is already there.
void MatrixMode(MatrixType mode);
void LoadIdentity();
void LoadMatrix(const Matrix4x4<float>& m);
void MultMatrix(const Matrix4x4<float>& m);
void MultMat(const float* m);
// A push beyond the stack's 16 entries saves nothing; its matching pop then
// restores nothing, so the pushes below it still pair with their pops.
void PushMatrix();
void PopMatrix();
void Translate3f(float x, float y, float z);
void Scale3f(float x, float y, float z);
void Rotatef(float angle, float x, float y, float z, bool normalize = false);
void Ortho(float left, float right, float bottom, float top, float near_plane, float far_plane);
void Frustum(float left, float right, float bottom, float top, float near_plane, float far_plane);
// out = a x b, column-major; out may not be a or b.
void MultMat(float* out, const float* a, const float* b);
// x and y of m.p, no perspective divide.
void TransformCoord(Vector2D<float>& out, const Vector3D<float>& p, const float* m);
void TransformCoord(Vector2D<float>& out, const Vector2D<float>& p, const float* m);
// Through final_matrix, then to window pixels.
void TransformVertex(Vector2D<float>& out, const Vector3D<float>& p);
void TransformVertex(Vector2D<float>& out, const Vector2D<float>& p);

// State: only the current copy changes.
void EnableRenderFlag(RenderFlag flag);
void DisableRenderFlag(RenderFlag flag);
void SetRenderFlag(RenderFlag flag, bool on);
void EnableArray(VertexArrayElementType type);
void DisableArray(VertexArrayElementType type);
void EnableArray(VertexArrayElementType type, bool on);
void VertexPointer(u32 size, AttribType type, u32 stride, const void* pointer);
void TexCoordPointer(u32 size, AttribType type, u32 stride, const void* pointer);
void ColorPointer(u32 size, AttribType type, u32 stride, const void* pointer);
void NormalPointer(AttribType type, u32 stride, const void* pointer);
void BlendFunc(BlendFactor src, BlendFactor dst);
void DepthMask(bool on);
void ShadeModel(ShadeModelMode mode);
void Color4f(float r, float g, float b, float a);
void Color4fv(const float* rgba);
void Color4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void ClearColor4f(float r, float g, float b, float a);
void Viewport(int x, int y, int width, int height);
void ScissorScreen(int x, int y, int width, int height);
void ScissorViewport(float x, float y, float width, float height);
void ScissorLogical(float x, float y, float width, float height);
void TexBind2D(TextureHandle handle);
void TexFilter2D(TextureFilter filter);
void TexWrap2D(TextureWrap s, TextureWrap t);
void TexGenMipmaps2D(bool on);
void TexEnvMode(TextureEnvMode mode);
void Hint(HintParameter parameter, HintValue value);
void Light(u32 index, LightParameter parameter, const float* values);
void Material(MaterialParameter parameter, const float* values);
void Material(MaterialParameter parameter, float value);
void ColorMask(u32 mask);

// Textures.
void GenTextures(u32 n, TextureHandle* out);
void DeleteTextures(u32 n, TextureHandle* handles);
void TexImage2D(TextureFormat format, u32 width, u32 height, TextureDataType type, const void* pixels);
void TexSubImage2D(TextureFormat format, u32 x, u32 y, u32 width, u32 height, TextureDataType type,
                   const void* pixels);
// RGBA bytes to the back end's texel order, in place; returns the format.
TextureFormat ConvertPixels(u32 width, u32 height, TextureFormat format, TextureDataType type, void* pixels);

// Drawing.
void DrawArrays(VertexMode mode, u32 first, u32 count);
void DrawIndices(VertexMode mode, u32 count, AttribType type, const void* indices);
void Clear(u32 mask);

// Display and capabilities.
void VSync(bool on);
bool IsVSyncEnabled();
void Fullscreen(bool on);
bool IsFullscreen();
void ShowMousePointer(bool show);
bool IsMousePointerVisible();
void SwapBuffers();
u32 GetError();
bool SupportsNPOTTextures();
bool SupportsNPOTMipmapGeneration();
bool SupportsNonSquareMipmaps();

#if QM_TARGET_MOS
// Bits of the special-flag set; nothing reads them.
enum SpecialFlag : u32 { SpecialFlag_Model = 0 };
extern u32 special_flags;
void EnableSpecialFlag(SpecialFlag flag);
void DisableSpecialFlag(SpecialFlag flag);

// The pointer over the window. Reapply (never stored) applies the stored
// mode again, to a window that was opened anew.
enum MousePointerMode : u32 {
    MousePointerMode_Shown = 0,
    MousePointerMode_Hidden = 1,
    MousePointerMode_Relative = 2,  // hidden, movements reported instead of positions
    MousePointerMode_Reapply = 3,
};
void SetMousePointerMode(MousePointerMode mode);
MousePointerMode GetMousePointerMode();

// Loads the current mode's matrix into the GL when it changed there.
void ApplyCurrentMatrix();
// A frustum of the vertical field of view fovy (degrees); an aspect of 0 or
// less is width / height.
void Perspective(float width, float height, float fovy, float near_plane, float far_plane, float aspect);
#endif

// Life cycle. InitRAL returns the back end's name (the GL's version in
// zephyrant-mos), null without a window or a GL.
const char* InitRAL(void* window);
void InitialRALStates();
void WakeUpRAL();
void DestroyRAL();
void InitSoft();

// Internal steps, named because back ends and tests use them.
void ApplyCurrentStates();
void ModifyAll();
void CreateFinalMatrix();

}  // namespace RAL
}  // namespace QM
