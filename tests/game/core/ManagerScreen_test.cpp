#include "game/core/Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Display.h"
#include "engine/media/RAL.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Scaler2x.h"
#include "game/core/Slides.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/support/Picture.h"
#include "tests/support/ReallocCounters.h"

#if QM_TARGET_OS4
#include "platform/amigaos4/OS4_Window.h"
#include "platform/amigaos4/RAL_Composite.h"
#else
#include "tests/platform/morphos/GLCanvas.h"
#endif

namespace RAL = QM::RAL;
using MORVANE::PolygonRenderer;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The hosting state's part, as the game screens will do it: a 1024 x 768
// display in pixels, the game picture in the largest 288:256 rectangle, then
// SetupStates and MakeFrameBufferReadyForPrinting once per render. The
// display is a render buffer of the compositing back end in zephyrant-os4,
// an OSMesa buffer of the GL back end in zephyrant-mos (made before the
// Manager, whose textures must be the GL's).
class Composition : public testing::Test {
protected:
    void SetUp() override {
        PolygonRenderer::enable_state = 0;
        use_256_texture = 0;
#if QM_TARGET_OS4
        window.buffer_width = kWidth;
        window.buffer_height = kHeight;
        window.screen_depth = 32;
        window.CreateRenderBuffers(1);
        QM::window_width = kWidth;
        QM::window_height = kHeight;
        RAL::InitRAL(&window);
#else
        canvas.reset(new zeph_test::GLCanvas(kWidth, kHeight));
        ASSERT_NE(canvas->version, nullptr) << "no GL context on the OSMesa buffer";
#endif
        RAL::Viewport(0, 0, kWidth, kHeight);
        RAL::MatrixMode(RAL::MatrixType_Projection);
        RAL::LoadIdentity();
        RAL::Ortho(0, float(kWidth), float(kHeight), 0, -1, 1);
        RAL::MatrixMode(RAL::MatrixType_ModelView);
        RAL::LoadIdentity();
        manager.reset(new core_test::ManagerHolder(StateId_InGame));
        PolygonRenderer::enable_state = 0;
        Host().screenRect[0][0] = 80;
        Host().screenRect[0][1] = 0;
        Host().screenRect[0][2] = 80 + 864;
        Host().screenRect[0][3] = 768;
    }
    // Also for a test stopped by a failed assertion: the slide and the frame
    // call would otherwise last into the rest of the program.
    void TearDown() override {
        SlidePtr = nullptr;
        FrameCallType = FrameCall_Game;
        manager.reset();
        PolygonRenderer::enable_state = -1;
        use_256_texture = 0;
#if QM_TARGET_OS4
        RAL::DestroyRAL();
        RAL::InitRAL(nullptr);
        QM::window_width = 1024;
        QM::window_height = 768;
#else
        canvas.reset();
#endif
    }

    MORVANE::Manager& Host() { return **manager; }

    // The sample surface just after the scroll-in.
    void PlayIntoTheGame() {
        Host().Game(false, false);
        while (IntroScrollCounter > 0) Host().FrameCallFuncMain();
        Host().FrameCallFuncMain();
    }
    void Render() {
        RAL::ClearColor4f(0, 0, 0, 1);
        RAL::Clear(RAL::ClearBuffer_Color);
        Host().SetupStates();
        Host().MakeFrameBufferReadyForPrinting();
    }
    void Uniform(uint16_t v) {
        for (int i = 0; i < 288 * 256; ++i) ScreenPtr0[i] = v;
        Host().lastFrame = ScreenPtr0;
        if (Host().screenTexture) RAL::DeleteTextures(1, &Host().screenTexture);
    }

#if QM_TARGET_OS4
    zeph_test::Picture Picture() { return zeph_test::PictureOf(window.GetCurrentRenderBuffer()); }
    OS4Window window;
#else
    zeph_test::Picture Picture() { return canvas->Picture(); }
    std::unique_ptr<zeph_test::GLCanvas> canvas;
#endif
    // The composed pixel in the middle of the game picture.
    uint32_t Middle() { return Picture().At(512, 384); }
    static int Red(uint32_t p) { return int(p >> 16 & 255); }
    static int Green(uint32_t p) { return int(p >> 8 & 255); }
    // The composed picture against compose_<name>.png; see ExpectComposed.
    void ExpectComposed(const std::string& name);
    std::unique_ptr<core_test::ManagerHolder> manager;
};

}  // namespace

