// Whole frames through each program's render back end, on the same scenes:
// a menu page (tests/fixtures/layouts/layout_menu.xml with its pictures and
// font) and a game frame (the Manager's composed game screen on a 1024 x 768
// window: the tick's 288 x 256 RGB565 picture uploaded and drawn with each
// filter the game offers).
// Built twice: bench_ral_frames_os4 draws through the compositing back end,
// bench_ral_frames_mos through the GL back end on Mesa's llvmpipe (OSMesa,
// one thread, as the compositing runs on one). The GL program runs the
// compositing program with the same arguments after its own runs and prints
// the ratio of each frame's time (above 1: the GL back end is faster).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/core/Crypt.h"
#include "engine/core/Display.h"
#include "engine/core/GameManager.h"
#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/Font.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "game/core/Convert.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/PolygonRenderer.h"
#if QM_TARGET_MOS
#include "oslib/intuition/intuition.h"
#include "oslib/tinygl/tinygl.h"
#include "platform/morphos/MorphOS_Window.h"
#else
#include "platform/amigaos4/OS4_Window.h"
#endif

namespace RAL = QM::RAL;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kFrame = 1.0f / 60.0f;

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

// The program's window, and its presentation (the GL finishes the frame).
struct Display {
#if QM_TARGET_MOS
    ::Window intuition;
    OS4Window window;
    Display()
    {
        // One thread, as the compositing has; LP_NUM_THREADS in the environment wins.
        ::setenv("LP_NUM_THREADS", "1", 0);
        osl::SetGLDrawable(&intuition, nullptr, kWidth, kHeight);
        window.window = &intuition;
    }
    void Present() { GLSwapBuffers(__tglContext); }
#else
    OS4Window window;
    Display()
    {
        window.buffer_width = kWidth;
        window.buffer_height = kHeight;
        window.screen_depth = 32;
        window.CreateRenderBuffers(1);
    }
    void Present() {}
#endif
};

// The data folder beside the program with the menu page, its catalogue,
// pictures and font; the window and the render layer.
struct Data {
    std::string menu_path;
    bool game_data = false;
    Display display;

