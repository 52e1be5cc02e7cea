#pragma once

#include "oslib/tinygl/tinygl_calls.h"

// The program's view of tinygl.library: the library base, the current
// context and the GL 1.x calls by their GL names, each passing the current
// context. The constants are the GL's own values.
//
// Code calls the GL names (glEnable), which pass __tglContext to the context
// forms (GLEnable). A context attaches to a window or screen that
// osl::SetGLDrawable declared: an SDL window gets an SDL GL context, a bare
// size an OSMesa buffer (llvmpipe). Each context calls its GL through its own
// entry-point table. A context keeps its host GL context, states and textures
// across a detach and attach on the same window; attached to an own screen its
// swaps wait for the blank; the host GL is kept at most a frame behind. Test
// seams: osl::RecordGLCalls / TakeGLCalls (every call as "glName(args)"),
// ReadGLPicture, LimitGLTextureSize, OverrideGLExtensions.

extern struct Library* TinyGLBase;
// The current context; null when there is none. The program defines it.
extern GLContext* __tglContext;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_OUT_OF_MEMORY 0x0505

#define GL_ZERO 0
#define GL_ONE 1
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_COLOR 0x0306

#define GL_BYTE 0x1400
#define GL_UNSIGNED_BYTE 0x1401
#define GL_SHORT 0x1402
#define GL_UNSIGNED_SHORT 0x1403
#define GL_FLOAT 0x1406
#define GL_UNSIGNED_SHORT_5_6_5 0x8363

#define GL_LINES 0x0001
#define GL_TRIANGLES 0x0004
#define GL_TRIANGLE_STRIP 0x0005

#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01

#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_TEXTURE 0x1702

#define GL_ALPHA 0x1906
#define GL_RGB 0x1907
#define GL_RGBA 0x1908

#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_CLAMP 0x2900
#define GL_REPEAT 0x2901
#define GL_CLAMP_TO_EDGE 0x812F
#define GL_GENERATE_MIPMAP 0x8191

#define GL_TEXTURE_ENV 0x2300
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_MODULATE 0x2100
#define GL_DECAL 0x2101
#define GL_REPLACE 0x1E01
#define GL_ADD 0x0104

#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_DEPTH_TEST 0x0B71
#define GL_NORMALIZE 0x0BA1
#define GL_DITHER 0x0BD0
#define GL_BLEND 0x0BE2
#define GL_COLOR_LOGIC_OP 0x0BF2
#define GL_SCISSOR_TEST 0x0C11
#define GL_TEXTURE_2D 0x0DE1
#define GL_COLOR_MATERIAL 0x0B57
#define GL_LIGHT0 0x4000

#define GL_VERTEX_ARRAY 0x8074
#define GL_NORMAL_ARRAY 0x8075
#define GL_COLOR_ARRAY 0x8076
#define GL_TEXTURE_COORD_ARRAY 0x8078

#define GL_POSITION 0x1203
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
#define GL_SHININESS 0x1601
#define GL_FRONT_AND_BACK 0x0408

#define GL_FOG_HINT 0x0C54
#define GL_LINE_SMOOTH_HINT 0x0C52
#define GL_PERSPECTIVE_CORRECTION_HINT 0x0C50
#define GL_POINT_SMOOTH_HINT 0x0C51
#define GL_FASTEST 0x1101
#define GL_NICEST 0x1102
// tinygl.library's own hint target (value GL_TRUE or GL_FALSE): textures may
// be kept in lower quality. Other GLs have no such target.
#define TGL_HINT_LQ_TEXTURES 0x1104

#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_MAX_TEXTURE_SIZE 0x0D33
#define GL_MODELVIEW_MATRIX 0x0BA6
#define GL_PROJECTION_MATRIX 0x0BA7
#define GL_VERSION 0x1F02
#define GL_EXTENSIONS 0x1F03

#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_STENCIL_BUFFER_BIT 0x00000400

