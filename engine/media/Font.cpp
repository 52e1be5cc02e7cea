#include "engine/media/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/MathUtil.h"

namespace QM {

FT_LibraryRec_* Font::library = nullptr;
int Font::library_reference_count = 0;

namespace {

constexpr float kNoLimit = 10000000.0f;
constexpr unsigned int kDefaultWordChars = 10000;
constexpr unsigned int kQuadVertices = 6 * Font::batch_glyphs;
constexpr unsigned int kPackGap = 4;  // pixels between glyphs in the atlas

// A glyph bitmap as rows of 8-bit coverage, 0 none to 255 full, top row first.
class Coverage {
public:
    Coverage(FT_Library library, const FT_Bitmap& bitmap) : library(library)
    {
        if (bitmap.width == 0 || bitmap.rows == 0)
            return;
        width = bitmap.width;
        rows = bitmap.rows;
        // FreeType can hand over a damaged strike's glyph with a size but no
        // rows: such a glyph shows nothing.
        size_t row_bytes = size_t(bitmap.pitch < 0 ? -ptrdiff_t(bitmap.pitch) : bitmap.pitch);
        if (bitmap.buffer == nullptr || row_bytes < RowBytes(bitmap)) {
            width = rows = 0;
            return;
        }
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
            // The common case, read in place. A negative pitch stores the rows
            // bottom up.
            pitch = bitmap.pitch;
            top = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer + size_t(rows - 1) * size_t(-bitmap.pitch);
            return;
        }
        // Bitmap strikes come as one bit per pixel, colour glyphs as BGRA:
        // FreeType turns every mode into one byte per pixel of 0..num_grays-1.
        FT_Bitmap_Init(&converted);
        if (FT_Bitmap_Convert(library, &bitmap, &converted, 1) != 0 || converted.pitch < int(width) ||
            converted.num_grays < 2) {
            width = rows = 0;
            return;
        }
        unsigned int levels = converted.num_grays - 1;
        if (levels != 255) {
            for (size_t i = 0, n = size_t(converted.pitch) * rows; i < n; ++i) {
                unsigned int v = converted.buffer[i];
                converted.buffer[i] = (unsigned char)(v >= levels ? 255 : v * 255 / levels);
            }
        }
        pitch = converted.pitch;
        top = converted.buffer;
    }
    ~Coverage()
    {
        if (converted.buffer != nullptr)
            FT_Bitmap_Done(library, &converted);
    }
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;

    const unsigned char* Row(unsigned int j) const { return top + ptrdiff_t(j) * pitch; }

    // The bytes a row of the bitmap's width takes in its pixel mode.
    static size_t RowBytes(const FT_Bitmap& bitmap)
    {
        size_t w = bitmap.width;
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
            return (w + 7) / 8;
        case FT_PIXEL_MODE_GRAY2:
            return (w + 3) / 4;
        case FT_PIXEL_MODE_GRAY4:
            return (w + 1) / 2;
        case FT_PIXEL_MODE_BGRA:
            return 4 * w;
        case FT_PIXEL_MODE_GRAY:
        case FT_PIXEL_MODE_LCD:
        case FT_PIXEL_MODE_LCD_V:
            return w;
        default:
            return ~size_t(0);  // a mode nothing here reads
        }
    }

    unsigned int width = 0, rows = 0;

private:
    FT_Library library;
    FT_Bitmap converted = {};
    const unsigned char* top = nullptr;
    ptrdiff_t pitch = 0;
};

// As the texture loader premultiplies: opaque and clear pixels exactly.
void Premultiply(unsigned char* rgba, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, rgba += 4) {
        unsigned int a = rgba[3];
        if (a == 255)
            continue;
        if (a == 0) {
            rgba[0] = rgba[1] = rgba[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            rgba[c] = (unsigned char)((rgba[c] * (a + 1)) >> 8);
    }
}

// One character of UTF-8 text after its lead byte (at or above 128); text
// moves past the sequence. False at a zero byte inside the sequence.
bool DecodeUTF8(unsigned int lead, const unsigned char*& text, unsigned int& code, unsigned char& last)
{
    unsigned int more;
    last = (unsigned char)lead;
    if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1F;
        more = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F;
        more = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07;
        more = 3;
    } else {
        code = lead & 0x3F;
        more = 1;
    }
    for (; more > 0; --more) {
        unsigned int c = *text;
        if (c == 0)
            return false;
        ++text;
        code = (code << 6) | (c & 0x3F);
        last = (unsigned char)c;
    }
    return true;
}

}  // namespace

// What FreeType rendered for one atlas character: the bitmap (a copy, its
// buffer ours, from malloc) and the slot's metrics.
struct SharedGlyphImage {
    bool rendered = false;
    FT_Bitmap bitmap = {};
    FT_Int left = 0, top = 0;
    FT_Pos advance = 0, rsb_delta = 0;
};

// The atlas characters of one pixel size, complete once a bake kept them all.
struct SharedStrike {
    FT_UInt pixels = 0;
    bool complete = false;
    SharedGlyphImage glyphs[Font::char_count];
    SharedStrike* next = nullptr;
};

