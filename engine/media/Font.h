#pragma once

#include "engine/core/Array.h"
#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/core/Vector.h"
#include "engine/media/GLObject.h"
#include "engine/media/RAL.h"
#include "engine/media/VertexList.h"

// Font::Text draws and measures with one routine; its caller sets the font's
// position, scale and char_width, and the colour, blend factors and 2D
// texturing. Fonts loaded from the same bytes share one FreeType face (and one
// copy of the file) while any of them lives, and the ASCII glyphs FreeType
// rendered at a size are kept with it for the next font of that size. The first
// font of a file and size renders them on Font::render_threads threads (each
// with a FreeType library and a face of its own over the file's bytes; started
// when first needed, stopped with the library; 0 renders on the loading thread)
// while the loading thread opens the font's face and packs the atlas in
// character order as they come: the same atlas as rendered one by one
// (Font.ThreadsBakeTheAtlasTheLoadingThreadBakes). The font test programs are
// in the ThreadSanitizer subset; bench_font times the bake both ways
// ("bake/ours" from kept glyphs, "bake/ours_first" rendering them).

// FreeType's own handles, declared as FreeType declares them.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;
struct FT_BitmapGlyphRec_;

namespace QM {

// The face that the fonts made from the same file share, and the atlas
// characters kept with it at one size (in Font.cpp).
struct SharedFontFace;
struct SharedStrike;
// The threads that render a font's atlas characters (in Font.cpp).
class GlyphRenderPool;

// One rendered character. Sizes and offsets are in drawn pixels (the metric
// scale applied), measured from the pen: x to the right, y down from the top
// of the line.
struct Glyph_TextGL {
    RAL::TextureHandle texture;
    float s0, t0, s1, t1;  // the character's rectangle in the texture, 0..1
    float width, height;
    float x_offset, y_offset;
    float advance;
    unsigned int character_code;
    unsigned int glyph_index;  // FreeType's, for kerning; 0 when none

    void Clear()
    {
        s0 = t0 = s1 = t1 = 0.0f;
        width = height = y_offset = advance = 0.0f;
    }
};

typedef Array<Glyph_TextGL*, DeletePolicy_Delete, UniquePolicy_UniqueDontCare, AllocPolicy_Malloc<Glyph_TextGL*, 32u> >
    GlyphBucket;

// A TrueType font of the catalogue's "fonts" group. Loading renders the 96
// printable ASCII characters into one texture; any other character of UTF-8
// text is rendered into a texture of its own the first time it is met.
// Fonts loaded from the same bytes share one face while any of them lives,
// and the ASCII glyphs FreeType rendered at one size are kept with it: while
// a font of a file lives, another font of that file and size (another
// colour, say, or one loaded again after it slept) only places them.
// Glyphs are rendered at 1.5 times the nominal size and drawn at 2/3, so the
// drawn glyphs are the nominal size. Advances, kerning and line steps all
// grow with the font's scale, and GetTextWidth measures as Text draws.
//
// Text draws through the render layer with its arrays pointed at the font's
// own quads; the caller sets the colour, the blend factors and 2D texturing.
class Font : public GLObject {
public:
    static constexpr ResourceType resource_type = ResourceType_Font;
    static constexpr unsigned int first_char = 32;
    static constexpr unsigned int char_count = 96;
    static constexpr unsigned int batch_glyphs = 1024;
    // The widest atlas, and the tallest: a font whose glyphs need more fails.
    static constexpr unsigned int max_atlas_side = 2048;

    explicit Font(unsigned int id);
    ~Font() override;

    void Delete() override;
    bool IsCreated() const override { return created; }
    // A font is made only from its file.
    bool Create() override { return false; }
    void Bind() override {}
    void ApplyParameters(const ResourceParameter* slots, unsigned int count) override;

    // 1 when loaded; on failure 0, with everything freed as by Delete.
    int CreateFromData(const FileData& file);

    // Draws (or with measure_only only measures) the text with its top-left
    // at the position; returns the height of the text block, and with widest
    // the width of the widest line. Lines break at line feeds, and after a
    // space when the next word would reach max_width. A max_width or
    // max_height of 0 or less is no limit; drawing stops at a line break that
    // reaches max_height.
    float Text(const char* text, float max_width, bool measure_only, float* widest, float max_height);
    // The width of the word at text (up to a space, a line feed, the end, or
    // max_chars characters; 0 is 10,000) as Text would draw it.
    float GetTextWidth(const char* text, unsigned int max_chars) const;
    // Draws the quads collected so far; the list is kept.
    void Flush();
    // Clamped, bilinear and without mipmaps, on the bound texture.
    void SetupTexParams(bool);

