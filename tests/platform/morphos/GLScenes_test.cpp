// Whole pictures drawn through the GL back end into an OSMesa buffer: the
// scenes the compositing back end draws and a menu page from a real layout
// file, each against its own golden PNG exactly and against the compositing
// back end's golden picture of the same scene within a stated tolerance, so
// that both programs look alike. No GL error may be left after a scene.
#if QM_TARGET_MOS

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/media/Font.h"
#include "engine/media/Model.h"
#include "engine/media/OpenGLES.h"
#include "engine/media/Texture.h"
#include "tests/support/MenuFixture.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/platform/morphos/GLCanvas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/RenderScenes.h"

namespace {

namespace RAL = QM::RAL;
using namespace zeph_test::scenes;

// The mean difference of red, green and blue over the picture.
double MeanDifference(const zeph_test::Picture& a, const zeph_test::Picture& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255));
    return sum / (3.0 * double(a.pixels.size()));
}

// The GL and the compositing back end place the same pixels (centres inside
// the triangle, top-left rule) and sample the same texels with the nearest
// filter; they differ in rounding (8-bit blends, RGB565 widening), and with
// the bilinear filter in where samples fall: the compositing back end spans
// a texture from its first to its last texel centre, the GL from edge to
// edge, so magnified sharp edges move by up to half a texel.
bool Bilinear(const Scene& scene)
{
    for (const Quad& q : scene.quads)
        if (q.filter != RAL::TextureFilter_Nearest)
            return true;
    return false;
}

// Nearest sampling: every channel of every pixel within this. Bilinear
// sampling: the mean channel difference within this.
constexpr int kNearestTolerance = 3;
constexpr double kBilinearMeanDifference = 5.0;

zeph_test::Picture Composite(const std::string& name)
{
    zeph_test::Picture p;
    EXPECT_TRUE(zeph_test::ReadPNG(std::string(ZEPH_GOLDEN) + "/" + name + "_32.png", p)) << name;
    return p;
}

TEST(GLScenes, MatchTheirGoldenPicturesAndLookLikeTheCompositingBackEnds)
{
    for (const Scene& scene : AllScenes()) {
        SCOPED_TRACE(scene.name);
        zeph_test::GLCanvas canvas(scene.width, scene.height);
        ASSERT_NE(canvas.version, nullptr);
        zeph_test::Picture ours;
        {
            SceneDrawing drawing(scene);
            ours = canvas.Picture();
        }
        EXPECT_EQ(RAL::GetError(), 0u);
        EXPECT_TRUE(zeph_test::MatchesGolden(ours, std::string("gl_") + scene.name));

        // The strip's texture positions run to 3: the GL repeats the texture
        // (its wrap when none is set), the compositing cannot and clamps.
        if (scene.as_strip)
            continue;
        zeph_test::Picture theirs = Composite(scene.name);
        zeph_test::PictureDifference d = zeph_test::ComparePictures(ours, theirs, kNearestTolerance, false);
        ASSERT_TRUE(d.same_size);
        double mean = MeanDifference(ours, theirs);
        if (Bilinear(scene))
            EXPECT_LE(mean, kBilinearMeanDifference);
        else
            EXPECT_EQ(d.pixels_over, 0) << "largest " << d.largest << ", first at " << d.first_x << ", " << d.first_y;
    }
}