    Data()
    {
        char exe[4096];
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string program = n > 0 ? std::string(exe, size_t(n)) : std::string("./bench");
#if QM_TARGET_MOS
        const char* folder = "ral-frames-mos-volumes";
#else
        const char* folder = "ral-frames-os4-volumes";
#endif
        std::string base = program.substr(0, program.rfind('/') + 1) + folder;
        for (const char* dir : {"", "/PROGDIR", "/PROGDIR/res", "/ENVARC", "/T"})
            ::mkdir((base + dir).c_str(), 0700);
        ::setenv("ZEPH_PROGDIR", (base + "/PROGDIR").c_str(), 1);
        ::setenv("ZEPH_ENVARC", (base + "/ENVARC").c_str(), 1);
        ::setenv("ZEPH_T", (base + "/T").c_str(), 1);
        const std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        const std::string fixtures = std::string(ZEPH_FIXTURES) + "/layouts/";
        QM::TString container(ReadAll(fixtures + "layout_menu.xml").c_str());
        QM::TextCrypt::EnCrypt(container, true);
        menu_path = res + "layout_menu.xml";
        WriteAll(menu_path, std::string(container.c_str(), container.Length()));
        WriteAll(res + "res.xml", ReadAll(fixtures + "res.xml"));
        // Pictures of 64 x 64 with some translucency.
        for (const char* name : {"bg", "button", "highlight", "panel", "knob", "checker"})
            WriteAll(res + name + ".png", ReadAll(std::string(ZEPH_FIXTURES) + "/resources/logo.png"));
        WriteAll(res + "sans.ttf", ReadAll("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // The game's sample data set, drawn once into the same folder.
        const std::string stamp = res + ".makedata.stamp";
        game_data = ::access(stamp.c_str(), F_OK) == 0;
        if (!game_data) {
            const std::string make = std::string("'") + ZEPH_MAKEDATA + "' '" + res + "' && touch '" + stamp + "'";
            game_data = std::system(make.c_str()) == 0;
        }
        QM::RegisterTextureResources();
        QM::RegisterFontResources();
        QM::Resources::Access().Initialize();

        QM::window_width = kWidth;
        QM::window_height = kHeight;
        RAL::InitRAL(&display.window);
        QM::viewport[2] = kWidth;
        QM::viewport[3] = kHeight;
        RAL::Viewport(0, 0, kWidth, kHeight);
        RAL::ClearColor4f(0.06f, 0.09f, 0.16f, 1.0f);
    }
};

Data& TheData()
{
    static Data l_data;
    return l_data;
}

#if QM_TARGET_MOS
// What one steady frame hands to the GL.
template <typename Frame>
void CountGLCalls(benchmark::State& state, Frame& frame)
{
    frame();
    osl::RecordGLCalls(true);
    frame();
    std::vector<std::string> calls = osl::TakeGLCalls();
    osl::RecordGLCalls(false);
    size_t draws = 0;
    for (const std::string& call : calls)
        draws += call.rfind("glDraw", 0) == 0 ? 1 : 0;
    state.counters["GL calls/frame"] = double(calls.size());
    state.counters["draws/frame"] = double(draws);
}
#endif

void BM_MenuFrame(benchmark::State& state)
{
    Data& data = TheData();
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::LayoutFromXML loader;
    if (!loader.Load(layout, data.menu_path.c_str(), true)) {
        state.SkipWithError("the menu does not load");
        return;
    }
    for (int i = 0; i < 90; ++i)
        layout.Update(kFrame, nullptr);
    auto frame = [&]() {
        RAL::Clear(RAL::ClearBuffer_Color);
        layout.Update(kFrame, nullptr);
        layout.Render();
        data.display.Present();
    };
#if QM_TARGET_MOS
    CountGLCalls(state, frame);
#endif
    for (auto _ : state)
        frame();
    layout.Purge();
    QM::Resources::Access().PurgeUnused();
}

// The game screen as the in-game state composes it: the Manager plays the
// sample data set into a game past its scroll-in, then each frame uploads the
// tick's picture (as every tick does) and composes it over the display with
// the given filter (0 nearest, 1 bilinear, 2 doubled and smoothed, then
// bilinear) in the largest 288:256 rectangle.
struct GameScreen {
    std::unique_ptr<MORVANE::Manager> manager;

    explicit GameScreen(int filter)
    {
        MORVANE::PolygonRenderer::enable_state = 0;
        use_256_texture = 0;
        manager.reset(new MORVANE::Manager(QM::GameManager::Access(), StateId_InGame));
        MORVANE::HandleManager = manager.get();
        MORVANE::PolygonRenderer::enable_state = 0;
        manager->gfxfilter = filter;
        const float rect[4] = {80, 0, 944, 768};
        std::memcpy(manager->screenRect[0], rect, sizeof rect);
        manager->Game(false, false);
        for (int i = 0; i < 200; ++i)
            manager->FrameCallFuncMain();
    }
    ~GameScreen()
    {
        MORVANE::HandleManager = nullptr;
        manager.reset();
        MORVANE::PolygonRenderer::enable_state = -1;
    }

    void Frame()
    {
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        RAL::Ortho(0, kWidth, kHeight, 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        RAL::ClearColor4f(0, 0, 0, 1);
        RAL::Clear(RAL::ClearBuffer_Color);
        manager->UpdateGameScreenTexture(manager->lastFrame);
        manager->SetupStates();
        manager->MakeFrameBufferReadyForPrinting();
    }
};

void BM_GameFrame(benchmark::State& state)
{
    Data& data = TheData();
    if (!data.game_data) {
        state.SkipWithError("no game data");
        return;
    }
    GameScreen screen(int(state.range(0)));
    if (screen.manager->lastFrame == nullptr) {
        state.SkipWithError("the game drew no picture");
        return;
    }
    auto frame = [&]() {
        screen.Frame();
        data.display.Present();
    };
#if QM_TARGET_MOS
    CountGLCalls(state, frame);
#endif
    for (auto _ : state)
        frame();
}

BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* names[] = {"BM_MenuFrame", "BM_GameFrame/0", "BM_GameFrame/1", "BM_GameFrame/2"};
#if QM_TARGET_MOS
    // The compositing back end on the same frames.
    std::string command = ZEPH_BENCH_PEER;
    for (size_t i = 1; i < args.size(); ++i)
        command += " '" + args[i] + "'";
    command += " 2>/dev/null";
    std::printf("\nThe compositing back end (%s):\n", ZEPH_BENCH_PEER);
    std::fflush(stdout);
    FILE* peer = ::popen(command.c_str(), "r");
    std::map<std::string, double> theirs;
    char line[512];
    while (peer != nullptr && std::fgets(line, sizeof line, peer) != nullptr) {
        char name[128];
        double t = 0;
        const char* best = std::strstr(line, "best ");
        if (best != nullptr && std::sscanf(best, "best %127s %lf", name, &t) == 2)
            theirs[name] = t;
        else
            std::fputs(line, stdout);
    }
    if (peer != nullptr)
        ::pclose(peer);
    std::printf("\nCompositing time over GL time (above 1: the GL back end is faster):\n");
    for (const char* name : names) {
        double ours = reporter.Time(name), other = theirs.count(name) ? theirs[name] : 0.0;
        if (ours > 0 && other > 0)
            std::printf("  %-14s GL %9.1f us  compositing %9.1f us  ratio %.2f\n", name, ours, other, other / ours);
    }
#else
    for (const char* name : names)
        std::printf("best %s %f\n", name, reporter.Time(name));
#endif
    RAL::DestroyRAL();
    return 0;
}
