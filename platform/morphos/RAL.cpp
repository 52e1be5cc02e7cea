// The render layer's back end in zephyrant-mos: tinygl.library's GL 1.x.
// The layer's state cache hands each real change to the GL here; matrices
// are loaded whole when a draw or a change of matrix mode needs them.
//
// Without a GL context (no window, or one the GL could not attach to) the
// layer keeps its state and its texture names of its own and draws nothing,
// so headless engine runs behave as with a display.
#include "engine/media/RAL.h"

#include <cmath>
#include <cstring>

#include "engine/core/Display.h"
#include "engine/media/RAL_Backend.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/morphos/MorphOS_Window.h"
#include "platform/morphos/RAL_TinyGL.h"

GLContext* __tglContext = nullptr;

namespace QM {
namespace RAL {

const GLenum BlendFactorTable[6] = {GL_ZERO, GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_ZERO};
const GLenum AttribTypeTable[5] = {GL_FLOAT, GL_UNSIGNED_BYTE, GL_SHORT, GL_BYTE, GL_UNSIGNED_SHORT};
const GLenum ShadeModelModeTable[2] = {GL_FLAT, GL_SMOOTH};
const GLenum TextureFormatTable[3] = {GL_RGB, GL_RGBA, GL_ALPHA};
const GLenum TextureDataTypeTable[2] = {GL_UNSIGNED_SHORT_5_6_5, GL_UNSIGNED_BYTE};
const GLenum TextureFilterTableMin[4] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
const GLenum TextureFilterTableMag[4] = {GL_NEAREST, GL_LINEAR, GL_LINEAR, GL_LINEAR};
const GLenum TextureWrapTable[3] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_CLAMP};
// 5: a mode the GL does not have.
const GLenum TextureEnvModeTable[6] = {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE, GL_ADD, 0};
const GLenum VertexModeTable[3] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_LINES};
const GLenum MatrixTypeTable[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
const GLenum LightParameterTable[4] = {GL_POSITION, GL_SPECULAR, GL_AMBIENT, GL_DIFFUSE};
const GLenum MaterialParameterTable[4] = {GL_SHININESS, GL_SPECULAR, GL_AMBIENT, GL_DIFFUSE};
// 0: a target the GL does not have.
const GLenum HintParameterTable[5] = {0, GL_FOG_HINT, GL_LINE_SMOOTH_HINT, GL_PERSPECTIVE_CORRECTION_HINT,
                                      GL_POINT_SMOOTH_HINT};
const GLenum HintValueTable[2] = {GL_FASTEST, GL_NICEST};

OS4Window* morphos_window = nullptr;
unsigned char custom_screen_context = 0;
u32 special_flags = 0;
int g_supports_non_pot_textures = -1;
int g_supports_non_square_mipmaps = -1;
std::atomic<u32> mouse_pointer_mode{MousePointerMode_Shown};

namespace {

// RenderFlag n's capability; 6 has none.
const GLenum kRenderFlagCapability[12] = {GL_BLEND,     GL_TEXTURE_2D, GL_CULL_FACE, GL_LIGHTING,
                                          GL_SCISSOR_TEST, GL_DEPTH_TEST, 0,          GL_NORMALIZE,
                                          GL_DITHER,    GL_COLOR_MATERIAL, GL_COLOR_LOGIC_OP, GL_LIGHT0};
const GLenum kClientArray[4] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY};

// What the GL holds besides the cached states: the bound texture, the
// pointer of each array and the clear colour (0xAARRGGBB; the layer keeps
// it as bytes, so both programs clear to the same colour).
TextureHandle l_bound_texture = 0;
const void* l_applied_pointer[4] = {nullptr, nullptr, nullptr, nullptr};
u32 l_applied_clear_color = 0;
bool l_clear_color_sent = false;
// Texture names while there is no GL.
TextureHandle l_next_texture = 1;

bool HaveGL()
{
    return __tglContext != nullptr;
}

int ToolTypeValue(ToolTypeIndex index)
{
    return morphos_window != nullptr ? morphos_window->tool_types[index].value : 0;
}

void BindCurrentTexture()
{
    if (l_bound_texture != current_texture) {
        glBindTexture(GL_TEXTURE_2D, current_texture);
        l_bound_texture = current_texture;
    }
}

class GLStateSink : public StateSink {
public:
    void ApplyColor(const float* rgba) override
    {
        if (HaveGL())
            glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    void ApplyRenderFlags(u32 previous, u32 now) override
    {
        if (!HaveGL())
            return;
        for (u32 bit = 0; bit < 12; ++bit) {
            u32 mask = 1u << bit;
            // RenderFlag 6 has no capability: the GL would only refuse it.
            if (((previous ^ now) & mask) == 0 || kRenderFlagCapability[bit] == 0)
                continue;
            if (now & mask)
                glEnable(kRenderFlagCapability[bit]);
            else
                glDisable(kRenderFlagCapability[bit]);
        }
    }
    void ApplyBlendFactors(u32 factors) override
    {
        u32 source = factors >> 16, destination = factors & 0xFFFF;
        if (HaveGL() && source < 6 && destination < 6)
            glBlendFunc(BlendFactorTable[source], BlendFactorTable[destination]);
    }
    void ApplyDrawArrays(u32 previous, u32 now) override
    {
        if (!HaveGL())
            return;
        for (u32 bit = 0; bit < 4; ++bit) {
            u32 mask = 1u << bit;
            if (((previous ^ now) & mask) == 0)
                continue;
            if (now & mask)
                glEnableClientState(kClientArray[bit]);
            else
                glDisableClientState(kClientArray[bit]);
        }
    }
    void ApplyDepthMask(int on) override
    {
        if (HaveGL())
            glDepthMask(on != 0 ? GL_TRUE : GL_FALSE);
    }
    void ApplyShadeModel(int mode) override
    {
        if (HaveGL() && mode >= 0 && mode < 2)
            glShadeModel(ShadeModelModeTable[mode]);
    }
    // The layer counts the viewport's rows down from the window's top, the GL
    // up from its bottom; the same rows either way, also when the spare
    // height is odd.
    void ApplyViewport(int x, int y, int width, int height) override
    {
        if (HaveGL())
            glViewport(x, window_height - y - height, width, height);
    }
    void ApplyMatrixMode(MatrixType, MatrixType entering) override
    {
        // The matrix of the mode being left goes to the GL first.
        ApplyCurrentMatrix();
        if (HaveGL() && entering < 3)
            glMatrixMode(MatrixTypeTable[entering]);
    }
    // The box is cut to the viewport's left and bottom edges, to its width
    // and height, and to the window.
    void ApplyScissor(int x, int y, int w, int h) override
    {
        if (!HaveGL())
            return;
        int vx = view_port[0], vy = window_height - view_port[1] - view_port[3];
        int vw = view_port[2], vh = view_port[3];
        if (x < vx) {
            w -= vx - x;
            x = vx;
        }
        if (w > vw)
            w = vw;
        if (y < vy) {
            h -= vy - y;
            y = vy;
        }
        if (h > vh)
            h = vh;
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        if (x + w >= window_width)
            w = window_width - x;
        if (y + h >= window_height)
            h = window_height - y;
        glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
    }
};

GLStateSink l_sink;

// The array pointers that changed since the GL took them; arrays that are
// off are sent too, so that switching one on finds its pointer in place.
void ApplyArrayPointers()
{
    if (!draw_array_pointer_modified)
        return;
    draw_array_pointer_modified = false;
    for (u32 i = 0; i < 4; ++i) {
        VertexElementInfo& e = vertex_element_info[i];
        if (e.uploaded != 0 || (e.pointer == nullptr && l_applied_pointer[i] == nullptr)) {
            e.uploaded = 1;
            continue;
        }
        e.uploaded = 1;
        l_applied_pointer[i] = e.pointer;
        GLenum type = e.type < 5 ? AttribTypeTable[e.type] : GL_FLOAT;
        switch (i) {
        case VertexElement_Position: glVertexPointer(GLint(e.size), type, GLsizei(e.stride), e.pointer); break;
        case VertexElement_TexCoord: glTexCoordPointer(GLint(e.size), type, GLsizei(e.stride), e.pointer); break;
        case VertexElement_Color: glColorPointer(GLint(e.size), type, GLsizei(e.stride), e.pointer); break;
        default: glNormalPointer(type, GLsizei(e.stride), e.pointer); break;
        }
    }
}

// A draw reads every array that is on; one without data would be read from
// address 0.
bool ArraysReadable()
{
    for (u32 i = 0; i < 4; ++i)
        if ((applied_draw_arrays & (1u << i)) != 0 && vertex_element_info[i].pointer == nullptr)
            return false;
    return true;
}

bool PrepareDraw()
{
    ApplyCurrentMatrix();
    ApplyCurrentStates();
    if (!HaveGL())
        return false;
    ApplyArrayPointers();
    BindCurrentTexture();
    return ArraysReadable();
}

// The probe of the texture sizes the GL takes; its answers are kept for
// the program's life.
void ProbeTextureSizes()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return;
    // Names are matched with a blank on one side, so that a longer name
    // that begins with one is not taken for it.
    const char* kNames[] = {"GL_APPLE_texture_2D_limited_npot ", " GL_APPLE_texture_2D_limited_npot",
                            "GL_ARB_texture_non_power_of_two ", " GL_ARB_texture_non_power_of_two"};
    g_supports_non_pot_textures = 0;
    for (const char* name : kNames) {
        if (std::strstr(extensions, name) != nullptr) {
            g_supports_non_pot_textures = 1;
            break;
        }
    }
    if (g_supports_non_pot_textures == 0 && ToolTypeValue(ToolType_LQTextures) > 0)
        glHint(TGL_HINT_LQ_TEXTURES, GL_TRUE);
    g_supports_non_square_mipmaps = 0;
}

}  // namespace

