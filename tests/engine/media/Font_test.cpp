// Fonts with real TrueType files nobody here wrote (DejaVu), checked against
// FreeType asked directly, and text drawn through the compositing back end.
#include "engine/media/Font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/media/Movie.h"
#include "engine/media/RAL.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

#if QM_TARGET_OS4
#include "engine/core/Display.h"
#include "oslib/graphics/composite.h"
#include "platform/amigaos4/OS4_Window.h"
#include "platform/amigaos4/RAL_Composite.h"
#endif

namespace RAL = QM::RAL;

namespace {

// The tests read these installed files by absolute path. They are picked for what they hold: kSans
// kerns its pairs, kMono has none, and kTerminus carries bitmap strikes instead of outlines.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kPlay = "/usr/share/fonts/truetype/play/Play-Regular.ttf";
const char* const kTerminus = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// A file's bytes as the catalogue hands them over.
void FillFileData(QM::FileData& file, const std::vector<unsigned char>& bytes)
{
    // Frees what the FileData held first, so one object can be filled again. An empty file asks
    // malloc for one byte, so that data is a real pointer although size is 0.
    std::free(file.data);
    file.data = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(file.data, bytes.data(), bytes.size());
    file.size = file.allocated = unsigned(bytes.size());
}

// Both pointers are borrowed, so the strings must live at least until the LoadedFont constructor
// has returned.
struct Param {
    const char* name;
    const char* value;
};

// A font loaded from a file with catalogue parameters.
class LoadedFont {
public:
    // Loads in the constructor and keeps the result of CreateFromData in loaded instead of
    // asserting, since some tests expect the load to fail. Each test therefore checks loaded
    // itself before it uses the glyphs.
    LoadedFont(const char* path, std::vector<Param> params = {}) : font(new QM::Font(1))
    {
        QM::ResourceParameter slots[QM::resource_parameter_slots];
        // Parameters beyond the number of slots are dropped without a message. Slots that get no
        // parameter keep their default state, and the whole array is still passed on.
        for (size_t i = 0; i < params.size() && i < QM::resource_parameter_slots; ++i) {
            slots[i].name_hash = QM::GenerateHashFromString(params[i].name);
            slots[i].value_hash = QM::GenerateHashFromString(params[i].value);
            slots[i].value = params[i].value;
        }
        // Parameters come before the data: size, colours and shadow decide how CreateFromData
        // renders the glyphs and how large the atlas gets.
        font->ApplyParameters(slots, QM::resource_parameter_slots);
        QM::FileData file;
        FillFileData(file, zeph_test::ReadBytes(path));
        loaded = font->CreateFromData(file);
    }
    // The font is reference counted, so it is released, not deleted. The tests that expect the
    // shared library to be null afterwards rely on this giving up the last reference.
    ~LoadedFont() { font->Release(); }
    QM::Font* operator->() const { return font; }
    QM::Font& operator*() const { return *font; }

    QM::Font* font;
    int loaded = 0;
};

// FreeType asked directly, at the size the font renders (1.5 x nominal),
// unhinted, in drawn pixels (2/3 of rendered ones).
class Reference {
public:
    // The conversion to FT_UInt cuts the fraction off: size 18 gives 27 pixels, but 31 gives 46.5
    // and so 46. The font has to cut the same way for the advances to match.
    Reference(const char* path, int size)
    {
        FT_Init_FreeType(&library);
        FT_New_Face(library, path, 0, &face);
        FT_Set_Pixel_Sizes(face, FT_UInt(size * 1.5f), FT_UInt(size * 1.5f));
    }
    // The face goes first, because FT_Done_FreeType also destroys the faces still open in the
    // library and the face pointer would then be dead.
    ~Reference()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // FreeType gives the advance in 64ths of a rendered pixel. At size 18, rendered at 27, a raw
    // 1152 is 18 rendered pixels and 12 drawn ones.
    float Advance(unsigned long c)
    {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT);
        return float(face->glyph->advance.x) / 64.0f * (2.0f / 3.0f);
    }
    // The unfitted mode scales the kerning to the current pixel size without rounding it to whole
    // pixels, so small sizes keep their fractions. The order of a and b matters: a is the left
    // character.
    float Kerning(unsigned long a, unsigned long b)
    {
        FT_Vector k;
        FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_UNFITTED, &k);
        return float(k.x) / 64.0f * (2.0f / 3.0f);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// The quads of the last batch Text drew: x0, y0, x1, y1 of each glyph.
struct QuadBox {
    float x0, y0, x1, y1;
};
// Reads back what the last drawing call left in the font's vertex buffer. Nothing checks count, so
// it must not exceed the quads of that batch, and the text has to fit one batch and one texture.
std::vector<QuadBox> LastQuads(const QM::Font& font, unsigned int count)
{
    std::vector<QuadBox> boxes;
    // A quad takes 24 floats. Its first corner lies at offset 0 and the opposite corner at offset
    // 20.
    const float* v = reinterpret_cast<const float*>(font.quads.vertices);
    for (unsigned int q = 0; q < count; ++q, v += 24)
        boxes.push_back({v[0], v[1], v[20], v[21]});
    return boxes;
}

}  // namespace