// One file's bytes and its face, shared by every font loaded from them.
struct SharedFontFace {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    FT_Face face = nullptr;
    int users = 0;
    SharedStrike* strikes = nullptr;
    SharedFontFace* next = nullptr;
};

namespace {

SharedFontFace* l_shared_faces = nullptr;

// A new glyph texture, bound: clamped at its edges, filtered linearly, no
// mipmaps. The caller fills it and binds back what was bound before.
RAL::TextureHandle NewGlyphTexture()
{
    RAL::TextureHandle texture;
    RAL::GenTextures(1, &texture);
    if (texture != RAL::TextureHandle()) {
        RAL::TexBind2D(texture);
        RAL::TexWrap2D(RAL::TextureWrap_ClampToEdge, RAL::TextureWrap_ClampToEdge);
        RAL::TexFilter2D(RAL::TextureFilter_Linear);
        RAL::TexGenMipmaps2D(false);
    }
    return texture;
}

void FreeStrike(SharedStrike* strike)
{
    if (strike == nullptr)
        return;
    for (SharedGlyphImage& g : strike->glyphs)
        std::free(g.bitmap.buffer);
    delete strike;
}

// Loads and renders one character on the face at its active size, as every
// glyph of the font is rendered, and keeps a copy of the result; false only
// when memory runs out. A character FreeType cannot render is kept as such.
bool RenderStrikeGlyph(FT_Face face, unsigned long code, SharedGlyphImage& image)
{
    image = SharedGlyphImage();
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 || face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
        return true;
    const FT_GlyphSlot slot = face->glyph;
    image.bitmap = slot->bitmap;
    image.bitmap.buffer = nullptr;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.advance = slot->advance.x;
    image.rsb_delta = slot->rsb_delta;
    const size_t bytes = size_t(slot->bitmap.pitch < 0 ? -ptrdiff_t(slot->bitmap.pitch) : slot->bitmap.pitch) *
                         slot->bitmap.rows;
    if (slot->bitmap.buffer != nullptr && bytes != 0) {
        image.bitmap.buffer = static_cast<unsigned char*>(std::malloc(bytes));
        if (image.bitmap.buffer == nullptr)
            return false;
        std::memcpy(image.bitmap.buffer, slot->bitmap.buffer, bytes);
    }
    image.rendered = true;
    return true;
}

}  // namespace

// Threads that render the atlas characters of a bake, each on a face of its
// own (FreeType's objects are not shared between threads) over the file's
// bytes, which they only read. Characters are taken one at a time by whoever
// is free; each is rendered on a fresh size as on any other face (FreeType
// keeps no glyph program's changes for the next glyph), so the strike is the
// same whichever thread rendered what. The loading thread packs the atlas
// in character order meanwhile, each character as soon as it is rendered.
class GlyphRenderPool {
public:
    explicit GlyphRenderPool(unsigned int count) : requested(count)
    {
        for (unsigned int i = 0; i < count; ++i) {
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) != 0)
                break;
            libraries.push_back(library);
        }
        // A thread that cannot start leaves its library unused: fewer render.
        for (FT_Library library : libraries) {
            try {
                threads.emplace_back([this, library] { Work(library); });
            } catch (...) {
                break;
            }
        }
    }
    ~GlyphRenderPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop.store(true, std::memory_order_relaxed);
        }
        work.notify_all();
        for (std::thread& t : threads)
            t.join();
        for (FT_Library library : libraries)
            FT_Done_FreeType(library);
    }
    GlyphRenderPool(const GlyphRenderPool&) = delete;
    GlyphRenderPool& operator=(const GlyphRenderPool&) = delete;

    unsigned int Threads() const { return unsigned(threads.size()); }
    const unsigned int requested;

    // Starts rendering the atlas characters at pixels into the strike; the
    // bytes and the strike stay untouched by the caller until Finish.
    void Begin(const unsigned char* bytes, size_t size, FT_UInt pixels, SharedStrike* strike)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            job = {bytes, size, pixels, strike};
            next_char.store(0, std::memory_order_relaxed);
            for (std::atomic<bool>& r : ready)
                r.store(false, std::memory_order_relaxed);
            busy.store(unsigned(threads.size()), std::memory_order_relaxed);
            generation.store(generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
        work.notify_all();
    }
    // Waits until character i of the bake begun is rendered; false when the
    // threads are done without it (one of them could not open the face, set
    // its size or copy a glyph).
    bool WaitFor(unsigned int i) const
    {
        for (;;) {
            if (ready[i].load(std::memory_order_acquire))
                return true;
            if (busy.load(std::memory_order_acquire) == 0)
                return ready[i].load(std::memory_order_acquire);
            std::this_thread::yield();
        }
    }
    // Waits for the threads to finish the bake begun; true when every
    // character was rendered.
    bool Finish()
    {
        // The threads are done within a fraction of a millisecond: waiting
        // for the scheduler to wake this thread again would take longer.
        if (!SpinUntil([this] { return busy.load(std::memory_order_acquire) == 0; })) {
            std::unique_lock<std::mutex> lock(mutex);
            done.wait(lock, [this] { return busy.load(std::memory_order_relaxed) == 0; });
        }
        for (const std::atomic<bool>& r : ready)
            if (!r.load(std::memory_order_acquire))
                return false;
        return true;
    }

