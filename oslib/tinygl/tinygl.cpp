// tinygl.library on the host's OpenGL 1.x: SDL2 GL contexts on host windows,
// OSMesa buffers for drawables that only have a size. Each context reaches
// the GL through its own table of entry points (the host's libGL and OSMesa
// both define the gl names, so nothing here calls them by name).
#include "oslib/tinygl/tinygl_calls.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "oslib/graphics/gfx.h"
#include "oslib/host/FixedStep.h"

struct Library* TinyGLBase = nullptr;

namespace {

// The entry points, by name and C signature.
#define TGL_ENTRY_POINTS(X)                                                                              \
    X(Enable, void, (GLenum))                                                                            \
    X(Disable, void, (GLenum))                                                                           \
    X(EnableClientState, void, (GLenum))                                                                 \
    X(DisableClientState, void, (GLenum))                                                                \
    X(VertexPointer, void, (GLint, GLenum, GLsizei, const GLvoid*))                                      \
    X(TexCoordPointer, void, (GLint, GLenum, GLsizei, const GLvoid*))                                    \
    X(ColorPointer, void, (GLint, GLenum, GLsizei, const GLvoid*))                                       \
    X(NormalPointer, void, (GLenum, GLsizei, const GLvoid*))                                             \
    X(Color4f, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                               \
    X(BlendFunc, void, (GLenum, GLenum))                                                                 \
    X(DepthMask, void, (GLboolean))                                                                      \
    X(ShadeModel, void, (GLenum))                                                                        \
    X(MatrixMode, void, (GLenum))                                                                        \
    X(LoadIdentity, void, ())                                                                            \
    X(LoadMatrixf, void, (const GLfloat*))                                                               \
    X(Hint, void, (GLenum, GLenum))                                                                      \
    X(PixelStorei, void, (GLenum, GLint))                                                                \
    X(TexEnvi, void, (GLenum, GLenum, GLint))                                                            \
    X(ClearColor, void, (GLclampf, GLclampf, GLclampf, GLclampf))                                        \
    X(Clear, void, (GLbitfield))                                                                         \
    X(Viewport, void, (GLint, GLint, GLsizei, GLsizei))                                                  \
    X(Scissor, void, (GLint, GLint, GLsizei, GLsizei))                                                   \
    X(GenTextures, void, (GLsizei, GLuint*))                                                             \
    X(DeleteTextures, void, (GLsizei, const GLuint*))                                                    \
    X(BindTexture, void, (GLenum, GLuint))                                                               \
    X(TexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*))  \
    X(TexSubImage2D, void, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*)) \
    X(TexParameteri, void, (GLenum, GLenum, GLint))                                                      \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                                        \
    X(DrawElements, void, (GLenum, GLsizei, GLenum, const GLvoid*))                                      \
    X(Lightfv, void, (GLenum, GLenum, const GLfloat*))                                                   \
    X(Materialfv, void, (GLenum, GLenum, const GLfloat*))                                                \
    X(Materialf, void, (GLenum, GLenum, GLfloat))                                                        \
    X(ColorMask, void, (GLboolean, GLboolean, GLboolean, GLboolean))                                     \
    X(GetIntegerv, void, (GLenum, GLint*))                                                               \
    X(GetFloatv, void, (GLenum, GLfloat*))                                                               \
    X(GetError, GLenum, ())                                                                              \
    X(GetString, const GLubyte*, (GLenum))                                                               \
    X(Finish, void, ())                                                                                  \
    X(ReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*))

// One null pointer per list entry: Enable becomes the field void (*Enable)(GLenum).
// LoadEntryPoints fills the fields from the same list, so a new GL call needs only a line in
// TGL_ENTRY_POINTS to be declared and loaded.
struct EntryPoints {
#define TGL_FIELD(name, result, args) result(APIENTRY* name) args = nullptr;
    TGL_ENTRY_POINTS(TGL_FIELD)
#undef TGL_FIELD
};

