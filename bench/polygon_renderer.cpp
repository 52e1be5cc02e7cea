// The polygon renderer's frame: the drawing calls of a busy game picture (a
// new tile row, bobs, sprites with shadows, a score line of letters) appended
// as quads, then Render's five passes; one iteration is one picture. Reported
// as quads appended per second and draw calls per picture, as an absolute
// figure: without a render window the back end's draws are counted, not
// drawn, so the time is the renderer's own (placing, batching, building the
// vertex lists), which no peer does alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/media/RAL.h"
#include "game/core/PolygonRenderer.h"

namespace {

constexpr int kTiles = 24, kBobs = 30, kSprites = 40, kLetters = 40;

struct Image {
    uint32_t w, h;
    std::vector<uint16_t> pixels;
};

struct Scene {
    std::vector<Image> tiles, bobs, sprites, letters;
};

Image MakeImage(uint32_t w, uint32_t h, uint32_t seed)
{
    Image i{w, h, std::vector<uint16_t>(size_t(w) * h)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // A round shape; the corners are the key colour 0.
            int dx = int(2 * x) - int(w), dy = int(2 * y) - int(h);
            bool inside = dx * dx + dy * dy <= int(w * h);
            i.pixels[size_t(y) * w + x] = inside ? uint16_t(1 + (seed * 977 + x * 31 + y * 7) % 65535) : 0;
        }
    return i;
}

const Scene& TheScene()
{
    static Scene s = [] {
        Scene scene;
        for (int i = 0; i < kTiles; ++i) {
            scene.tiles.push_back(MakeImage(16, 16, uint32_t(i)));
            std::fill(scene.tiles.back().pixels.begin(), scene.tiles.back().pixels.end(), uint16_t(0x1111 * (i % 7 + 1)));
        }
        for (int i = 0; i < kBobs; ++i)
            scene.bobs.push_back(MakeImage(32, 32, uint32_t(100 + i)));
        for (int i = 0; i < kSprites; ++i)
            scene.sprites.push_back(MakeImage(16, 27, uint32_t(200 + i)));
        for (int i = 0; i < kLetters; ++i)
            scene.letters.push_back(MakeImage(8, 9, uint32_t(300 + i)));
        return scene;
    }();
    return s;
}

unsigned long l_draws = 0;
void CountingDrawIndices(QM::RAL::VertexMode mode, QM::RAL::u32 count, QM::RAL::AttribType type, const void* indices)
{
    ++l_draws;
    QM::RAL::DrawIndices(mode, count, type, indices);
}
void CountingDrawArrays(QM::RAL::VertexMode mode, QM::RAL::u32 first, QM::RAL::u32 count)
{
    ++l_draws;
    QM::RAL::DrawArrays(mode, first, count);
}

void Register(MORVANE::PolygonRenderer& r, const std::vector<Image>& images, MORVANE::AtlasModus kind)
{
    for (const Image& i : images)
        r.AddSprite(i.pixels.data(), i.w, i.h, 0, kind, MORVANE::InputDataMode_RGB565, nullptr, true);
}

// Places of the frame's objects (game coordinates).
int16_t BobX(int i) { return int16_t(260 + (i * 37) % 250); }
int16_t BobY(int i) { return int16_t(270 + (i * 53) % 200); }
int16_t SpriteX(int i) { return int16_t(258 + (i * 29) % 260); }
int16_t SpriteY(int i) { return int16_t(260 + (i * 41) % 220); }

void BM_PolygonFrame(benchmark::State& state)
{
    const Scene& scene = TheScene();
    MORVANE::PolygonRenderer::enable_state = 1;
    MORVANE::PolygonRenderer& r = MORVANE::PolygonRenderer::Access();
    Register(r, scene.tiles, MORVANE::AtlasModus_Tiles);
    Register(r, scene.bobs, MORVANE::AtlasModus_ShadowBobs);
    Register(r, scene.sprites, MORVANE::AtlasModus_Sprites);
    Register(r, scene.letters, MORVANE::AtlasModus_Letters);
    r.PrepareMapper();
    MORVANE::polygon_draw_indices = &CountingDrawIndices;
    MORVANE::polygon_draw_arrays = &CountingDrawArrays;
    QM::RAL::MatrixMode(QM::RAL::MatrixType_ModelView);
    QM::RAL::LoadIdentity();

    int32_t line = 0;
    unsigned long quads = 0;
    l_draws = 0;
    for (auto _ : state) {
        // One scroll tick: a new tile row every 16 lines.
        const int32_t phase = 16 - (line & 15);
        for (int c = 0; c < kTiles; ++c)
            r.AddNewIncomingTile(c, phase, scene.tiles[size_t(c)].pixels.data());
        quads += phase == 1 ? kTiles : 0;
        ++line;
        r.UpdateScrolling(304, line, 304);
        for (int i = 0; i < kBobs; ++i)
            r.PrintBob2(scene.bobs[size_t(i)].pixels.data(), BobX(i), BobY(i), 32, 32, 0, 0);
        for (int i = 0; i < kSprites; ++i)
            r.PrintSprite2(scene.sprites[size_t(i)].pixels.data(), SpriteX(i), SpriteY(i), 16, 27);
        for (int i = 0; i < kLetters; ++i)
            r.PrintLetterWithShade2('0', int16_t(264 + 7 * i), 262, 0xFFFF, nullptr, scene.letters[size_t(i)].pixels.data());
        quads += kBobs + kSprites + 2 * kLetters;
        benchmark::DoNotOptimize(r.Render(300, 0));
    }
    state.counters["quads"] = benchmark::Counter(double(quads), benchmark::Counter::kIsRate);
    state.counters["draws/picture"] = double(l_draws) / double(state.iterations());
    MORVANE::polygon_draw_indices = &QM::RAL::DrawIndices;
    MORVANE::polygon_draw_arrays = &QM::RAL::DrawArrays;
    MORVANE::PolygonRenderer::DestroySingleton();
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Picture/polygon_renderer", BM_PolygonFrame)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double t = reporter.Time("Picture/polygon_renderer"))
        std::printf("%-28s %.1f us a picture (no peer: the renderer's own work)\n", "busy picture", t);
    benchmark::Shutdown();
    return 0;
}
