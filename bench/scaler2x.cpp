// The 2x screen scalers of the game core beside pixman scaling the same
// 288 x 256 RGB565 game frame to 576 x 512: pixel doubling against pixman's
// nearest filter, the smoothing filter against its bilinear filter. Prints
// the time ratio of pixman to ours at the end (above 1: we are faster).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <vector>

#include "bench/BestTimes.h"
#include "game/core/Scaler2x.h"
#include "tests/support/GameFrame.h"

namespace {

// Small enough that the int products below stay exact: kW * kH is 73728, and even the 576 x 512
// output has only 294912 pixels.
constexpr int kW = 288, kH = 256;

// The frame is built on the first call and shared afterwards, so both sides scale identical
// pixels. Callers fetch it before their timed loop, which keeps its construction out of the
// measurements.
const zeph_test::Frame565& Frame()
{
    static const zeph_test::Frame565 frame = zeph_test::MakeGameFrame(kW, kH);
    return frame;
}

void BM_Ours(benchmark::State& state, bool pixelDoubling)
{
    const zeph_test::Frame565& frame = Frame();
    uint32_t ow = 0, oh = 0;
    for (auto _ : state) {
        uint16_t* out = MORVANE::scale_2xHQ(frame.pixels.data(), kW, kH, ow, oh, pixelDoubling);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // Items are source pixels, 73728 per iteration. BM_Pixman counts the same way, so the two
    // rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kW * kH);
    // Called once after the loop, so its cost stays outside the measured time.
    MORVANE::scale_Free();
}

void BM_Pixman(benchmark::State& state, pixman_filter_t filter)
{
    const zeph_test::Frame565& frame = Frame();
    std::vector<uint16_t> out(size_t(4) * kW * kH);
    // Pixman takes the stride in bytes and needs a multiple of 4: 288 pixels of 2 bytes give 576.
    // The image only borrows the pixels, and the const_cast holds because it is used purely as a
    // source.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_r5g6b5, kW, kH,
                                                   const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(
                                                       frame.pixels.data())),
                                                   kW * 2);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, 2 * kW, 2 * kH,
                                                   reinterpret_cast<uint32_t*>(out.data()), kW * 4);
    pixman_transform_t scale;
    // Pixman's transform maps destination to source coordinates, so enlarging twice needs 0.5: the
    // destination centre 575.5 lands at 287.75, within the last source column.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(src, &scale);
    pixman_image_set_filter(src, filter, nullptr, 0);
    // Bilinear sampling reaches past the border: destination centre 0.5 maps to 0.25, left of the
    // first source centre at 0.5. Padding repeats the edge pixel there, where the default would
    // blend in transparent black.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 2 * kW, 2 * kH);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    // Drops the image objects only; the pixels still belong to the vector and to the shared frame.
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Double/288x256/ours", BM_Ours, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Double/288x256/pixman_nearest", BM_Pixman, PIXMAN_FILTER_NEAREST)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Smooth/288x256/ours", BM_Ours, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Smooth/288x256/pixman_bilinear", BM_Pixman, PIXMAN_FILTER_BILINEAR)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered ones exactly. A zero ratio prints no line.
    if (const double r = reporter.Ratio("Double/288x256/pixman_nearest", "Double/288x256/ours"))
        std::printf("%-28s pixman nearest time / our time = %.2f\n", "pixel doubling 288x256", r);
    if (const double r = reporter.Ratio("Smooth/288x256/pixman_bilinear", "Smooth/288x256/ours"))
        std::printf("%-28s pixman bilinear time / our time = %.2f\n", "smoothing 288x256", r);
    benchmark::Shutdown();
    return 0;
}
