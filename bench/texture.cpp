// Texture decoding and resampling beside their peers, in one run:
// - S3TC: our level decoder against libsquish's DecompressImage on 2048 x 2048
//   DXT1 and DXT5 data (made by libsquish from a synthetic picture), both into
//   a buffer allocated once, one thread each;
// - the box-average scaler against stb_image_resize's box filter (linear
//   colour, no alpha weighting, edges clamped) on the sizes the texture loader
//   resamples: power-of-two enlargements and down-scales by 2 and 3.
// The ratios printed at the end are peer time / our time (above 1: we are
// faster); with --benchmark_repetitions the fastest repetition counts.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <squish.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/media/Scaler.h"
#include "engine/media/ddsdecoder.h"

namespace {

// Smooth colour fields with some noise and an alpha ramp: blocks with real
// gradients, as textures have.
std::vector<unsigned char> Picture(unsigned w, unsigned h)
{
    std::vector<unsigned char> p(size_t(w) * h * 4);
    unsigned seed = 12345;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            unsigned noise = (seed >> 16) & 15;
            unsigned char* px = &p[(size_t(y) * w + x) * 4];
            px[0] = (unsigned char)(128 + 100 * std::sin(x * 0.013) + noise);
            px[1] = (unsigned char)(128 + 100 * std::cos(y * 0.021) + noise);
            px[2] = (unsigned char)((x + y) * 255 / (w + h));
            px[3] = (unsigned char)(x * 255 / w);
        }
    return p;
}

constexpr unsigned kSide = 2048;

struct Blocks {
    std::vector<unsigned char> dxt1, dxt5;
};

const Blocks& EncodedBlocks()
{
    static Blocks blocks = [] {
        Blocks b;
        std::vector<unsigned char> rgba = Picture(kSide, kSide);
        b.dxt1.resize(squish::GetStorageRequirements(kSide, kSide, squish::kDxt1));
        b.dxt5.resize(squish::GetStorageRequirements(kSide, kSide, squish::kDxt5));
        squish::CompressImage(rgba.data(), kSide, kSide, b.dxt1.data(), squish::kDxt1 | squish::kColourRangeFit);
        squish::CompressImage(rgba.data(), kSide, kSide, b.dxt5.data(), squish::kDxt5 | squish::kColourRangeFit);
        return b;
    }();
    return blocks;
}

void BM_S3TC_Ours(benchmark::State& state, bool dxt5)
{
    const std::vector<unsigned char>& data = dxt5 ? EncodedBlocks().dxt5 : EncodedBlocks().dxt1;
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        S3TCContext context = {dxt5 ? S3TC_DXT5 : S3TC_DXT1_ALPHA, dxt5 ? 16u : 8u, 4, out.data()};
        s3tc_decompress_level(0, kSide, kSide, data.data(), unsigned(data.size()), &context);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void BM_S3TC_Squish(benchmark::State& state, bool dxt5)
{
    const std::vector<unsigned char>& data = dxt5 ? EncodedBlocks().dxt5 : EncodedBlocks().dxt1;
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        squish::DecompressImage(out.data(), kSide, kSide, data.data(), dxt5 ? squish::kDxt5 : squish::kDxt1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

struct Resize {
    unsigned sw, sh, dw, dh;
};

void BM_Box_Ours(benchmark::State& state, Resize r)
{
    std::vector<unsigned char> src = Picture(r.sw, r.sh);
    std::vector<unsigned int> out(size_t(r.dw) * r.dh);
    for (auto _ : state) {
        QM::ImageScaler_BoxAvg box;
        unsigned int* p = out.data();
        unsigned dw = r.dw, dh = r.dh;
        box.Process(p, dw, dh, reinterpret_cast<const unsigned int*>(src.data()), r.sw, r.sh);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * r.dw * r.dh);
}

void BM_Box_Stb(benchmark::State& state, Resize r)
{
    std::vector<unsigned char> src = Picture(r.sw, r.sh);
    std::vector<unsigned char> out(size_t(r.dw) * r.dh * 4);
    for (auto _ : state) {
        stbir_resize_uint8_generic(src.data(), int(r.sw), int(r.sh), 0, out.data(), int(r.dw), int(r.dh), 0, 4,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * r.dw * r.dh);
}

}  // namespace

int main(int argc, char** argv)
{
    // One thread for every peer: libsquish spreads DecompressImage over all
    // cores through OpenMP unless told otherwise (OMP_NUM_THREADS).
    if (std::getenv("OMP_NUM_THREADS") == nullptr)
        omp_set_num_threads(1);
    for (bool dxt5 : {false, true}) {
        std::string base = dxt5 ? "S3TC/DXT5/2048x2048" : "S3TC/DXT1/2048x2048";
        benchmark::RegisterBenchmark((base + "/ours").c_str(), BM_S3TC_Ours, dxt5)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((base + "/libsquish").c_str(), BM_S3TC_Squish, dxt5)
            ->Unit(benchmark::kMillisecond);
    }
    const Resize sizes[] = {
        {100, 60, 128, 64},      // power-of-two fix of a small picture
        {960, 640, 1024, 1024},  // square power of two for mipmaps
        {1024, 1024, 512, 512},  // down_scale 2
        {2048, 2048, 1024, 1024},
        {512, 300, 170, 100},    // down_scale 3
    };
    for (const Resize& r : sizes) {
        std::string base = "BoxAvg/" + std::to_string(r.sw) + "x" + std::to_string(r.sh) + "to" +
                           std::to_string(r.dw) + "x" + std::to_string(r.dh);
        benchmark::RegisterBenchmark((base + "/ours").c_str(), BM_Box_Ours, r)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/stb_image_resize").c_str(), BM_Box_Stb, r)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string suffix = "/ours";
    for (const auto& [name, ours] : reporter.times) {
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string base = name.substr(0, name.size() - suffix.size());
        for (const char* peer : {"libsquish", "stb_image_resize"}) {
            if (const double ratio = reporter.Ratio(base + "/" + peer, name))
                std::printf("%-40s %s time / our time = %.2f\n", base.c_str(), peer, ratio);
        }
    }
    benchmark::Shutdown();
    return 0;
}
