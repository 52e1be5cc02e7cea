// The render layer's GL back end of zephyrant-mos, through the tinygl.library
// stand-in on OSMesa: what reaches the GL (the stand-in's recording of GL
// calls), matrices, viewport and scissor boxes in window pixels, textures,
// the texture-size probe and the requests handed to the window.
#if QM_TARGET_MOS

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/core/FileIO.h"
#include "engine/media/RAL.h"
#include "engine/media/RAL_Backend.h"
#include "engine/media/Texture.h"
#include "platform/morphos/RAL_TinyGL.h"
#include "tests/platform/morphos/GLCanvas.h"
#include "tests/support/TestSupport.h"

namespace {

namespace RAL = QM::RAL;
using zeph_test::Call;
using zeph_test::GLCanvas;
using Log = std::vector<std::string>;

bool Contains(const Log& log, const std::string& call)
{
    return std::find(log.begin(), log.end(), call) != log.end();
}

bool AnyStartsWith(const Log& log, const std::string& prefix)
{
    for (const std::string& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// A canvas with the recording on and a quad's arrays in place.
class TinyGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.reset(new GLCanvas(64, 48));
        ASSERT_NE(canvas->version, nullptr);
        RAL::VertexPointer(2, RAL::AttribType_Float, 16, quad);
        RAL::TexCoordPointer(2, RAL::AttribType_Float, 16, quad + 2);
        osl::RecordGLCalls(true);
    }
    void TearDown() override
    {
        osl::RecordGLCalls(false);
        EXPECT_EQ(RAL::GetError(), 0u) << "no GL error is left behind";
        canvas.reset();
    }
    Log Draw()
    {
        osl::TakeGLCalls();
        RAL::DrawArrays(RAL::VertexMode_TriangleStrip, 0, 4);
        return osl::TakeGLCalls();
    }

    std::unique_ptr<GLCanvas> canvas;
    float quad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
};

TEST(TinyGLContext, InitRALAttachesAContextSetsTheStartStatesAndLeavesNoError)
{
    osl::RecordGLCalls(true);
    GLCanvas canvas(32, 32);
    Log init = osl::TakeGLCalls();
    osl::RecordGLCalls(false);
    ASSERT_NE(canvas.version, nullptr);
    EXPECT_EQ(std::string(canvas.version), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_EQ(RAL::GetError(), 0u);
    // A hint without a GL target is not sent; the four others are.
    EXPECT_FALSE(AnyStartsWith(init, "glHint(0,"));
    EXPECT_TRUE(Contains(init, Call("glHint", GL_FOG_HINT, GL_FASTEST)));
    EXPECT_TRUE(Contains(init, Call("glHint", GL_POINT_SMOOTH_HINT, GL_NICEST)));
    EXPECT_TRUE(Contains(init, Call("glPixelStorei", GL_UNPACK_ALIGNMENT, 1)));
    EXPECT_TRUE(Contains(init, Call("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)));
    EXPECT_TRUE(Contains(init, Call("glEnable", GL_TEXTURE_2D)));
    EXPECT_TRUE(Contains(init, Call("glEnableClientState", GL_VERTEX_ARRAY)));
    EXPECT_TRUE(Contains(init, Call("glShadeModel", GL_FLAT)));
    EXPECT_TRUE(Contains(init, Call("glDepthMask", 0)));
    // Blending is off; its factors wait for the first draw that blends.
    EXPECT_FALSE(AnyStartsWith(init, "glBlendFunc"));
    EXPECT_FALSE(AnyStartsWith(init, "glEnable(" + std::to_string(GL_BLEND)));

    // A window the GL cannot attach to gives no context; the layer then
    // draws nothing and keeps names of its own.
    ::Window unknown;
    OS4Window other;
    other.window = &unknown;
    EXPECT_EQ(RAL::InitRAL(&other), nullptr);
    EXPECT_EQ(__tglContext, nullptr);
    RAL::TextureHandle names[2] = {};
    RAL::GenTextures(2, names);
    EXPECT_NE(names[0], 0u);
    EXPECT_NE(names[0], names[1]);
    float v[6] = {};
    RAL::VertexPointer(2, RAL::AttribType_Float, 0, v);
    RAL::DrawArrays(RAL::VertexMode_Triangles, 0, 3);
    EXPECT_EQ(RAL::GetError(), 0u);
    EXPECT_EQ(RAL::InitRAL(nullptr), nullptr);
}

TEST_F(TinyGL, AStateReachesTheGLOnceAndOnlyOnARealChange)
{
    Log first = Draw();
    EXPECT_TRUE(Contains(first, Call("glVertexPointer", 2, GL_FLOAT, 16, quad)));
    EXPECT_EQ(Draw(), Log{Call("glDrawArrays", GL_TRIANGLE_STRIP, 0, 4)}) << "an identical draw sends only itself";

    // Set and cleared again, or set to what it is: nothing to send.
    RAL::EnableRenderFlag(RAL::RenderFlag_ScissorTest);
    RAL::DisableRenderFlag(RAL::RenderFlag_ScissorTest);
    RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::Color4f(1, 1, 1, 1);
    RAL::VertexPointer(2, RAL::AttribType_Float, 16, quad);
    EXPECT_EQ(Draw().size(), 1u);

    // Blend factors set while blending is off go with the draw that blends.
    RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One);
    EXPECT_EQ(Draw().size(), 1u);
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    RAL::Color4ub(255, 0, 0, 128);
    EXPECT_EQ(Draw(), (Log{Call("glColor4f", 1.0f, 0.0f, 0.0f, 128 * 0.003921569f), Call("glEnable", GL_BLEND),
                          Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE), Call("glDrawArrays", GL_TRIANGLE_STRIP, 0, 4)}));

    // With the colour array on the flat colour is not sent; once it is off
    // again, the flat colour is sent even though it did not change.
    float colours[16] = {};
    RAL::ColorPointer(4, RAL::AttribType_Float, 0, colours);
    RAL::EnableArray(RAL::VertexElement_Color);
    RAL::Color4f(0, 1, 0, 1);
    Log with_array = Draw();
    EXPECT_FALSE(AnyStartsWith(with_array, "glColor4f"));
    EXPECT_TRUE(Contains(with_array, Call("glEnableClientState", GL_COLOR_ARRAY)));
    EXPECT_TRUE(Contains(with_array, Call("glColorPointer", 4, GL_FLOAT, 16, colours)));
    RAL::DisableArray(RAL::VertexElement_Color);
    EXPECT_TRUE(Contains(Draw(), Call("glColor4f", 0.0f, 1.0f, 0.0f, 1.0f)));

    // A depth mask and a shade model, each once.
    RAL::DepthMask(true);
    RAL::ShadeModel(RAL::ShadeModel_Smooth);
    EXPECT_EQ(Draw(), (Log{Call("glDepthMask", 1), Call("glShadeModel", GL_SMOOTH),
                          Call("glDrawArrays", GL_TRIANGLE_STRIP, 0, 4)}));
    RAL::DepthMask(false);
    RAL::ShadeModel(RAL::ShadeModel_Flat);
}

TEST_F(TinyGL, ModifyAllAndWakeUpSendTheStatesThatAreOnAgain)
{
    RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    Draw();
    RAL::ModifyAll();
    Log again = Draw();
    EXPECT_TRUE(Contains(again, Call("glEnable", GL_BLEND)));
    EXPECT_TRUE(Contains(again, Call("glEnable", GL_TEXTURE_2D)));
    EXPECT_TRUE(Contains(again, Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_FALSE(AnyStartsWith(again, "glDisable("));

    // With no flag on only blending is switched off again.
    for (RAL::u32 f = 0; f < 12; ++f)
        RAL::DisableRenderFlag(RAL::RenderFlag(f));
    Draw();
    RAL::ModifyAll();
    Log none = Draw();
    EXPECT_TRUE(Contains(none, Call("glDisable", GL_BLEND)));
    EXPECT_EQ(std::count_if(none.begin(), none.end(), [](const std::string& l) { return l.rfind("glDisable(", 0) == 0; }),
              1);

    // After a wake-up the arrays' pointers go to the GL again.
    RAL::WakeUpRAL();
    Log woken = Draw();
    EXPECT_TRUE(Contains(woken, Call("glVertexPointer", 2, GL_FLOAT, 16, quad)));
    EXPECT_TRUE(Contains(woken, Call("glTexCoordPointer", 2, GL_FLOAT, 16, quad + 2)));
}

TEST_F(TinyGL, MatricesAreLoadedWholeWhenADrawOrALeftModeNeedsThem)
{
    Draw();
    // The identity already in place: nothing to load.
    RAL::LoadIdentity();
    EXPECT_EQ(Draw().size(), 1u);
    // The mode already current: no call, and its pending matrix stays pending.
    RAL::Translate3f(0.25f, 0, 0);
    osl::TakeGLCalls();
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    EXPECT_TRUE(osl::TakeGLCalls().empty());
    EXPECT_TRUE(Contains(Draw(), Call("glLoadMatrixf", RAL::matrix[0])));

    // Leaving a mode loads its matrix first.
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::Ortho(0, 64, 48, 0, -256, 256);
    osl::TakeGLCalls();
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    EXPECT_EQ(osl::TakeGLCalls(), (Log{Call("glLoadMatrixf", RAL::matrix[1]), Call("glMatrixMode", GL_MODELVIEW)}));
    RAL::LoadIdentity();
    EXPECT_TRUE(Contains(Draw(), Call("glLoadIdentity")));

    // The GL holds exactly the layer's matrices, the ones the compositing
    // back end multiplies on the CPU.
    RAL::PopMatrix();  // on the empty stack: nothing
    RAL::PushMatrix();
    RAL::Translate3f(5, 7, 0);
    RAL::Rotatef(30, 0, 0, 2, true);
    RAL::Scale3f(2, 3, 1);
    Draw();
    float gl[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    EXPECT_EQ(std::memcmp(gl, RAL::matrix[0], sizeof gl), 0);
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    EXPECT_EQ(std::memcmp(gl, RAL::matrix[1], sizeof gl), 0);
    // An orthographic projection gives every vertex the same depth.
    EXPECT_EQ(gl[10], 0.0f);
    RAL::PopMatrix();
    Draw();
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    EXPECT_EQ(gl[0], 1.0f);
    EXPECT_EQ(gl[12], 0.0f);

    // Perspective with aspect 0 takes width / height.
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::LoadIdentity();
    RAL::Perspective(640, 480, 60, 1, 1000, 0);
    float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(RAL::matrix[1][0], f * 3.0f / 4.0f, 1e-5);
    EXPECT_NEAR(RAL::matrix[1][5], f, 1e-5);
    RAL::LoadIdentity();
    RAL::MatrixMode(RAL::MatrixType_ModelView);
}

// The pixels of a picture that differ from its top left corner.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box DrawnBox(const zeph_test::Picture& p)
{
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != p.At(0, 0)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// A white quad over the whole viewport (or the part a transform leaves).
void WhiteQuad(const float* quad)
{
    RAL::DisableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::DisableArray(RAL::VertexElement_TexCoord);
    RAL::VertexPointer(2, RAL::AttribType_Float, 16, quad);
    RAL::Color4f(1, 1, 1, 1);
    RAL::DrawArrays(RAL::VertexMode_TriangleStrip, 0, 4);
}

TEST(TinyGLWindow, ViewportAndScissorBoxCoverTheCompositingBackEndsPixelsAtOddSizes)
{
    const float quad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    struct Case {
        int window[2];
        int viewport[4];  // rows counted from the window's top
        bool scissor;
    } cases[] = {
        {{641, 481}, {20, 40, 600, 400}, false},
        {{641, 481}, {20, 40, 600, 400}, true},
        {{333, 251}, {0, 25, 333, 200}, true},
        {{100, 75}, {13, 7, 61, 61}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window[0]) + "x" + std::to_string(c.window[1]) + (c.scissor ? " scissor" : ""));
        GLCanvas canvas(c.window[0], c.window[1]);
        RAL::ClearColor4f(0, 0, 0, 1);
        RAL::Clear(RAL::ClearBuffer_Color);
        RAL::Viewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        Box expected{c.viewport[0], c.viewport[1], c.viewport[0] + c.viewport[2] - 1,
                     c.viewport[1] + c.viewport[3] - 1};
        if (c.scissor) {
            RAL::ScissorLogical(0.25f, 0.2f, 0.5f, 0.45f);
            RAL::EnableRenderFlag(RAL::RenderFlag_ScissorTest);
            // Where the compositing back end draws: the box, rows from the bottom.
            const int* s = RAL::scissor_rect;
            expected = Box{s[0], c.window[1] - s[1] - s[3], s[0] + s[2] - 1, c.window[1] - s[1] - 1};
        }
        WhiteQuad(quad);
        Box drawn = DrawnBox(canvas.Picture());
        EXPECT_EQ(drawn.x0, expected.x0);
        EXPECT_EQ(drawn.y0, expected.y0);
        EXPECT_EQ(drawn.x1, expected.x1);
        EXPECT_EQ(drawn.y1, expected.y1);
        EXPECT_EQ(RAL::GetError(), 0u);
    }
}

TEST(TinyGLWindow, ScissorBoxesAreCutToTheViewportAndTheWindow)
{
    struct Case {
        int window[2];
        int viewport[4];  // rows from the window's top
        int box[4];       // ScissorScreen: rows from the window's bottom
        int expected[4];
    } cases[] = {
        // 10 pixels right of the viewport's left edge with its width: only the
        // window's right edge cuts it.
        {{640, 480}, {0, 0, 320, 240}, {10, 240, 320, 100}, {10, 240, 320, 100}},
        {{640, 480}, {400, 0, 240, 480}, {410, 0, 240, 480}, {410, 0, 230, 480}},
        // Left of and below the viewport: cut to its edges and its size.
        {{640, 480}, {100, 100, 200, 200}, {50, 100, 400, 500}, {100, 180, 200, 200}},
        {{640, 480}, {0, 0, 640, 480}, {-20, -10, 30, 5}, {0, 0, 10, 0}},
    };
    for (const Case& c : cases) {
        GLCanvas canvas(c.window[0], c.window[1]);
        RAL::Viewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        osl::RecordGLCalls(true);
        RAL::ScissorScreen(c.box[0], c.box[1], c.box[2], c.box[3]);
        EXPECT_EQ(osl::TakeGLCalls(),
                  Log{Call("glScissor", c.expected[0], c.expected[1], c.expected[2], c.expected[3])})
            << c.box[0] << "," << c.box[1];
        osl::RecordGLCalls(false);
    }
    GLCanvas canvas(640, 480);
    RAL::Viewport(0, 0, 640, 480);
    osl::RecordGLCalls(true);
    RAL::ScissorLogical(0, 0, 1, 1);
    EXPECT_EQ(osl::TakeGLCalls(), Log{Call("glScissor", 0, 0, 640, 480)});
    osl::RecordGLCalls(false);
}

TEST(TinyGLWindow, TransformsPlaceVerticesWhereTheCompositingBackEndDoes)
{
    GLCanvas canvas(160, 120);
    RAL::ClearColor4f(0, 0, 0, 1);
    RAL::Clear(RAL::ClearBuffer_Color);
    RAL::Viewport(0, 0, 160, 120);
    RAL::MatrixMode(RAL::MatrixType_Projection);
    RAL::Ortho(0, 160, 120, 0, -1, 1);
    RAL::MatrixMode(RAL::MatrixType_ModelView);
    RAL::Translate3f(80, 60, 0);
    RAL::Rotatef(90, 0, 0, 1);
    RAL::Scale3f(2, 1, 1);
    const float quad[16] = {-10, -20, 0, 0, 10, -20, 0, 0, -10, 20, 0, 0, 10, 20, 0, 0};
    WhiteQuad(quad);
    Box drawn = DrawnBox(canvas.Picture());
    // The corners through the layer's CPU transform (the compositing path);
    // the GL took the matrices, so they are marked as changed for it.
    RAL::matrix_changed[RAL::MatrixType_ModelView] = RAL::matrix_changed[RAL::MatrixType_Projection] = true;
    RAL::CreateFinalMatrix();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 4; ++i) {
        QM::Vector2D<float> w;
        RAL::TransformVertex(w, QM::Vector2D<float>{quad[4 * i], quad[4 * i + 1]});
        x0 = std::min(x0, w.x);
        y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x);
        y1 = std::max(y1, w.y);
    }
    EXPECT_EQ(drawn.x0, int(x0 + 0.5f));
    EXPECT_EQ(drawn.y0, int(y0 + 0.5f));
    EXPECT_EQ(drawn.x1, int(x1 - 0.5f));
    EXPECT_EQ(drawn.y1, int(y1 - 0.5f));
}

TEST_F(TinyGL, TexturesWrapFiltersAndClears)
{
    RAL::TextureHandle names[3] = {};
    RAL::GenTextures(3, names);
    EXPECT_NE(names[0], 0u);
    osl::TakeGLCalls();
    RAL::TexBind2D(names[1]);
    RAL::TexFilter2D(RAL::TextureFilter_Trilinear);
    RAL::TexGenMipmaps2D(true);
    RAL::TexWrap2D(RAL::TextureWrap_ClampToEdge, RAL::TextureWrap_Repeat);
    EXPECT_EQ(osl::TakeGLCalls(),
              (Log{Call("glBindTexture", GL_TEXTURE_2D, names[1]),
                   Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR),
                   Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
                   Call("glTexParameteri", GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE),
                   Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
                   Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)}));
    // For GLs whose clamp to the edge is broken: the older clamp.
    canvas->window.tool_types[ToolType_FixGLClamp].value = 1;
    RAL::TexWrap2D(RAL::TextureWrap_ClampToEdge, RAL::TextureWrap_Repeat);
    EXPECT_EQ(osl::TakeGLCalls(), (Log{Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP),
                                       Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)}));
    canvas->window.tool_types[ToolType_FixGLClamp].value = 0;