// The same code on a host window: an SDL GL context instead of OSMesa.
TEST(GLScenes, TheSameDrawingOnAnSDLWindow)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << SDL_GetError();
    // The host's GL library stays loaded for the rest of the run.
    SDL_GL_LoadLibrary(nullptr);
    const Scene scene = AllScenes()[1];  // translucent quads
    SDL_Window* host = SDL_CreateWindow("scene", 0, 0, scene.width, scene.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (host == nullptr)
        GTEST_SKIP() << "no GL windows with this video driver: " << SDL_GetError();
    ::Window intuition;
    OS4Window window;
    window.window = &intuition;
    osl::SetGLDrawable(&intuition, host, scene.width, scene.height);
    QM::window_width = scene.width;
    QM::window_height = scene.height;
    const char* version = RAL::InitRAL(&window);
    zeph_test::Picture ours;
    if (version != nullptr) {
        SceneDrawing drawing(scene);
        ours.pixels = osl::ReadGLPicture(__tglContext, ours.width, ours.height);
        EXPECT_EQ(RAL::GetError(), 0u);
    }
    RAL::DestroyRAL();
    RAL::InitRAL(nullptr);
    osl::ForgetGLDrawable(&intuition);
    SDL_DestroyWindow(host);
    QM::window_width = 1024;
    QM::window_height = 768;
    if (version == nullptr)
        GTEST_SKIP() << "no GL context on this video driver";
    zeph_test::Picture golden;
    ASSERT_TRUE(zeph_test::ReadPNG(std::string(ZEPH_GOLDEN) + "/gl_" + scene.name + ".png", golden));
    zeph_test::PictureDifference d = zeph_test::ComparePictures(ours, golden, kNearestTolerance, false);
    ASSERT_TRUE(d.same_size);
    EXPECT_LE(MeanDifference(ours, golden), 1.0) << "largest " << d.largest;
}

// Pictures, the font and the catalogue of the menu fixture, in the data folder.
class GLLayoutPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zeph_test::UseMenuFixture(res));
    }
    void TearDown() override { QM::Resources::Access().Clear(); }
    std::string res;
};

TEST_F(GLLayoutPictures, MenuPage)
{
    QM::TString text(zeph_test::ReadFile(zeph_test::FixturePath("layouts/layout_menu.xml")).c_str());
    QM::TextCrypt::EnCrypt(text, true);
    zeph_test::WriteFile(res + "layout_menu.xml", std::string(text.c_str(), text.Length()));
    // The context first: the page takes its textures when it loads.
    zeph_test::GLCanvas canvas(480, 320);
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::LayoutFromXML loader;
    ASSERT_TRUE(loader.Load(layout, QM::PathBuilder::Access().BuildCPath("layout_menu.xml", QM::PATH_RESOURCES), true));
    canvas.ClearWholeView(0x10 / 255.0f, 0x18 / 255.0f, 0x28 / 255.0f);
    layout.Update(0.0f, nullptr);
    for (int i = 0; i < 60; ++i)
        layout.Update(1.0f / 60.0f, nullptr);
    EXPECT_TRUE(layout.Render());
    zeph_test::Picture ours = canvas.Picture();
    EXPECT_EQ(RAL::GetError(), 0u);
    EXPECT_TRUE(zeph_test::MatchesGolden(ours, "gl_layout_menu"));
    zeph_test::Picture theirs;
    ASSERT_TRUE(zeph_test::ReadPNG(std::string(ZEPH_GOLDEN) + "/layout_menu.png", theirs));
    ASSERT_EQ(ours.pixels.size(), theirs.pixels.size());
    EXPECT_LE(MeanDifference(ours, theirs), kBilinearMeanDifference)
        << "ours in " << zeph_test::SaveTestOutput(ours, "gl_layout_menu_ours");
    // Release the page's textures while the context is there.
    layout.Purge();
    QM::Resources::Access().PurgeUnused();
}


