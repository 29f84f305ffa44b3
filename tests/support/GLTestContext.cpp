/*
 * Gives tests an off-screen OpenGL ES 2.0 context on a surfaceless EGL display and reads back what
 * they draw. The constructor goes from display to pbuffer to current context, stopping at the
 * first failure with a reason in the error text. The fixture builds one context before each test,
 * turns a failure into a skip, and drops the context afterwards. The read functions work on
 * whichever context is current, so they need one that was set up successfully.
 */
#include "tests/support/GLTestContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

namespace VornTest {

GLTestContext::GLTestContext(int w, int h) : width(w), height(h) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay dpy = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                        : EGL_NO_DISPLAY;
    if (dpy == EGL_NO_DISPLAY) {
        error = "no surfaceless EGL display";
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        error = "eglInitialize failed";
        return;
    }
    // Stored only once initialisation has succeeded, since the destructor releases nothing without
    // a display. Surface and context are likewise stored as soon as they exist, so a later failure
    // still gets them destroyed.
    display = dpy;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, configAttributes, &config, 1, &count) || count < 1) {
        error = "no RGBA pbuffer configuration";
        return;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    EGLSurface pbuffer = eglCreatePbufferSurface(dpy, config, surfaceAttributes);
    if (pbuffer == EGL_NO_SURFACE) {
        error = "eglCreatePbufferSurface failed";
        return;
    }
    surface = pbuffer;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttributes);
    if (ctx == EGL_NO_CONTEXT) {
        error = "eglCreateContext failed";
        return;
    }
    context = ctx;
    if (!eglMakeCurrent(dpy, pbuffer, pbuffer, ctx)) {
        error = "eglMakeCurrent failed";
        return;
    }
    valid = true;
}

GLTestContext::~GLTestContext() {
    if (!display)
        return;
    EGLDisplay dpy = static_cast<EGLDisplay>(display);
    // EGL puts off destroying a context or surface that is still current, so both are unbound
    // first.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context)
        eglDestroyContext(dpy, static_cast<EGLContext>(context));
    if (surface)
        eglDestroySurface(dpy, static_cast<EGLSurface>(surface));
    // The display stays initialised for the rest of the process: terminating it unloads Mesa's driver, and
    // LeakSanitizer then reports the driver's own process-lifetime allocations as leaks.
    eglReleaseThread();
}

std::vector<uint8_t> ReadPixels(int x, int y, int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    // Rows must be packed without padding to fit the vector: at an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<uint8_t> ReadDisplayPixels(int x, int y, int w, int h, int framebufferHeight) {
    // GL counts rows from the bottom. With a height of 100, y 10 and h 20, reading starts at GL
    // row 70, and display row 10 is GL row 89, the last one read, which the loop copies first.
    std::vector<uint8_t> bottomUp = ReadPixels(x, framebufferHeight - y - h, w, h);
    std::vector<uint8_t> topDown(bottomUp.size());
    size_t row = size_t(w) * 4;
    for (int r = 0; r < h; ++r)
        std::copy(bottomUp.begin() + long(size_t(h - 1 - r) * row), bottomUp.begin() + long(size_t(h - r) * row),
                  topDown.begin() + long(size_t(r) * row));
    return topDown;
}

void GLTest::SetUp() {
    gl = std::make_unique<GLTestContext>(contextWidth, contextHeight);
    if (!gl->Valid()) {
        // Copied before the reset destroys the context that reported it.
        std::string why = gl->Error();
        gl.reset();
        GTEST_SKIP() << "OpenGL ES 2.0 through EGL is not available here: " << why;
    }
}

void GLTest::TearDown() { gl.reset(); }

} // namespace VornTest
