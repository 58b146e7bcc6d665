/*
 * Creates one surfaceless EGL context on first demand, records its limits and tracks which thread
 * it is current on. GlContextAcquire is the way in: it must succeed before GL calls are made, and
 * it moves the ownership to the calling thread. Object names released on other threads wait in a
 * locked queue until the owner drains it. A counter of buffer deletions lets code that caches
 * buffer bindings notice that a name may have been reused.
 */
#include "platform/gfx/gl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace zgfx {
namespace {

// The owner means something only while ok is true. The limits keep their defaults until creation
// gets as far as reading them.
struct ContextState {
    bool tried = false;
    bool ok = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::thread::id owner;
    GlLimits limits;
};

ContextState& State() {
    static ContextState state;
    return state;
}

// Held while the context is created or moved, so two threads asking at once cannot both create
// one.
std::mutex& CreateMutex() {
    static std::mutex m;
    return m;
}

// Holds bare GL names; the lock covers both lists.
struct DeleteQueue {
    std::mutex lock;
    std::vector<unsigned> textures;
    std::vector<unsigned> buffers;
};

DeleteQueue& Deletes() {
    static DeleteQueue q;
    return q;
}

// A core profile has no single extension string, so the names are fetched by index. Whole names
// are compared, so a longer name with the same start does not match.
bool HasGlExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::string(ext) == name) return true;
    }
    return false;
}

// Stops at the first step that fails. On success the context is current on the calling thread,
// which becomes the owner.
bool CreateContext(ContextState& s) {
    // llvmpipe renders with as many threads as LP_NUM_THREADS allows; left as set.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY) return false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(s.display, &major, &minor)) return false;
    if (!eglBindAPI(EGL_OPENGL_API)) return false;
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    s.context = eglCreateContext(s.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (s.context == EGL_NO_CONTEXT) return false;
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) return false;
    // epoxy gives the version as major times ten plus minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33) return false;

    GlLimits& l = s.limits;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &l.maxTextureSize);
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &l.max3DTextureSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &l.maxCubeSize);
    if (HasGlExtension("GL_EXT_texture_filter_anisotropic") || HasGlExtension("GL_ARB_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &l.maxAnisotropy);
        if (l.maxAnisotropy < 1.0f) l.maxAnisotropy = 1.0f;
    }
    l.s3tc = HasGlExtension("GL_EXT_texture_compression_s3tc");
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString can return null, and a std::string must not be built from null.
    l.renderer = r ? r : "";
    l.version = v ? v : "";
    // Rows of any width upload and read back without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Direct3D takes a flat-shaded colour from the first vertex of a primitive; GL's default is
    // the last.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glEnable(GL_PROGRAM_POINT_SIZE);
    s.owner = std::this_thread::get_id();
    return true;
}

}  // namespace

bool GlContextAcquire() {
    std::lock_guard<std::mutex> guard(CreateMutex());
    ContextState& s = State();
    if (!s.tried) {
        // Set before the attempt, so a failed creation is remembered and not repeated on each
        // call.
        s.tried = true;
        s.ok = CreateContext(s);
    }
    if (!s.ok) return false;
    if (s.owner != std::this_thread::get_id()) {
        // A new owner thread (tests may run the device on another thread).
        if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) return false;
        s.owner = std::this_thread::get_id();
    }
    return true;
}

bool GlContextExists() {
    std::lock_guard<std::mutex> guard(CreateMutex());
    return State().ok;
}

bool GlContextIsOwnerThread() {
    const ContextState& s = State();
    return s.ok && s.owner == std::this_thread::get_id();
}

const GlLimits& GlContextLimits() { return State().limits; }

// Deletes at once on the owner thread and queues the name elsewhere, since GL calls need the
// current context. Name 0 stands for no object.
void GlQueueDelete(GlObjectKind kind, unsigned name) {
    if (name == 0) return;
    if (GlContextIsOwnerThread()) {
        GLuint n = name;
        if (kind == GlObjectKind::Texture) glDeleteTextures(1, &n);
        else {
            glDeleteBuffers(1, &n);
            GlNoteBufferDeletes();
        }
        return;
    }
    DeleteQueue& q = Deletes();
    std::lock_guard<std::mutex> guard(q.lock);
    (kind == GlObjectKind::Texture ? q.textures : q.buffers).push_back(name);
}

void GlDrainDeletes() {
    if (!GlContextIsOwnerThread()) return;
    // The lists are swapped out under the lock and deleted after it is released, so other threads
    // do not wait on GL.
    std::vector<unsigned> textures, buffers;
    {
        DeleteQueue& q = Deletes();
        std::lock_guard<std::mutex> guard(q.lock);
        textures.swap(q.textures);
        buffers.swap(q.buffers);
    }
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (!buffers.empty()) {
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        GlNoteBufferDeletes();
    }
}

namespace {
std::atomic<unsigned> g_bufferDeletes{0};
}

unsigned GlBufferDeleteGeneration() { return g_bufferDeletes.load(std::memory_order_relaxed); }
void GlNoteBufferDeletes() { g_bufferDeletes.fetch_add(1, std::memory_order_relaxed); }

}  // namespace zgfx