TEST_F(Composition, SkipUploadsEverySecondTickUnlessTheTextureIsNew) {
    Host().skip = true;
    Host().uploadCount = 0;
    Host().UpdateGameScreenTexture(nullptr);  // new: uploads although the count is odd
    ASSERT_TRUE(Host().screenTexture);
#if QM_TARGET_OS4
    const RAL::TextureHandle texture = Host().screenTexture;
    ASSERT_NE(texture->bitmap, nullptr);
    auto red = [&] { return Red(zeph_test::PictureOf(texture->bitmap).At(5, 5)); };
#else
    auto red = [] { return -1; };
#endif
    const int before = red();
    for (int i = 0; i < 288 * 256; ++i) ScreenPtr0[i] = 0xF800;
    Host().UpdateGameScreenTexture(nullptr);  // count 2: nothing
    EXPECT_EQ(red(), before);
    Host().UpdateGameScreenTexture(nullptr);  // count 3
#if QM_TARGET_OS4
    EXPECT_EQ(red(), 255);
#endif
    EXPECT_EQ(Host().uploadCount, 3u);
}

TEST_F(Composition, PowerOfTwoTexturesMoveTheRightEdgeIn) {
    Host().npotSupported = false;
    Host().UpdateGameScreenTexture(nullptr);
    EXPECT_FLOAT_EQ(squareTexCoords[2], 288.0f / 512.0f);
    EXPECT_FLOAT_EQ(squareTexCoords[22], 288.0f / 512.0f);
#if QM_TARGET_OS4
    EXPECT_EQ(Host().screenTexture->width, 512u);
#endif
    Host().npotSupported = true;
    Host().UpdateGameScreenTexture(nullptr);
    EXPECT_FLOAT_EQ(squareTexCoords[2], 1.0f);
}

#if !defined(ZEPH_SANITIZED)
TEST_F(Composition, AFailingScalerLowersTheFilterToBilinear) {
    PlayIntoTheGame();
    Host().gfxfilter = 3;
    MORVANE::scale_Free();
    zeph_test::failing_reallocs = 1;
    Host().lastGfxfilter = 3;
    if (Host().screenTexture) RAL::DeleteTextures(1, &Host().screenTexture);
    Render();
    zeph_test::failing_reallocs = 0;
    EXPECT_EQ(Host().gfxfilter, 1);
#if QM_TARGET_OS4
    EXPECT_EQ(Host().screenTexture->width, 288u) << "the frame went up undoubled";
    EXPECT_NE(Middle() & 0xFFFFFFu, 0u) << "and was drawn";
#endif
    Render();
    EXPECT_EQ(Host().lastGfxfilter, 1);
#if QM_TARGET_OS4
    EXPECT_EQ(Host().screenTexture->mag_filter, RAL::TextureFilter_Linear);
#endif
}
#endif

TEST_F(Composition, TheGroupPictureShowsUnderItsEndingSlide) {
    FrameCallType = FrameCall_Story;
    FramePrintType = 3;
    SlidePtr = FinTxt;
    Countr = 6;
    ActiveLine = 0;
    Render();
    EXPECT_FALSE(Host().teamTexture) << "another slide";
    SlidePtr = PicXTx;
    Countr = 5;
    Render();
    EXPECT_FALSE(Host().teamTexture) << "too early in the slide";
    Countr = 6;
    ActiveLine = 5;
    Render();
    EXPECT_FALSE(Host().teamTexture) << "too many lines out";
    ActiveLine = 4;
    Render();
    ASSERT_TRUE(Host().teamTexture);
#if QM_TARGET_OS4
    EXPECT_EQ(Host().teamTexture->width, 640u);
    EXPECT_EQ(Host().teamTexture->height, 200u);
#endif
    EXPECT_EQ(RAL::matrix_stack_count[RAL::MatrixType_ModelView], 0u);
}

TEST_F(Composition, TheGroupPictureLeavesTheScreensRightEdgeAsTheUploadSetIt) {
    // A 288-wide screen in a 512-wide texture, drawn again before the next
    // upload: the group picture must not have stretched it.
    Host().npotSupported = false;
    Host().UpdateGameScreenTexture(nullptr);
    ASSERT_FLOAT_EQ(squareTexCoords[2], 288.0f / 512.0f);
    FrameCallType = FrameCall_Story;
    FramePrintType = 3;
    SlidePtr = PicXTx;
    Countr = 6;
    ActiveLine = 0;
    Render();
    ASSERT_TRUE(Host().teamTexture);
    EXPECT_FLOAT_EQ(squareTexCoords[2], 288.0f / 512.0f);
    EXPECT_FLOAT_EQ(squareTexCoords[22], 288.0f / 512.0f);
}