    RAL::TexEnvMode(RAL::TextureEnvMode_Replace);
    RAL::TexEnvMode(RAL::TextureEnvMode_Replace);
    EXPECT_EQ(osl::TakeGLCalls().size(), 2u) << "sent every time";
    RAL::TexEnvMode(RAL::TextureEnvMode_Modulate);
    osl::TakeGLCalls();

    RAL::Clear(5);
    EXPECT_EQ(osl::TakeGLCalls(), Log{Call("glClear", GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)});
    RAL::ClearColor4f(0.5f, 0, 1, 1);
    RAL::Clear(RAL::ClearBuffer_Color);
    RAL::Clear(RAL::ClearBuffer_Color);
    // The colour as the layer keeps it, in bytes: both programs clear alike.
    EXPECT_EQ(osl::TakeGLCalls(), (Log{Call("glClearColor", 127 / 255.0f, 0.0f, 1.0f, 1.0f),
                                       Call("glClear", GL_COLOR_BUFFER_BIT), Call("glClear", GL_COLOR_BUFFER_BIT)}));

    RAL::DeleteTextures(3, names);
    for (RAL::TextureHandle n : names)
        EXPECT_EQ(n, 0u);
    EXPECT_EQ(RAL::current_texture, 0u);
    // Hints without a GL target and modes without a GL value are not sent.
    osl::TakeGLCalls();
    RAL::Hint(RAL::HintParameter_None, RAL::HintValue_Nicest);
    RAL::TexEnvMode(RAL::TextureEnvMode(5));
    RAL::EnableRenderFlag(RAL::RenderFlag_Reserved);
    Draw();
    RAL::DisableRenderFlag(RAL::RenderFlag_Reserved);

