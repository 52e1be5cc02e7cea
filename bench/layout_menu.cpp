// A menu-sized layout file (tests/fixtures/layouts/layout_menu.xml: 31
// items in two animations of 31 and 3 animation items, with texts, a
// scissored list, an arc and custom vertices) as the program meets it:
// loaded from its scrambled container with pictures and a font from the
// catalogue, then updated with a moving touch and drawn through the
// compositing back end into a 1024 x 768 window, every frame. Beside the load
// stands expat reading the same plain text without building anything, the
// floor of any XML loader; beside the rendering, the same drawing without a
// window, which leaves out the compositing of pixels. The heap allocations of
// steady-state frames are counted by wrapping the C library's allocator; a
// frame that allocates fails its benchmark. Beside the compositing stands
// pixman drawing the same frame: the compositing calls of one drawn frame
// are recorded (the program wraps the call) and replayed through pixman,
// quads as transformed rectangles with a solid mask for the flat alpha, other
// triangles as pixman's triangles. The pictures match but for bilinear
// sampling, where pixman takes texel centres its own way.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <pixman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/core/Crypt.h"
#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/Font.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "oslib/graphics/composite.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/OS4_Window.h"

// One compositing call as the render layer made it.
struct RecordedCall {
    uint32 op;
    BitMap* source;
    std::vector<float> vertices;  // x, y, s, t, w per vertex, 3 per triangle
    uint32 triangles;
    uint32 flags;
    uint32 alpha;  // 16.16
    int clip[4];
};

static bool l_recording = false;
static std::vector<RecordedCall> l_recorded;

// The program is linked with --wrap for the compositing call.
extern "C" uint32 __real__Z16CompositeTagListjP6BitMapS0_PK7TagItem(uint32, BitMap*, BitMap*, const TagItem*);
extern "C" uint32 __wrap__Z16CompositeTagListjP6BitMapS0_PK7TagItem(uint32 op, BitMap* source, BitMap* destination,
                                                                      const TagItem* tags)
{
    if (l_recording) {
        RecordedCall c;
        c.op = op;
        c.source = source;
        c.triangles = uint32(GetTagData(COMPTAG_NumTriangles, 0, tags));
        c.flags = uint32(GetTagData(COMPTAG_Flags, 0, tags));
        c.alpha = uint32(GetTagData(COMPTAG_SrcAlpha, 0x10000, tags));
        c.clip[0] = int(GetTagData(COMPTAG_DestX, 0, tags));
        c.clip[1] = int(GetTagData(COMPTAG_DestY, 0, tags));
        c.clip[2] = int(GetTagData(COMPTAG_DestWidth, 0, tags));
        c.clip[3] = int(GetTagData(COMPTAG_DestHeight, 0, tags));
        const float* v = reinterpret_cast<const float*>(GetTagData(COMPTAG_VertexArray, 0, tags));
        if (v != nullptr)
            c.vertices.assign(v, v + size_t(c.triangles) * 15);
        l_recorded.push_back(std::move(c));
    }
    return __real__Z16CompositeTagListjP6BitMapS0_PK7TagItem(op, source, destination, tags);
}

namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr int width = 1024, height = 768;

