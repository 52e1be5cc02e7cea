// The tinygl.library stand-in: contexts on declared drawables (OSMesa
// buffers, SDL windows), calls without a context, the recording of calls and
// the seams that make the host's GL behave like a smaller one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "oslib/tinygl/tinygl_calls.h"

namespace {

constexpr GLenum kNoError = 0, kInvalidEnum = 0x0500, kInvalidValue = 0x0501;
constexpr GLenum kTexture2D = 0x0DE1, kRGBA = 0x1908, kUnsignedByte = 0x1401;
constexpr GLenum kRenderer = 0x1F01, kColorBufferBit = 0x4000, kFogHint = 0x0C54, kNicest = 0x1102;

struct Drawable {
    int object = 0;
    Drawable(int w, int h) { osl::SetGLDrawable(&object, nullptr, w, h); }
    ~Drawable() { osl::ForgetGLDrawable(&object); }
};

struct Context {
    GLContext* c = GLInit();
    ~Context() { GLClose(c); }
};

TEST(TinyGLStandIn, ContextsAttachOnlyToDeclaredDrawables)
{
    Context context;
    ASSERT_NE(context.c, nullptr);
    int unknown = 0;
    EXPECT_FALSE(GLAttachTags(context.c, TGL_CONTEXT_WINDOW, &unknown, TAG_DONE));
    // An unattached or null context takes calls and does nothing.
    GLClear(context.c, kColorBufferBit);
    GLClear(nullptr, kColorBufferBit);
    EXPECT_EQ(GLGetError(nullptr), kNoError);
    EXPECT_EQ(GLGetString(context.c, kRenderer), nullptr);
    int w = -1, h = -1;
    EXPECT_TRUE(osl::ReadGLPicture(context.c, w, h).empty());

    Drawable drawable(8, 4);
    ASSERT_TRUE(GLAttachTags(context.c, TGL_CONTEXT_WINDOW, &drawable.object, TGL_CONTEXT_DEPTH_STENCIL, 1, TAG_DONE));
    const char* renderer = reinterpret_cast<const char*>(GLGetString(context.c, kRenderer));
    ASSERT_NE(renderer, nullptr);
    ::testing::Test::RecordProperty("renderer", renderer);
    GLClearColor(context.c, 1, 0, 0, 1);
    GLClear(context.c, kColorBufferBit);
    std::vector<uint32> picture = osl::ReadGLPicture(context.c, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    ASSERT_EQ(picture.size(), 32u);
    EXPECT_EQ(picture[0], 0xFFFF0000u);

    // The drawable grows; the context follows it.
    osl::SetGLDrawable(&drawable.object, nullptr, 16, 12);
    GLResizeContext(context.c, nullptr);
    GLClear(context.c, kColorBufferBit);
    picture = osl::ReadGLPicture(context.c, w, h);
    EXPECT_EQ(w * h, 16 * 12);
    EXPECT_EQ(picture.back(), 0xFFFF0000u);
    GLDetach(context.c);
    EXPECT_EQ(GLGetString(context.c, kRenderer), nullptr);
}

TEST(TinyGLStandIn, HintsRecordingAndASmallerGL)
{
    Drawable drawable(4, 4);
    Context context;
    ASSERT_TRUE(GLAttachTags(context.c, TGL_CONTEXT_SCREEN, &drawable.object, TAG_DONE));
    // tinygl.library's own hint target is no error on the host's GL; a
    // target the GL does not know is.
    GLHint(context.c, 0x1104, 1);
    EXPECT_EQ(GLGetError(context.c), kNoError);
    GLHint(context.c, 0, kNicest);
    EXPECT_EQ(GLGetError(context.c), kInvalidEnum);

    osl::RecordGLCalls(true);
    float m[16] = {};
    GLHint(context.c, kFogHint, kNicest);
    GLColor4f(context.c, 0.5f, 1, 0.25f, 1);
    GLLoadMatrixf(context.c, m);
    GLLoadIdentity(context.c);
    GLClear(nullptr, kColorBufferBit);  // no context: not a call
    EXPECT_EQ(osl::TakeGLCalls(), (std::vector<std::string>{"glHint(3156, 4354)", "glColor4f(0.5, 1, 0.25, 1)",
                                                            "glLoadMatrixf(ptr)", "glLoadIdentity()"}));
    osl::RecordGLCalls(false);
    GLHint(context.c, kFogHint, kNicest);
    EXPECT_TRUE(osl::TakeGLCalls().empty());

    osl::LimitGLTextureSize(16);
    GLint largest = 0;
    GLGetIntegerv(context.c, 0x0D33, &largest);
    EXPECT_EQ(largest, 16);
    GLuint name = 0;
    GLGenTextures(context.c, 1, &name);
    GLBindTexture(context.c, kTexture2D, name);
    std::vector<unsigned char> pixels(32 * 8 * 4, 255);
    GLTexImage2D(context.c, kTexture2D, 0, GLint(kRGBA), 32, 8, 0, kRGBA, kUnsignedByte, pixels.data());
    EXPECT_EQ(GLGetError(context.c), kInvalidValue);
    EXPECT_EQ(GLGetError(context.c), kNoError);
    GLTexImage2D(context.c, kTexture2D, 0, GLint(kRGBA), 16, 8, 0, kRGBA, kUnsignedByte, pixels.data());
    EXPECT_EQ(GLGetError(context.c), kNoError);
    osl::LimitGLTextureSize(0);
    GLDeleteTextures(context.c, 1, &name);
}

TEST(TinyGLStandIn, AContextOnAnSDLWindow)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << SDL_GetError();
    // The host's GL library stays loaded for the rest of the run: what it
    // keeps then belongs to it by name (the leak checker's suppressions).
    SDL_GL_LoadLibrary(nullptr);
    SDL_Window* window = SDL_CreateWindow("tinygl", 0, 0, 32, 24, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        GTEST_SKIP() << "no GL windows with this video driver: " << SDL_GetError();
    }
    int object = 0;
    osl::SetGLDrawable(&object, window, 32, 24);
    Context context;
    bool attached = GLAttachTags(context.c, TGL_CONTEXT_WINDOW, &object, TGL_CONTEXT_DEPTH_STENCIL, 1, TAG_DONE);
    if (attached) {
        GLClearColor(context.c, 0, 1, 0, 1);
        GLClear(context.c, kColorBufferBit);
        int w = 0, h = 0;
        std::vector<uint32> picture = osl::ReadGLPicture(context.c, w, h);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture[0], 0xFF00FF00u);
        GLSwapBuffers(context.c);
        GLDetach(context.c);
    }
    osl::ForgetGLDrawable(&object);
    SDL_DestroyWindow(window);
    if (!attached)
        GTEST_SKIP() << "no GL context on this video driver: " << SDL_GetError();
}

}  // namespace