    // An array that is on without data would be read from address 0: no draw.
    RAL::EnableArray(RAL::VertexElement_Normal);
    EXPECT_FALSE(AnyStartsWith(Draw(), "glDrawArrays"));
    RAL::DisableArray(RAL::VertexElement_Normal);
    EXPECT_TRUE(AnyStartsWith(Draw(), "glDrawArrays"));
}

TEST_F(TinyGL, IndexedDrawsMaterialsAndLights)
{
    Draw();
    const unsigned short indices[6] = {0, 1, 2, 2, 1, 3};
    RAL::DrawIndices(RAL::VertexMode_Triangles, 6, RAL::AttribType_UnsignedShort, indices);
    RAL::DrawIndices(RAL::VertexMode_Triangles, 6, RAL::AttribType_UnsignedShort, nullptr);
    const float diffuse[4] = {1, 0.5f, 0.25f, 1};
    RAL::Material(RAL::MaterialParameter_Shininess, 10.0f);
    RAL::Material(RAL::MaterialParameter_Diffuse, diffuse);
    RAL::Light(0, RAL::LightParameter_Position, diffuse);
    RAL::ColorMask(5);
    EXPECT_EQ(osl::TakeGLCalls(),
              (Log{Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices),
                   Call("glMaterialf", GL_FRONT_AND_BACK, GL_SHININESS, 10.0f),
                   Call("glMaterialfv", GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse), Call("glLightfv", GL_LIGHT0, GL_POSITION, diffuse),
                   Call("glColorMask", 1, 0, 1, 0)}));
    RAL::ColorMask(15);
}