#if QM_TARGET_MOS
namespace {

// The GL and the compositing back end sample the nearest texel alike at the
// screen quad's whole 3 x magnification and widen RGB565 alike: with the
// nearest filter (0), the hit flash and the ending fade every channel of
// every pixel is within kNearestTolerance (8-bit rounding of the blends).
// With the bilinear filter (1, and 2 over the doubled picture) and for the
// scan lines (1024 texture rows onto 768 display rows, bilinear) they part in
// where samples fall: the GL samples at pixel centres from the texture's
// edge, the compositing back end spans a texture from its first to its last
// texel centre, so sharp edges between texels move by up to a pixel and the
// scan lines' darkening shifts between the rows of a game line. There the
// mean channel difference over the picture is within kBilinearMeanDifference
// and every channel within kBilinearNeighbourTolerance of the closest of the
// compositing picture's pixel and its eight neighbours (measured: mean 2.8,
// 1.6 and 1.8; closest 34 to 77 for filters 1, 2 and the scan lines, the
// highest at the one-pixel strokes of the score panel's and the entry
// panel's letters, which move by a pixel between the two).
constexpr int kNearestTolerance = 3;
constexpr double kBilinearMeanDifference = 4.0;
constexpr int kBilinearNeighbourTolerance = 96;

double MeanDifference(const zeph_test::Picture& a, const zeph_test::Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255));
    return sum / (3.0 * double(a.pixels.size()));
}

// The largest channel difference of a pixel of a from the closest of b's
// pixels at the same place and its eight neighbours, over the picture.
int NeighbourDifference(const zeph_test::Picture& a, const zeph_test::Picture& b) {
    int largest = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int closest = 256;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) continue;
                    int d = 0;
                    for (int shift = 0; shift < 24; shift += 8)
                        d = std::max(d, std::abs(int((a.At(x, y) >> shift) & 255) - int((b.At(bx, by) >> shift) & 255)));
                    closest = std::min(closest, d);
                }
            largest = std::max(largest, closest);
        }
    return largest;
}

}  // namespace
#endif

// zephyrant-os4: compose_<name>.png exactly. zephyrant-mos: gl_compose_<name>.png
// exactly, compose_<name>.png within the tolerances above, no GL error left.
void Composition::ExpectComposed(const std::string& name) {
    SCOPED_TRACE(name);
    const zeph_test::Picture ours = Picture();
#if QM_TARGET_OS4
    EXPECT_TRUE(zeph_test::MatchesGolden(ours, "compose_" + name));
#else
    EXPECT_EQ(RAL::GetError(), 0u);
    EXPECT_TRUE(zeph_test::MatchesGolden(ours, "gl_compose_" + name));
    zeph_test::Picture theirs;
    ASSERT_TRUE(zeph_test::ReadPNG(std::string(ZEPH_GOLDEN) + "/compose_" + name + ".png", theirs));
    const zeph_test::PictureDifference d = zeph_test::ComparePictures(ours, theirs, kNearestTolerance, false);
    ASSERT_TRUE(d.same_size);
    if (Host().lastGfxfilter == 0 && !Host().scanline) {
        EXPECT_EQ(d.pixels_over, 0) << "largest " << d.largest << ", first at " << d.first_x << ", " << d.first_y;
        return;
    }
    EXPECT_LE(MeanDifference(ours, theirs), kBilinearMeanDifference);
    EXPECT_LE(NeighbourDifference(ours, theirs), kBilinearNeighbourTolerance);
#endif
}