TEST(Font, AdvancesAreFreeTypesAtTheRenderedSize)
{
    for (const char* path : {kSans, kMono}) {
        for (int size : {12, 18, 31}) {
            // The temporary string from to_string lives until the end of this declaration, which
            // covers the whole constructor where the pointer is read.
            LoadedFont font(path, {{"size", std::to_string(size).c_str()}});
            ASSERT_EQ(font.loaded, 1) << path << " " << size;
            Reference ref(path, size);
            // The printable ASCII characters, 32 to 126. The glyph records start at the space,
            // hence the index c - 32.
            for (unsigned char c = 32; c < 127; ++c) {
                const char text[2] = {char(c), 0};
                SCOPED_TRACE(std::string(path) + " size " + std::to_string(size) + " '" + text + "'");
                EXPECT_FLOAT_EQ(font->glyphs[c - 32].advance, ref.Advance(c));
                // GetTextWidth is the measure word wrap takes of the next word, so a lone space is
                // checked by its glyph record only.
                if (c != ' ') {
                    EXPECT_FLOAT_EQ(font->GetTextWidth(text, 0), ref.Advance(c));
                }
            }
        }
    }
}

TEST(Font, KerningIsInPixelsAtTheFaceSize)
{
    struct Case {
        const char* path;
        bool kerns;
    };
    for (const Case& k : {Case{kSans, true}, Case{kMono, false}}) {
        for (int size : {10, 18, 40}) {
            LoadedFont font(k.path, {{"size", std::to_string(size).c_str()}});
            ASSERT_EQ(font.loaded, 1);
            Reference ref(k.path, size);
            // Pairs that kern visibly in a proportional face. The sign check below keeps the test
            // from passing with a kerning of zero where there should be one.
            for (const char* pair : {"AV", "To"}) {
                SCOPED_TRACE(std::string(k.path) + " " + pair + " size " + std::to_string(size));
                float plain = ref.Advance(pair[0]) + ref.Advance(pair[1]);
                float kerning = ref.Kerning(pair[0], pair[1]);
                if (k.kerns)
                    EXPECT_LT(kerning, 0.0f);
                else
                    EXPECT_EQ(kerning, 0.0f);
                // The widths are sums of floats added in different orders, so they are compared
                // with a small tolerance instead of as equal floats.
                EXPECT_NEAR(font->GetTextWidth(pair, 0), plain + kerning, 1e-4);
                float widest = 0;
                // The arguments are the text, the wrap limit, whether to measure only, where to
                // store the widest line, and the height limit. A limit of -1 means none.
                font->Text(pair, -1, true, &widest, -1);
                EXPECT_NEAR(widest, plain + kerning, 1e-4);
            }
        }
    }
}

// Word wrap measures the next word with GetTextWidth while Text advances the
// pen: the two must agree at every scale and with a fixed width.
TEST(Font, TextAndGetTextWidthAgree)
{
    LoadedFont font(kSans);
    ASSERT_EQ(font.loaded, 1);
    for (float scale : {1.0f, 0.5f, 2.5f}) {
        // -1 is the default and selects each glyph's own advance with kerning; 10 gives each
        // character the same width.
        for (float char_width : {-1.0f, 10.0f}) {
            font->scale = scale;
            font->char_width = char_width;
            // Single words without spaces, since that is what word wrap measures. The last one has
            // a two-byte character, so glyphs outside the atlas are compared too.
            for (const char* word : {"AVATAR", "Towel", "x", "Tr\xC3\xA4ume"}) {
                float widest = 0;
                font->Text(word, -1, true, &widest, -1);
                EXPECT_FLOAT_EQ(widest, font->GetTextWidth(word, 0)) << word << " scale " << scale;
            }
        }
    }
}

TEST(Font, FixedWidthPlacesGlyphsOneWidthApart)
{
    LoadedFont font(kSans, {{"char_width", "10"}});
    ASSERT_EQ(font.loaded, 1);
    EXPECT_EQ(font->char_width, 10.0f);
    float widest = 0;
    // Drawn, not just measured, because the quads are read back from the vertex buffer afterwards.
    font->Text("abc", -1, false, &widest, -1);
    std::vector<QuadBox> q = LastQuads(*font, 3);
    // Taking a glyph's own x_offset off its left edge leaves the pen position. With position still
    // at zero the pens must be 0, 10 and 20, and the end of the text 30.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(q[i].x0 - font->glyphs['a' + i - 32].x_offset, 10.0f * i);
    EXPECT_FLOAT_EQ(widest, 30.0f);
    EXPECT_FLOAT_EQ(font->GetTextWidth("abc", 0), 30.0f);
    // The fixed width is in unscaled pixels, so scale applies to it as well: 3 x 10 x 2 = 60.
    font->scale = 2;
    EXPECT_FLOAT_EQ(font->GetTextWidth("abc", 0), 60.0f);
}

