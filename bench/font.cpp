// Fonts: baking the ASCII atlas of DejaVu Sans at 27 pixels (the nominal size
// 18), from the file's bytes in memory, beside stb_truetype doing the same.
// The headline is the first bake of a file ("ours_first" against "stb"):
// ours copies the bytes, opens a FreeType face over the copy, renders the 96
// characters hinted (running the font's setup programs at the size first) on
// Font::render_threads threads, each on a face of its own, keeps a copy of
// every bitmap, packs them on the loading thread as they come and uploads the
// atlas through the render layer; stb's PackFontRange reads the font where
// the bytes lie, renders the same characters unhinted at the same pixel
// height and packs them into its one-byte atlas of the same size (nothing is
// uploaded). With several cores the first bake is as fast as the render
// threads get them: on a busy machine its figure varies most.
// "freetype_hinted" is the hinted rendering alone, on one thread: a face
// opened over the bytes, the size set, the 96 characters rendered; when it
// takes longer than stb's whole bake, no packing or upload of ours can make
// up for hinting.
// While another font of the file is loaded ("ours", the further font), ours
// only packs the glyphs kept at that size and uploads; its peer
// ("stb_cached") packs stb bitmaps rendered beforehand the same way
// (stb_rect_pack, then the bitmaps copied in) and widens the atlas to the
// 32-bit texture the compositing back end holds, as ours uploads it.
// Also drawing 2000 characters of ASCII and of mixed text (wrapped lines at
// half size) through the compositing back end, with the time per character
// ("glyph") and the compositing calls per text ("draws"). Prints the ratio
// peer / ours at the end (above 1: we are faster); with
// --benchmark_repetitions the fastest runs are compared.
#include <benchmark/benchmark.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/media/Font.h"
#include "engine/media/RAL.h"
#include "oslib/graphics/composite.h"
#include "platform/amigaos4/OS4_Window.h"
#include "platform/amigaos4/RAL_Composite.h"

namespace RAL = QM::RAL;

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<unsigned char> ReadAll(const char* path)
{
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        unsigned char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

const std::vector<unsigned char>& SansBytes()
{
    static const std::vector<unsigned char> l_bytes = ReadAll(kSans);
    return l_bytes;
}

void Fill(QM::FileData& file, const std::vector<unsigned char>& bytes)
{
    file.data = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(file.data, bytes.data(), bytes.size());
    file.size = file.allocated = unsigned(bytes.size());
}

// A headless window; fonts upload their atlas into the render layer.
class Window {
public:
    Window(int width, int height)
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
        RAL::Ortho(0, float(width), float(height), 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
    }
    ~Window() { RAL::DestroyRAL(); }

    OS4Window window;
};

void BakeOurs(benchmark::State& state)
{
    Window window(64, 64);
    QM::FileData file;
    Fill(file, SansBytes());
    QM::Font* font = new QM::Font(1);
    // Another font keeps FreeType's library open, as in the game, where
    // several fonts are loaded.
    QM::Font* keeper = new QM::Font(2);
    keeper->CreateFromData(file);
    for (auto _ : state) {
        if (font->CreateFromData(file) != 1)
            state.SkipWithError("no font");
    }
#if QM_TARGET_OS4
    state.counters["atlas_h"] = double(font->texture->height);
#endif
    font->Release();
    keeper->Release();
}

// The first font of the file: no other font shares its face or the glyphs
// FreeType renders (a font of another file keeps the library open).
void BakeOursFirst(benchmark::State& state)
{
    Window window(64, 64);
    QM::FileData file, other;
    Fill(file, SansBytes());
    Fill(other, ReadAll(kMono));
    QM::Font* keeper = new QM::Font(2);
    keeper->CreateFromData(other);
    for (auto _ : state) {
        QM::Font* font = new QM::Font(1);
        if (font->CreateFromData(file) != 1)
            state.SkipWithError("no font");
        font->Release();
    }
    state.counters["threads"] = double(QM::Font::render_threads);
    keeper->Release();
}

void BakeStb(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = SansBytes();
    // The same atlas size the font settles on (256 x 256 at 27 pixels).
    const int width = 256, height = 256;
    std::vector<unsigned char> pixels(size_t(width) * height);
    stbtt_packedchar chars[96];
    for (auto _ : state) {
        stbtt_pack_context pack;
        stbtt_PackBegin(&pack, pixels.data(), width, height, 0, 1, nullptr);
        if (!stbtt_PackFontRange(&pack, bytes.data(), 0, 27.0f, 32, 96, chars))
            state.SkipWithError("does not fit");
        stbtt_PackEnd(&pack);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// FreeType's hinted rendering of the 96 characters alone, on this thread.
void RenderFreeType(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = SansBytes();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        state.SkipWithError("no FreeType");
        return;
    }
    for (auto _ : state) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
            state.SkipWithError("no face");
            break;
        }
        FT_Set_Pixel_Sizes(face, 27, 27);
        for (FT_ULong c = 32; c < 128; ++c)
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_RENDER);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// stb's bitmaps of the 96 characters, rendered once; each iteration packs
// them into a 256 x 256 atlas and widens it to 32 bits.
void BakeStbCached(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = SansBytes();
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        state.SkipWithError("no font");
        return;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, 27.0f);
    struct Bitmap {
        unsigned char* pixels;
        int w, h, x, y;
    };
    std::vector<Bitmap> kept;
    for (int c = 32; c < 128; ++c) {
        Bitmap b{};
        b.pixels = stbtt_GetCodepointBitmap(&info, scale, scale, c, &b.w, &b.h, &b.x, &b.y);
        kept.push_back(b);
    }
    const int width = 256, height = 256;
    std::vector<unsigned char> pixels(size_t(width) * height);
    std::vector<uint32_t> texture(pixels.size());
    std::vector<stbrp_node> nodes(width);
    stbrp_rect rects[96];
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0);
        stbrp_context pack;
        stbrp_init_target(&pack, width, height, nodes.data(), int(nodes.size()));
        for (int i = 0; i < 96; ++i) {
            rects[i].id = i;
            rects[i].w = stbrp_coord(kept[size_t(i)].w + 1);
            rects[i].h = stbrp_coord(kept[size_t(i)].h + 1);
        }
        if (!stbrp_pack_rects(&pack, rects, 96))
            state.SkipWithError("does not fit");
        for (const stbrp_rect& r : rects) {
            const Bitmap& b = kept[size_t(r.id)];
            for (int y = 0; y < b.h; ++y)
                std::memcpy(&pixels[size_t(r.y + y) * width + size_t(r.x)], b.pixels + size_t(y) * size_t(b.w),
                            size_t(b.w));
        }
        for (size_t i = 0; i < pixels.size(); ++i)
            texture[i] = uint32_t(pixels[i]) << 24 | 0x00FFFFFFu;
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
    for (Bitmap& b : kept)
        stbtt_FreeBitmap(b.pixels, nullptr);
}