// Each line of a right-aligned text ends at the item's x; a closing line
// feed draws no empty line (the text takes the height of its lines only).
TEST_F(GLLayoutPictures, RightAlignedLinesEndAtTheSameX)
{
    zeph_test::GLCanvas canvas(480, 320);
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(layout_test::LoadText(layout, "<layout><coords value=\"0,0,480,320\"/>"
                                              "<item id=\"t\"><font value=\"sans\"/><halign value=\"right\"/>"
                                              "<text value=\"WWWWWWWW&#10;II&#10;\"/><position value=\"300,40\"/></item>"
                                              "<animation><item value=\"t\"><key value=\"0\"/></item></animation>"
                                              "</layout>"));
    canvas.ClearWholeView(0.0f, 0.0f, 0.0f);
    layout.Update(0.0f, nullptr);
    EXPECT_TRUE(layout.Render());
    zeph_test::Picture p = canvas.Picture();
    auto lit = [&](int x, int y) { return (p.pixels[size_t(y) * p.width + x] & 0xFF) > 0x80; };
    // The lit rows; a gap between them parts the two lines.
    std::vector<int> rows;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (lit(x, y)) {
                rows.push_back(y);
                break;
            }
        }
    }
    ASSERT_FALSE(rows.empty());
    int split = -1;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i] > rows[i - 1] + 1)
            split = rows[i];
    }
    ASSERT_GT(split, 0) << "two lines";
    auto extent = [&](int y0, int y1, bool right) {
        int best = right ? -1 : p.width;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (lit(x, y))
                    best = right ? std::max(best, x) : std::min(best, x);
            }
        }
        return best;
    };
    const int first_right = extent(rows.front(), split, true), second_right = extent(split, rows.back() + 1, true);
    EXPECT_LE(std::abs(first_right - second_right), 3) << first_right << " " << second_right;
    EXPECT_LE(first_right, 300);
    EXPECT_GT(extent(split, rows.back() + 1, false), extent(rows.front(), split, false) + 20)
        << "the short line is not drawn from the long one's start";
    layout.Purge();
    QM::Resources::Access().PurgeUnused();
}

}  // namespace


namespace {

// A layout item with a model: a lit triangle three units across at (0, 0, -10)
// in the layout's perspective, drawn through the GL into an off-screen
// buffer. Items with a picture or a font beside their model show only those.
TEST(GLLayoutModels, AModelItemIsDrawnInPerspectiveAtItsPosition)
{
    zeph_test::PrivateVolumes();
    std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    QM::mkpath(res.c_str(), 0777);
    zeph_test::WriteFile(res + "tri.obj", "v -1.5 -1.5 0\nv 1.5 -1.5 0\nv 0 1.5 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
    zeph_test::WriteFile(res + "res.xml", "<res><models><item id=\"tri\" value=\"tri.obj\"/></models></res>");
    QM::Resources::Access().Clear();
    QM::RegisterModelResources();
    ASSERT_TRUE(QM::Resources::Access().Initialize());
    {
        zeph_test::GLCanvas canvas(240, 160);
        QM::Layout layout(nullptr, nullptr, nullptr);
        ASSERT_TRUE(layout_test::LoadText(layout, "<layout><coords value=\"0,0,480,320\"/>"
                                                  "<item id=\"m\"><model value=\"tri\"/></item><animation>"
                                                  "<item value=\"m\"><key value=\"0\"><position value=\"0,0,-10\"/>"
                                                  "</key></item></animation></layout>"));
        canvas.ClearWholeView(0.0f, 0.0f, 0.0f, RAL::ClearBuffer_Color | RAL::ClearBuffer_Depth);
        layout.Update(0.0f, nullptr);
        ASSERT_NE(layout.GetItemByName("m")->model, nullptr);
        osl::RecordGLCalls(true);
        EXPECT_TRUE(layout.Render());
        const std::vector<std::string> calls = osl::TakeGLCalls();
        osl::RecordGLCalls(false);
        zeph_test::Picture ours = canvas.Picture();
        EXPECT_EQ(RAL::GetError(), 0u);
        // The model's origin at the viewport's centre, its corners outside.
        EXPECT_NE(ours.pixels[size_t(80) * 240 + 120] & 0xFFFFFFu, 0u);
        EXPECT_EQ(ours.pixels[0] & 0xFFFFFFu, 0u);
        EXPECT_TRUE(zeph_test::MatchesGolden(ours, "gl_layout_model"));
        // The model is drawn with depth testing and lighting.
        EXPECT_NE(std::find(calls.begin(), calls.end(), zeph_test::Call("glEnable", GL_DEPTH_TEST)), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), zeph_test::Call("glEnable", GL_LIGHTING)), calls.end());
        layout.Purge();
    }
    QM::Resources::Access().Clear();
}

}  // namespace

#endif
