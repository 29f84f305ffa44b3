// The headless window really renders: surfaceless EGL, a pbuffer, OpenGL ES 2.

#include "platform/FrameFence.h"
#include "platform/headless/HeadlessWindow.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

namespace Platform {
namespace {

// An OpenGL ES 2 context drawing into the window's pbuffer, made current on the initialised display; and its end.
struct Es2Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    void Make(Window& window, EGLDisplay on) {
        display = on;
        ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
        const EGLint attributes[] = {EGL_BUFFER_SIZE, 32, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = window.ChooseEglConfig(display, attributes);
        ASSERT_NE(config, nullptr);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        surface = window.CreateEglSurface(display, config);
        ASSERT_NE(surface, EGL_NO_SURFACE);
        ASSERT_TRUE(eglMakeCurrent(display, surface, surface, context));
    }
    void End() {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        eglReleaseThread();
    }
};

TEST(HeadlessWindow, DrawsIntoAPbufferOfTheAskedSize) {
    std::unique_ptr<Window> window = HeadlessWindow::Create("VornApplication");
    ASSERT_TRUE(window);
    int width = 0, height = 0;
    window->GetBufferSize(width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    ASSERT_TRUE(window->SetBufferSize(64, 32));
    EXPECT_FALSE(window->SetBufferSize(0, 32));
    window->GetBufferSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(window->GetRotation(), 0);

    EGLDisplay display = window->GetEglDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
    Es2Context gl;
    ASSERT_NO_FATAL_FAILURE(gl.Make(*window, display));
    EGLSurface surface = gl.surface;
    EGLint surfaceWidth = 0, surfaceHeight = 0;
    eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth);
    eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight);
    EXPECT_EQ(surfaceWidth, 64);
    EXPECT_EQ(surfaceHeight, 32);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(window->SwapBuffers(display, surface));
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);

    gl.End();
}


// A pbuffer's swap waits for nothing; the unpaced headless window's swap must not let drawn frames pile up
// behind it, or the run counts frames that are not drawn yet. With the frame fence after each swap, once a swap
// returns the frame before it is finished. (With LP_NUM_THREADS=0 llvmpipe draws within the flush, and the
// fault cannot show; with its threads it does.)
TEST(FrameFence, AfterASwapTheFrameBeforeItIsDrawn) {
    std::unique_ptr<Window> window = HeadlessWindow::Create("VornApplication");
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->SetBufferSize(1024, 600));
    EGLDisplay display = window->GetEglDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync"))
        GTEST_SKIP() << "no EGL_KHR_fence_sync to look at the frame with";
    auto createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    auto getSyncAttrib = reinterpret_cast<PFNEGLGETSYNCATTRIBKHRPROC>(eglGetProcAddress("eglGetSyncAttribKHR"));
    auto destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    ASSERT_TRUE(createSync && getSyncAttrib && destroySync);
    Es2Context gl;
    ASSERT_NO_FATAL_FAILURE(gl.Make(*window, display));
    EGLSurface surface = gl.surface;

    // A frame of slow work for a software rasteriser: many blended quads over the whole buffer.
    auto compile = [](GLenum stage, const char* text) {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER,
                                    "precision mediump float; void main() { gl_FragColor = vec4(gl_FragCoord.xy / "
                                    "1024.0, 0.5, 0.01); }"));
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 400; ++i)
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EGLSyncKHR slowFrame = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    ASSERT_NE(slowFrame, EGL_NO_SYNC_KHR);
    FrameFence fence;
    auto swap = [&] {
        EXPECT_TRUE(eglSwapBuffers(display, surface));
        fence.AfterSwap(display);
    };
    swap();
    // The next frame is nearly nothing; its swap returns only once the slow frame is drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
    EGLint status = 0;
    ASSERT_TRUE(getSyncAttrib(display, slowFrame, EGL_SYNC_STATUS_KHR, &status));
    EXPECT_EQ(status, EGL_SIGNALED_KHR);
    destroySync(display, slowFrame);

    glDeleteProgram(program);
    fence.Forget();
    gl.End();
}

} // namespace
} // namespace Platform