// Asks lookup for each name with "gl" put in front, so the field Enable takes what "glEnable"
// gives. A missing name does not stop the loop; the result is true only when no pointer is null,
// and both callers release the host context on false, so the wrappers never call through a null
// entry.
template <typename Lookup>
bool LoadEntryPoints(EntryPoints& gl, Lookup lookup)
{
    bool all = true;
#define TGL_LOAD(name, result, args)                                          \
    gl.name = reinterpret_cast<result(APIENTRY*) args>(lookup("gl" #name)); \
    all = all && gl.name != nullptr;
    TGL_ENTRY_POINTS(TGL_LOAD)
#undef TGL_LOAD
    return all;
}

// What a context can attach to. A null host_window means an off-screen drawable, and then width
// and height must be positive; with a window the size stored here is not used, as SDL is asked for
// it.
struct Drawable {
    void* host_window;
    int width, height;
};

// Keyed by the address of the system's window or screen, which is compared and never dereferenced.
// As a local static the map is built on first use, so it is ready even for calls made during
// static initialisation.
std::map<const void*, Drawable>& Drawables()
{
    static std::map<const void*, Drawable> l_drawables;
    return l_drawables;
}

bool l_recording = false;
std::vector<std::string> l_calls;
// Zero means no limit; LimitGLTextureSize turns negative values into zero.
int l_texture_limit = 0;
bool l_extensions_overridden = false;
std::string l_extensions;

// Mesa's modules that SDL's GL brings in stay loaded for the rest of the
// process: a GL window comes and goes, and a module unloaded under the
// sanitizers turns what it made into nameless reports.
int PinModule(struct dl_phdr_info* info, size_t, void*)
{
    const char* path = info->dlpi_name;
    if (path == nullptr || path[0] == 0)
        return 0;
    for (const char* part : {"mesa", "_dri.so", "gallium", "glapi", "LLVM"}) {
        if (std::strstr(path, part) != nullptr) {
            // RTLD_NOLOAD loads nothing new: it only finds a module that is already there, and
            // RTLD_NODELETE then marks it to stay. The handle is not needed afterwards.
            dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    }
    // Zero tells dl_iterate_phdr to go on; any other value would end the walk at this module.
    return 0;
}

// Does its work once per process. It has to run after a window context has been created, because
// only then are the driver's modules loaded and there to be found.
void PinHostGLModules()
{
    static bool l_pinned = false;
    if (l_pinned)
        return;
    l_pinned = true;
    dl_iterate_phdr(PinModule, nullptr);
}

}  // namespace

// A context keeps its host GL context (and with it every state and texture)
// while it is detached: attached again to the same host window, or to a
// drawable without one, it goes on where it was, as the system's contexts
// do. Only a drawable of another host window, a change of the depth and
// stencil buffers or GLClose let the host context go.
struct GLContext {
    // MakeCurrent refuses a context while this is false, so a detached one ignores GL calls
    // although its host context may still exist.
    bool attached = false;
    // The key into Drawables while attached, null otherwise; GLResizeContext uses it to find the
    // new size.
    const void* system_object = nullptr;
    // The setting the host context was made with. GLAttachTagList compares it with the new
    // request, since these buffers cannot be added to a living context.
    bool depth_stencil = false;
    // Attached to an own screen: its swaps follow the display.
    bool on_screen = false;
    // Off-screen: an OSMesa context drawing into buffer.
    OSMesaContext osmesa = nullptr;
    // Four bytes a pixel, RGBA. OSMesa keeps the raw pointer, so after each reassignment the
    // context must be made current again.
    std::vector<unsigned char> buffer;
    int width = 0, height = 0;
    // On a host window: an SDL GL context.
    SDL_Window* window = nullptr;
    SDL_GLContext sdl = nullptr;
    EntryPoints gl;
    // The host GL runs behind the program; a fence after each swap keeps it
    // at most a frame behind (without the host's fences, a finish per swap).
    GLsync(APIENTRY* FenceSync)(GLenum, GLbitfield) = nullptr;
    GLenum(APIENTRY* ClientWaitSync)(GLsync, GLbitfield, GLuint64) = nullptr;
    void(APIENTRY* DeleteSync)(GLsync) = nullptr;
    // The fence of the previous swap; null until the first one.
    GLsync last_frame = nullptr;
};

namespace {

// The context last made current, so that a run of calls on one context skips the host's switch. It
// is a single pointer for the process, while the host's notion of current is per thread, so all GL
// calls must come from one thread. Setting it to null forces the next MakeCurrent to bind again.
GLContext* l_current = nullptr;

// Every context between GLInit and GLClose, kept so that ForgetGLDrawable can find the detached
// ones that still hold a host window.
std::set<GLContext*>& Contexts()
{
    static std::set<GLContext*> l_contexts;
    return l_contexts;
}

// Lets the host context go, with everything made in it.
void ReleaseHost(GLContext* c)
{
    if (l_current == c)
        l_current = nullptr;
    // The OSMesa context goes before its buffer, as it draws into that memory.
    if (c->osmesa != nullptr) {
        OSMesaDestroyContext(c->osmesa);
        c->osmesa = nullptr;
        c->buffer.clear();
        c->buffer.shrink_to_fit();
    }
    if (c->sdl != nullptr) {
        SDL_GL_DeleteContext(c->sdl);
        c->sdl = nullptr;
    }
    c->window = nullptr;
    // The entry points came from the context just deleted. With these, the fence functions and
    // both context pointers null, the struct is as GLInit made it apart from its attachment and
    // size, and the next attach builds everything anew.
    c->gl = EntryPoints();
    c->FenceSync = nullptr;
    c->ClientWaitSync = nullptr;
    c->DeleteSync = nullptr;
    c->last_frame = nullptr;
}

// The gate in front of every GL call here: false for a null, detached or unbindable context, and
// the caller then does nothing. OSMesa reports success as nonzero and SDL as zero, hence the two
// comparisons. After a failure l_current is null, so the next call tries again.
bool MakeCurrent(GLContext* c)
{
    if (c == nullptr || !c->attached)
        return false;
    if (l_current == c)
        return true;
    bool ok = c->osmesa != nullptr
                  ? OSMesaMakeCurrent(c->osmesa, c->buffer.data(), GL_UNSIGNED_BYTE, c->width, c->height) != 0
                  : SDL_GL_MakeCurrent(c->window, c->sdl) == 0;
    l_current = ok ? c : nullptr;
    return ok;
}

// The recording: one line per call.
void Arg(std::string& out, int v)
{
    out += std::to_string(v);
}
void Arg(std::string& out, unsigned int v)
{
    out += std::to_string(v);
}
void Arg(std::string& out, unsigned char v)
{
    out += std::to_string(unsigned(v));
}
void Arg(std::string& out, float v)
{
    // %g drops trailing zeros, so 1.0f is recorded as "1" and 0.5f as "0.5".
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    out += text;
}
void Arg(std::string& out, const void* p)
{
    // Addresses differ from run to run; recording only whether there was one keeps recordings
    // comparable.
    out += p != nullptr ? "ptr" : "null";
}

// Builds the line from the arguments in order, with Arg chosen by each one's type. GLColor4f with
// 1, 0.5, 0, 1 gives "glColor4f(1, 0.5, 0, 1)"; enums appear as decimal numbers, so GL_BLEND
// (0x0BE2) gives "glEnable(3042)".
template <typename... Args>
void Record(const char* name, Args... args)
{
    if (!l_recording)
        return;
    std::string line = name;
    line += '(';
    if constexpr (sizeof...(Args) > 0) {
        bool first = true;
        auto one = [&](auto v) {
            if (!first)
                line += ", ";
            first = false;
            Arg(line, v);
        };
        (one(args), ...);
    }
    line += ')';
    l_calls.push_back(line);
}

// One side too long is enough: with a limit of 1024, 2048 x 16 is beyond it and 1024 x 1024 is
// not.
bool BeyondLimit(GLsizei w, GLsizei h)
{
    return l_texture_limit > 0 && (w > l_texture_limit || h > l_texture_limit);
}

}  // namespace

// Makes only the struct, or returns null when memory runs out. The host context comes with the
// first GLAttachTagList, when the kind of drawable is known.
GLContext* GLInit()
{
    GLContext* c = new (std::nothrow) GLContext;
    if (c != nullptr)
        Contexts().insert(c);
    return c;
}

void GLClose(GLContext* context)
{
    if (context == nullptr)
        return;
    GLDetach(context);
    ReleaseHost(context);
    // Taken out of the set before the delete, or ForgetGLDrawable would later walk over a freed
    // context.
    Contexts().erase(context);
    delete context;
}

namespace {

bool CreateWindowContext(GLContext* c, SDL_Window* window)
{
    c->window = window;
    // SDL reads these attributes when it creates the context, so they come first. The
    // compatibility profile is what still offers the matrix stack, client arrays and lighting that
    // the entry points call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c->depth_stencil ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c->depth_stencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    c->sdl = SDL_GL_CreateContext(c->window);
    if (c->sdl == nullptr) {
        c->window = nullptr;
        return false;
    }
    PinHostGLModules();
    // SDL_GL_CreateContext also makes the new context current, so this only records it. The
    // extension query below depends on that.
    l_current = c;
    if (!LoadEntryPoints(c->gl, [](const char* name) { return SDL_GL_GetProcAddress(name); })) {
        ReleaseHost(c);
        return false;
    }
    if (SDL_GL_ExtensionSupported("GL_ARB_sync")) {
        c->FenceSync = reinterpret_cast<decltype(c->FenceSync)>(SDL_GL_GetProcAddress("glFenceSync"));
        c->ClientWaitSync = reinterpret_cast<decltype(c->ClientWaitSync)>(SDL_GL_GetProcAddress("glClientWaitSync"));
        c->DeleteSync = reinterpret_cast<decltype(c->DeleteSync)>(SDL_GL_GetProcAddress("glDeleteSync"));
        // FenceSync alone tells GLSwapBuffers whether fences are usable, so it is cleared unless
        // all three functions were found.
        if (c->FenceSync == nullptr || c->ClientWaitSync == nullptr || c->DeleteSync == nullptr)
            c->FenceSync = nullptr;
    }
    return true;
}

// Leaves the context not current: OSMesa binds a context together with its buffer, and
// GLAttachTagList sizes that only afterwards. Both depth (24 bits) and stencil (8 bits) are
// present or absent together.
bool CreateBufferContext(GLContext* c)
{
    c->osmesa = OSMesaCreateContextExt(OSMESA_RGBA, c->depth_stencil ? 24 : 0, c->depth_stencil ? 8 : 0, 0, nullptr);
    if (c->osmesa == nullptr)
        return false;
    if (!LoadEntryPoints(c->gl, [](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); })) {
        ReleaseHost(c);
        return false;
    }
    return true;
}

}  // namespace

// Detaches first, then finds the drawable, keeps or remakes the host context, and binds it. A
// refusal for a missing or sizeless drawable leaves the context detached but its host context and
// textures intact; a failure to create or bind one leaves no host context at all.
BOOL GLAttachTagList(GLContext* c, const TagItem* tags)
{
    if (c == nullptr)
        return FALSE;
    GLDetach(c);
    const void* screen = reinterpret_cast<const void*>(GetTagData(TGL_CONTEXT_SCREEN, 0, tags));
    // A screen tag wins over a window tag when both are given.
    const void* object =
        screen != nullptr ? screen : reinterpret_cast<const void*>(GetTagData(TGL_CONTEXT_WINDOW, 0, tags));
    bool depth_stencil = GetTagData(TGL_CONTEXT_DEPTH_STENCIL, 0, tags) != 0;
    auto found = Drawables().find(object);
    if (object == nullptr || found == Drawables().end())
        return FALSE;
    const Drawable& d = found->second;
    if (d.host_window == nullptr && (d.width <= 0 || d.height <= 0))
        return FALSE;
    // The host context can stay if the depth and stencil setting is unchanged and the target is of
    // the same kind: the very same SDL window, or any drawable without one. Off-screen sizes may
    // differ, since only the buffer depends on them.
    const bool same_host = depth_stencil == c->depth_stencil &&
                           (d.host_window != nullptr ? c->sdl != nullptr && c->window == d.host_window
                                                     : c->osmesa != nullptr);
    if (!same_host) {
        ReleaseHost(c);
        // Set before the creation below, which reads it to choose the buffer sizes.
        c->depth_stencil = depth_stencil;
        bool made = d.host_window != nullptr ? CreateWindowContext(c, static_cast<SDL_Window*>(d.host_window))
                                             : CreateBufferContext(c);
        if (!made)
            return FALSE;
    }
    if (c->osmesa != nullptr) {
        c->width = d.width;
        c->height = d.height;
        // Widened before multiplying, so a large size does not overflow int. A 640 x 480 drawable
        // takes 1,228,800 bytes, all cleared to zero.
        c->buffer.assign(size_t(d.width) * size_t(d.height) * 4, 0);
    }
    c->system_object = object;
    c->on_screen = screen != nullptr;
    c->attached = true;
    // The buffer may have moved or changed size even when the host context was kept, and
    // MakeCurrent would return early if this still named the context.
    l_current = nullptr;
    if (!MakeCurrent(c)) {
        GLDetach(c);
        ReleaseHost(c);
        return FALSE;
    }
    return TRUE;
}

// Touches only the attachment and leaves the host context to ReleaseHost, which is what lets a
// later attach resume with the same textures and state. Detaching twice does no harm.
void GLDetach(GLContext* c)
{
    if (c == nullptr)
        return;
    c->attached = false;
    c->system_object = nullptr;
    c->on_screen = false;
    if (l_current == c)
        l_current = nullptr;
}

void GLSwapBuffers(GLContext* c)
{
    if (!MakeCurrent(c))
        return;
    // On an own screen the picture changes with the display's blank.
    if (c->on_screen)
        WaitTOF();
    osl::FixedStepPresenting();
    if (c->window != nullptr)
        SDL_GL_SwapWindow(c->window);
    // Fences come with a host window's context only (CreateWindowContext).
    if (c->FenceSync != nullptr) {
        // The new fence marks this frame, but the wait is for the one before: swap 5 sets fence 5
        // and waits for fence 4. So the program can prepare one frame while the host draws
        // another, and no more than that queues up.
        GLsync frame = c->FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (c->last_frame != nullptr) {
            // The timeout is in nanoseconds, so one second a try, repeated while it expires. The
            // flush bit makes sure the fence has reached the host GL; otherwise the wait might not
            // end.
            while (c->ClientWaitSync(c->last_frame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u) == GL_TIMEOUT_EXPIRED) {
            }
            c->DeleteSync(c->last_frame);
        }
        c->last_frame = frame;
    } else {
        c->gl.Finish();
    }
    osl::FixedStepShown();
}

// Picks up a size that osl::SetGLDrawable has already stored, so that call must come first. It
// matters only off-screen. The old picture is lost, while textures and state stay, and the
// viewport is left for the program to set.
void GLResizeContext(GLContext* c, Window* /*window*/)
{
    if (c == nullptr || !c->attached || c->osmesa == nullptr)
        return;
    auto found = Drawables().find(c->system_object);
    if (found == Drawables().end() || found->second.width <= 0 || found->second.height <= 0)
        return;
    c->width = found->second.width;
    c->height = found->second.height;
    c->buffer.assign(size_t(c->width) * size_t(c->height) * 4, 0);
    // Forces the bind below, which hands OSMesa the new pointer and size.
    l_current = nullptr;
    MakeCurrent(c);
}

// Each call: recorded, then handed to the context's GL.
#define TGL_CALL(c, name, ...)  \
    do {                        \
        if (!MakeCurrent(c))    \
            return;             \
        Record("gl" #name, ##__VA_ARGS__); \
        c->gl.name(__VA_ARGS__); \
    } while (false)

// For this and the other TGL_CALL wrappers, a context that cannot be made current means no host
// call, no GL error and no line in the recording.
void GLEnable(GLContext* c, GLenum cap) { TGL_CALL(c, Enable, cap); }
void GLDisable(GLContext* c, GLenum cap) { TGL_CALL(c, Disable, cap); }
void GLEnableClientState(GLContext* c, GLenum a) { TGL_CALL(c, EnableClientState, a); }
void GLDisableClientState(GLContext* c, GLenum a) { TGL_CALL(c, DisableClientState, a); }
// GL keeps the pointer of this and the other array calls and reads through it when drawing, so the
// array must stay alive until the draw calls that use it are done. The recording shows only
// whether it was null.
void GLVertexPointer(GLContext* c, GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    TGL_CALL(c, VertexPointer, size, type, stride, p);
}
void GLTexCoordPointer(GLContext* c, GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    TGL_CALL(c, TexCoordPointer, size, type, stride, p);
}
void GLColorPointer(GLContext* c, GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    TGL_CALL(c, ColorPointer, size, type, stride, p);
}
void GLNormalPointer(GLContext* c, GLenum type, GLsizei stride, const GLvoid* p)
{
    TGL_CALL(c, NormalPointer, type, stride, p);
}
void GLColor4f(GLContext* c, GLfloat r, GLfloat g, GLfloat b, GLfloat a) { TGL_CALL(c, Color4f, r, g, b, a); }
void GLBlendFunc(GLContext* c, GLenum s, GLenum d) { TGL_CALL(c, BlendFunc, s, d); }
void GLDepthMask(GLContext* c, GLboolean on) { TGL_CALL(c, DepthMask, on); }
void GLShadeModel(GLContext* c, GLenum mode) { TGL_CALL(c, ShadeModel, mode); }
void GLMatrixMode(GLContext* c, GLenum mode) { TGL_CALL(c, MatrixMode, mode); }
// With no arguments the ## in TGL_CALL drops the comma before them, and the recording reads
// "glLoadIdentity()".
void GLLoadIdentity(GLContext* c) { TGL_CALL(c, LoadIdentity); }
void GLLoadMatrixf(GLContext* c, const GLfloat* m) { TGL_CALL(c, LoadMatrixf, m); }
// Written out because one target has to be recorded yet kept from the host, where an unknown
// target would raise GL_INVALID_ENUM and turn up in the program's next glGetError.
void GLHint(GLContext* c, GLenum target, GLenum mode)
{
    if (!MakeCurrent(c))
        return;
    Record("glHint", target, mode);
    // tinygl.library's own target means nothing to the host's GL.
    if (target == 0x1104)
        return;
    c->gl.Hint(target, mode);
}
void GLPixelStorei(GLContext* c, GLenum name, GLint value) { TGL_CALL(c, PixelStorei, name, value); }
void GLTexEnvi(GLContext* c, GLenum target, GLenum name, GLint value) { TGL_CALL(c, TexEnvi, target, name, value); }
void GLClearColor(GLContext* c, GLclampf r, GLclampf g, GLclampf b, GLclampf a) { TGL_CALL(c, ClearColor, r, g, b, a); }
void GLClear(GLContext* c, GLbitfield mask) { TGL_CALL(c, Clear, mask); }
void GLViewport(GLContext* c, GLint x, GLint y, GLsizei w, GLsizei h) { TGL_CALL(c, Viewport, x, y, w, h); }
void GLScissor(GLContext* c, GLint x, GLint y, GLsizei w, GLsizei h) { TGL_CALL(c, Scissor, x, y, w, h); }
// When the context cannot be made current, names is left unwritten.
void GLGenTextures(GLContext* c, GLsizei n, GLuint* names) { TGL_CALL(c, GenTextures, n, names); }
void GLDeleteTextures(GLContext* c, GLsizei n, const GLuint* names) { TGL_CALL(c, DeleteTextures, n, names); }
void GLBindTexture(GLContext* c, GLenum target, GLuint name) { TGL_CALL(c, BindTexture, target, name); }
// The recording shows the size the program asked for, even when the limit then refuses it.
void GLTexImage2D(GLContext* c, GLenum target, GLint level, GLint internal_format, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels)
{
    if (!MakeCurrent(c))
        return;
    Record("glTexImage2D", target, level, internal_format, w, h, border, format, type, pixels);
    if (BeyondLimit(w, h)) {
        // As the host refuses a size it cannot hold: an error and no storage.
        c->gl.TexImage2D(target, level, internal_format, 0, 0, border, format, type, nullptr);
        // The call above replaced the level with an empty image, dropping what it held. A negative
        // size is one GL must refuse, so this one leaves GL_INVALID_VALUE for the program's
        // glGetError to find.
        c->gl.TexImage2D(target, level, internal_format, -1, -1, border, format, type, nullptr);
        return;
    }
    c->gl.TexImage2D(target, level, internal_format, w, h, border, format, type, pixels);
}
void GLTexSubImage2D(GLContext* c, GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                     GLenum type, const GLvoid* pixels)
{
    TGL_CALL(c, TexSubImage2D, target, level, x, y, w, h, format, type, pixels);
}
void GLTexParameteri(GLContext* c, GLenum target, GLenum name, GLint value)
{
    TGL_CALL(c, TexParameteri, target, name, value);
}
void GLDrawArrays(GLContext* c, GLenum mode, GLint first, GLsizei count) { TGL_CALL(c, DrawArrays, mode, first, count); }
void GLDrawElements(GLContext* c, GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    TGL_CALL(c, DrawElements, mode, count, type, indices);
}
void GLLightfv(GLContext* c, GLenum light, GLenum name, const GLfloat* v) { TGL_CALL(c, Lightfv, light, name, v); }
void GLMaterialfv(GLContext* c, GLenum face, GLenum name, const GLfloat* v) { TGL_CALL(c, Materialfv, face, name, v); }
void GLMaterialf(GLContext* c, GLenum face, GLenum name, GLfloat v) { TGL_CALL(c, Materialf, face, name, v); }
void GLColorMask(GLContext* c, GLboolean r, GLboolean g, GLboolean b, GLboolean a) { TGL_CALL(c, ColorMask, r, g, b, a); }
// Queries, GLGetError and GLFinish are not recorded. With a limit of 1024, a host that answers
// 16384 is reported as 1024; a limit above the host's own maximum changes nothing, so the program
// is never promised more than the host holds.
void GLGetIntegerv(GLContext* c, GLenum name, GLint* values)
{
    if (!MakeCurrent(c))
        return;
    c->gl.GetIntegerv(name, values);
    if (name == GL_MAX_TEXTURE_SIZE && l_texture_limit > 0 && values[0] > l_texture_limit)
        values[0] = l_texture_limit;
}
void GLGetFloatv(GLContext* c, GLenum name, GLfloat* values)
{
    if (!MakeCurrent(c))
        return;
    c->gl.GetFloatv(name, values);
}
GLenum GLGetError(GLContext* c)
{
    // Without a current context there is no error state to ask, so a lost context looks the same
    // as success here.
    if (!MakeCurrent(c))
        return GL_NO_ERROR;
    return c->gl.GetError();
}
const GLubyte* GLGetString(GLContext* c, GLenum name)
{
    if (!MakeCurrent(c))
        return nullptr;
    // The pointer leads into l_extensions and is good only until the next OverrideGLExtensions.
    // The override still needs a context that can be made current.
    if (name == GL_EXTENSIONS && l_extensions_overridden)
        return reinterpret_cast<const GLubyte*>(l_extensions.c_str());
    return c->gl.GetString(name);
}
void GLFinish(GLContext* c)
{
    if (!MakeCurrent(c))
        return;
    c->gl.Finish();
}

namespace osl {

// Adds the drawable or replaces its earlier entry. A context already attached keeps its old size
// until GLResizeContext or another attach.
void SetGLDrawable(const void* system_object, void* host_window, int width, int height)
{
    Drawables()[system_object] = Drawable{host_window, width, height};
}

void ForgetGLDrawable(const void* system_object)
{
    auto found = Drawables().find(system_object);
    if (found == Drawables().end())
        return;
    // Copied out first, because the erase ends the life of the entry.
    void* host = found->second.host_window;
    Drawables().erase(found);
    // A host window that goes takes the contexts kept for it along.
    if (host == nullptr)
        return;
    // ReleaseHost changes the contexts but not the set, so the walk stays valid. Each context
    // stays registered and can attach elsewhere, with a new host context and none of its old
    // textures.
    for (GLContext* c : Contexts()) {
        if (!c->attached && c->window == host)
            ReleaseHost(c);
    }
}

// Clears the list when switching off as well as on, so the calls must be taken before recording
// ends.
void RecordGLCalls(bool on)
{
    l_recording = on;
    l_calls.clear();
}

// The swap leaves the list empty and the recording switch as it was, so each call returns just the
// lines since the last one.
std::vector<std::string> TakeGLCalls()
{
    std::vector<std::string> out;
    out.swap(l_calls);
    return out;
}

// Returns the picture top row first, one 0xAARRGGBB value a pixel; without a usable context it is
// empty and both sizes are zero. Its GL calls go straight to the entry points and so do not show
// up in a recording.
std::vector<uint32> ReadGLPicture(GLContext* c, int& width, int& height)
{
    width = height = 0;
    std::vector<uint32> out;
    if (!MakeCurrent(c))
        return out;
    if (c->osmesa != nullptr) {
        width = c->width;
        height = c->height;
    } else {
        SDL_GL_GetDrawableSize(c->window, &width, &height);
    }
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    c->gl.Finish();
    // Rows are packed without padding, which the row arithmetic below relies on.
    c->gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    c->gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // GL delivers the bottom row first, so the rows are turned over: with a height of 3,
        // output row 0 comes from GL row 2.
        const unsigned char* row = rgba.data() + size_t(height - 1 - y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + size_t(x) * 4;
            // The bytes arrive as R, G, B, A: 0x10, 0x20, 0x30, 0xFF become 0xFF102030.
            out[size_t(y) * width + x] = uint32(p[3]) << 24 | uint32(p[0]) << 16 | uint32(p[1]) << 8 | p[2];
        }
    }
    return out;
}

void LimitGLTextureSize(int side)
{
    l_texture_limit = side > 0 ? side : 0;
}

// Null gives the host's own list back. The text is copied, so the caller's string need not outlive
// the call.
void OverrideGLExtensions(const char* extensions)
{
    l_extensions_overridden = extensions != nullptr;
    l_extensions = extensions != nullptr ? extensions : "";
}

}  // namespace osl