// A PNG file in memory as the catalogue hands it to the texture loader.
std::unique_ptr<QM::FileData> PNGFile(int w, int h)
{
    zeph_test::Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.assign(size_t(w) * h, 0xFF336699u);
    zeph_test::TempDir dir;
    EXPECT_TRUE(zeph_test::WritePNG(dir / "t.png", picture, true));
    std::vector<unsigned char> bytes = zeph_test::ReadBytes(dir / "t.png");
    auto file = std::make_unique<QM::FileData>();
    file->data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    std::memcpy(file->data, bytes.data(), bytes.size());
    file->size = unsigned(bytes.size());
    file->allocated = file->size;
    file->type = QM::FILE_TYPE_PNG;
    return file;
}

TEST_F(TinyGL, ATextureTheGLRefusesFailsToLoadAndLeavesNoName)
{
    auto file = PNGFile(100, 60);
    {
        QM::Texture2D texture(1);
        EXPECT_EQ(texture.CreateFromData(*file), 1);
        EXPECT_NE(texture.handle, 0u);
        GLint size[1] = {0};
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, size);
        EXPECT_GE(size[0], 100);
    }
    osl::LimitGLTextureSize(64);
    QM::Texture2D texture(1);
    EXPECT_EQ(texture.CreateFromData(*file), 0);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(texture.handle, 0u);
    EXPECT_EQ(RAL::GetError(), 0u);
    osl::LimitGLTextureSize(0);
}

