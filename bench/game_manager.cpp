// The engine's own cost of a frame: the game manager's Update and Render as
// the platform loop calls them, driven by the headless frame driver on a
// driven clock, drawing through the compositing back end into a 640 x 480
// render buffer. One state without layouts, and one showing a menu-sized
// layout (a backdrop, 30 buttons and 10 text labels in four animations, read
// by the layout loader). One iteration is one frame. The heap allocations of
// steady-state frames are counted by wrapping the C library's allocator; a
// frame that allocates fails its benchmark.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/RAL.h"
#include "oslib/host/FrameDriver.h"
#include "platform/amigaos4/OS4_Window.h"

namespace {

// A 4 x 4 white picture.
const unsigned char kWhitePNG[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xA9, 0xF1, 0x9E, 0x7E, 0x00, 0x00, 0x00,
    0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0x8F, 0x06, 0x18, 0x48, 0x17, 0x00, 0x00, 0x78, 0x3C,
    0x3F, 0xC1, 0xE1, 0x95, 0x95, 0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void WriteBytes(const std::string& path, const void* data, size_t size)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

std::string ReadBytes(const char* path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Settings and scores of the benchmark stay out of the user's folders; its
// resource folder holds a picture, a font and their catalogue.
void PrivateVolumes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char base[] = "/tmp/zeph-bench-XXXXXX";
    if (::mkdtemp(base) == nullptr)
        return;
    for (const char* name : {"ZEPH_PROGDIR", "ZEPH_ENVARC", "ZEPH_ENV", "ZEPH_T"})
        ::setenv(name, base, 1);
    const std::string res = std::string(base) + "/res/";
    ::mkdir(res.c_str(), 0700);
    WriteBytes(res + "white.png", kWhitePNG, sizeof kWhitePNG);
    const std::string font = ReadBytes(kSans);
    WriteBytes(res + "sans.ttf", font.data(), font.size());
    const char catalogue[] = "<res><textures><item id=\"white\" value=\"white.png\"/></textures>"
                             "<fonts><param id=\"size\" value=\"16\"/>"
                             "<item id=\"menu\" value=\"sans.ttf\"/></fonts></res>";
    WriteBytes(res + "res.xml", catalogue, sizeof catalogue - 1);
}

std::string MenuText()
{
    std::string xml = "<layout>\n<item id=\"back\"><picture value=\"white\"/><size value=\"480,320\"/>"
                      "<color value=\"#202040\"/></item>\n";
    for (int i = 0; i < 30; ++i) {
        xml += "<item id=\"button" + std::to_string(i) + "\"><picture value=\"white\"/><position value=\"" +
               std::to_string(20 + (i % 3) * 150) + "," + std::to_string(20 + (i / 3) * 28) +
               "\"/><size value=\"140,24\"/><color value=\"#4060a0\"/></item>\n";
    }
    for (int i = 0; i < 10; ++i) {
        xml += "<item id=\"label" + std::to_string(i) + "\"><font value=\"menu\"/><text value=\"Option " +
               std::to_string(i) + "\"/><position value=\"30," + std::to_string(24 + i * 28) + "\"/></item>\n";
    }
    for (const char* animation : {"main", "scores", "options", "leave"}) {
        xml += std::string("<animation id=\"") + animation + "\">\n<item value=\"back\"><key value=\"0\"/></item>\n";
        for (int i = 0; i < 30; ++i) {
            xml += "<item value=\"button" + std::to_string(i) + "\"><key value=\"0\"><alpha value=\"0\"/></key>"
                   "<key value=\"0.5\"><alpha value=\"1\"/><scale value=\"1.1\"/></key>"
                   "<key value=\"1\"><scale value=\"1\"/></key></item>\n";
        }
        for (int i = 0; i < 10; ++i)
            xml += "<item value=\"label" + std::to_string(i) + "\"><key value=\"0\"/></item>\n";
        xml += "</animation>\n";
    }
    return xml + "</layout>\n";
}

QM::Layout* MenuLayout()
{
    QM::GameManager& manager = QM::GameManager::Access();
    QM::Layout* layout = new QM::Layout(manager.sound_manager, manager.music_manager, &manager.leaderboards);
    QM::TString text(MenuText().c_str());
    QM::LayoutFromXML loader;
    if (!loader.LoadFromString(*layout, text, false)) {
        delete layout;
        return nullptr;
    }
    return layout;
}

// The platform's part: one window, no events, Update and Render.
class BenchPlatform : public osl::FrameClient {
public:
    BenchPlatform()
    {
        window.buffer_width = 640;
        window.buffer_height = 480;
        window.screen_depth = 32;
        window.CreateRenderBuffers(1);
        QM::RAL::InitRAL(&window);
    }
    ~BenchPlatform() override
    {
        QM::RAL::DestroyRAL();
        QM::RAL::InitRAL(nullptr);
    }
    bool HandleEvents(const std::vector<osl::HostEvent>&, const std::vector<uint32>&) override
    {
        QM::GameManager::Access().SetSpecialCommand(QM::SpecialCommand_None);
        return true;
    }
    bool Frame() override
    {
        QM::GameManager& manager = QM::GameManager::Access();
        manager.Update();
        manager.Render();
        return true;
    }
    void Present() override { QM::GameManager::Access().presentation_timer.Update(); }
    const BitMap* RenderBuffer() const override { return window.render_buffers[0]; }

    OS4Window window;
};

// A screen that loads its layouts on entering, as the game's screens do.
class BenchState : public QM::GameState {
public:
    BenchState(int id, QM::Layout* (*make_main)()) : QM::GameState(id), make_main(make_main) {}
    bool Enter() override
    {
        game_manager->max_frame_step = 1.0f;
        if (make_main != nullptr)
            layouts[QM::GameStateLayoutID_Main] = make_main();
        return true;
    }
    QM::Layout* (*make_main)();
};

void RunFrames(benchmark::State& state, QM::Layout* (*make_main)())
{
    PrivateVolumes();
    QM::GameManager& manager = QM::GameManager::Access();
    manager.states.Clear();
    manager.RegisterState(new BenchState(1, make_main));
    BenchPlatform platform;
    manager.SetDisplay(640, 480, QM::application_aspect_ratio, 1.0f, 1.0f);
    osl::FrameDriver driver(platform);
    // Settings, variables and buffers reach their sizes in the first frames.
    driver.Run(600);
    const unsigned long before = Allocations();
    driver.Run(600);
    const unsigned long steady = Allocations() - before;
    for (auto _ : state)
        driver.Step();
    state.counters["allocs/frame"] = double(steady) / 600.0;
    if (steady != 0)
        state.SkipWithError("steady-state frames allocate");
    manager.states.Clear();
}

void BM_EmptyState(benchmark::State& state)
{
    RunFrames(state, nullptr);
}

void BM_MenuLayout(benchmark::State& state)
{
    RunFrames(state, &MenuLayout);
}

}  // namespace

BENCHMARK(BM_EmptyState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuLayout)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