StateSink* state_sink = &l_sink;

void ApplyCurrentMatrix()
{
    MatrixType mode = current_matrix_mode;
    if (!matrix_changed[mode])
        return;
    matrix_changed[mode] = false;
    if (!HaveGL())
        return;
    if (matrix_is_identity[mode])
        glLoadIdentity();
    else
        glLoadMatrixf(matrix[mode]);
}

void Perspective(float width, float height, float fovy, float near_plane, float far_plane, float aspect)
{
    if (aspect <= 0.0f)
        aspect = width / height;
    float top = std::tan(fovy * 3.14159265f / 360.0f) * near_plane;
    Frustum(-top * aspect, top * aspect, -top, top, near_plane, far_plane);
}

void EnableSpecialFlag(SpecialFlag flag)
{
    special_flags |= 1u << flag;
}

void DisableSpecialFlag(SpecialFlag flag)
{
    special_flags &= ~(1u << flag);
}

const char* InitRAL(void* window)
{
    if (__tglContext != nullptr)
        DestroyRAL();
    morphos_window = static_cast<OS4Window*>(window);
    if (morphos_window == nullptr)
        return nullptr;
    __tglContext = GLInit();
    if (__tglContext == nullptr)
        return nullptr;
    BOOL attached;
    if (morphos_window->own_screen != nullptr) {
        custom_screen_context = 1;
        attached = GLAttachTags(__tglContext, TGL_CONTEXT_SCREEN, morphos_window->own_screen,
                                TGL_CONTEXT_DEPTH_STENCIL, 1, TAG_DONE);
        // On the own screen the context swaps with the display.
        if (attached)
            vsync = 1;
    } else {
        custom_screen_context = 0;
        attached = GLAttachTags(__tglContext, TGL_CONTEXT_WINDOW, morphos_window->window,
                                TGL_CONTEXT_DEPTH_STENCIL, 1, TAG_DONE);
    }
    if (!attached) {
        GLClose(__tglContext);
        __tglContext = nullptr;
        return nullptr;
    }
    l_bound_texture = 0;
    for (const void*& p : l_applied_pointer)
        p = nullptr;
    l_clear_color_sent = false;

    // Only the hints the GL has a target for; the rest would raise an error.
    for (u32 p = HintParameter_Fog; p <= HintParameter_PointSmooth; ++p)
        Hint(HintParameter(p), p == HintParameter_PointSmooth ? HintValue_Nicest : HintValue_Fastest);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ClearColor4f(0, 0, 0, 0);
    Clear(ClearBuffer_Color | ClearBuffer_Depth | ClearBuffer_Stencil);
    TexEnvMode(TextureEnvMode_Modulate);
    special_flags = 0;
    InitialRALStates();
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

void DestroyRAL()
{
    if (__tglContext == nullptr)
        return;
    GLClose(__tglContext);
    __tglContext = nullptr;
    l_bound_texture = 0;
}

void GenTextures(u32 n, TextureHandle* out)
{
    if (HaveGL()) {
        glGenTextures(GLsizei(n), out);
        return;
    }
    for (u32 i = 0; i < n; ++i)
        out[i] = l_next_texture++;
}

void DeleteTextures(u32 n, TextureHandle* handles)
{
    if (HaveGL())
        glDeleteTextures(GLsizei(n), handles);
    for (u32 i = 0; i < n; ++i) {
        if (handles[i] == 0)
            continue;
        // The GL binds none in place of a deleted texture.
        if (l_bound_texture == handles[i])
            l_bound_texture = 0;
        if (current_texture == handles[i])
            current_texture = 0;
        handles[i] = 0;
    }
}

void TexImage2D(TextureFormat format, u32 width, u32 height, TextureDataType type, const void* pixels)
{
    if (!HaveGL() || current_texture == 0 || format > TextureFormat_Alpha || type > TextureDataType_UnsignedByte)
        return;
    BindCurrentTexture();
    // A size the GL refuses leaves its error for GetError.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(TextureFormatTable[format]), GLsizei(width), GLsizei(height), 0,
                 TextureFormatTable[format], TextureDataTypeTable[type], pixels);
}