private:
    struct Job {
        const unsigned char* bytes;
        size_t size;
        FT_UInt pixels;
        SharedStrike* strike;
    };

    // Polls for about a millisecond, giving the processor away between looks.
    template <typename Ready>
    static bool SpinUntil(Ready ready)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    void Work(FT_Library library)
    {
        unsigned long seen = 0;
        for (;;) {
            // Fonts are mostly loaded several in a row: a thread that just
            // finished looks for the next bake a while before it sleeps.
            auto woken = [&] {
                return stop.load(std::memory_order_relaxed) || generation.load(std::memory_order_relaxed) != seen;
            };
            SpinUntil(woken);
            std::unique_lock<std::mutex> lock(mutex);
            work.wait(lock, woken);
            if (stop.load(std::memory_order_relaxed))
                return;
            seen = generation.load(std::memory_order_relaxed);
            const Job mine = job;
            lock.unlock();
            Render(library, mine);
            lock.lock();
            if (busy.fetch_sub(1, std::memory_order_release) == 1)
                done.notify_one();
        }
    }

    // A thread that fails leaves its character unrendered (the others go on).
    void Render(FT_Library library, const Job& mine)
    {
        // A thread woken late may find nothing left.
        if (Left() == 0)
            return;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, mine.bytes, FT_Long(mine.size), 0, &face) != 0)
            return;
        if (FT_Set_Pixel_Sizes(face, mine.pixels, mine.pixels) == 0)
            RenderLeft(face, mine.strike);
        FT_Done_Face(face);
    }

    unsigned int Left() const
    {
        const unsigned int taken = next_char.load(std::memory_order_relaxed);
        return taken < Font::char_count ? Font::char_count - taken : 0;
    }

    // Renders characters nobody took yet, until memory runs out.
    void RenderLeft(FT_Face face, SharedStrike* strike)
    {
        // The first glyph loaded at a size runs the font's setup programs,
        // which take as long as several glyphs: run before taking any, so
        // that a thread joining late does not hold up the last character.
        // (Loading a glyph leaves nothing behind for the next: the size's
        // state is the setup programs' alone.)
        if (Left() == 0)
            return;
        FT_Load_Glyph(face, 0, FT_LOAD_DEFAULT);
        for (unsigned int i; (i = next_char.fetch_add(1, std::memory_order_relaxed)) < Font::char_count;) {
            if (!RenderStrikeGlyph(face, Font::first_char + i, strike->glyphs[i]))
                return;
            ready[i].store(true, std::memory_order_release);
        }
    }

    std::vector<FT_Library> libraries;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable work, done;
    Job job = {};
    std::atomic<unsigned long> generation{0};
    std::atomic<unsigned int> busy{0};
    std::atomic<bool> ready[Font::char_count] = {};
    std::atomic<bool> stop{false};
    std::atomic<unsigned int> next_char{0};
};

namespace {

// The pool lives while the library is open (and goes at exit at the latest).
GlyphRenderPool* l_render_pool = nullptr;

void StopRenderPool()
{
    delete l_render_pool;
    l_render_pool = nullptr;
}

struct RenderPoolAtExit {
    ~RenderPoolAtExit() { StopRenderPool(); }
} l_render_pool_at_exit;

// The pool of Font::render_threads threads, started when first needed; null
// when the characters are rendered on the calling thread.
GlyphRenderPool* RenderPool()
{
    if (l_render_pool != nullptr && l_render_pool->requested != Font::render_threads)
        StopRenderPool();
    if (l_render_pool == nullptr && Font::render_threads > 0) {
        l_render_pool = new (std::nothrow) GlyphRenderPool(Font::render_threads);
        if (l_render_pool != nullptr && l_render_pool->Threads() == 0)
            StopRenderPool();
    }
    return l_render_pool;
}

unsigned int DefaultRenderThreads()
{
    // Beside the loading thread, which packs what they render. Every thread
    // opens a face and runs the font's setup programs before its first
    // character: past four, that costs about what it saves.
    const unsigned int cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(cores - 1, 4u) : 0;
}

// The shared face of these bytes, opened (over a copy of them) when no font
// holds it; null when FreeType cannot open them or memory runs out.
SharedFontFace* FindFace(const FileData& file)
{
    for (SharedFontFace* f = l_shared_faces; f != nullptr; f = f->next)
        if (f->size == file.size && std::memcmp(f->bytes, file.data, file.size) == 0)
            return f;
    return nullptr;
}

// The characters a bake kept at this size; null when none did.
SharedStrike* FindStrike(const SharedFontFace* face, FT_UInt pixels)
{
    SharedStrike* kept = face != nullptr ? face->strikes : nullptr;
    while (kept != nullptr && !(kept->complete && kept->pixels == pixels))
        kept = kept->next;
    return kept;
}

SharedFontFace* AcquireFace(FT_Library library, const FileData& file, SharedFontFace* found)
{
    if (found != nullptr) {
        ++found->users;
        return found;
    }
    SharedFontFace* f = new (std::nothrow) SharedFontFace();
    if (f == nullptr)
        return nullptr;
    f->bytes = static_cast<unsigned char*>(std::malloc(file.size));
    if (f->bytes == nullptr) {
        delete f;
        return nullptr;
    }
    std::memcpy(f->bytes, file.data, file.size);
    f->size = file.size;
    if (FT_New_Memory_Face(library, f->bytes, FT_Long(file.size), 0, &f->face) != 0) {
        std::free(f->bytes);
        delete f;
        return nullptr;
    }
    f->users = 1;
    f->next = l_shared_faces;
    l_shared_faces = f;
    return f;
}

void ReleaseFace(SharedFontFace* face)
{
    if (--face->users > 0)
        return;
    for (SharedFontFace** link = &l_shared_faces; *link != nullptr; link = &(*link)->next) {
        if (*link == face) {
            *link = face->next;
            break;
        }
    }
    while (SharedStrike* strike = face->strikes) {
        face->strikes = strike->next;
        FreeStrike(strike);
    }
    FT_Done_Face(face->face);
    std::free(face->bytes);
    delete face;
}

int DecimalInt(const char* text)
{
    long v = std::strtol(text, nullptr, 10);
    if (v > 0x7FFFFFFFL)
        return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFL)
        return -0x7FFFFFFF;
    return int(v);
}