// The piece repeated to exactly count characters (UTF-8 sequences count once).
std::string Characters(const char* piece, size_t count)
{
    std::string text;
    size_t n = 0;
    for (size_t i = 0;; i = piece[i + 1] == 0 ? 0 : i + 1) {
        unsigned char c = (unsigned char)piece[i];
        if ((c & 0xC0) != 0x80 && n++ == count)
            break;
        text += char(c);
    }
    return text;
}

void Draw(benchmark::State& state, const std::string& text)
{
    Window window(640, 480);
    QM::FileData file;
    Fill(file, SansBytes());
    QM::Font* font = new QM::Font(1);
    font->CreateFromData(file);
    font->scale = 0.5f;
    font->Text(text.c_str(), 620, false, nullptr, -1);  // renders the characters met first
    uint64_t before = osl::composite_calls;
    for (auto _ : state) {
        font->position = {10, 10, 0};
        font->Text(text.c_str(), 620, false, nullptr, -1);
    }
    state.counters["glyph"] = benchmark::Counter(double(state.iterations()) * 2000.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws"] = double(osl::composite_calls - before) / double(state.iterations());
    font->Release();
}

void DrawAscii(benchmark::State& state)
{
    static const std::string l_text = Characters("The quick brown fox jumps over the lazy dog 0123456789. ", 2000);
    Draw(state, l_text);
}

void DrawMixed(benchmark::State& state)
{
    // About one character in four outside ASCII.
    static const std::string l_text = Characters(
        "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln: 5\xE2\x82\xAC f\xC3\xBCr \xC3\xA9t\xC3\xA9 "
        "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 na\xC3\xAFve ",
        2000);
    Draw(state, l_text);
}

}  // namespace

int main(int argc, char** argv)
{
    auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    benchmark::RegisterBenchmark("bake/ours_first", BakeOursFirst)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("bake/stb", BakeStb)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("bake/freetype_hinted", RenderFreeType)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("bake/ours", BakeOurs)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("bake/stb_cached", BakeStbCached)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("draw2000/ascii", DrawAscii)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("draw2000/mixed", DrawMixed)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double ratio = reporter.Ratio("bake/stb", "bake/ours_first"))
        std::printf("\nfirst bake of DejaVu Sans 27 px: stb / ours %.2fx\n", ratio);
    if (const double ratio = reporter.Ratio("bake/stb", "bake/freetype_hinted"))
        std::printf("hinted FreeType rendering alone: stb's whole bake / FreeType %.2fx\n", ratio);
    if (const double ratio = reporter.Ratio("bake/stb_cached", "bake/ours"))
        std::printf("further font of the file (kept bitmaps packed): stb / ours %.2fx\n", ratio);
    benchmark::Shutdown();
    return 0;
}