void TexSubImage2D(TextureFormat format, u32 x, u32 y, u32 width, u32 height, TextureDataType type,
                   const void* pixels)
{
    if (!HaveGL() || current_texture == 0 || pixels == nullptr || format > TextureFormat_Alpha ||
        type > TextureDataType_UnsignedByte)
        return;
    BindCurrentTexture();
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(width), GLsizei(height),
                    TextureFormatTable[format], TextureDataTypeTable[type], pixels);
}

void TexFilter2D(TextureFilter filter)
{
    if (!HaveGL() || filter > TextureFilter_Trilinear)
        return;
    BindCurrentTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(TextureFilterTableMin[filter]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(TextureFilterTableMag[filter]));
}

void TexWrap2D(TextureWrap s, TextureWrap t)
{
    if (!HaveGL() || s > TextureWrap_Clamp || t > TextureWrap_Clamp)
        return;
    // For GLs whose clamp to the edge is broken: the older clamp instead.
    if (ToolTypeValue(ToolType_FixGLClamp) > 0) {
        if (s == TextureWrap_ClampToEdge)
            s = TextureWrap_Clamp;
        if (t == TextureWrap_ClampToEdge)
            t = TextureWrap_Clamp;
    }
    BindCurrentTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(TextureWrapTable[s]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(TextureWrapTable[t]));
}

