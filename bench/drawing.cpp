// The drawing layer beside pixman on the same work, RGB565 throughout:
// - a busy stage's objects: 24 enemy and 24 ground bobs of 32 x 32 into both
//   screen buffers, 32 bullets of 8 x 7 and 4 ship halves of 16 x 27 into the
//   active one, colour 0 transparent; pixman composites the same pictures,
//   widened to a8r8g8b8 with colour 0 as transparent black (its fastest way
//   to the same pixels: OVER from a8r8g8b8 onto r5g6b5 is a fast path, an
//   r5g6b5 source through an a1 mask is not), OVER each screen buffer;
// - the 256 background lines of a half-frame from the 384-wide ring into
//   both buffers; pixman copies the same two rectangles (the ring wraps) into
//   each buffer; for the 256-wide screen, where every ninth column of the
//   window is dropped, pixman scales the same rectangles nearest by 9/8 (its
//   fast path, checked once to give the same pixels);
// - one whole software tick of the game plus the composition of its picture
//   on a 1024 x 768 display, as a share of a 20 ms frame; pixman's peer is
//   the picture scaled (nearest) onto the display.
#include <benchmark/benchmark.h>

#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "bench/BuildTreeData.h"
#include "engine/core/Display.h"
#include "engine/core/GameManager.h"
#include "engine/media/RAL.h"
#include "game/core/Convert.h"
#include "game/core/Drawing.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Tiles.h"
#include "oslib/picasso96/picasso96.h"
#include "platform/amigaos4/OS4_Window.h"

namespace RAL = QM::RAL;

namespace {

auto Min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };

// A picture with a round-ish outline: about a third of it is colour 0.
struct Picture565 {
    int w, h;
    std::vector<uint16_t> pixels;
    // pixman's copy: colour 0 transparent black, the rest widened so that
    // pixman packs each back to the same RGB565 colour.
    std::vector<uint32_t> argb;
    pixman_image_t* src = nullptr;

    Picture565(int width, int height, uint16_t seed) : w(width), h(height), pixels(size_t(w) * h), argb(pixels.size()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
                const bool in = dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
                const uint16_t v = in ? uint16_t(seed + x * 33 + y * 7) | 1 : 0;
                pixels[size_t(y) * w + x] = v;
                argb[size_t(y) * w + x] = v != 0 ? osl::ExpandRGB565(v) : 0;
            }
        src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, argb.data(), w * 4);
    }
    ~Picture565() { pixman_image_unref(src); }
};

struct Placed {
    const Picture565* picture;
    int x, y;  // screen column and line
};

// A busy stage's objects, placed over the screen and partly over its edges.
struct Stage {
    std::vector<Picture565*> pictures;
    std::vector<Placed> bobs, sprites;
    Stage() {
        for (int i = 0; i < 48; ++i) {
            pictures.push_back(new Picture565(32, 32, uint16_t(0x1000 + i * 97)));
            bobs.push_back({pictures.back(), (i * 53) % 300 - 6, (i * 37) % 260 - 2});
        }
        for (int i = 0; i < 32; ++i) {
            pictures.push_back(new Picture565(8, 7, uint16_t(0xF800 + i)));
            sprites.push_back({pictures.back(), (i * 71) % 280, (i * 43) % 250});
        }
        for (int i = 0; i < 4; ++i) {
            pictures.push_back(new Picture565(16, 27, uint16_t(0x07E0 + i * 5)));
            sprites.push_back({pictures.back(), 100 + 16 * i, 200});
        }
    }
    ~Stage() {
        for (Picture565* p : pictures) delete p;
    }
};

struct Screens {
    std::vector<uint16_t> s0 = std::vector<uint16_t>(288 * 256, 0x4208), s1 = std::vector<uint16_t>(288 * 256, 0x4208);
    std::vector<uint16_t> ring = std::vector<uint16_t>(384 * 256, 0x2104);
    Screens() {
        ScreenPtr0 = s0.data();
        ScreenPtr1 = s1.data();
        ActiveScreenPtr = ScreenPtr0;
        ActiveScreenNum = 0;
        BackgroundPtr = ring.data();
        PxShWdGL = 288;
        use_256_texture = 0;
        XCoordShake = 300;
        YCoCnt = 100;
        MORVANE::PolygonRenderer::enable_state = 0;
    }
    ~Screens() { ScreenPtr0 = ScreenPtr1 = ActiveScreenPtr = BackgroundPtr = nullptr; }
};