// A 2 x 2 RGBA picture stands for every picture of the page.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0x60, 0x0c, 0x00, 0x40, 0x57,
    0x06, 0xfb, 0xac, 0x0e, 0x17, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string ReadAll(const std::string& path)
{
    QM::TString text;
    text.LoadFromFile(path.c_str());
    return std::string(text.c_str(), text.Length());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The data folder beside the program, with the page, its catalogue, the
// pictures and the font; the catalogue is read once.
struct MenuData {
    std::string plain;
    std::string path;
    OS4Window window;

    MenuData()
    {
        char exe[4096];
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string program = n > 0 ? std::string(exe, size_t(n)) : std::string("./bench");
        std::string base = program.substr(0, program.rfind('/') + 1) + "layout-menu-volumes";
        for (const char* dir : {"", "/PROGDIR", "/PROGDIR/res", "/ENVARC", "/T"})
            ::mkdir((base + dir).c_str(), 0700);
        ::setenv("ZEPH_PROGDIR", (base + "/PROGDIR").c_str(), 1);
        ::setenv("ZEPH_ENVARC", (base + "/ENVARC").c_str(), 1);
        ::setenv("ZEPH_T", (base + "/T").c_str(), 1);
        const std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        const std::string fixtures = std::string(ZEPH_FIXTURES) + "/layouts/";
        plain = ReadAll(fixtures + "layout_menu.xml");
        QM::TString container(plain.c_str());
        QM::TextCrypt::EnCrypt(container, true);
        path = res + "layout_menu.xml";
        WriteAll(path, std::string(container.c_str(), container.Length()));
        WriteAll(res + "res.xml", ReadAll(fixtures + "res.xml"));
        for (const char* name : {"bg", "button", "highlight", "panel", "knob", "checker"})
            WriteAll(res + name + ".png", std::string(reinterpret_cast<const char*>(kPicture), sizeof kPicture));
        WriteAll(res + "sans.ttf", ReadAll("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QM::RegisterTextureResources();
        QM::RegisterFontResources();
        QM::Resources::Access().Initialize();

        window.buffer_width = width;
        window.buffer_height = height;
        window.screen_depth = 32;
        window.CreateRenderBuffers(1);
        QM::window_width = width;
        QM::window_height = height;
        QM::RAL::InitRAL(&window);
        QM::viewport[2] = width;
        QM::viewport[3] = height;
        QM::RAL::Viewport(0, 0, width, height);
    }
};

MenuData& Data()
{
    static MenuData l_data;
    return l_data;
}

std::unique_ptr<QM::Layout> LoadMenu()
{
    auto layout = std::make_unique<QM::Layout>(nullptr, nullptr, nullptr);
    QM::LayoutFromXML loader;
    if (!loader.Load(*layout, Data().path.c_str(), true))
        return nullptr;
    return layout;
}

// The platform's part of a frame: the pointer wanders over the buttons.
struct Pointer {
    QM::Input input{nullptr};
    int tick = 0;

    QM::Input* Next()
    {
        QM::TouchInput touch;
        touch.x = float(100 + (tick * 37) % 500);
        touch.y = float(150 + (tick * 11) % 400);
        touch.phase = tick % 90 == 0 ? QM::TouchPhase_Pressed : tick % 90 == 45 ? QM::TouchPhase_Released
                                                                                 : QM::TouchPhase_Moved;
        touch.time = 1.0;
        touch.touch_id = 1;
        input.QueueTouchInput(touch);
        input.SetSpecialCommand(tick % 120 == 60 ? QM::SpecialCommand_Down : QM::SpecialCommand_None);
        input.Update();
        ++tick;
        return &input;
    }
};

void BM_LoadMenu(benchmark::State& state)
{
    if (LoadMenu() == nullptr) {
        state.SkipWithError("the menu does not load");
        return;
    }
    for (auto _ : state) {
        auto layout = LoadMenu();
        benchmark::DoNotOptimize(layout.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().plain.size()));
}

void BM_ExpatReadsTheSameText(benchmark::State& state)
{
    const std::string& text = Data().plain;
    unsigned long elements = 0;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, [](void* user, const XML_Char*, const XML_Char**) {
            ++*static_cast<unsigned long*>(user);
        });
        XML_Parse(parser, text.data(), int(text.size()), 1);
        XML_ParserFree(parser);
    }
    benchmark::DoNotOptimize(elements);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Frames of the page with update, render or both; the allocations of 600
// frames after 600 warm-up frames are reported per frame.
void RunFrames(benchmark::State& state, bool update, bool render)
{
    auto layout = LoadMenu();
    if (layout == nullptr) {
        state.SkipWithError("the menu does not load");
        return;
    }
    Pointer pointer;
    auto one = [&]() {
        QM::Input* input = pointer.Next();
        if (update)
            layout->Update(frame, input);
        if (render)
            layout->Render();
    };
    // Past the fade-in; render-only frames draw the page as this left it.
    for (int i = 0; i < 90; ++i)
        layout->Update(frame, pointer.Next());
    for (int i = 0; i < 600; ++i)
        one();
    const unsigned long before = Allocations();
    const uint64_t draws_before = osl::composite_calls;
    for (int i = 0; i < 600; ++i)
        one();
    const unsigned long steady = Allocations() - before;
    state.counters["draws/frame"] = double(osl::composite_calls - draws_before) / 600.0;
    for (auto _ : state) {
        one();
        benchmark::DoNotOptimize(layout->clock);
    }
    state.counters["allocs/frame"] = double(steady) / 600.0;
    if (steady != 0)
        state.SkipWithError("steady-state frames allocate");
}

void BM_UpdateMenu(benchmark::State& state)
{
    RunFrames(state, true, false);
}

void BM_RenderMenu(benchmark::State& state)
{
    RunFrames(state, false, true);
}

void BM_MenuFrame(benchmark::State& state)
{
    RunFrames(state, true, true);
}

// The drawing code alone: without a window the back end takes every state
// and array but composites nothing.
void BM_RenderMenuWithoutPixels(benchmark::State& state)
{
    Data();
    QM::RAL::InitRAL(nullptr);
    RunFrames(state, false, true);
    QM::RAL::InitRAL(&Data().window);
}


// pixman drawing the frame the compositing calls drew.
class PixmanFrame {
public:
    explicit PixmanFrame(const std::vector<RecordedCall>& calls)
    {
        dest_bits.assign(size_t(width) * height, 0);
        dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, dest_bits.data(), width * 4);
        for (const RecordedCall& c : calls)
            Add(c);
    }
    ~PixmanFrame()
    {
        for (Job& j : jobs) {
            if (j.mask != nullptr)
                pixman_image_unref(j.mask);
        }
        for (auto& [bitmap, image] : sources)
            pixman_image_unref(image.image);
        pixman_image_unref(dest);
    }

    void Draw()
    {
        for (const Job& j : jobs) {
            pixman_image_set_filter(j.src, j.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_set_transform(j.src, &j.m);
            pixman_box32_t clip = {j.clip[0], j.clip[1], j.clip[0] + j.clip[2], j.clip[1] + j.clip[3]};
            pixman_region32_t region;
            pixman_region32_init_rects(&region, &clip, 1);
            pixman_image_set_clip_region32(dest, &region);
            if (j.rectangle)
                pixman_image_composite32(j.op, j.src, j.mask, dest, j.x, j.y, 0, 0, j.x, j.y, j.w, j.h);
            else
                pixman_composite_triangles(j.op, j.src, dest, PIXMAN_a8, 0, 0, 0, 0, 1, &j.triangle);
            pixman_region32_fini(&region);
        }
    }

    size_t quads = 0, triangles = 0;

private:
    struct Source {
        std::vector<uint32_t> pixels;
        pixman_image_t* image;
    };
    struct Job {
        pixman_op_t op;
        pixman_image_t* src;
        pixman_image_t* mask = nullptr;
        pixman_transform_t m;
        bool bilinear;
        bool rectangle;
        int x, y, w, h;
        pixman_triangle_t triangle;
        int clip[4];
    };

    pixman_image_t* SourceOf(BitMap* bitmap)
    {
        auto found = sources.find(bitmap);
        if (found != sources.end())
            return found->second.image;
        Source& s = sources[bitmap];
        for (uint32_t c : osl::ReadBitMapARGB(bitmap)) {
            uint32_t a = c >> 24;
            auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
            s.pixels.push_back(a << 24 | mul((c >> 16) & 255) << 16 | mul((c >> 8) & 255) << 8 | mul(c & 255));
        }
        s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, int(bitmap->width), int(bitmap->height), s.pixels.data(),
                                           int(bitmap->width) * 4);
        pixman_image_set_repeat(s.image, PIXMAN_REPEAT_PAD);
        return s.image;
    }

    // The affine map from destination pixels to source texels of one
    // triangle; false for a degenerate one.
    static bool Affine(const float* v, double (&m)[6])
    {
        const double x0 = v[0], y0 = v[1], x1 = v[5], y1 = v[6], x2 = v[10], y2 = v[11];
        const double det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        if (std::fabs(det) < 1e-9)
            return false;
        for (int k = 0; k < 2; ++k) {
            const double a0 = v[2 + k], a1 = v[7 + k], a2 = v[12 + k];
            const double p = ((a1 - a0) * (y2 - y0) - (a2 - a0) * (y1 - y0)) / det;
            const double q = ((a2 - a0) * (x1 - x0) - (a1 - a0) * (x2 - x0)) / det;
            m[3 * k] = p;
            m[3 * k + 1] = q;
            m[3 * k + 2] = a0 - p * x0 - q * y0;
        }
        return true;
    }

    void Add(const RecordedCall& c)
    {
        Job base;
        base.op = c.op == COMPOSITE_Src ? PIXMAN_OP_SRC : c.op == COMPOSITE_Plus ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        base.src = SourceOf(c.source);
        base.bilinear = (c.flags & COMPFLAG_SrcFilter) != 0;
        for (int i = 0; i < 4; ++i)
            base.clip[i] = c.clip[i];
        for (uint32 t = 0; t < c.triangles; ++t) {
            const float* v = c.vertices.data() + size_t(t) * 15;
            double m[6];
            if (!Affine(v, m))
                continue;
            Job j = base;
            pixman_transform_init_identity(&j.m);
            j.m.matrix[0][0] = pixman_double_to_fixed(m[0]);
            j.m.matrix[0][1] = pixman_double_to_fixed(m[1]);
            j.m.matrix[0][2] = pixman_double_to_fixed(m[2]);
            j.m.matrix[1][0] = pixman_double_to_fixed(m[3]);
            j.m.matrix[1][1] = pixman_double_to_fixed(m[4]);
            j.m.matrix[1][2] = pixman_double_to_fixed(m[5]);
            // Two triangles of one map that make an upright rectangle are one quad.
            double n[6];
            float x0 = v[0], x1 = v[0], y0 = v[1], y1 = v[1];
            bool rectangle = t + 1 < c.triangles && Affine(v + 15, n) && m[1] == 0 && m[3] == 0 &&
                             std::fabs(n[0] - m[0]) < 1e-6 && std::fabs(n[4] - m[4]) < 1e-6 &&
                             std::fabs(n[2] - m[2]) < 1e-3 && std::fabs(n[5] - m[5]) < 1e-3;
            if (rectangle) {
                for (int k = 0; k < 6; ++k) {
                    const float x = v[5 * k], y = v[5 * k + 1];
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
                for (int k = 0; k < 6 && rectangle; ++k) {
                    const float x = v[5 * k], y = v[5 * k + 1];
                    rectangle = (x == x0 || x == x1) && (y == y0 || y == y1);
                }
            }
            if (rectangle) {
                j.rectangle = true;
                j.x = int(std::ceil(x0 - 0.5f));
                j.y = int(std::ceil(y0 - 0.5f));
                j.w = int(std::ceil(x1 - 0.5f)) - j.x;
                j.h = int(std::ceil(y1 - 0.5f)) - j.y;
                if (c.alpha < 0x10000) {
                    pixman_color_t colour = {0, 0, 0, uint16_t(c.alpha - (c.alpha >> 16))};
                    j.mask = pixman_image_create_solid_fill(&colour);
                }
                ++quads;
                ++t;
            } else {
                j.rectangle = false;
                j.triangle = {{pixman_double_to_fixed(v[0]), pixman_double_to_fixed(v[1])},
                              {pixman_double_to_fixed(v[5]), pixman_double_to_fixed(v[6])},
                              {pixman_double_to_fixed(v[10]), pixman_double_to_fixed(v[11])}};
                ++triangles;
            }
            jobs.push_back(j);
        }
    }

    std::vector<uint32_t> dest_bits;
    pixman_image_t* dest;
    std::map<BitMap*, Source> sources;
    std::vector<Job> jobs;
};

// pixman drawing the same compositing calls as one frame of BM_RenderMenu.
void BM_RenderMenuPixman(benchmark::State& state)
{
    auto layout = LoadMenu();
    if (layout == nullptr) {
        state.SkipWithError("the menu does not load");
        return;
    }
    Pointer pointer;
    for (int i = 0; i < 690; ++i)
        layout->Update(frame, pointer.Next());
    l_recorded.clear();
    l_recording = true;
    layout->Render();
    l_recording = false;
    PixmanFrame pixman(l_recorded);
    for (auto _ : state)
        pixman.Draw();
    state.counters["draws/frame"] = double(l_recorded.size());
    state.counters["quads"] = double(pixman.quads);
    state.counters["triangles"] = double(pixman.triangles);
}

}  // namespace

BENCHMARK(BM_LoadMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpatReadsTheSameText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMenuWithoutPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMenuPixman)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
