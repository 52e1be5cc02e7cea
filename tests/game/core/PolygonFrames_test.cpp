// zephyrant-mos draws the game through the polygon renderer and the GL back
// end: whole game frames from the sample data, ticked and rendered headless
// once per tick as the program does into a 576 x 512 OSMesa buffer showing
// the bottom of the 720-unit display, against golden pictures
// (gl_polygon_<frame>.png, every channel within 3).
#if QM_TARGET_MOS

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/media/RAL.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/Players.h"
#include "game/core/PolygonRenderer.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/platform/morphos/GLCanvas.h"
#include "tests/support/Picture.h"

namespace RAL = QM::RAL;
using MORVANE::PolygonRenderer;

namespace {

// The game picture at twice its size, at the bottom of the game states'
// display, which is 720 units high: the buffer shows display rows 208 to 720.
constexpr int kWidth = 576, kHeight = 512;
constexpr float kDisplayBottom = 720.0f, kDisplayTop = kDisplayBottom - float(kHeight);

// Every channel of every pixel within this of the golden picture: the GL's
// 8-bit rounding of the blends (shadows, letters, the scroll-in's brightness)
// may differ by a step or two between Mesa builds; a missing, moved or
// wrongly coloured quad differs by far more.
constexpr int kTolerance = 3;

class PolygonFrames : public testing::Test {
protected:
    void SetUp() override {
        PolygonRenderer::DestroySingleton();
        PolygonRenderer::enable_state = 1;
        use_256_texture = 0;
        // The GL context first: the Manager's textures must be its own.
        canvas.reset(new zeph_test::GLCanvas(kWidth, kHeight));
        ASSERT_NE(canvas->version, nullptr) << "no GL context on the OSMesa buffer";
        RAL::Viewport(0, 0, kWidth, kHeight);
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        RAL::Ortho(0, float(kWidth), kDisplayBottom, kDisplayTop, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        manager.reset(new core_test::ManagerHolder(StateId_InGame));
        Host().shadows = true;
        const float rect[4] = {0.0f, kDisplayTop, float(kWidth), kDisplayBottom};
        std::memcpy(Host().screenRect[0], rect, sizeof rect);
    }
    void TearDown() override {
        manager.reset();
        canvas.reset();
        PolygonRenderer::enable_state = -1;
        use_256_texture = 0;
        FrameCallType = FrameCall_None;
    }

    MORVANE::Manager& Host() { return **manager; }

    // One tick of the game and its picture, as the program renders.
    void Frame() {
        Host().FrameCallFuncMain();
        RAL::ClearColor4f(0, 0, 0, 1);
        RAL::Clear(RAL::ClearBuffer_Color);
        Host().SetupStates();
        Host().MakeFrameBufferReadyForPrinting();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <typename Done>
    bool FramesUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    void ExpectGolden(const std::string& name) {
        EXPECT_EQ(RAL::GetError(), 0u);
        EXPECT_TRUE(zeph_test::MatchesGolden(canvas->Picture(), "gl_polygon_" + name, kTolerance));
    }

    std::unique_ptr<zeph_test::GLCanvas> canvas;
    std::unique_ptr<core_test::ManagerHolder> manager;
};

}  // namespace

// The start of a game: the surface brightens while the black start bands
// withdraw to the four edges of the picture.
TEST_F(PolygonFrames, StartOfGameBands) {
    Host().Game(false, false);
    Frames(40);
    ASSERT_GT(IntroScrollCounter, 45) << "still brightening";
    ExpectGolden("start_bands");
}

// The surface in play: the ship, air enemies over the ground with their
// shadows, tanks and ground targets in the ground, the panel.
TEST_F(PolygonFrames, SurfaceWithShipEnemiesGroundTargetsAndPanel) {
    Host().Game(false, false);
    ASSERT_TRUE(FramesUntil([] { return IntroScrollCounter == 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return Pl1Dat.state == PlayerState_Play; }, 400)) << "the ship comes in";
    // Screen columns and rows: the tank rises out of the ground there.
    DoePut(100, -44, EnemyKind_WeaponShip, 0, nullptr);
    DoePut(40, -32, EnemyKind_Swinger, 0, nullptr);
    DoePut(180, -28, EnemyKind_Small, 0, nullptr);
    DoePut(200, 120, EnemyKind_Tank, 0, nullptr);
    Frames(40);
    ExpectGolden("surface");
}

// The first underworld level, entered through the stage-complete screen.
TEST_F(PolygonFrames, Underworld) {
    Host().Game(false, false);
    ASSERT_TRUE(FramesUntil([] { return IntroScrollCounter == 0; }, 400));
    NewStg = 1;
    NextSt = 0xFF;
    ASSERT_TRUE(FramesUntil([] { return FrameCallType == FrameCall_Game && Stagen == 1; }, 4000));
    Frames(200);
    ExpectGolden("underworld");
}

#endif  // QM_TARGET_MOS
