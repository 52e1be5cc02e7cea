// The engine's own cost of a frame: the game manager's Update and Render as
// the platform loop calls them, driven by the headless frame driver on a
// driven clock, drawing through the compositing back end into a 640 x 480
// render buffer. One state without layouts, and one showing a menu-sized
// layout. One iteration is one frame. The heap allocations of steady-state
// frames are counted by wrapping the C library's allocator; a frame that
// allocates fails its benchmark.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/media/RAL.h"
#include "oslib/host/FrameDriver.h"
#include "platform/amigaos4/OS4_Window.h"

#if !defined(ZEPH_SANITIZED)
static std::atomic<unsigned long> g_allocations{0};

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}
static unsigned long Allocations()
{
    return g_allocations.load();
}
#else
static unsigned long Allocations()
{
    return 0;
}
#endif

namespace {

// Settings and scores of the benchmark stay out of the user's folders.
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

}  // namespace

BENCHMARK(BM_EmptyState)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
