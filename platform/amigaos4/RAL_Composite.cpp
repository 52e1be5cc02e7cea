// The render layer's back end in zephyrant-os4: every vertex is transformed
// here and the triangles go to the graphics library's compositing call, which
// blends a texture bitmap into the window's current render buffer.
#include "platform/amigaos4/RAL_Composite.h"

#if QM_TARGET_OS4

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/Display.h"
#include "engine/media/RAL_Backend.h"
#include "oslib/exec/memory.h"
#include "oslib/graphics/composite.h"
#include "oslib/intuition/intuition.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/OS4_Window.h"

namespace QM {
namespace RAL {

OS4Window* os4_window = nullptr;
TextureRecord* blank_texture = nullptr;
unsigned short* blank_cursor = nullptr;
float* vertex_buffer = nullptr;
u32 vertex_buffer_size = 0;
u32* rgba_conversion_buffer = nullptr;
u32 rgba_conversion_buffer_size = 0;
// Written by SetFlatAlpha and read once per draw, so a draw has one alpha for all its triangles.
u32 flat_alpha = 65536;

namespace {

// Only the alpha of the current colour is taken over; red, green and blue are dropped here,
// because the compositing call is given an alpha but no tint.
class CompositeStateSink : public NullStateSink {
public:
    void ApplyColor(const float* rgba) override { SetFlatAlpha(rgba[3]); }
};

CompositeStateSink l_sink;

// A draw is refused beyond this many vertices (the buffer would pass 300 MB).
constexpr u32 kMaxDrawVertices = 1u << 24;
// Must agree with the vertex layout that DrawArrays names in COMPTAG_VertexFormat: two position
// floats followed by s, t and w.
constexpr u32 kVertexFloats = 5;

// How the caller's pixels are laid out.
enum class Upload { RGB565, Words32, Alpha8, RGB24 };

// The type is tested before the format, so RGB565 data is recognised whatever format comes with
// it. What is left counts as ready 0xAARRGGBB words, the order that ConvertPixels produces from
// RGBA bytes.
Upload KindOf(TextureFormat format, TextureDataType type)
{
    if (type == TextureDataType_RGB565)
        return Upload::RGB565;
    if (format == TextureFormat_Alpha)
        return Upload::Alpha8;
    if (format == TextureFormat_RGB)
        return Upload::RGB24;
    return Upload::Words32;
}

uint32 Word(const unsigned char* p)
{
    // Copied through memcpy because the caller's pixels need not be aligned to 4 bytes.
    uint32 w;
    std::memcpy(&w, p, 4);
    return w;
}

// The caller's pixel i as 0xAARRGGBB. RGB565 widens each channel to 8 bits
// with its top bits repeated; alpha-only pixels are white.
uint32 ToARGB(Upload kind, const unsigned char* data, size_t i)
{
    switch (kind) {
    case Upload::RGB565: {
        uint16 p;
        std::memcpy(&p, data + 2 * i, 2);
        return osl::ExpandRGB565(p);
    }
    case Upload::Alpha8:
        return (uint32(data[i]) << 24) | 0x00FFFFFFu;
    case Upload::RGB24:
        // The bytes 10 20 30 (hex) become 0xFF102030: opaque, with red first.
        return 0xFF000000u | (uint32(data[3 * i]) << 16) | (uint32(data[3 * i + 1]) << 8) | data[3 * i + 2];
    case Upload::Words32:
        break;
    }
    return Word(data + 4 * i);
}

// Makes room for at least this many pixels and never shrinks. The old contents are lost. After a
// failed allocation the size is 0, so the next call tries again instead of trusting a null buffer.
bool GrowConversionBuffer(size_t pixels)
{
    if (pixels <= rgba_conversion_buffer_size)
        return true;
    delete[] rgba_conversion_buffer;
    rgba_conversion_buffer = new (std::nothrow) u32[pixels];
    rgba_conversion_buffer_size = rgba_conversion_buffer != nullptr ? u32(pixels) : 0;
    return rgba_conversion_buffer != nullptr;
}

bool GrowVertexBuffer(u32 needed)
{
    if (needed <= vertex_buffer_size)
        return true;
    // Adds the need to the old capacity so that slowly growing draws don't reallocate each time:
    // from empty, a need of 6 gives 1024 + 6 = 1030 vertices, and a later need of 2000 gives 3030.
    size_t capacity = size_t(vertex_buffer_size != 0 ? vertex_buffer_size : 1024) + needed;
    delete[] vertex_buffer;
    vertex_buffer = new (std::nothrow) float[capacity * kVertexFloats];
    if (vertex_buffer == nullptr) {
        vertex_buffer_size = 0;
        return false;
    }
    vertex_buffer_size = u32(capacity);
    // The w of each vertex is written only here. DrawArrays fills the first four floats and relies
    // on the fifth staying 1.
    for (size_t i = 0; i < capacity; ++i)
        vertex_buffer[i * kVertexFloats + 4] = 1.0f;
    return true;
}

template <typename T>
const T* Element(const VertexElementInfo& e, size_t i)
{
    return reinterpret_cast<const T*>(static_cast<const unsigned char*>(e.pointer) + e.stride * i);
}

}  // namespace

StateSink* state_sink = &l_sink;

// Turns 0..1 into 16.16 fixed point, so 0.5 gives 32768. Values close to either end snap to
// exactly opaque or exactly clear. The second test is negated so that a NaN also ends up as 0 and
// never reaches the integer conversion.
void SetFlatAlpha(float alpha)
{
    if (alpha >= 0.999f)
        flat_alpha = 65536;
    else if (!(alpha > 0.001f))
        flat_alpha = 0;
    else
        flat_alpha = u32(alpha * 65536.0f);
}

// Returns null for a null window, else the back end's name. It may run again: the cursor is kept,
// while the white texture is deleted and made anew.
const char* InitRAL(void* window)
{
    os4_window = static_cast<OS4Window*>(window);
    if (os4_window == nullptr)
        return nullptr;
    InitialRALStates();
    // Cleared memory makes the pointer image invisible. A pointer one line high takes (1 + 2) * 2
    // = 6 words, 12 bytes, which fit in the 16.
    if (blank_cursor == nullptr)
        blank_cursor = static_cast<unsigned short*>(AllocMem(16, MEMF_CHIP | MEMF_CLEAR));
    if (blank_texture != nullptr)
        DeleteTextures(1, &blank_texture);
    GenTextures(1, &blank_texture);
    // The filter and image calls below work on the bound texture, so binding has to come first.
    TexBind2D(blank_texture);
    TexFilter2D(TextureFilter_Linear);
    // With every byte 0xFF the channel order makes no difference, so these pixels can skip
    // ConvertPixels.
    unsigned char white[16 * 16 * 4];
    std::memset(white, 0xFF, sizeof white);
    TexImage2D(TextureFormat_RGBA, 16, 16, TextureDataType_UnsignedByte, white);
    return "Compositing";
}

// Frees only what the back end made for itself; other textures stay with whoever generated them.
// Each pointer is null afterwards, so a second call finds nothing left to free.
void DestroyRAL()
{
    delete[] rgba_conversion_buffer;
    rgba_conversion_buffer = nullptr;
    rgba_conversion_buffer_size = 0;
    delete[] vertex_buffer;
    vertex_buffer = nullptr;
    vertex_buffer_size = 0;
    DeleteTextures(1, &blank_texture);
    if (blank_cursor != nullptr) {
        FreeMem(blank_cursor, 16);
        blank_cursor = nullptr;
    }
}

// A handle is null when its record could not be allocated. A new record has no bitmap and size 0
// until TexImage2D gives it storage.
void GenTextures(u32 n, TextureHandle* out)
{
    for (u32 i = 0; i < n; ++i) {
        TextureRecord* t = new (std::nothrow) TextureRecord{};
        if (t != nullptr) {
            t->min_filter = t->mag_filter = TextureFilter_Linear;
            t->wrap_s = t->wrap_t = TextureWrap_ClampToEdge;
        }
        out[i] = t;
    }
}

void DeleteTextures(u32 n, TextureHandle* handles)
{
    for (u32 i = 0; i < n; ++i) {
        TextureRecord* t = handles[i];
        if (t == nullptr)
            continue;
        // Unbinding the record keeps later calls from reaching freed memory; DrawArrays then falls
        // back to the white texture.
        if (current_texture == t)
            current_texture = nullptr;
        p96FreeBitMap(t->bitmap);
        delete t;
        handles[i] = nullptr;
    }
}

// Both filters are set alike, and DrawArrays looks at min_filter alone.
void TexFilter2D(TextureFilter filter)
{
    if (current_texture != nullptr)
        current_texture->min_filter = current_texture->mag_filter = filter;
}

void TexWrap2D(TextureWrap s, TextureWrap t)
{
    if (current_texture != nullptr) {
        current_texture->wrap_s = s;
        current_texture->wrap_t = t;
    }
}

void TexImage2D(TextureFormat format, u32 width, u32 height, TextureDataType type, const void* pixels)
{
    TextureRecord* t = current_texture;
    if (t == nullptr)
        return;
    t->data_depth = type == TextureDataType_RGB565 ? 16 : 32;
    // Storage is kept while the size stays the same, even if the new data has another depth. A 64
    // x 64 texture first given RGB565 stays 16 bits deep, and later 32-bit pixels are packed down
    // to it. After a failed allocation the bitmap is null, so the next call tries again.
    if (t->bitmap == nullptr || t->width != width || t->height != height) {
        p96FreeBitMap(t->bitmap);
        t->width = width;
        t->height = height;
        t->width_f = float(width);
        t->height_f = float(height);
        t->bitmap_depth = t->data_depth;
        t->pixel_format = t->bitmap_depth == 16 ? RGBFB_R5G6B5 : RGBFB_A8R8G8B8;
        t->bitmap = p96AllocBitMap(width, height, t->bitmap_depth, BMF_DISPLAYABLE, nullptr, t->pixel_format);
    }
    // Null pixels give the texture storage without filling it.
    if (pixels != nullptr)
        TexSubImage2D(format, 0, 0, width, height, type, pixels);
}

// Writes a block into the bound texture, converting to the bitmap's depth where needed. A block
// that is empty or reaches outside is dropped whole, not clipped. The bounds are tested by
// subtraction because x + width could wrap around: in a 64-wide texture, x = 60 leaves 4, so a
// width of 8 is refused.
void TexSubImage2D(TextureFormat format, u32 x, u32 y, u32 width, u32 height, TextureDataType type,
                   const void* pixels)
{
    TextureRecord* t = current_texture;
    if (t == nullptr || pixels == nullptr || t->bitmap == nullptr)
        return;
    // The block must lie inside the texture.
    if (width == 0 || height == 0 || x > t->width || width > t->width - x || y > t->height ||
        height > t->height - y)
        return;
    const auto* data = static_cast<const unsigned char*>(pixels);
    Upload kind = KindOf(format, type);
    size_t count = size_t(width) * height;
    u32 pixel_bytes = t->bitmap_depth / 8;
    size_t row_bytes = size_t(width) * pixel_bytes;

    // The caller's rows as the bitmap holds them: taken as they are when the
    // layouts agree, else converted, straight into the bitmap when the block
    // is all of it in one run of memory, else into the conversion buffer.
    auto convert = [&](void* to) {
        if (pixel_bytes == 4 && kind == Upload::Alpha8) {
            // Font atlases and glyphs: one tight loop.
            auto* out = static_cast<uint32*>(to);
            for (size_t i = 0; i < count; ++i)
                out[i] = (uint32(data[i]) << 24) | 0x00FFFFFFu;
        } else if (pixel_bytes == 4) {
            auto* out = static_cast<uint32*>(to);
            for (size_t i = 0; i < count; ++i)
                out[i] = ToARGB(kind, data, i);
        } else {
            auto* out = static_cast<uint16*>(to);
            for (size_t i = 0; i < count; ++i)
                out[i] = osl::PackRGB565(ToARGB(kind, data, i));
        }
    };
    // True when the caller's layout is already the bitmap's, so rows can be copied without
    // touching single pixels.
    const bool direct = (kind == Upload::RGB565 && pixel_bytes == 2) || (kind == Upload::Words32 && pixel_bytes == 4);

    RenderInfo info;
    // The address and row length in info hold only while the lock does, so every way out below
    // this point has to unlock.
    uint32 lock = p96LockBitMap(t->bitmap, reinterpret_cast<uint8*>(&info), sizeof info);
    if (lock == 0)
        return;
    auto* base = static_cast<unsigned char*>(info.Memory);
    // Read as unsigned so that a long row doesn't turn negative: 8192 pixels of 4 bytes make
    // 32768, one more than a signed 16-bit value holds.
    size_t bytes_per_row = size_t(uint16(info.BytesPerRow));
    // The row lengths must match too. A bitmap with padded rows, say 416 bytes for 400 bytes of
    // pixels, has to be filled row by row.
    const bool whole = x == 0 && y == 0 && width == t->width && height == t->height && row_bytes == bytes_per_row;
    const unsigned char* rows = data;
    if (!direct) {
        // The conversion writes whole 16- or 32-bit values, so the bitmap's memory must be aligned
        // for them.
        if (whole && reinterpret_cast<uintptr_t>(base) % pixel_bytes == 0) {
            convert(base);
            p96UnlockBitMap(t->bitmap, lock);
            return;
        }
        // The buffer has 4 bytes per pixel, enough for either depth. If it can't be had, the
        // texture keeps its old pixels.
        if (!GrowConversionBuffer(count)) {
            p96UnlockBitMap(t->bitmap, lock);
            return;
        }
        convert(rgba_conversion_buffer);
        rows = reinterpret_cast<const unsigned char*>(rgba_conversion_buffer);
    }
    if (whole) {
        CopyMemQuick(rows, base, uint32(row_bytes * height));
    } else {
        // With 4-byte pixels and 256-byte rows, x = 3 and y = 2 start at 2 * 256 + 3 * 4 = 524.
        unsigned char* dst = base + y * bytes_per_row + size_t(x) * pixel_bytes;
        for (u32 r = 0; r < height; ++r, dst += bytes_per_row, rows += row_bytes)
            std::memcpy(dst, rows, row_bytes);
    }
    p96UnlockBitMap(t->bitmap, lock);
}

// Rewrites RGBA bytes in the caller's own memory as the 0xAARRGGBB words that TexSubImage2D takes
// unconverted: 11 22 33 44 (hex) becomes 0x44112233. Run it once per image, since a second pass
// would move the channels again. Other formats are left alone, and the returned format is the one
// passed in.
TextureFormat ConvertPixels(u32 width, u32 height, TextureFormat format, TextureDataType type, void* pixels)
{
    if (format != TextureFormat_RGBA || type != TextureDataType_UnsignedByte || pixels == nullptr)
        return format;
    auto* p = static_cast<unsigned char*>(pixels);
    size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i, p += 4) {
        uint32 word = (uint32(p[3]) << 24) | (uint32(p[0]) << 16) | (uint32(p[1]) << 8) | p[2];
        std::memcpy(p, &word, 4);
    }
    return format;
}

void DrawArrays(VertexMode mode, u32 first, u32 count)
{
    if (count == 0)
        return;
    // Without an enabled, bound texture the draw samples plain white.
    TextureRecord* texture = current_texture != nullptr && (enabled_render_flags & (1u << RenderFlag_Texture2D)) != 0
                                 ? current_texture
                                 : blank_texture;
    // Arrays that are switched off or unset are never read: no positions, no
    // draw; no texture positions, every vertex samples at (0, 0).
    const VertexElementInfo& position = vertex_element_info[VertexElement_Position];
    const VertexElementInfo& coords = vertex_element_info[VertexElement_TexCoord];
    const VertexElementInfo& colours = vertex_element_info[VertexElement_Color];
    if ((enabled_draw_arrays & (1u << VertexElement_Position)) == 0 || position.pointer == nullptr ||
        position.size != 2 || position.type != AttribType_Float)
        return;
    bool have_coords = (enabled_draw_arrays & (1u << VertexElement_TexCoord)) != 0 && coords.pointer != nullptr;
    if (have_coords && (coords.type != AttribType_Float || coords.size < 2))
        return;

    // Incomplete triangles are dropped: 7 vertices as a list give 2 triangles, while 6 as a strip
    // give 4. Other modes leave 0 and draw nothing.
    u32 triangles = 0;
    if (mode == VertexMode_Triangles)
        triangles = count / 3;
    else if (mode == VertexMode_TriangleStrip && count >= 3)
        triangles = count - 2;
    // The buffer holds the triangle list, three entries per triangle.
    if (count > kMaxDrawVertices / 3)
        return;
    // A strip needs more room than it has vertices: 6 make 4 triangles, so 12 entries. The limit
    // on count above keeps 3 * triangles from overflowing.
    u32 needed = 3 * triangles > count ? 3 * triangles : count;
    if (!GrowVertexBuffer(needed))
        return;

    // The matrix must be up to date before transform reads final_matrix below.
    CreateFinalMatrix();
    ApplyCurrentStates();
    // The first drawn vertex's alpha stands for the whole draw; the other colours are not read.
    // This comes after ApplyCurrentStates so that the array's alpha wins over one set there.
    if ((enabled_draw_arrays & (1u << VertexElement_Color)) != 0 && colours.pointer != nullptr &&
        colours.size == 4 && colours.type == AttribType_Float)
        SetFlatAlpha(Element<float>(colours, first)[3]);

    // Tested only now, so the matrix and states are brought up to date even when nothing is drawn.
    if (triangles == 0 || texture == nullptr || texture->bitmap == nullptr || os4_window == nullptr)
        return;
    bool blending = (enabled_render_flags & (1u << RenderFlag_Blend)) != 0;
    // The source factor is kept in the upper 16 bits, the destination factor in the lower.
    u32 src_factor = current_blend_factors >> 16, dst_factor = current_blend_factors & 0xFFFF;
    // Multiply has no compositing operator; drawing it as plus would brighten
    // what it should darken, so the picture is left as it is.
    if (blending && src_factor == BlendFactor_DstColor)
        return;
    // Without blending the texture replaces the target. One-minus-source-alpha as destination
    // factor selects normal transparency, and all remaining blends are drawn as additive.
    uint32 op = !blending ? COMPOSITE_Src
                : dst_factor == BlendFactor_OneMinusSrcAlpha ? COMPOSITE_Src_Over_Dest
                                                             : COMPOSITE_Plus;
    bool nearest = texture->min_filter == TextureFilter_Nearest;
    // With the hardware-only flag a draw the graphics card can't do is refused instead of being
    // done slowly in software.
    uint32 flags = COMPFLAG_HardwareOnly | COMPFLAG_IgnoreDestAlpha | (nearest ? 0u : uint32(COMPFLAG_SrcFilter));

    // Texture positions become texel positions; a filtered texture spans its
    // first to its last texel centre, so the edges are not blended with the
    // clamped texels beyond.
    float ks = nearest ? texture->width_f : texture->width_f - 1.0f;
    float kt = nearest ? texture->height_f : texture->height_f - 1.0f;
    // For a filtered texture 16 texels wide, s = 0 gives 0.5 and s = 1 gives 15.5; with nearest
    // they give 0 and 16.
    float half = nearest ? 0.0f : 0.5f;
    const float* F = final_matrix;
    const float sx = viewport_scale[0], ox = viewport_offset[0];
    const float sy = viewport_scale[1], oy = viewport_offset[1];
    // Takes a 2D point through the matrix, stored column by column, and then to window pixels.
    // There is no perspective divide, so the matrix must be affine in x and y. With scale and
    // offset both 512, -1 lands on 0 and 1 on 1024.
    auto transform = [&](float* out, size_t i) {
        const float* p = Element<float>(position, i);
        float xn = p[0] * F[0] + p[1] * F[4] + F[12];
        float yn = p[0] * F[1] + p[1] * F[5] + F[13];
        out[0] = xn * sx + ox;
        out[1] = yn * sy + oy;
        float s = 0.0f, t = 0.0f;
        if (have_coords) {
            const float* c = Element<float>(coords, i);
            s = c[0];
            t = c[1];
        }
        out[2] = s * ks + half;
        out[3] = t * kt + half;
    };
    if (mode == VertexMode_Triangles) {
        for (u32 i = 0; i < 3 * triangles; ++i)
            transform(vertex_buffer + size_t(i) * kVertexFloats, size_t(first) + i);
    } else {
        // Each strip vertex is transformed once; triangle k is k, k+1, k+2.
        float window[3][4];
        // At least one triangle exists here, so the strip has the two vertices read ahead of the
        // loop.
        transform(window[0], first);
        transform(window[1], size_t(first) + 1);
        for (u32 k = 0; k < triangles; ++k) {
            // The new vertex overwrites the one no longer needed. At k = 1 vertex 3 replaces
            // vertex 0 in slot 0, and slots 1, 2, 0 are then copied out as vertices 1, 2, 3.
            transform(window[(k + 2) % 3], size_t(first) + k + 2);
            for (u32 j = 0; j < 3; ++j)
                std::memcpy(vertex_buffer + (size_t(3) * k + j) * kVertexFloats, window[(k + j) % 3],
                            sizeof window[0]);
        }
    }

    // Drawing is limited to this rectangle. The scissor box, when enabled, replaces the viewport's
    // and is not intersected with it.
    int dx = view_port[0], dy = view_port[1], dw = view_port[2], dh = view_port[3];
    if ((enabled_render_flags & (1u << RenderFlag_ScissorTest)) != 0) {
        // The scissor box counts rows up from the window's bottom.
        dx = scissor_rect[0];
        // In a window 600 high, a box 50 high starting at row 100 from the bottom begins at 600 -
        // 100 - 50 = 450 from the top.
        dy = window_height - scissor_rect[1] - scissor_rect[3];
        dw = scissor_rect[2];
        dh = scissor_rect[3];
    }
    // The target is asked for at each draw, because the current buffer changes when frames are
    // presented.
    CompositeTags(op, texture->bitmap, os4_window->GetCurrentRenderBuffer(), COMPTAG_VertexArray, vertex_buffer,
                  COMPTAG_VertexFormat, COMPVF_STW0_Present, COMPTAG_NumTriangles, triangles, COMPTAG_Flags, flags,
                  COMPTAG_SrcAlpha, flat_alpha, COMPTAG_DestX, dx, COMPTAG_DestY, dy, COMPTAG_DestWidth, dw,
                  COMPTAG_DestHeight, dh, TAG_DONE);
}

void DrawIndices(VertexMode, u32, AttribType, const void*)
{
}

// Fills the whole buffer area with clear_color; neither the mask nor the scissor box limits it.
void Clear(u32 /*mask*/)
{
    if (os4_window != nullptr)
        os4_window->ClearBitmap(os4_window->GetCurrentRenderBuffer(), clear_color);
}

void ShowMousePointer(bool show)
{
    if (show == l_is_mouse_pointer_visible)
        return;
    l_is_mouse_pointer_visible = show;
    if (os4_window == nullptr || os4_window->window == nullptr)
        return;
    // Hiding needs the blank image. If that couldn't be allocated, the normal pointer stays
    // visible.
    if (show || blank_cursor == nullptr)
        ClearPointer(os4_window->window);
    else
        SetPointer(os4_window->window, blank_cursor, 1, 1, 0, 0);
}

// Only records the wish; the window carries it out at its next present. It is given the address of
// the value, not a copy, so of several calls before that present the last one counts.
void Fullscreen(bool on)
{
    if (os4_window == nullptr)
        return;
    int wanted = on ? 1 : 0;
    // -1 means no mode has been asked for yet. It counts as windowed, so a first call with false
    // needs no switch.
    if (fullscreen == -1) {
        fullscreen = 0;
        if (wanted == 0)
            return;
    } else if (fullscreen == wanted) {
        return;
    }
    fullscreen = wanted;
    os4_window->fullscreen_request = &fullscreen;
}

// Each texture has one bitmap, with no place for smaller levels.
void TexGenMipmaps2D(bool)
{
}

void TexEnvMode(TextureEnvMode)
{
}

void Hint(HintParameter, HintValue)
{
}

void Light(u32, LightParameter, const float*)
{
}

void Material(MaterialParameter, const float*)
{
}

void Material(MaterialParameter, float)
{
}

void ColorMask(u32)
{
}

// Always 0, so callers can't learn here of a failed allocation or a skipped draw.
u32 GetError()
{
    return 0;
}

}  // namespace RAL
}  // namespace QM

#endif