void SetColor(unsigned char* out, const TString& value)
{
    Vector4D<unsigned char>::SetFromHTML(value.c_str(), out);
}

}  // namespace

unsigned int Font::render_threads = DefaultRenderThreads();

Font::Font(unsigned int)
{
    for (Glyph_TextGL& g : glyphs)
        g = Glyph_TextGL();
}

Font::~Font()
{
    Delete();
}

void Font::ApplyParameters(const ResourceParameter* slots, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        const ResourceParameter& p = slots[i];
        switch (p.name_hash) {
        case GenerateHashFromString("size"):
            size = DecimalInt(p.value.c_str());
            break;
        case GenerateHashFromString("char_width"):
            char_width = float(std::strtod(p.value.c_str(), nullptr));
            break;
        case GenerateHashFromString("bold"):
            bold = p.value_hash == GenerateHashFromString("true");
            break;
        case GenerateHashFromString("color"):
            SetColor(color, p.value);
            std::memcpy(end_color, color, sizeof color);
            break;
        case GenerateHashFromString("end_color"):
            SetColor(end_color, p.value);
            break;
        case GenerateHashFromString("shadow"):
            SetColor(shadow_color, p.value);
            break;
        case GenerateHashFromString("premultiply"):
            premultiply = false;
            break;
        default:
            break;
        }
    }
}

int Font::CreateFromData(const FileData& file)
{
    Delete();
    if (!Load(file)) {
        Delete();
        return 0;
    }
    return 1;
}

bool Font::Load(const FileData& file)
{
    // The atlas is size x 10 wide, at the most 2048: larger fonts, and sizes
    // below one pixel, are refused before anything is rendered.
    if (size < 1 || unsigned(size) > max_atlas_side / 10 || file.data == nullptr || file.size == 0)
        return false;
    quads.Allocate(kQuadVertices);
    if (quads.vertices == nullptr)
        return false;
    quads.mode = RAL::VertexMode_Triangles;

    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return false;
    }
    created = true;
    ++library_reference_count;

    metric_scale = 2.0f / 3.0f;
    line_height = float(size);
    const FT_UInt pixels = FT_UInt(float(size) * 1.5f);
    // The characters another font of these bytes rendered at this size, or
    // else rendered now: on the pool's threads while this one opens the
    // font's own face and packs them, or else here.
    SharedFontFace* found = FindFace(file);
    const SharedStrike* kept = FindStrike(found, pixels);
    std::unique_ptr<SharedStrike, void (*)(SharedStrike*)> fresh(nullptr, FreeStrike);
    GlyphRenderPool* pool = nullptr;
    if (kept == nullptr) {
        fresh.reset(new (std::nothrow) SharedStrike());
        if (fresh == nullptr)
            return false;
        pool = RenderPool();
        if (pool != nullptr)
            pool->Begin(file.data, file.size, pixels, fresh.get());
    }
    auto open = [&]() {
        shared_face = AcquireFace(library, file, found);
        if (shared_face == nullptr)
            return false;
        face = shared_face->face;
        if (FT_New_Size(face, &face_size) != 0) {
            face_size = nullptr;
            return false;
        }
        FT_Activate_Size(face_size);
        if (FT_Set_Pixel_Sizes(face, pixels, pixels) != 0)
            return false;
        has_kerning = FT_HAS_KERNING(face);
        return true;
    };
    if (!open()) {
        // The pool reads the caller's bytes: it is done before anything returns.
        if (pool != nullptr)
            pool->Finish();
        return false;
    }
    bool baked = false;
    if (pool != nullptr) {
        baked = BakeAtlas(*fresh, pool);
        if (!pool->Finish()) {
            // A thread could not render: all of it again here.
            for (SharedGlyphImage& g : fresh->glyphs) {
                std::free(g.bitmap.buffer);
                g = SharedGlyphImage();
            }
            pool = nullptr;
        }
    }
    if (fresh != nullptr && pool == nullptr) {
        for (unsigned int i = 0; i < char_count; ++i)
            if (!RenderStrikeGlyph(face, first_char + i, fresh->glyphs[i]))
                return false;
    }
    if (pool == nullptr)
        baked = BakeAtlas(kept != nullptr ? *kept : *fresh, nullptr);
    if (!baked)
        return false;
    if (fresh != nullptr) {
        fresh->pixels = pixels;
        fresh->complete = true;
        fresh->next = shared_face->strikes;
        shared_face->strikes = fresh.release();
    }
    return true;
}