void BM_Objects_Ours(benchmark::State& state) {
    Stage stage;
    Screens screens;
    for (auto _ : state) {
        for (const Placed& b : stage.bobs)
            PrintBob2(b.picture->pixels.data(), b.x + 256, b.y + 256, b.picture->w, b.picture->h, 0, 0, -1);
        for (const Placed& s : stage.sprites)
            PrintSprite2(s.picture->pixels.data(), s.x + 256, s.y + 256, s.picture->w, s.picture->h, -1);
        benchmark::DoNotOptimize(ScreenPtr0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Objects_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Min);

void BM_Objects_Pixman(benchmark::State& state) {
    Stage stage;
    Screens screens;
    pixman_image_t* d0 = pixman_image_create_bits(PIXMAN_r5g6b5, 288, 256, reinterpret_cast<uint32_t*>(ScreenPtr0), 576);
    pixman_image_t* d1 = pixman_image_create_bits(PIXMAN_r5g6b5, 288, 256, reinterpret_cast<uint32_t*>(ScreenPtr1), 576);
    for (auto _ : state) {
        for (const Placed& b : stage.bobs)
            for (pixman_image_t* d : {d0, d1})
                pixman_image_composite32(PIXMAN_OP_OVER, b.picture->src, nullptr, d, 0, 0, 0, 0, b.x, b.y,
                                         b.picture->w, b.picture->h);
        for (const Placed& s : stage.sprites)
            pixman_image_composite32(PIXMAN_OP_OVER, s.picture->src, nullptr, d0, 0, 0, 0, 0, s.x, s.y,
                                     s.picture->w, s.picture->h);
        benchmark::DoNotOptimize(ScreenPtr0);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(d0);
    pixman_image_unref(d1);
}
BENCHMARK(BM_Objects_Pixman)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Min);

void BM_BackgroundLines_Ours(benchmark::State& state) {
    Screens screens;
    use_256_texture = uint8_t(state.range(0));
    PxShWdGL = state.range(0) ? 256 : 288;
    for (auto _ : state) {
        const int column = WindowColumn();
        for (int k = 0; k < kScreenLines; ++k)
            PrintScreenLineDouble2(BackgroundLine(YCoCnt + k) + column, ScreenPtr0 + k * PxShWdGL,
                                   ScreenPtr1 + k * PxShWdGL, 0);
        benchmark::DoNotOptimize(ScreenPtr1);
        benchmark::ClobberMemory();
    }
    use_256_texture = 0;
    PxShWdGL = 288;
}
BENCHMARK(BM_BackgroundLines_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Min);

void BM_BackgroundLines_Pixman(benchmark::State& state) {
    Screens screens;
    const bool reduced = state.range(0) != 0;
    const int width = reduced ? 256 : 288;
    // A ring of distinct pixels, so that the check below sees every column.
    for (size_t i = 0; i < screens.ring.size(); ++i) screens.ring[i] = uint16_t(i * 40503u >> 3);
    pixman_image_t* ring = pixman_image_create_bits(PIXMAN_r5g6b5, 384, 256, reinterpret_cast<uint32_t*>(BackgroundPtr), 768);
    pixman_image_t* d0 = pixman_image_create_bits(PIXMAN_r5g6b5, width, 256, reinterpret_cast<uint32_t*>(ScreenPtr0), width * 2);
    pixman_image_t* d1 = pixman_image_create_bits(PIXMAN_r5g6b5, width, 256, reinterpret_cast<uint32_t*>(ScreenPtr1), width * 2);
    const int column = WindowColumn();
    int source_x = column;
    if (reduced) {
        // Screen column j shows window column (9j + p) / 8 (rounded down):
        // sampled nearest at 9/8 (j + 1/2) + column + p/8 - 1/2.
        const int p = (XCoordShake - 256) % 9;
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        m.matrix[0][0] = pixman_double_to_fixed(9.0 / 8.0);
        m.matrix[0][2] = pixman_double_to_fixed(column + p / 8.0 - 0.5);
        pixman_image_set_transform(ring, &m);
        pixman_image_set_filter(ring, PIXMAN_FILTER_NEAREST, nullptr, 0);
        source_x = 0;
    }
    auto draw = [&] {
        const int first = 256 - YCoCnt;  // lines before the ring wraps
        for (pixman_image_t* d : {d0, d1}) {
            pixman_image_composite32(PIXMAN_OP_SRC, ring, nullptr, d, source_x, YCoCnt, 0, 0, 0, 0, width, first);
            pixman_image_composite32(PIXMAN_OP_SRC, ring, nullptr, d, source_x, 0, 0, 0, 0, first, width, 256 - first);
        }
    };
    // The same pixels as the drawing layer's copy.
    draw();
    std::vector<uint16_t> e0(screens.s0.size()), e1(screens.s1.size());
    use_256_texture = uint8_t(reduced);
    for (int k = 0; k < kScreenLines; ++k)
        PrintScreenLineDouble2(BackgroundLine(YCoCnt + k) + column, e0.data() + k * width, e1.data() + k * width, 0);
    use_256_texture = 0;
    if (std::memcmp(e0.data(), ScreenPtr0, size_t(width) * 256 * 2) != 0 ||
        std::memcmp(e1.data(), ScreenPtr1, size_t(width) * 256 * 2) != 0)
        state.SkipWithError("pixman's picture differs");
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(ScreenPtr1);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(ring);
    pixman_image_unref(d0);
    pixman_image_unref(d1);
}
BENCHMARK(BM_BackgroundLines_Pixman)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Min);

constexpr int kDisplayWidth = 1024, kDisplayHeight = 768;

void BM_TickAndComposition(benchmark::State& state) {
    OS4Window window;
    window.buffer_width = kDisplayWidth;
    window.buffer_height = kDisplayHeight;
    window.screen_depth = 32;
    window.CreateRenderBuffers(1);
    QM::window_width = kDisplayWidth;
    QM::window_height = kDisplayHeight;
    RAL::InitRAL(&window);
    RAL::Viewport(0, 0, kDisplayWidth, kDisplayHeight);
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::LoadIdentity();
    RAL::Ortho(0, kDisplayWidth, kDisplayHeight, 0, -1, 1);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::LoadIdentity();
    MORVANE::PolygonRenderer::enable_state = 0;
    {
        MORVANE::Manager manager(QM::GameManager::Access(), StateId_InGame);
        MORVANE::HandleManager = &manager;
        manager.gfxfilter = int32_t(state.range(0));
        const float rect[4] = {80, 0, 944, 768};
        std::memcpy(manager.screenRect[0], rect, sizeof rect);
        manager.Game(true, false);
        for (int i = 0; i < 200; ++i) manager.FrameCallFuncMain();
        for (auto _ : state) {
            if (FrameCallType != FrameCall_Game) manager.Game(true, false);
            manager.FrameCallFuncMain();
            RAL::Clear(RAL::ClearBuffer_Color);
            manager.SetupStates();
            manager.MakeFrameBufferReadyForPrinting();
            benchmark::ClobberMemory();
        }
        MORVANE::HandleManager = nullptr;
    }
    RAL::DestroyRAL();
    RAL::InitRAL(nullptr);
}
BENCHMARK(BM_TickAndComposition)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Min);