TEST(Font, AtlasSizeRules)
{
    struct Case {
        const char* size;
        int loaded;
        unsigned int atlas_width;  // 0: not checked
    };
    // The atlas starts at ten times the nominal size, rounded up to a power of two: 18 gives 180
    // and so 256, 1 gives 10 and so 16, 100 gives 1000 and so 1024. An atlas side above 2048 fails
    // the load, as do sizes that are zero, negative or too large for an int.
    const Case cases[] = {
        {"18", 1, 256},  // rendered at 27, atlas from 180
        {"1", 1, 16},
        {"100", 1, 1024},
        {"205", 0, 0},  // 2050 needs a 4096 atlas
        {"204", 0, 0},  // fits 2048 across, but not down without passing 2048
        {"0", 0, 0},
        {"-7", 0, 0},
        {"99999999999", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        LoadedFont font(kSans, {{"size", c.size}});
        EXPECT_EQ(font.loaded, c.loaded);
        EXPECT_EQ(font->IsCreated(), c.loaded == 1);
        // A refused load must take back all it opened. As no other font is alive here, the static
        // count must be 0 and the library null, and Text must return a height of 0 without
        // touching glyphs.
        if (c.loaded == 0) {
            EXPECT_EQ(QM::Font::library_reference_count, 0);
            EXPECT_EQ(QM::Font::library, nullptr);
            EXPECT_EQ(font->Text("abc", -1, true, nullptr, -1), 0.0f);
            continue;
        }
        // Lines advance by the nominal size, not by the 1.5 times larger size at which the glyphs
        // are rendered.
        EXPECT_EQ(font->line_height, float(std::atoi(c.size)));
#if QM_TARGET_OS4
        ASSERT_NE(font->texture, nullptr);
        EXPECT_EQ(font->texture->width, c.atlas_width);
#endif
        // Every glyph's rectangle lies inside the atlas.
        for (const QM::Glyph_TextGL& g : font->glyphs) {
            EXPECT_GE(g.s0, 0.0f);
            EXPECT_LE(g.s1, 1.0f);
            EXPECT_GE(g.t0, 0.0f);
            EXPECT_LE(g.t1, 1.0f);
        }
    }
}

TEST(Font, LineFeedStartsTheNextLineAtTheLeftOneLineLower)
{
    LoadedFont font(kSans);
    ASSERT_EQ(font.loaded, 1);
    // A position away from the origin shows whether the new line returns to the text's own left
    // edge instead of to zero.
    font->position = {5.0f, 7.0f, 0.0f};
    for (float scale : {1.0f, 2.0f}) {
        font->scale = scale;
        float widest = 0;
        // Two lines are 2 x 18 = 36 high at scale 1 and 72 at scale 2.
        float height = font->Text("AV\nA", -1, false, &widest, -1);
        EXPECT_FLOAT_EQ(height, 2 * scale * 18.0f);
        // The line feed draws no quad, so the third quad is the A of the second line. The first
        // quad is an A too, so both carry the same glyph offsets and comparing the corners
        // compares the pens.
        std::vector<QuadBox> q = LastQuads(*font, 3);
        EXPECT_FLOAT_EQ(q[2].x0, q[0].x0);
        EXPECT_FLOAT_EQ(q[2].y0 - q[0].y0, scale * 18.0f);
        EXPECT_FLOAT_EQ(widest, font->GetTextWidth("AV", 0));
    }
}

TEST(Font, WordWrapBreaksAfterTheSpaceBeforeAWordThatReachesTheLimit)
{
    LoadedFont font(kSans);
    ASSERT_EQ(font.loaded, 1);
    // glyphs[0] is the space, the first character of the atlas.
    float one = font->GetTextWidth("word", 0), space = font->glyphs[0].advance;
    float first_line = 0;
    // The trailing space is deliberate: it gives the width of the first line including the space
    // after which the wrap breaks.
    font->Text("word word ", -1, true, &first_line, -1);
    float widest = 0;
    // "word word" fits below the limit; a third word does not.
    float limit = 2 * one + space + 1;
    float height = font->Text("word word word", limit, true, &widest, -1);
    EXPECT_FLOAT_EQ(height, 2 * 18.0f);
    EXPECT_FLOAT_EQ(widest, first_line);  // the space stays on the first line
    // With room for three words and two spaces, plus one pixel because a word that just reaches
    // the limit already wraps, the same text stays on one line.
    EXPECT_FLOAT_EQ(font->Text("word word word", 3 * one + 2 * space + 1, true, nullptr, -1), 18.0f);
    // The height limit counts from the text's own top.
    font->position = {0.0f, 500.0f, 0.0f};
    // With room for only one word, four words would need four lines. The height limit of 36 ends
    // the text at the third, giving 54. Were the limit compared with the absolute y of 500, the
    // text would stop much earlier.
    EXPECT_FLOAT_EQ(font->Text("word word word word", one + 1, true, nullptr, 2 * 18.0f), 3 * 18.0f);
}

// Characters met for the first time are measured the same by the measuring
// pass and the drawing pass that follows it.
TEST(Font, NewCharactersWrapTheSameWhenMeasuredAndWhenDrawn)
{
    LoadedFont font(kSans);
    ASSERT_EQ(font.loaded, 1);
    const char* text = "ab \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";  // "ab €€€€"
    // The limit leaves 10 pixels after the space, too few for the four euro signs. Only "ab" is
    // measured here, so the euro sign is still new when the measuring pass meets it.
    float limit = font->GetTextWidth("ab", 0) + font->glyphs[0].advance + 10;
    // This call must stay ahead of the drawing one: it is the one that meets the new character
    // first.
    float measured = font->Text(text, limit, true, nullptr, -1);
    float drawn = font->Text(text, limit, false, nullptr, -1);
    EXPECT_FLOAT_EQ(measured, 2 * 18.0f);
    EXPECT_FLOAT_EQ(drawn, measured);
}

TEST(Font, RepeatedNonAsciiCharacterIsRenderedOnce)
{
    LoadedFont font(kSans);
    ASSERT_EQ(font.loaded, 1);
    font->Text("\xC3\xA9t\xC3\xA9", -1, false, nullptr, -1);  // "été"
    font->Text("\xC3\xA9", -1, true, nullptr, -1);
    ASSERT_NE(font->extra_glyphs, nullptr);
    // The buckets are indexed by the last byte of the UTF-8 sequence. U+00E9 is C3 A9, so it lands
    // in bucket A9.
    const QM::GlyphBucket& bucket = font->extra_glyphs[0xA9];
    // The character was met three times, twice drawn and once measured, and must still have a
    // single record.
    ASSERT_EQ(bucket.Count(), 1u);
    const QM::Glyph_TextGL& e = *bucket[0];
    EXPECT_EQ(e.character_code, 0xE9u);
    // A character outside the atlas has a texture of its own, which must be neither empty nor the
    // atlas.
    EXPECT_NE(e.texture, RAL::TextureHandle());
    EXPECT_NE(e.texture, font->texture);
    Reference ref(kSans, 18);
    EXPECT_FLOAT_EQ(e.advance, ref.Advance(0xE9));
    // The other buckets must be empty: the t between the two accented letters comes from the atlas
    // and adds no record.
    int others = 0;
    for (unsigned int b = 0; b < 256; ++b)
        others += b == 0xA9 ? 0 : int(font->extra_glyphs[b].Count());
    EXPECT_EQ(others, 0);
}

TEST(Font, Utf8SequencesDecodeByTheirLeadByte)
{
    LoadedFont font(kSans);
    ASSERT_EQ(font.loaded, 1);
    struct Case {
        const char* text;
        unsigned int code;
        unsigned char bucket;
    };
    // Each lead byte gives its low bits, each following byte six more. E2 82 AC is 2, 02 and 2C,
    // so 2 x 4096 + 2 x 64 + 0x2C = 0x20AC. The stray 0x85 is read like a two-byte lead: 5 x 64 +
    // 1 = 0x141.
    const Case cases[] = {
        {"\xC3\xBC", 0xFC, 0xBC},            // two bytes
        {"\xE2\x82\xAC", 0x20AC, 0xAC},      // three
        {"\xF0\x9F\x98\x80", 0x1F600, 0x80},  // four
        {"\x85\x81", 0x141, 0x81},           // a stray continuation byte takes one more
    };
    for (const Case& c : cases) {
        // Measuring alone is enough to create the record, so nothing needs to be drawn.
        font->GetTextWidth(c.text, 0);
        const QM::GlyphBucket& bucket = font->extra_glyphs[c.bucket];
        bool found = false;
        // Different characters can end in the same byte and share a bucket, so the code is
        // searched for instead of expected at index 0.
        for (const QM::Glyph_TextGL* g : bucket)
            found |= g->character_code == c.code;
        EXPECT_TRUE(found) << std::hex << c.code;
    }
    // A sequence cut by the end of the text ends the text.
    EXPECT_FLOAT_EQ(font->Text("A\xE2\x82", -1, true, nullptr, -1), 18.0f);
}

TEST(Font, BitmapOnlyFontLoadsWithItsStrikeOrFailsCleanly)
{
    // Size 12 renders at 18 pixels, which the 9 x 18 strike has; 18 renders at
    // 27, which no strike has.
    LoadedFont missing(kTerminus, {{"size", "18"}});
    EXPECT_EQ(missing.loaded, 0);

    // Alpha-only and coloured atlases read the bitmap each their own way.
    for (const char* color : {"#00000000", "#ffffffff"}) {
        SCOPED_TRACE(color);
        LoadedFont font(kTerminus, {{"size", "12"}, {"color", color}});
        ASSERT_EQ(font.loaded, 1);
        // Size 12 asks FreeType for 18 pixels, the same strike the font must have chosen.
        Reference ref(kTerminus, 12);
        FT_Load_Glyph(ref.face, FT_Get_Char_Index(ref.face, 'A'), FT_LOAD_RENDER);
        const FT_Bitmap& b = ref.face->glyph->bitmap;
        ASSERT_EQ(b.pixel_mode, FT_PIXEL_MODE_MONO);
        const QM::Glyph_TextGL& a = font->glyphs['A' - 32];
        EXPECT_FLOAT_EQ(a.width, float(b.width) * 2 / 3);
        EXPECT_FLOAT_EQ(a.height, float(b.rows) * 2 / 3);
#if QM_TARGET_OS4
        // The atlas holds the strike's bits as full or no coverage.
        zeph_test::Picture atlas = zeph_test::PictureOf(font->texture->bitmap);
        // Texture coordinates are fractions of the atlas. Adding 0.5 before the cut to int rounds
        // to the nearest pixel, so a product such as 11.9999 still gives column 12.
        int x0 = int(a.s0 * float(atlas.width) + 0.5f), y0 = int(a.t0 * float(atlas.height) + 0.5f);
        for (unsigned int j = 0; j < b.rows; ++j) {
            for (unsigned int i = 0; i < b.width; ++i) {
                // A monochrome bitmap packs eight pixels into a byte, leftmost in the highest bit,
                // with pitch bytes to a row. Column 10 is in byte 1, shifted right by 7 - 2 = 5.
                bool on = (b.buffer[j * b.pitch + i / 8] >> (7 - i % 8)) & 1;
                EXPECT_EQ(atlas.At(x0 + int(i), y0 + int(j)) >> 24, on ? 255u : 0u) << i << "," << j;
            }
        }
#endif
        // Non-ASCII characters come from the strike too.
        font->Text("\xC3\xA4", -1, false, nullptr, -1);
        EXPECT_GT(font->extra_glyphs[0xA4][0]->width, 0.0f);
    }
}

TEST(Font, ParametersAreAppliedInOrder)
{
    struct Case {
        std::vector<Param> params;
        int size;
        float char_width;
        bool bold;
        unsigned int color, end_color, shadow;  // 0xRRGGBBAA
    };
    // A colour without alpha digits becomes opaque, and the leading # may be missing. Setting
    // color also sets end_color, so an end_color only lasts when it comes after color. For bold,
    // "yes" does not count as true, and neither premultiply nor an unknown name changes what is
    // checked here.
    const Case cases[] = {
        {{}, 18, -1, false, 0, 0, 0},
        {{{"size", "24"}, {"char_width", "7.5"}, {"bold", "true"}}, 24, 7.5f, true, 0, 0, 0},
        {{{"bold", "yes"}}, 18, -1, false, 0, 0, 0},
        {{{"color", "#ff0000"}}, 18, -1, false, 0xFF0000FF, 0xFF0000FF, 0},
        {{{"color", "ffffff"}}, 18, -1, false, 0xFFFFFFFF, 0xFFFFFFFF, 0},
        {{{"end_color", "#00ff0080"}, {"color", "#0000ff40"}}, 18, -1, false, 0x0000FF40, 0x0000FF40, 0},
        {{{"color", "#0000ff40"}, {"end_color", "#00ff0080"}, {"shadow", "#10203040"}}, 18, -1, false,
         0x0000FF40, 0x00FF0080, 0x10203040},
        {{{"premultiply", "true"}, {"unknown", "1"}}, 18, -1, false, 0, 0, 0},
    };
    // Packs the four bytes with red in the highest one, so they compare with the 0xRRGGBBAA values
    // of the table.
    auto word = [](const unsigned char* c) {
        return unsigned(c[0]) << 24 | unsigned(c[1]) << 16 | unsigned(c[2]) << 8 | c[3];
    };
    for (const Case& c : cases) {
        // Only the parameters are examined, so the font can live on the stack: it is never given
        // data and opens no library.
        QM::Font font(1);
        QM::ResourceParameter slots[QM::resource_parameter_slots];
        // No bound check here, unlike in LoadedFont: a case added to the table must not have more
        // parameters than there are slots.
        for (size_t i = 0; i < c.params.size(); ++i) {
            slots[i].name_hash = QM::GenerateHashFromString(c.params[i].name);
            slots[i].value_hash = QM::GenerateHashFromString(c.params[i].value);
            slots[i].value = c.params[i].value;
        }
        font.ApplyParameters(slots, QM::resource_parameter_slots);
        EXPECT_EQ(font.size, c.size);
        EXPECT_EQ(font.char_width, c.char_width);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(word(font.color), c.color);
        EXPECT_EQ(word(font.end_color), c.end_color);
        EXPECT_EQ(word(font.shadow_color), c.shadow);
        EXPECT_FALSE(font.premultiply);
    }
}

TEST(Font, LibraryStaysOpenUntilTheLastFontGoes)
{
    // The library pointer and its count are static and shared by the whole process, so this also
    // checks that the tests run before released their fonts.
    EXPECT_EQ(QM::Font::library, nullptr);
    {
        LoadedFont a(kSans);
        {
            LoadedFont b(kMono);
            EXPECT_EQ(QM::Font::library_reference_count, 2);
        }
        EXPECT_EQ(QM::Font::library_reference_count, 1);
        EXPECT_NE(QM::Font::library, nullptr);
        EXPECT_GT(a->GetTextWidth("A", 0), 0.0f);
        // Asleep, a font holds nothing and draws nothing; loading again restores it.
        float width = a->GetTextWidth("AV", 0);
        // The only remaining font lets go of the library when it sleeps, although the object
        // itself stays alive.
        a->Sleep();
        EXPECT_FALSE(a->IsCreated());
        EXPECT_EQ(QM::Font::library, nullptr);
        EXPECT_EQ(a->Text("AV", -1, false, nullptr, -1), 0.0f);
        QM::FileData file;
        FillFileData(file, zeph_test::ReadBytes(kSans));
        // The parameters are not applied again: the font keeps its settings through sleep and only
        // needs the file's bytes.
        EXPECT_EQ(a->CreateFromData(file), 1);
        EXPECT_FLOAT_EQ(a->GetTextWidth("AV", 0), width);
    }
    EXPECT_EQ(QM::Font::library_reference_count, 0);
    EXPECT_EQ(QM::Font::library, nullptr);
}

// Fonts of one file share its face; each keeps its own size on it, and a font
// baked from the glyphs another font of the file rendered at its size gets
// the same glyph records.
TEST(Font, FontsOfOneFileShareTheFaceAndKeepTheirOwnSizes)
{
    // Compares the floats exactly, since equal glyphs must give identical records and not merely
    // close ones. It stops at the first difference and names that character. The texture is not
    // compared.
    auto same_records = [](const QM::Font& a, const QM::Font& b) {
        for (unsigned int i = 0; i < QM::Font::char_count; ++i) {
            const QM::Glyph_TextGL &x = a.glyphs[i], &y = b.glyphs[i];
            if (x.s0 != y.s0 || x.t0 != y.t0 || x.s1 != y.s1 || x.t1 != y.t1 || x.width != y.width ||
                x.height != y.height || x.x_offset != y.x_offset || x.y_offset != y.y_offset ||
                x.advance != y.advance || x.glyph_index != y.glyph_index)
                return ::testing::AssertionFailure() << "character " << (i + QM::Font::first_char);
        }
        return ::testing::AssertionSuccess();
    };
    // Each Reference opens its own library and face, so setting its size cannot disturb the face
    // the fonts share.
    Reference small(kSans, 18), large(kSans, 40);
    LoadedFont first(kSans);
    LoadedFont big(kSans, {{"size", "40"}});
    LoadedFont again(kSans);
    ASSERT_EQ(first.loaded, 1);
    ASSERT_EQ(big.loaded, 1);
    ASSERT_EQ(again.loaded, 1);
    EXPECT_EQ(first->face, big->face);
    EXPECT_EQ(first->face, again->face);
    EXPECT_TRUE(same_records(*first, *again));
    // Kerning and characters met later are measured at each font's own size,
    // whichever font used the face last.
    const char* const kerned = "AV";
    const char* const later = "\xC3\xA9\xC3\xA9";
    // The fonts take turns on the shared face, so each measurement follows one at the other size.
    // If a font relied on the size left there, its kerning would be off by 40/18 or its inverse.
    // The second round repeats this with the accented letters already rendered.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NEAR(big->GetTextWidth(kerned, 0), large.Advance('A') + large.Advance('V') + large.Kerning('A', 'V'),
                    1e-4);
        EXPECT_NEAR(first->GetTextWidth(kerned, 0),
                    small.Advance('A') + small.Advance('V') + small.Kerning('A', 'V'), 1e-4);
        EXPECT_FLOAT_EQ(big->GetTextWidth(later, 0), 2 * large.Advance(0xE9));
        EXPECT_FLOAT_EQ(first->GetTextWidth(later, 0), 2 * small.Advance(0xE9));
    }
    // The face outlives the font that opened it, and goes with the last.
    first->Delete();
    EXPECT_FLOAT_EQ(again->GetTextWidth(later, 0), 2 * small.Advance(0xE9));
    LoadedFont after(kSans);
    ASSERT_EQ(after.loaded, 1);
    EXPECT_TRUE(same_records(*again, *after));
    // The fonts are emptied while their LoadedFont objects still exist, so the library must close
    // on the last Delete and not wait for the destructors.
    again->Delete();
    after->Delete();
    big->Delete();
    EXPECT_EQ(QM::Font::library, nullptr);
}