void TexGenMipmaps2D(bool on)
{
    if (!HaveGL())
        return;
    BindCurrentTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, on ? GL_TRUE : GL_FALSE);
}

void TexEnvMode(TextureEnvMode mode)
{
    if (!HaveGL() || u32(mode) > 5 || TextureEnvModeTable[mode] == 0)
        return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(TextureEnvModeTable[mode]));
}

TextureFormat ConvertPixels(u32, u32, TextureFormat format, TextureDataType, void*)
{
    return format;
}

void DrawArrays(VertexMode mode, u32 first, u32 count)
{
    if (!PrepareDraw() || count == 0 || mode > VertexMode_Lines)
        return;
    glDrawArrays(VertexModeTable[mode], GLint(first), GLsizei(count));
}

void DrawIndices(VertexMode mode, u32 count, AttribType type, const void* indices)
{
    if (!PrepareDraw() || count == 0 || indices == nullptr || mode > VertexMode_Lines || type > AttribType_UnsignedShort)
        return;
    glDrawElements(VertexModeTable[mode], GLsizei(count), AttribTypeTable[type], indices);
}

void Clear(u32 mask)
{
    if (!HaveGL())
        return;
    if (!l_clear_color_sent || l_applied_clear_color != clear_color) {
        const float k = 1.0f / 255.0f;
        glClearColor(float((clear_color >> 16) & 255) * k, float((clear_color >> 8) & 255) * k,
                     float(clear_color & 255) * k, float(clear_color >> 24) * k);
        l_applied_clear_color = clear_color;
        l_clear_color_sent = true;
    }
    GLbitfield bits = 0;
    if (mask & ClearBuffer_Color)
        bits |= GL_COLOR_BUFFER_BIT;
    if (mask & ClearBuffer_Depth)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (mask & ClearBuffer_Stencil)
        bits |= GL_STENCIL_BUFFER_BIT;
    glClear(bits);
}