    // Renders one character. Advance in 1/64 pixel, top and left the bitmap's
    // place from the pen, extra FreeType's right-side bearing change.
    // Null (with advance and top 0) when FreeType cannot render it; the caller
    // releases the glyph with FT_Done_Glyph.
    FT_BitmapGlyphRec_* GetGlyphBitmap(unsigned long code, long& advance, long& top, long& left,
                                       long& extra) const;
    // Fills the glyph's record and, with pixels, places the bitmap into the
    // atlas of width x height (one byte per pixel for an alpha-only atlas,
    // else red, green, blue, alpha) at the pen, in rows from the top with 4
    // pixels between glyphs; false, with the pen unchanged, when it does not
    // fit. Pixels null: the record of a character with a texture of its own.
    bool StuffIntoBitmap(unsigned char* pixels, unsigned int width, unsigned int height, unsigned int& pen_x,
                         unsigned int& pen_y, Glyph_TextGL& glyph, FT_BitmapGlyphRec_* bitmap, long advance,
                         long top, long left, long extra, float metric_scale);

    Glyph_TextGL glyphs[char_count];
    RAL::TextureHandle texture = RAL::TextureHandle();
    FT_FaceRec_* face = nullptr;
    bool created = false;
    // 256 buckets by the last byte of the character's UTF-8 sequence; null
    // until the first such character. A cache, so measuring may fill it.
    mutable GlyphBucket* extra_glyphs = nullptr;
    VertexList<float, 2u, float, 2u, unsigned char, 0u, float, 0u> quads;
    float metric_scale = 2.0f / 3.0f;
    Vector3D<float> position = {0.0f, 0.0f, 0.0f};
    int size = 18;
    float line_height = 18.0f;
    float scale = 1.0f;
    float char_width = -1.0f;  // above 0: every character takes this width
    bool bold = false;         // recorded only
    bool premultiply = false;
    unsigned char color[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    unsigned char end_color[4] = {0, 0, 0, 0};
    unsigned char shadow_color[4] = {0, 0, 0, 0};

    static FT_LibraryRec_* library;
    static int library_reference_count;
    // Threads that render the atlas characters when no font of the file kept
    // them at its size, each on a face of its own, while the loading thread
    // opens the font's face and packs the atlas; 0 renders them on the
    // loading thread. The atlas is the same either way. Started when first
    // needed, stopped with the library; by default one fewer than the
    // machine's cores, at most 4.
    static unsigned int render_threads;

private:
    // Loads and renders one character into the face's glyph slot.
    bool RenderIntoSlot(unsigned long code) const;
    // The record of the character that starts with byte c (text just past
    // it, moved past the rest of its sequence); null for a control byte or
    // when memory runs out. cut: a zero byte ended the sequence.
    const Glyph_TextGL* NextGlyph(unsigned int c, const unsigned char*& text, bool& cut) const;
    const Glyph_TextGL* FindGlyph(unsigned int code, unsigned char last_byte) const;
    Glyph_TextGL* MakeExtraGlyph(GlyphBucket& bucket, unsigned int code) const;
    // An extra glyph of a coloured font: its own picture, coloured, shaded and
    // premultiplied as the atlas's glyphs are.
    void MakeColouredExtraGlyph(Glyph_TextGL* g, FT_BitmapGlyphRec_* bitmap, long advance, long top, long left,
                                long extra) const;
    float Kerning(unsigned int left, unsigned int right) const;
    // CreateFromData's steps; on false the caller deletes what was made.
    bool Load(const FileData& file);
    // Packs the strike's characters into the atlas and uploads it; with
    // rendering, each character once the render threads have it (false when
    // they finish without it).
    bool BakeAtlas(const SharedStrike& strike, const GlyphRenderPool* rendering);
    void ReleaseExtraGlyphs();

    unsigned int row_height = 0;  // of the atlas row being filled
    // Fonts of the same file share its face (and one copy of its bytes);
    // each renders at its own size on it.
    SharedFontFace* shared_face = nullptr;
    FT_SizeRec_* face_size = nullptr;
    bool has_kerning = false;
};

// Makes the catalogue create Font payloads for its group "fonts".
void RegisterFontResources();

}  // namespace QM