// The first font of a file renders its characters on the render threads and
// the loading thread, whichever takes which: its atlas and records are those
// of the characters rendered one after the other on the loading thread.
TEST(Font, ThreadsBakeTheAtlasTheLoadingThreadBakes)
{
    struct Case {
        const char* path;
        std::vector<Param> params;
    };
    const Case cases[] = {
        {kSans, {}},
        // Taller than its first atlas, coloured, with a gradient and a shadow.
        {kSerif, {{"size", "60"}, {"color", "#ffd020ff"}, {"end_color", "#ff4000ff"}, {"shadow", "#000000c0"}}},
        {kPlay, {{"size", "13"}}},
        {kTerminus, {{"size", "12"}}},
    };
    struct Bake {
        std::vector<QM::Glyph_TextGL> glyphs;
        std::vector<uint32_t> atlas;
        int atlas_width = 0, atlas_height = 0;
    };
    // Loads one font with the given number of render threads and copies out what it baked. The
    // font is released on return; if it stayed alive, the next bake would reuse its glyphs and the
    // threads would have nothing to render.
    auto bake = [](const Case& c, unsigned int threads) {
        QM::Font::render_threads = threads;
        Bake out;
        // The only font: nothing is kept from an earlier one.
        EXPECT_EQ(QM::Font::library, nullptr);
        LoadedFont font(c.path, c.params);
        // ASSERT_EQ cannot be used in a function that returns a value, so the failure is recorded
        // here and the check below leaves early with an empty result, which the size assertion in
        // the caller catches.
        EXPECT_EQ(font.loaded, 1);
        if (font.loaded != 1)
            return out;
        out.glyphs.assign(font->glyphs, font->glyphs + QM::Font::char_count);
#if QM_TARGET_OS4
        zeph_test::Picture atlas = zeph_test::PictureOf(font->texture->bitmap);
        out.atlas = atlas.pixels;
        out.atlas_width = atlas.width;
        out.atlas_height = atlas.height;
#endif
        return out;
    };
    // render_threads is static, so the value found is put back for the tests that follow.
    const unsigned int threads_before = QM::Font::render_threads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Zero threads leaves the rendering to the loading thread alone, which gives the result
        // the others are measured against.
        const Bake serial = bake(c, 0);
        ASSERT_EQ(serial.glyphs.size(), QM::Font::char_count);
        // Guards against comparing blank with blank: more than 90 characters must have a visible
        // width. Of the 95 printable ASCII ones, the space has none.
        int shown = 0;
        for (const QM::Glyph_TextGL& g : serial.glyphs)
            shown += g.width > 0.0f;
        EXPECT_GT(shown, 90);
        // One thread, an odd number and a larger one give different divisions of the characters,
        // none of which may show in the result.
        for (unsigned int threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            const Bake threaded = bake(c, threads);
            ASSERT_EQ(threaded.glyphs.size(), QM::Font::char_count);
            for (unsigned int i = 0; i < QM::Font::char_count; ++i) {
                const QM::Glyph_TextGL &x = serial.glyphs[i], &y = threaded.glyphs[i];
                EXPECT_TRUE(x.s0 == y.s0 && x.t0 == y.t0 && x.s1 == y.s1 && x.t1 == y.t1 && x.width == y.width &&
                            x.height == y.height && x.x_offset == y.x_offset && x.y_offset == y.y_offset &&
                            x.advance == y.advance && x.glyph_index == y.glyph_index)
                    << "character " << (i + QM::Font::first_char);
            }
            EXPECT_EQ(threaded.atlas_width, serial.atlas_width);
            EXPECT_EQ(threaded.atlas_height, serial.atlas_height);
            // Compares every pixel. In a build without the OS4 block both vectors are empty, so
            // there only the glyph records are tested.
            EXPECT_TRUE(threaded.atlas == serial.atlas);
        }
    }
    QM::Font::render_threads = threads_before;
}