class TextureSizeProbe : public TinyGL {
protected:
    void SetUp() override
    {
        TinyGL::SetUp();
        RAL::g_supports_non_pot_textures = -1;
        RAL::g_supports_non_square_mipmaps = -1;
    }
    void TearDown() override
    {
        osl::OverrideGLExtensions(nullptr);
        RAL::g_supports_non_pot_textures = -1;
        RAL::g_supports_non_square_mipmaps = -1;
        canvas->window.tool_types[ToolType_LQTextures].value = 0;
        TinyGL::TearDown();
    }
};

TEST_F(TextureSizeProbe, ExtensionNamesNeedABlankOnOneSide)
{
    struct Case {
        const char* extensions;
        bool npot;
    } cases[] = {
        {"GL_ARB_texture_non_power_of_two", false},
        {"GL_ARB_texture_non_power_of_two GL_EXT_bgra", true},
        {"GL_EXT_bgra GL_ARB_texture_non_power_of_two", true},
        {"GL_EXT_bgra GL_APPLE_texture_2D_limited_npot GL_X", true},
        {"GL_EXT_bgra GL_EXT_abgr", false},
        {"", false},
    };
    for (const Case& c : cases) {
        RAL::g_supports_non_pot_textures = -1;
        osl::OverrideGLExtensions(c.extensions);
        EXPECT_FALSE(RAL::SupportsNonSquareMipmaps());
        EXPECT_EQ(RAL::SupportsNPOTTextures(), c.npot) << c.extensions;
        EXPECT_FALSE(RAL::SupportsNonSquareMipmaps());
        EXPECT_FALSE(RAL::SupportsNPOTMipmapGeneration());
    }
    // The answer is kept: another extension string is not read.
    osl::OverrideGLExtensions("GL_EXT_bgra GL_EXT_abgr");
    EXPECT_FALSE(RAL::SupportsNPOTTextures());
    osl::OverrideGLExtensions(" GL_ARB_texture_non_power_of_two ");
    EXPECT_FALSE(RAL::SupportsNPOTTextures());
    // The host's GL takes any size.
    osl::OverrideGLExtensions(nullptr);
    RAL::g_supports_non_pot_textures = -1;
    EXPECT_TRUE(RAL::SupportsNPOTTextures());
}