bool Font::BakeAtlas(const SharedStrike& strike, const GlyphRenderPool* rendering)
{
    const bool alpha_only = !premultiply && color[3] == 0;
    const size_t bytes_per_pixel = alpha_only ? 1 : 4;
    const unsigned int atlas_width = NextPowerOf2(unsigned(size) * 10);
    unsigned int atlas_height = atlas_width;
    unsigned char* atlas = static_cast<unsigned char*>(std::calloc(size_t(atlas_width) * atlas_height, bytes_per_pixel));
    if (atlas == nullptr)
        return false;

    // Places depend on the atlas width only, so a glyph that does not fit
    // grows the atlas downward and goes where it would have gone in the
    // taller atlas from the start.
    unsigned int pen_x = 0, pen_y = 0, placed_height[char_count];
    row_height = 0;
    for (unsigned int i = 0; i < char_count; ++i) {
        Glyph_TextGL& g = glyphs[i];
        g = Glyph_TextGL();
        g.character_code = first_char + i;
        placed_height[i] = atlas_height;
        if (rendering != nullptr && !rendering->WaitFor(i)) {
            std::free(atlas);
            return false;
        }
        const SharedGlyphImage& image = strike.glyphs[i];
        if (!image.rendered)
            continue;
        FT_BitmapGlyphRec bitmap = {};
        bitmap.root.format = FT_GLYPH_FORMAT_BITMAP;
        bitmap.left = image.left;
        bitmap.top = image.top;
        bitmap.bitmap = image.bitmap;
        while (!StuffIntoBitmap(atlas, atlas_width, atlas_height, pen_x, pen_y, g, &bitmap, image.advance,
                                image.top, image.left, image.rsb_delta, metric_scale)) {
            const size_t size_now = size_t(atlas_width) * atlas_height * bytes_per_pixel;
            unsigned char* taller = atlas_height < max_atlas_side && image.bitmap.width <= atlas_width
                                        ? static_cast<unsigned char*>(std::realloc(atlas, 2 * size_now))
                                        : nullptr;
            if (taller == nullptr) {
                std::free(atlas);
                return false;
            }
            atlas = taller;
            std::memset(atlas + size_now, 0, size_now);
            atlas_height *= 2;
        }
        placed_height[i] = atlas_height;
    }
    // Rectangles placed before the atlas grew, measured in the final height
    // (powers of two: exact).
    for (unsigned int i = 0; i < char_count; ++i) {
        float k = float(placed_height[i]) / float(atlas_height);
        glyphs[i].t0 *= k;
        glyphs[i].t1 *= k;
    }

    RAL::GenTextures(1, &texture);
    if (texture == RAL::TextureHandle()) {
        std::free(atlas);
        return false;
    }
    RAL::TextureFormat format = alpha_only ? RAL::TextureFormat_Alpha : RAL::TextureFormat_RGBA;
    RAL::TexBind2D(texture);
    SetupTexParams(false);
    if (premultiply)
        Premultiply(atlas, size_t(atlas_width) * atlas_height);
    RAL::ConvertPixels(atlas_width, atlas_height, format, RAL::TextureDataType_UnsignedByte, atlas);
    RAL::TexImage2D(format, atlas_width, atlas_height, RAL::TextureDataType_UnsignedByte, atlas);
    if (RAL::GetError() != 0) {
        // The pixels are in the layer's own order already: sent again as they are.
        SetupTexParams(false);
        RAL::TexImage2D(format, atlas_width, atlas_height, RAL::TextureDataType_UnsignedByte, atlas);
    }
    for (Glyph_TextGL& g : glyphs)
        g.texture = texture;
    std::free(atlas);
    return true;
}

void Font::SetupTexParams(bool)
{
    RAL::TexWrap2D(RAL::TextureWrap_ClampToEdge, RAL::TextureWrap_ClampToEdge);
    RAL::TexFilter2D(RAL::TextureFilter_Linear);
    RAL::TexGenMipmaps2D(false);
    RAL::GetError();
}

bool Font::RenderIntoSlot(unsigned long code) const
{
    if (face == nullptr)
        return false;
    FT_Activate_Size(face_size);
    FT_UInt index = FT_Get_Char_Index(face, code);
    return FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
}

FT_BitmapGlyphRec_* Font::GetGlyphBitmap(unsigned long code, long& advance, long& top, long& left,
                                         long& extra) const
{
    advance = top = left = extra = 0;
    if (!RenderIntoSlot(code))
        return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return nullptr;
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0 ||
        glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
    advance = face->glyph->advance.x;
    top = bitmap->top;
    left = face->glyph->bitmap_left;
    extra = face->glyph->rsb_delta;
    return bitmap;
}

