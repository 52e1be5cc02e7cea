// One game tick of the converted game with the sample data set, as the
// hosting state runs it: MORVANE::Manager::FrameCallFuncMain in a running
// two-player game on the software path (the frame buffer). Beside it, as the
// peer, the plain copy of the two 288 x 256 screen buffers that every tick's
// picture needs at least. The report gives the tick as a share of a 20 ms
// frame (50 ticks a second) and the copy's time over the tick's.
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

void BM_GameTick(benchmark::State& state) {
    MORVANE::PolygonRenderer::enable_state = 0;   // the software path
    MORVANE::Manager manager(QM::GameManager::Access(), StateId_InGame);
    MORVANE::HandleManager = &manager;
    manager.Game(true, false);
    for (int i = 0; i < 200; ++i) manager.FrameCallFuncMain();
    for (auto _ : state) {
        if (FrameCallType != FrameCall_Game) manager.Game(true, false);
        benchmark::DoNotOptimize(manager.FrameCallFuncMain());
    }
    MORVANE::HandleManager = nullptr;
}
BENCHMARK(BM_GameTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

void BM_ScreenCopy(benchmark::State& state) {
    std::vector<uint16_t> background(384 * 256, 0x1234), screen0(288 * 256), screen1(288 * 256);
    for (auto _ : state) {
        for (int line = 0; line < 256; ++line) {
            std::memcpy(&screen0[line * 288], &background[line * 384 + 16], 288 * 2);
            std::memcpy(&screen1[line * 288], &screen0[line * 288], 288 * 2);
        }
        benchmark::DoNotOptimize(screen1.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

}  // namespace

int main(int argc, char** argv) {
    UseBuildTreeData();
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double tick = reporter.Time("BM_GameTick/repeats:5");
    std::printf("\none tick: %.1f us = %.2f%% of a 20 ms frame; screen copy / tick: %.2f\n", tick,
                tick / 20000.0 * 100.0, reporter.Ratio("BM_ScreenCopy/repeats:5", "BM_GameTick/repeats:5"));
    benchmark::Shutdown();
    return 0;
}
