// A whole frame of zephyrant-os4 as its main loop runs it, at 1024 x 768 in
// a window on SDL's offscreen display: the window's event handling, the game
// manager's Update and Render, and the presentation into the window. The
// game screen stands in for a game: a 288 x 256 RGB565 picture changed and
// uploaded every frame, stretched over the game area bilinear, with 40
// sprite-sized blended quads above it. The share of one core at 60 frames a
// second is reported as "core@60Hz%" (the goal is below 25).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/media/RAL.h"
#include "oslib/graphics/gfx.h"
#include "platform/amigaos4/OS4_Window.h"

namespace {

namespace RAL = QM::RAL;

constexpr int kGameWidth = 288;
constexpr int kGameHeight = 256;

class GameScreen : public QM::GameState {
public:
    GameScreen() : QM::GameState(1), picture(size_t(kGameWidth) * kGameHeight) {}
    bool Enter() override
    {
        game_manager->max_frame_step = 1.0f;
        RAL::GenTextures(1, &screen);
        RAL::TexBind2D(screen);
        RAL::TexFilter2D(RAL::TextureFilter_Linear);
        RAL::TexImage2D(RAL::TextureFormat_RGB, kGameWidth, kGameHeight, RAL::TextureDataType_RGB565, picture.data());
        std::vector<unsigned char> white(16 * 16 * 4, 0xFF);
        RAL::GenTextures(1, &sprite);
        RAL::TexBind2D(sprite);
        RAL::TexImage2D(RAL::TextureFormat_RGBA, 16, 16, RAL::TextureDataType_UnsignedByte, white.data());
        return true;
    }
    void Exit() override
    {
        RAL::DeleteTextures(1, &screen);
        RAL::DeleteTextures(1, &sprite);
        QM::GameState::Exit();
    }
    void Render() override
    {
        ++tick;
        for (int y = 0; y < kGameHeight; ++y)
            for (int x = 0; x < kGameWidth; ++x)
                picture[size_t(y) * kGameWidth + x] = uint16((x + tick) ^ (y * 3));
        int w = QM::window_width, h = QM::window_height;
        RAL::Viewport(0, 0, w, h);
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        RAL::Ortho(0, float(w), float(h), 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
        RAL::EnableArray(RAL::VertexElement_Position);
        RAL::EnableArray(RAL::VertexElement_TexCoord);
        RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
        RAL::TexBind2D(screen);
        RAL::TexSubImage2D(RAL::TextureFormat_RGB, 0, 0, kGameWidth, kGameHeight, RAL::TextureDataType_RGB565,
                           picture.data());
        // The game's 9:8 picture fills the window's height.
        float gw = float(h) * kGameWidth / kGameHeight, gx = (float(w) - gw) * 0.5f;
        Quad(gx, 0, gw, float(h));
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
        RAL::TexBind2D(sprite);
        RAL::Color4f(1, 1, 1, 0.75f);
        for (int i = 0; i < 40; ++i)
            Quad(gx + float((i * 37 + tick) % int(gw - 48)), float((i * 53 + tick * 2) % (h - 48)), 48, 48);
        RAL::Color4f(1, 1, 1, 1);
    }

private:
    void Quad(float x, float y, float w, float h)
    {
        const float v[] = {x, y, 0, 0, x + w, y, 1, 0, x, y + h, 0, 1, x + w, y, 1, 0, x + w, y + h, 1, 1, x, y + h, 0, 1};
        RAL::VertexPointer(2, RAL::AttribType_Float, 16, v);
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 16, v + 2);
        RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 6);
    }

    std::vector<uint16> picture;
    RAL::TextureHandle screen = nullptr;
    RAL::TextureHandle sprite = nullptr;
    int tick = 0;
};

void BM_WholeFrame1024x768(benchmark::State& state)
{
    char base[] = "/tmp/zeph-bench-XXXXXX";
    if (::mkdtemp(base) != nullptr) {
        for (const char* name : {"ZEPH_ENVARC", "ZEPH_ENV", "ZEPH_T"})
            ::setenv(name, base, 1);
    }
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QM::GameManager& manager = QM::GameManager::Access();
    manager.states.Clear();
    manager.RegisterState(new GameScreen());
    RAL::VSync(false);
    {
        OS4Window window;
        if (!window.Create(QM::application_name, 1024, 768, nullptr, false)) {
            state.SkipWithError("no display");
            return;
        }
        for (int i = 0; i < 120; ++i) {
            window.HandleEvents();
            manager.Update();
            manager.Render();
            window.SwapRenderBuffers();
        }
        // The share is of processor time, all the program's threads together,
        // so a busy machine does not count against it.
        timespec cpu_start{}, cpu_end{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_start);
        for (auto _ : state) {
            window.HandleEvents();
            manager.Update();
            manager.Render();
            window.SwapRenderBuffers();
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_end);
        double seconds = double(cpu_end.tv_sec - cpu_start.tv_sec) + double(cpu_end.tv_nsec - cpu_start.tv_nsec) * 1e-9;
        if (state.iterations() > 0)
            state.counters["core@60Hz%"] = seconds / double(state.iterations()) * 60.0 * 100.0;
        manager.states.Clear();
        window.Destroy();
    }
}

}  // namespace

BENCHMARK(BM_WholeFrame1024x768)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
