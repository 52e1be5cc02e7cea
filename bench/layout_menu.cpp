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
// frame that allocates fails its benchmark.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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
#include "platform/amigaos4/OS4_Window.h"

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

}  // namespace

BENCHMARK(BM_LoadMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpatReadsTheSameText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMenuWithoutPixels)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