TEST(Font, DataThatIsNoFontIsRefused)
{
    std::vector<unsigned char> sans = zeph_test::ReadBytes(kSans);
    // From no bytes at all to half of a real file. The longer cuts still begin like a font, so the
    // load gets further before it fails and has more to undo.
    for (size_t cut : {size_t(0), size_t(1), size_t(12), sans.size() / 2}) {
        QM::Font font(1);
        QM::FileData file;
        FillFileData(file, std::vector<unsigned char>(sans.begin(), sans.begin() + long(cut)));
        EXPECT_EQ(font.CreateFromData(file), 0) << cut;
        EXPECT_FALSE(font.IsCreated());
        EXPECT_EQ(QM::Font::library, nullptr);
    }
}

TEST(Font, CataloguedFontTakesItsParametersSleepsAndWakes)
{
    zeph_test::PrivateVolumes();
    // The font is copied below the resources root because the catalogue names its files relative
    // to it, as in fonts/sans.ttf.
    const std::string folder = std::string(QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str()) + "fonts";
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(folder) + " && cp " + kSans + " " +
                          zeph_test::ShellQuote(folder + "/sans.ttf"));
    {
        QM::Resources resources;
        // The types are registered before the parser runs, so that it can match the catalogue's
        // sections to them.
        resources.RegisterType<QM::Font>();
        resources.RegisterType<QM::Movie>();
        QM::ResourceParser parser(resources);
        // The size stands in the section and applies to its items, while the colour belongs to the
        // one item. The movie entry names the font file on purpose, to be refused later.
        ASSERT_TRUE(parser.Process(QM::TString(
            "<res><fonts><param id=\"size\" value=\"24\"/>"
            "<item id=\"menu\" value=\"fonts/sans.ttf\"><param id=\"color\" value=\"#ff8000\"/></item></fonts>"
            "<movies><item id=\"intro\" value=\"fonts/sans.ttf\"/></movies></res>")));
        QM::Font* font = resources.Request<QM::Font>(QM::GenerateHashFromString("menu"));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->size, 24);
        // #ff8000 gives red 255 and green 0x80 = 128. The alpha is 255 because the value has no
        // alpha digits.
        EXPECT_EQ(font->color[0], 255);
        EXPECT_EQ(font->color[1], 128);
        EXPECT_EQ(font->color[3], 255);
        // Holds a reference across sleep and wake, so that the pointer stays valid for the checks;
        // it is given back before the resources go.
        font->AddRef();
        float width = font->GetTextWidth("Menu", 0);
        resources.Sleep();
        EXPECT_FALSE(font->IsCreated());
        EXPECT_TRUE(resources.WakeUp());
        EXPECT_TRUE(font->IsCreated());
        EXPECT_FLOAT_EQ(font->GetTextWidth("Menu", 0), width);
        font->Release();
        // The file exists but is no movie, so the request gives null instead of an object that
        // failed to load.
        EXPECT_EQ(resources.Request<QM::Movie>(QM::GenerateHashFromString("intro")), nullptr);
    }
    EXPECT_EQ(QM::Font::library, nullptr);
    zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(folder));
}