inline void glEnable(GLenum cap) { GLEnable(__tglContext, cap); }
inline void glDisable(GLenum cap) { GLDisable(__tglContext, cap); }
inline void glEnableClientState(GLenum a) { GLEnableClientState(__tglContext, a); }
inline void glDisableClientState(GLenum a) { GLDisableClientState(__tglContext, a); }
inline void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    GLVertexPointer(__tglContext, size, type, stride, p);
}
inline void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    GLTexCoordPointer(__tglContext, size, type, stride, p);
}
inline void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    GLColorPointer(__tglContext, size, type, stride, p);
}
inline void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* p)
{
    GLNormalPointer(__tglContext, type, stride, p);
}
inline void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { GLColor4f(__tglContext, r, g, b, a); }
inline void glBlendFunc(GLenum s, GLenum d) { GLBlendFunc(__tglContext, s, d); }
inline void glDepthMask(GLboolean on) { GLDepthMask(__tglContext, on); }
inline void glShadeModel(GLenum mode) { GLShadeModel(__tglContext, mode); }
inline void glMatrixMode(GLenum mode) { GLMatrixMode(__tglContext, mode); }
inline void glLoadIdentity() { GLLoadIdentity(__tglContext); }
inline void glLoadMatrixf(const GLfloat* m) { GLLoadMatrixf(__tglContext, m); }
inline void glHint(GLenum target, GLenum mode) { GLHint(__tglContext, target, mode); }
inline void glPixelStorei(GLenum name, GLint value) { GLPixelStorei(__tglContext, name, value); }
inline void glTexEnvi(GLenum target, GLenum name, GLint value) { GLTexEnvi(__tglContext, target, name, value); }
inline void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { GLClearColor(__tglContext, r, g, b, a); }
inline void glClear(GLbitfield mask) { GLClear(__tglContext, mask); }
inline void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) { GLViewport(__tglContext, x, y, w, h); }
inline void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) { GLScissor(__tglContext, x, y, w, h); }
inline void glGenTextures(GLsizei n, GLuint* names) { GLGenTextures(__tglContext, n, names); }
inline void glDeleteTextures(GLsizei n, const GLuint* names) { GLDeleteTextures(__tglContext, n, names); }
inline void glBindTexture(GLenum target, GLuint name) { GLBindTexture(__tglContext, target, name); }
inline void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei w, GLsizei h, GLint border,
                         GLenum format, GLenum type, const GLvoid* pixels)
{
    GLTexImage2D(__tglContext, target, level, internal_format, w, h, border, format, type, pixels);
}
inline void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                            GLenum type, const GLvoid* pixels)
{
    GLTexSubImage2D(__tglContext, target, level, x, y, w, h, format, type, pixels);
}
inline void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    GLTexParameteri(__tglContext, target, name, value);
}
inline void glDrawArrays(GLenum mode, GLint first, GLsizei count) { GLDrawArrays(__tglContext, mode, first, count); }
inline void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    GLDrawElements(__tglContext, mode, count, type, indices);
}
inline void glLightfv(GLenum light, GLenum name, const GLfloat* v) { GLLightfv(__tglContext, light, name, v); }
inline void glMaterialfv(GLenum face, GLenum name, const GLfloat* v) { GLMaterialfv(__tglContext, face, name, v); }
inline void glMaterialf(GLenum face, GLenum name, GLfloat v) { GLMaterialf(__tglContext, face, name, v); }
inline void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    GLColorMask(__tglContext, r, g, b, a);
}
inline void glGetIntegerv(GLenum name, GLint* values) { GLGetIntegerv(__tglContext, name, values); }
inline void glGetFloatv(GLenum name, GLfloat* values) { GLGetFloatv(__tglContext, name, values); }
inline GLenum glGetError() { return GLGetError(__tglContext); }
inline const GLubyte* glGetString(GLenum name) { return GLGetString(__tglContext, name); }
inline void glFinish() { GLFinish(__tglContext); }