// The picture's way onto the display alone, by pixman: 288 x 256 RGB565
// scaled nearest to 864 x 768 on a 32-bit display.
void BM_PictureToDisplay_Pixman(benchmark::State& state) {
    std::vector<uint16_t> frame(288 * 256, 0x1234);
    std::vector<uint32_t> display(size_t(kDisplayWidth) * kDisplayHeight);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_r5g6b5, 288, 256, reinterpret_cast<uint32_t*>(frame.data()), 576);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kDisplayWidth, kDisplayHeight, display.data(),
                                                   kDisplayWidth * 4);
    pixman_transform_t m;
    pixman_transform_init_scale(&m, pixman_double_to_fixed(288.0 / 864.0), pixman_double_to_fixed(256.0 / 768.0));
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 80, 0, 864, 768);
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PictureToDisplay_Pixman)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    UseBuildTreeData();
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nobjects: pixman / ours %.2f\n",
                reporter.Ratio("BM_Objects_Pixman/repeats:5", "BM_Objects_Ours/repeats:5"));
    std::printf("background lines: pixman / ours %.2f (full width), %.2f (256 wide)\n",
                reporter.Ratio("BM_BackgroundLines_Pixman/0/repeats:5", "BM_BackgroundLines_Ours/0/repeats:5"),
                reporter.Ratio("BM_BackgroundLines_Pixman/1/repeats:5", "BM_BackgroundLines_Ours/1/repeats:5"));
    for (const char* name : {"BM_TickAndComposition/0/repeats:5", "BM_TickAndComposition/1/repeats:5"}) {
        const double t = reporter.Time(name);
        std::printf("%s: %.1f us = %.2f%% of a 20 ms frame\n", name, t, t / 20000.0 * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
