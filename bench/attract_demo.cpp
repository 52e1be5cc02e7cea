// The whole attract sequence of the converted game with the sample data set,
// headless on the software path: from MORVANE::Manager::Demo to the game
// screen being left, as the demo state runs it (presses swallowed). No
// program does the same kind of work beside it, so the figure is absolute:
// the whole run against its goal of one second of one core, and the time per
// tick.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "bench/BuildTreeData.h"
#include "engine/core/GameManager.h"
#include "game/core/Convert.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/PolygonRenderer.h"

namespace {

// A run that never leaves stops here.
constexpr int kTickLimit = 20000;
int g_ticks = 0;

auto Min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };

void BM_AttractDemo(benchmark::State& state) {
    MORVANE::PolygonRenderer::enable_state = 0;   // the software path
    MORVANE::Manager manager(QM::GameManager::Access(), StateId_Demo);
    MORVANE::HandleManager = &manager;
    for (auto _ : state) {
        manager.Demo();
        int ticks = 0;
        while (FrameCallType != FrameCall_Leave && ticks < kTickLimit) {
            ScreenTouched = 0;
            benchmark::DoNotOptimize(manager.FrameCallFuncMain());
            ++ticks;
        }
        g_ticks = ticks;
    }
    state.counters["ticks"] = g_ticks;
    MORVANE::HandleManager = nullptr;
}
BENCHMARK(BM_AttractDemo)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    UseBuildTreeData();
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double total = reporter.Time("BM_AttractDemo/repeats:3");
    const int ticks = g_ticks > 0 ? g_ticks : 1;
    std::printf("\nwhole attract demo: %d ticks in %.1f ms = %.0f%% of the one-second goal; %.1f us a tick\n",
                g_ticks, total, total / 1000.0 * 100.0, total * 1000.0 / ticks);
    benchmark::Shutdown();
    return 0;
}