#if QM_TARGET_OS4

namespace {

// A headless window of zephyrant-os4 with a pixel-exact view.
class Canvas {
public:
    // Opens the window's buffers before the back end is started on it, then sets up the view and
    // clears to a dark background. Fonts must be loaded after the canvas and released before it,
    // which declaring them later in the same scope ensures.
    Canvas(int width, int height)
    {
        window.buffer_width = width;
        window.buffer_height = height;
        window.screen_depth = 32;
        window.CreateRenderBuffers(1);
        QM::window_width = width;
        QM::window_height = height;
        RAL::InitRAL(&window);
        RAL::Viewport(0, 0, width, height);
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        // Bottom is the height and top is 0, so y grows downwards and one unit is one pixel, as
        // text positions expect.
        RAL::Ortho(0, float(width), float(height), 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        // The blue of 0.2 comes to about 51 of 255. The colour test below counts on this being
        // under its threshold of 64.
        RAL::ClearColor4f(0.1f, 0.12f, 0.2f, 1);
        RAL::Clear(RAL::ClearBuffer_Color);
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
    }
    // The back end is shut down while the window still exists, as members are destroyed after this
    // body. The global window size is then set back for the tests that follow.
    ~Canvas()
    {
        RAL::DestroyRAL();
        RAL::InitRAL(nullptr);
        QM::window_width = 1024;
        QM::window_height = 768;
    }
    zeph_test::Picture Picture() { return zeph_test::PictureOf(window.GetCurrentRenderBuffer()); }

    OS4Window window;
};

}  // namespace

TEST(FontDrawing, TextThroughTheCompositingBackEnd)
{
    Canvas canvas(320, 200);
    {
        LoadedFont plain(kSans);
        ASSERT_EQ(plain.loaded, 1);
        plain->position = {6, 4, 0};
        plain->Text("Zephyrant AV To Wa", -1, false, nullptr, -1);
        plain->position = {6, 26, 0};
        // The literal is split after \x9F because a hex escape takes in as many hex digits as
        // follow, and the e would become part of it.
        plain->Text("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5\xC2\xBD \xCE\xA9", -1, false, nullptr, -1);
        plain->position = {6, 50, 0};
        plain->scale = 0.75f;
        // The wrap limit of 150 is in drawn pixels, so at scale 0.75 more of the text fits on a
        // line than at full size.
        plain->Text("Word wrap keeps whole words together on the lines of a narrow box.", 150, false, nullptr,
                    -1);
    }
    {
        LoadedFont shaded(kMono, {{"size", "20"}, {"color", "#ffd020ff"}, {"end_color", "#ff3010ff"},
                                  {"shadow", "#000000c0"}});
        ASSERT_EQ(shaded.loaded, 1);
        shaded->position = {170, 50, 0};
        shaded->Text("Mono\n1UP 00420", -1, false, nullptr, -1);
        shaded->position = {170, 110, 0};
        // Set after loading: the fixed width only moves the pen, so the atlas need not be baked
        // again.
        shaded->char_width = 14;
        shaded->Text("FIXED", -1, false, nullptr, -1);
    }
    EXPECT_TRUE(zeph_test::MatchesGolden(canvas.Picture(), "font_text"));
}

// A letter outside the atlas (an umlaut) takes the font's colour as the
// atlas's letters do, never plain white.
TEST(FontDrawing, LettersOutsideTheAtlasKeepTheFontsColour)
{
    Canvas canvas(160, 60);
    LoadedFont coloured(kSans, {{"size", "24"}, {"color", "#20d0ffff"}});
    ASSERT_EQ(coloured.loaded, 1);
    coloured->position = {6, 4, 0};
    coloured->Text("u\xC3\xBC", -1, false, nullptr, -1);
    const zeph_test::Picture picture = canvas.Picture();
    // The brightest red in each half: the plain u and the umlaut.
    int reddest[2] = {0, 0}, lit[2] = {0, 0};
    // The text starts at x = 6, so the first letter ends at 6 plus its width. Pixels left of this
    // belong to the u, the others to the umlaut.
    const float split = 6.0f + coloured->GetTextWidth("u", 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            const int r = int((p >> 16) & 0xFF), b = int(p & 0xFF);
            // Skips the background, whose blue is about 51, and the faintest edges. The font's
            // blue is 255, so covered pixels pass.
            if (b < 64)
                continue;
            const int half = float(x) < split ? 0 : 1;
            ++lit[half];
            reddest[half] = std::max(reddest[half], r);
        }
    }
    EXPECT_GT(lit[0], 0);
    EXPECT_GT(lit[1], 0) << "the umlaut is drawn";
    // The font's red is 0x20 while white would give 0xFF; 0x60 lies well between them and leaves
    // room for blending at the edges.
    EXPECT_LT(reddest[1], 0x60) << "the umlaut is not white";
    EXPECT_LE(std::abs(reddest[1] - reddest[0]), 0x10);
}