bool Font::StuffIntoBitmap(unsigned char* pixels, unsigned int width, unsigned int height, unsigned int& pen_x,
                           unsigned int& pen_y, Glyph_TextGL& glyph, FT_BitmapGlyphRec_* bitmap, long advance,
                           long top, long left, long, float scale_by)
{
    const bool shadow = shadow_color[3] != 0;
    const unsigned int gw = bitmap->bitmap.width + (shadow ? 2 : 0);
    const unsigned int gh = bitmap->bitmap.rows + (shadow ? 2 : 0);
    glyph.x_offset = float(left) * scale_by;
    glyph.advance = float(advance) / 64.0f * scale_by;
    if (width == 0)
        return true;
    glyph.y_offset = float(size - top - 1) * scale_by;
    glyph.width = float(gw) * scale_by;
    glyph.height = float(gh) * scale_by;
    glyph.glyph_index = FT_Get_Char_Index(face, glyph.character_code);
    if (pixels == nullptr) {
        glyph.s0 = glyph.t0 = 0.0f;
        glyph.s1 = glyph.t1 = 1.0f;
        return true;
    }

    // Shelf packing: rows from the top, a new row when the glyph would reach
    // the right edge. Nothing changes when the glyph does not fit, so the
    // caller can grow the atlas and place it again.
    unsigned int x = pen_x, y = pen_y, row = row_height;
    if (x + gw >= width) {
        x = 0;
        y = pen_y + row_height + kPackGap;
    }
    if (x == 0)
        row = 0;
    if (gh > row)
        row = gh;
    // A glyph wider than the atlas never fits, whatever its height.
    if (gw > width || y + gh >= height)
        return false;
    pen_y = y;
    row_height = row;

    Coverage coverage(library, bitmap->bitmap);
    const bool alpha_only = !premultiply && color[3] == 0;
    if (alpha_only) {
        for (unsigned int j = 0; j < coverage.rows; ++j)
            std::memcpy(pixels + size_t(y + j) * width + x, coverage.Row(j), coverage.width);
    } else {
        unsigned char from[4], to[4];
        std::memcpy(from, color, 4);
        std::memcpy(to, end_color, 4);
        if (color[3] == 0) {
            std::memset(from, 255, 4);
            std::memset(to, 255, 4);
        }
        if (shadow) {
            for (unsigned int j = 0; j < coverage.rows; ++j) {
                const unsigned char* row = coverage.Row(j);
                unsigned char* out = pixels + (size_t(y + 2 + j) * width + x + 2) * 4;
                for (unsigned int i = 0; i < coverage.width; ++i, out += 4) {
                    if (row[i] == 0)
                        continue;
                    out[0] = shadow_color[0];
                    out[1] = shadow_color[1];
                    out[2] = shadow_color[2];
                    out[3] = (unsigned char)((row[i] * shadow_color[3]) >> 8);
                }
            }
        }
        for (unsigned int j = 0; j < coverage.rows; ++j) {
            // A gradient from the colour on the top row to the end colour on the last.
            float t = coverage.rows > 1 ? float(j) / float(coverage.rows - 1) : 0.0f;
            unsigned char c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = (unsigned char)(int(float(from[k]) + t * float(int(to[k]) - int(from[k]))));
            const unsigned char* row = coverage.Row(j);
            unsigned char* out = pixels + (size_t(y + j) * width + x) * 4;
            for (unsigned int i = 0; i < coverage.width; ++i, out += 4) {
                unsigned int a = row[i];
                if (a == 0)
                    continue;
                if ((out[0] | out[1] | out[2] | out[3]) == 0) {
                    out[0] = c[0];
                    out[1] = c[1];
                    out[2] = c[2];
                    out[3] = (unsigned char)a;
                } else {
                    for (int k = 0; k < 3; ++k)
                        out[k] = (unsigned char)(((255 - a) * out[k] + a * c[k]) >> 8);
                    if (a > out[3])
                        out[3] = (unsigned char)a;
                }
            }
        }
    }

    pen_x = x + gw + kPackGap;
    glyph.s0 = float(x) / float(width);
    glyph.t0 = float(y) / float(height);
    glyph.s1 = float(x + gw) / float(width);
    glyph.t1 = float(y + gh) / float(height);
    return true;
}

float Font::Kerning(unsigned int left, unsigned int right) const
{
    if (!has_kerning || left == 0)
        return 0.0f;
    // In pixels at the face's size (26.6), whatever the font's units; not
    // fitted to the grid, like the outlines.
    FT_Vector k;
    FT_Activate_Size(face_size);
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNFITTED, &k) != 0)
        return 0.0f;
    return metric_scale * float(k.x) / 64.0f;
}