void Hint(HintParameter parameter, HintValue value)
{
    if (!HaveGL() || parameter > HintParameter_PointSmooth || value > HintValue_Nicest)
        return;
    // The first target has no GL value: sent, it would only raise an error.
    if (HintParameterTable[parameter] == 0)
        return;
    glHint(HintParameterTable[parameter], HintValueTable[value]);
}

void Light(u32 index, LightParameter parameter, const float* values)
{
    if (HaveGL() && parameter <= LightParameter_Diffuse && values != nullptr)
        glLightfv(GL_LIGHT0 + index, LightParameterTable[parameter], values);
}

void Material(MaterialParameter parameter, const float* values)
{
    if (HaveGL() && parameter <= MaterialParameter_Diffuse && values != nullptr)
        glMaterialfv(GL_FRONT_AND_BACK, MaterialParameterTable[parameter], values);
}

void Material(MaterialParameter parameter, float value)
{
    if (HaveGL() && parameter <= MaterialParameter_Diffuse)
        glMaterialf(GL_FRONT_AND_BACK, MaterialParameterTable[parameter], value);
}

void ColorMask(u32 mask)
{
    if (HaveGL())
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
}

u32 GetError()
{
    return HaveGL() ? u32(glGetError()) : 0;
}

bool SupportsNPOTTextures()
{
    // Without a GL: the sizes the layer was told it takes.
    if (!HaveGL() && g_supports_non_pot_textures < 0)
        return texture_size_support.npot_textures;
    if (g_supports_non_pot_textures < 0)
        ProbeTextureSizes();
    return g_supports_non_pot_textures > 0;
}

bool SupportsNonSquareMipmaps()
{
    if (!HaveGL() && g_supports_non_square_mipmaps < 0)
        return texture_size_support.non_square_mipmaps;
    return g_supports_non_square_mipmaps > 0;
}

bool SupportsNPOTMipmapGeneration()
{
    if (!HaveGL() && g_supports_non_pot_textures < 0)
        return texture_size_support.npot_mipmap_generation;
    return false;
}

void VSync(bool on)
{
    int wanted = on ? 1 : 0;
    if (vsync >= 0 && vsync == wanted)
        return;
    vsync = wanted;
    if (!HaveGL()) {
        vsync = -1;
        return;
    }
    if (morphos_window != nullptr)
        morphos_window->ChangeVSync(vsync);
}

void Fullscreen(bool on)
{
    int wanted = on ? 1 : 0;
    if ((fullscreen >= 0 && fullscreen == wanted) || morphos_window == nullptr)
        return;
    if (fullscreen < 0) {
        fullscreen = 0;
        if (!on)
            return;
    }
    morphos_window->fullscreen_request = &fullscreen;
    fullscreen = wanted;
}

void SetMousePointerMode(MousePointerMode mode)
{
    if (u32(mode) == mouse_pointer_mode.load())
        return;
    if (mode != MousePointerMode_Reapply)
        mouse_pointer_mode.store(mode);
    if (morphos_window == nullptr || morphos_window->window == nullptr)
        return;
    const u32 now = mouse_pointer_mode.load();
    morphos_window->SetPointerMode(now == MousePointerMode_Shown ? 0 : 2, now == MousePointerMode_Relative);
}

MousePointerMode GetMousePointerMode()
{
    return MousePointerMode(mouse_pointer_mode.load());
}

}  // namespace RAL
}  // namespace QM