// The ending's group picture under its slide, the slide's first row typed
// and its second under way, as the ending shows it at full width and (in
// zephyrant-os4 only) on the 256-wide screen; zephyrant-mos always shows the
// reduced picture. The picture lies inside the game picture's rectangle
// (nothing drawn beyond it) and above the typed rows; the golden pictures
// show both (group_picture*.png; gl_group_picture.png in zephyrant-mos, whose
// reduced picture has no twin in zephyrant-os4's full-width one).
TEST_F(Composition, TheGroupPictureLiesInsideTheGamePictureAboveTheTypedRows) {
    struct Case {
        const char* name;
        int narrow;
    };
#if QM_TARGET_OS4
    const Case cases[] = {{"compose_group_picture", 0}, {"compose_group_picture_256", 1}};
#else
    const Case cases[] = {{"gl_compose_group_picture", 0}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_256_texture = c.narrow;
        Host().ChangeQuality();
        // The ending's slides, skipped up to the group picture's, which is
        // typed into its second row.
        FrameCallType = FrameCall_Story;
        SlidePtr = FinTxt;
        Countr = -1;
        for (int t = 0; t < 5000 && !(SlidePtr == PicXTx && ActiveLine == 1 && ActivePos >= 8); ++t) {
            ScreenTouched = SlidePtr != PicXTx && Countr > 12;
            Host().FrameCallFuncMain();
        }
        ASSERT_EQ(SlidePtr, PicXTx);
        ASSERT_EQ(ActiveLine, 1);
        Render();
        ASSERT_TRUE(Host().teamTexture);
        const zeph_test::Picture picture = Picture();
        // Black beside the game picture's rectangle (80 to 944), where the
        // picture ran out before.
        int outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x < 80 || x >= 944) && (picture.At(x, y) & 0xFFFFFF) != 0) ++outside;
        EXPECT_EQ(outside, 0) << "pixels drawn beyond the game picture";
        // The typed rows (lines 118 and 138 of 256, three display rows each)
        // still show their green letters.
        for (int line : {118, 138}) {
            int green = 0;
            for (int y = line * 3; y < line * 3 + 3 * 8; ++y)
                for (int x = 80; x < 944; ++x)
                    if (Green(picture.At(x, y)) > 128 && Red(picture.At(x, y)) < 64) ++green;
            EXPECT_GT(green, 100) << "the typed row at line " << line << " is hidden";
        }
        EXPECT_TRUE(zeph_test::MatchesGolden(picture, c.name));
        EXPECT_EQ(RAL::matrix_stack_count[RAL::MatrixType_ModelView], 0u);
    }
}

TEST_F(Composition, FiltersMatchGolden) {
    PlayIntoTheGame();
    const char* const names[3] = {"filter0", "filter1", "filter2"};
    for (int filter = 0; filter < 3; ++filter) {
        Host().gfxfilter = filter;
        Render();
        EXPECT_EQ(Host().lastGfxfilter, filter);
        ExpectComposed(names[filter]);
    }
}

TEST_F(Composition, OverlaysMatchGolden) {
    PlayIntoTheGame();
    FlkCnt = 3;
    Render();
    ExpectComposed("hit_flash");
    FlkCnt = 0;
    Host().scanline = true;
    Render();
    ExpectComposed("scanlines");
    Host().scanline = false;
    ComGamCounter = 125;
    Render();
    ExpectComposed("ending_fade");
    ComGamCounter = 0;
}

TEST_F(Composition, StartFadeFlashAndEndingFadeAlphas) {
    Host().Game(false, false);
    // The start of a game: the screen quad's alpha follows the scroll-in.
    const struct {
        int counter;
        int green;  // of a white frame over black
    } intro[] = {{126, 0}, {109, 0}, {77, 129}, {46, 255}, {45, 255}, {0, 255}};
    for (const auto& c : intro) {
        Uniform(0xFFFF);
        IntroScrollCounter = c.counter;
        Render();
        EXPECT_NEAR(Green(Middle()), c.green, 2) << "IntroScrollCounter " << c.counter;
    }
    IntroScrollCounter = 0;
    // The hit flash on odd counts only.
    Uniform(0x0000);
    FlkCnt = 2;
    Render();
    EXPECT_EQ(Red(Middle()), 0);
    FlkCnt = 3;
    Render();
    EXPECT_NEAR(Red(Middle()), 128, 2);
    FlkCnt = 0;
    // The ending whitens and clears again (the frame is black from 150 on).
    const struct {
        int counter;
        int green;
    } ending[] = {{103, 0}, {125, 128}, {150, 255}, {185, 179}, {220, 0}, {300, 0}};
    for (const auto& c : ending) {
        Uniform(0x0000);
        ComGamCounter = c.counter;
        Render();
        EXPECT_NEAR(Green(Middle()), c.green, 2) << "ComGamCounter " << c.counter;
    }
    ComGamCounter = 0;
}