void Font::MakeColouredExtraGlyph(Glyph_TextGL* g, FT_BitmapGlyphRec_* bitmap, long advance, long top, long left,
                                  long extra) const
{
    const FT_Bitmap& b = bitmap->bitmap;
    if (b.width > max_atlas_side || b.rows > max_atlas_side) {
        // Larger than any atlas: taken as a character that cannot be shown.
        g->Clear();
        return;
    }
    // The glyph alone in a picture of its own, coloured (with its gradient
    // and shadow) as the atlas's glyphs are: one more row and column than it
    // takes, as packing keeps clear of the edges.
    const bool shadow = shadow_color[3] != 0;
    const unsigned int width = b.width + (shadow ? 2 : 0) + 1, height = b.rows + (shadow ? 2 : 0) + 1;
    unsigned char* pixels = static_cast<unsigned char*>(std::calloc(size_t(width) * height, 4));
    unsigned int pen_x = 0, pen_y = 0;
    Font* self = const_cast<Font*>(this);
    const unsigned int atlas_row_height = row_height;
    if (pixels == nullptr || !self->StuffIntoBitmap(pixels, width, height, pen_x, pen_y, *g, bitmap, advance, top,
                                                    left, extra, metric_scale)) {
        // Only the record: the character advances and shows nothing.
        self->StuffIntoBitmap(nullptr, b.width, b.rows, pen_x, pen_y, *g, bitmap, advance, top, left, extra,
                              metric_scale);
        g->texture = RAL::TextureHandle();
    } else if (b.width != 0 && b.rows != 0) {
        // Text may be collecting quads for the bound texture: it stays bound.
        RAL::TextureHandle bound = RAL::current_texture;
        g->texture = NewGlyphTexture();
        if (g->texture != RAL::TextureHandle()) {
            const RAL::TextureFormat format = RAL::TextureFormat_RGBA;
            if (premultiply)
                Premultiply(pixels, size_t(width) * height);
            RAL::ConvertPixels(width, height, format, RAL::TextureDataType_UnsignedByte, pixels);
            RAL::TexImage2D(format, width, height, RAL::TextureDataType_UnsignedByte, pixels);
            RAL::TexBind2D(bound);
        }
    }
    self->row_height = atlas_row_height;
    std::free(pixels);
}

Glyph_TextGL* Font::MakeExtraGlyph(GlyphBucket& bucket, unsigned int code) const
{
    Glyph_TextGL* g = new (std::nothrow) Glyph_TextGL();
    if (g == nullptr)
        return nullptr;
    g->character_code = code;
    if (bucket.Add(g) == 0) {
        delete g;
        return nullptr;
    }
    long advance, top, left, extra;
    FT_BitmapGlyph bitmap = GetGlyphBitmap(code, advance, top, left, extra);
    if (bitmap == nullptr)
        return g;
    if (premultiply || color[3] != 0) {
        MakeColouredExtraGlyph(g, bitmap, advance, top, left, extra);
        FT_Done_Glyph(&bitmap->root);
        return g;
    }
    const FT_Bitmap& b = bitmap->bitmap;
    unsigned int pen_x = 0, pen_y = 0;
    // Only the record is filled here: no atlas, no packing state.
    const_cast<Font*>(this)->StuffIntoBitmap(nullptr, b.width, b.rows, pen_x, pen_y, *g, bitmap, advance, top,
                                             left, extra, metric_scale);
    Coverage coverage(library, b);
    if (coverage.width > max_atlas_side || coverage.rows > max_atlas_side) {
        // Larger than any atlas: taken as a character that cannot be shown.
        g->Clear();
    } else if (coverage.width != 0 && coverage.rows != 0) {
        // Rows packed one after the other, as the texture takes them.
        unsigned char* packed = static_cast<unsigned char*>(std::malloc(size_t(coverage.width) * coverage.rows));
        if (packed != nullptr) {
            for (unsigned int j = 0; j < coverage.rows; ++j)
                std::memcpy(packed + size_t(j) * coverage.width, coverage.Row(j), coverage.width);
            // Text may be collecting quads for the bound texture: it stays bound.
            RAL::TextureHandle bound = RAL::current_texture;
            g->texture = NewGlyphTexture();
            if (g->texture != RAL::TextureHandle()) {
                RAL::TexImage2D(RAL::TextureFormat_Alpha, coverage.width, coverage.rows,
                                RAL::TextureDataType_UnsignedByte, packed);
                RAL::TexBind2D(bound);
            }
            std::free(packed);
        }
    }
    FT_Done_Glyph(&bitmap->root);
    return g;
}

const Glyph_TextGL* Font::FindGlyph(unsigned int code, unsigned char last_byte) const
{
    if (extra_glyphs == nullptr) {
        extra_glyphs = new (std::nothrow) GlyphBucket[256];
        if (extra_glyphs == nullptr)
            return nullptr;
    }
    GlyphBucket& bucket = extra_glyphs[last_byte];
    for (const Glyph_TextGL* g : bucket)
        if (g->character_code == code)
            return g;
    return MakeExtraGlyph(bucket, code);
}

const Glyph_TextGL* Font::NextGlyph(unsigned int c, const unsigned char*& text, bool& cut) const
{
    if (c < 128)
        return c >= first_char ? &glyphs[c - first_char] : nullptr;
    unsigned int code;
    unsigned char last;
    if (!DecodeUTF8(c, text, code, last)) {
        cut = true;
        return nullptr;
    }
    return FindGlyph(code, last);
}

