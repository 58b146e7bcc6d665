// The yardstick of bench_launch: the least a Qt program with its own EGL
// context does to show one rendered frame, the way the player presents (a
// surfaceless OpenGL 3.3 core context rendering into a framebuffer object, the
// frame read back and painted into the window). The frame is the dark blue
// (0, 0, 63) of the start of Title.zm.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace {

constexpr int kWidth = 500, kHeight = 375;

class FrameWindow : public QWidget {
public:
    explicit FrameWindow(QImage frame) : m_frame(std::move(frame)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_frame); }

private:
    QImage m_frame;
};

// One frame rendered on a surfaceless context; a null image when there is none.
QImage RenderFrame()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API))
        return {};
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return {};
    GLuint fbo = 0, colour = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 63.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frame.bits());
    return frame.mirrored();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QImage frame = RenderFrame();
    if (frame.isNull()) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    FrameWindow window(frame);
    window.setWindowTitle("Minimal Qt EGL");
    window.resize(kWidth, kHeight);
    window.show();
    return app.exec();
}