TEST_F(TextureSizeProbe, LowQualityTexturesAreAskedForOnlyWithoutAnyTextureSize)
{
    canvas->window.tool_types[ToolType_LQTextures].value = 1;
    osl::OverrideGLExtensions("GL_X GL_ARB_texture_non_power_of_two");
    osl::TakeGLCalls();
    EXPECT_TRUE(RAL::SupportsNPOTTextures());
    EXPECT_FALSE(AnyStartsWith(osl::TakeGLCalls(), "glHint"));
    RAL::g_supports_non_pot_textures = -1;
    osl::OverrideGLExtensions("GL_X GL_Y");
    EXPECT_FALSE(RAL::SupportsNPOTTextures());
    // tinygl.library's own hint: nothing and no error on the host's GL.
    EXPECT_EQ(osl::TakeGLCalls(), Log{Call("glHint", TGL_HINT_LQ_TEXTURES, GL_TRUE)});
}

TEST(TinyGLRequests, VerticalSyncFullscreenAndPointerGoToTheWindow)
{
    RAL::vsync = -1;
    RAL::fullscreen = -1;
    RAL::VSync(true);
    EXPECT_EQ(RAL::vsync, -1) << "no context yet: dropped";
    EXPECT_TRUE(RAL::IsVSyncEnabled());
    {
        GLCanvas canvas(32, 32);
        OS4Window& w = canvas.window;
        RAL::VSync(false);
        EXPECT_EQ(w.vsync_request, &RAL::vsync);
        EXPECT_EQ(RAL::vsync, 0);
        EXPECT_FALSE(RAL::IsVSyncEnabled());
        w.vsync_request = nullptr;
        RAL::VSync(false);
        EXPECT_EQ(w.vsync_request, nullptr);

        RAL::Fullscreen(false);
        EXPECT_EQ(RAL::fullscreen, 0);
        EXPECT_EQ(w.fullscreen_request, nullptr);
        RAL::Fullscreen(true);
        EXPECT_EQ(w.fullscreen_request, &RAL::fullscreen);
        EXPECT_TRUE(RAL::IsFullscreen());
        // The window writes 0 when the switch fails.
        RAL::fullscreen = 0;

        RAL::SetMousePointerMode(RAL::MousePointerMode_Relative);
        EXPECT_EQ(osl::WindowPointerType(w.window), 2u);
        EXPECT_NE(w.window->IDCMPFlags & IDCMP_DELTAMOVE, 0u);
        RAL::SetMousePointerMode(RAL::MousePointerMode_Hidden);
        EXPECT_EQ(osl::WindowPointerType(w.window), 2u);
        EXPECT_EQ(w.window->IDCMPFlags & IDCMP_DELTAMOVE, 0u);
        // Reapply is never stored, so it applies the mode again every time.
        w.SetPointerMode(0, true);
        RAL::SetMousePointerMode(RAL::MousePointerMode_Reapply);
        EXPECT_EQ(osl::WindowPointerType(w.window), 2u);
        EXPECT_EQ(w.window->IDCMPFlags & IDCMP_DELTAMOVE, 0u);
        EXPECT_EQ(RAL::GetMousePointerMode(), RAL::MousePointerMode_Hidden);
        RAL::SetMousePointerMode(RAL::MousePointerMode_Shown);
        EXPECT_EQ(osl::WindowPointerType(w.window), 0u);
    }
    {
        // A context on the own screen syncs with it from the start.
        ::Window intuition;
        int screen_stand_in = 0;
        auto* screen = reinterpret_cast<Screen*>(&screen_stand_in);
        osl::SetGLDrawable(screen, nullptr, 32, 32);
        OS4Window w;
        w.window = &intuition;
        w.own_screen = screen;
        RAL::vsync = 0;
        EXPECT_NE(RAL::InitRAL(&w), nullptr);
        EXPECT_EQ(RAL::vsync, 1);
        EXPECT_EQ(RAL::custom_screen_context, 1);
        RAL::DestroyRAL();
        RAL::InitRAL(nullptr);
        osl::ForgetGLDrawable(screen);
        // Neither record is the system's: the window object must not close them.
        w.own_screen = nullptr;
        w.window = nullptr;
    }
    RAL::vsync = -1;
    RAL::fullscreen = -1;
}

}  // namespace

#endif
