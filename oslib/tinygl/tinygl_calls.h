#pragma once

#include "oslib/exec/types.h"
#include "oslib/utility/tagitem.h"

// tinygl.library's calls in their context form: every GL call takes the
// context it draws with as its first argument. Code calls them through the
// GL names in tinygl.h, which pass the program's current context.
//
// The stand-in maps each call onto the host's OpenGL 1.x (Mesa). A context
// drawn on a window or screen that has a host window behind it is an SDL2 GL
// context on that window; one on a drawable that only has a size is an OSMesa
// off-screen buffer, which is what headless runs and tests use. Calls with a
// null or unattached context do nothing (and answer 0).

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef unsigned char GLubyte;
typedef void GLvoid;

struct GLContext;
struct Library;
struct Window;
struct Screen;

// Attachment tags: the screen or the window drawn on, and the flag that asks
// for a depth and stencil buffer with the colour buffer.
enum : Tag {
    TGL_CONTEXT_SCREEN = TAG_USER + 1,
    TGL_CONTEXT_WINDOW = TAG_USER + 2,
    TGL_CONTEXT_DEPTH_STENCIL = TAG_USER + 5,
};

// The context's life.
GLContext* GLInit();
void GLClose(GLContext* context);
BOOL GLAttachTagList(GLContext* context, const struct TagItem* tags);
template <typename... Args>
BOOL GLAttachTags(GLContext* context, Args... args)
{
    return GLAttachTagList(context, osl::MakeTagList(args...).data());
}
void GLDetach(GLContext* context);
void GLSwapBuffers(GLContext* context);
// The window was resized: the drawable follows its new size.
void GLResizeContext(GLContext* context, struct Window* window);

// The GL 1.x calls the program makes.
void GLEnable(GLContext* c, GLenum cap);
void GLDisable(GLContext* c, GLenum cap);
void GLEnableClientState(GLContext* c, GLenum array);
void GLDisableClientState(GLContext* c, GLenum array);
void GLVertexPointer(GLContext* c, GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void GLTexCoordPointer(GLContext* c, GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void GLColorPointer(GLContext* c, GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void GLNormalPointer(GLContext* c, GLenum type, GLsizei stride, const GLvoid* pointer);
void GLColor4f(GLContext* c, GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void GLBlendFunc(GLContext* c, GLenum source, GLenum destination);
void GLDepthMask(GLContext* c, GLboolean on);
void GLShadeModel(GLContext* c, GLenum mode);
void GLMatrixMode(GLContext* c, GLenum mode);
void GLLoadIdentity(GLContext* c);
void GLLoadMatrixf(GLContext* c, const GLfloat* m);
void GLHint(GLContext* c, GLenum target, GLenum mode);
void GLPixelStorei(GLContext* c, GLenum name, GLint value);
void GLTexEnvi(GLContext* c, GLenum target, GLenum name, GLint value);
void GLClearColor(GLContext* c, GLclampf r, GLclampf g, GLclampf b, GLclampf a);
void GLClear(GLContext* c, GLbitfield mask);
void GLViewport(GLContext* c, GLint x, GLint y, GLsizei width, GLsizei height);
void GLScissor(GLContext* c, GLint x, GLint y, GLsizei width, GLsizei height);
void GLGenTextures(GLContext* c, GLsizei n, GLuint* names);
void GLDeleteTextures(GLContext* c, GLsizei n, const GLuint* names);
void GLBindTexture(GLContext* c, GLenum target, GLuint name);
void GLTexImage2D(GLContext* c, GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void GLTexSubImage2D(GLContext* c, GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const GLvoid* pixels);
void GLTexParameteri(GLContext* c, GLenum target, GLenum name, GLint value);
void GLDrawArrays(GLContext* c, GLenum mode, GLint first, GLsizei count);
void GLDrawElements(GLContext* c, GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);
void GLLightfv(GLContext* c, GLenum light, GLenum name, const GLfloat* values);
void GLMaterialfv(GLContext* c, GLenum face, GLenum name, const GLfloat* values);
void GLMaterialf(GLContext* c, GLenum face, GLenum name, GLfloat value);
void GLColorMask(GLContext* c, GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void GLGetIntegerv(GLContext* c, GLenum name, GLint* values);
void GLGetFloatv(GLContext* c, GLenum name, GLfloat* values);
GLenum GLGetError(GLContext* c);
const GLubyte* GLGetString(GLContext* c, GLenum name);
void GLFinish(GLContext* c);

#include <string>
#include <vector>

namespace osl {

// What a system window or screen is on the host, for the contexts attached
// to it: an SDL window (host_window, an SDL_Window*) or, without one, an
// off-screen drawable of width x height. The window stand-in declares its
// windows; headless tests declare a size. A drawable declared again takes
// the new values; Forget removes it.
void SetGLDrawable(const void* system_object, void* host_window, int width, int height);
void ForgetGLDrawable(const void* system_object);

// Test seam: every GL call that reaches a context is written down while
// recording is on, as "glName(arg, ...)": integers in decimal, floats as %g,
// pointers as "ptr" or "null".
void RecordGLCalls(bool on);
std::vector<std::string> TakeGLCalls();

// Test seam: the context's colour buffer as 0xAARRGGBB words, rows from the
// top; empty without an attached context.
std::vector<uint32> ReadGLPicture(GLContext* context, int& width, int& height);

// Test seam: the context refuses textures with a side above this (as a small
// GL does, with GL_INVALID_VALUE) and reports it as its largest texture;
// 0 restores the host's limit.
void LimitGLTextureSize(int side);

// Test seam: glGetString(GL_EXTENSIONS) answers this text (null: the host's).
void OverrideGLExtensions(const char* extensions);

}  // namespace osl
