// The headless window really renders: surfaceless EGL, a pbuffer, OpenGL ES 2.

#include "platform/headless/HeadlessWindow.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace Platform {
namespace {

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
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    const EGLint attributes[] = {EGL_BUFFER_SIZE, 32, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = window->ChooseEglConfig(display, attributes);
    ASSERT_NE(config, nullptr);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    ASSERT_NE(context, EGL_NO_CONTEXT);
    EGLSurface surface = window->CreateEglSurface(display, config);
    ASSERT_NE(surface, EGL_NO_SURFACE);
    ASSERT_TRUE(eglMakeCurrent(display, surface, surface, context));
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

    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglReleaseThread();
}

} // namespace
} // namespace Platform