// The second font of a file and size is baked from the glyphs the first one
// rendered: its text must look the same, also in another colour.
TEST(FontDrawing, AFontBakedFromKeptGlyphsDrawsAsTheFirst)
{
    const std::vector<Param> looks[] = {{}, {{"color", "#ffd020ff"}, {"shadow", "#000000c0"}}};
    for (const std::vector<Param>& params : looks) {
        // The upper line from glyphs FreeType rendered, the lower from the
        // ones kept for the second font.
        Canvas canvas(200, 80);
        // The order matters: the first font renders the glyphs, and it must still be alive when
        // the second one loads, so that they are there to bake from.
        LoadedFont rendered(kMono, params);
        LoadedFont kept(kMono, params);
        ASSERT_EQ(rendered.loaded, 1);
        ASSERT_EQ(kept.loaded, 1);
        rendered->position = {4, 4, 0};
        rendered->Text("Kept glyphs AV 0123", -1, false, nullptr, -1);
        // Exactly 40 rows below the first text, so row y of the upper half is compared with row y
        // + 40 of the lower.
        kept->position = {4, 44, 0};
        kept->Text("Kept glyphs AV 0123", -1, false, nullptr, -1);
        zeph_test::Picture picture = canvas.Picture();
        int differ = 0, drawn = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                differ += picture.At(x, y) != picture.At(x, y + 40);
                // The corner pixel lies outside the text, which starts at 4, 4, so it serves as
                // the background colour. Without this count two blank halves would pass as equal.
                drawn += picture.At(x, y) != picture.At(0, 0);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 100);
    }
}

TEST(FontDrawing, GlyphsAreBatchedByTextureAndByTheBatchSize)
{
    Canvas canvas(64, 64);
    LoadedFont font(kSans, {{"size", "4"}});
    ASSERT_EQ(font.loaded, 1);
    struct Case {
        std::string text;
        uint64_t draws;
    };
    // A batch holds 1024 glyphs: 1500 and 2048 need two draws, 2049 a third. A change of texture
    // also ends a batch, so x and the accented letter in turn give four. Spaces add no quad, so
    // they neither split a batch nor cause a draw.
    const Case cases[] = {
        {std::string(1500, 'x'), 2},
        {std::string(2048, 'x'), 2},
        {std::string(2049, 'x'), 3},
        {"x\xC3\xA9x\xC3\xA9", 4},
        {"x x", 1},
        {"   ", 0},
    };
    for (const Case& c : cases) {
        // The counter runs on across calls, so only the difference counts.
        uint64_t before = osl::composite_calls;
        font->Text(c.text.c_str(), -1, false, nullptr, -1);
        EXPECT_EQ(osl::composite_calls - before, c.draws) << c.text.substr(0, 8);
    }
}

#endif