void Font::Flush()
{
    RAL::DrawArrays(quads.mode, 0, quads.vertex_count);
}

float Font::Text(const char* text, float max_width, bool measure_only, float* widest, float max_height)
{
    if (text == nullptr || !created)
        return 0.0f;
    if (widest != nullptr)
        *widest = 0.0f;
    if (max_width <= 0.0f)
        max_width = kNoLimit;
    if (max_height <= 0.0f)
        max_height = kNoLimit;
    const bool drawing = !measure_only && quads.vertices != nullptr;
    if (drawing) {
        quads.Bind();
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        quads.vertex_count = 0;
        quads.write_offset = 0;
    }
    auto empty = [this]() {
        quads.vertex_count = 0;
        quads.write_offset = 0;
    };

    const float x0 = position.x, y0 = position.y;
    const float line_step = scale * line_height;
    float pen_x = x0, pen_y = y0;
    unsigned int previous = 0;
    RAL::TextureHandle bound = RAL::TextureHandle();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    bool cut = false;
    while (*p != 0) {
        unsigned int c = *p++;
        if (c == '\n') {
            pen_y += line_step;
            pen_x = x0;
            previous = 0;
            continue;
        }
        const Glyph_TextGL* g = NextGlyph(c, p, cut);
        if (cut)
            break;
        if (g == nullptr)
            continue;

        if (char_width <= 0.0f)
            pen_x += scale * Kerning(previous, g->glyph_index);
        previous = g->glyph_index;

        if (drawing && g->width > 0.0f && g->height > 0.0f && g->texture != RAL::TextureHandle()) {
            if (g->texture != bound) {
                if (bound != RAL::TextureHandle())
                    Flush();
                empty();
                RAL::TexBind2D(g->texture);
                bound = g->texture;
            }
            if (quads.vertex_count + 6 > quads.capacity) {
                Flush();
                empty();
            }
            const float X0 = pen_x + scale * g->x_offset, Y0 = pen_y + scale * g->y_offset;
            const float X1 = X0 + scale * g->width, Y1 = Y0 + scale * g->height;
            const float quad[24] = {X0, Y0, g->s0, g->t0, X0, Y1, g->s0, g->t1, X1, Y0, g->s1, g->t0,
                                    X1, Y0, g->s1, g->t0, X0, Y1, g->s0, g->t1, X1, Y1, g->s1, g->t1};
            std::memcpy(quads.vertices + quads.write_offset, quad, sizeof quad);
            quads.write_offset += sizeof quad;
            quads.vertex_count += 6;
        }

        pen_x += char_width > 0.0f ? char_width * scale : scale * g->advance;
        if (widest != nullptr && pen_x - x0 > *widest)
            *widest = pen_x - x0;

        if (c == ' ' && (pen_x - x0) + GetTextWidth(reinterpret_cast<const char*>(p), 0) >= max_width) {
            pen_y += line_step;
            if (pen_y - y0 >= max_height)
                break;
            previous = 0;
            pen_x = x0;
        }
    }
    if (drawing) {
        Flush();
        empty();
    }
    return (pen_y - y0) + scale * line_height;
}

float Font::GetTextWidth(const char* text, unsigned int max_chars) const
{
    if (text == nullptr || !created)
        return 0.0f;
    if (max_chars == 0)
        max_chars = kDefaultWordChars;
    float width = 0.0f;
    unsigned int previous = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    bool cut = false;
    for (unsigned int n = 0; n < max_chars && *p != 0 && *p != ' ' && *p != '\n'; ++n) {
        unsigned int c = *p++;
        const Glyph_TextGL* g = NextGlyph(c, p, cut);
        if (cut)
            break;
        if (g == nullptr)
            continue;
        if (char_width > 0.0f) {
            width += char_width;
        } else {
            width += Kerning(previous, g->glyph_index) + g->advance;
        }
        previous = g->glyph_index;
    }
    return width * scale;
}

void Font::ReleaseExtraGlyphs()
{
    if (extra_glyphs == nullptr)
        return;
    for (unsigned int b = 0; b < 256; ++b)
        for (Glyph_TextGL* g : extra_glyphs[b])
            RAL::DeleteTextures(1, &g->texture);
    delete[] extra_glyphs;
    extra_glyphs = nullptr;
}

void Font::Delete()
{
    quads.Allocate(0);
    quads.vertex_count = 0;
    quads.write_offset = 0;
    if (!created)
        return;
    created = false;
    ReleaseExtraGlyphs();
    RAL::DeleteTextures(1, &texture);
    for (Glyph_TextGL& g : glyphs)
        g = Glyph_TextGL();
    if (face_size != nullptr) {
        FT_Done_Size(face_size);
        face_size = nullptr;
    }
    if (shared_face != nullptr) {
        ReleaseFace(shared_face);
        shared_face = nullptr;
    }
    face = nullptr;
    if (--library_reference_count <= 0) {
        library_reference_count = 0;
        if (library != nullptr)
            FT_Done_FreeType(library);
        library = nullptr;
        StopRenderPool();
    }
}

void RegisterFontResources()
{
    Resources::Access().RegisterType<Font>();
}

}  // namespace QM
