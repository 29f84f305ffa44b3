/*
 * Stands in for a display by giving the EGL setup a surfaceless display, a pbuffer config and a
 * pbuffer of the stored size. Creating the window also publishes it in the run state, where other
 * code finds it to ask for its size. Each swap then finishes the frame, captures it if it is the
 * last, submits it and paces the caller.
 */
#include "platform/headless/HeadlessWindow.h"

#include "platform/Log.h"
#include "platform/MovieRenderer.h"
#include "platform/RunSettings.h"
#include "platform/RunState.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace Platform {

std::unique_ptr<Window> HeadlessWindow::Create(const char*) {
    const RunSettings& settings = GetRunSettings();
    std::unique_ptr<Window> window(
        new HeadlessWindow(settings.screenWidth, settings.screenHeight, settings.pacingRate));
    // The run state gets a plain pointer while the caller owns the window, so the destructor has
    // to withdraw it.
    GetRunState().window = window.get();
    return window;
}

HeadlessWindow::~HeadlessWindow() {
    // A window created later may have taken the place already; its pointer must survive this one's
    // end.
    if (GetRunState().window == this)
        GetRunState().window = nullptr;
}

void HeadlessWindow::GetBufferSize(int& w, int& h) const {
    w = width;
    h = height;
}

bool HeadlessWindow::SetBufferSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxScreenSide || h > kMaxScreenSide)
        return false;
    // Only the stored size changes: a pbuffer that already exists keeps its own, and the next
    // CreateEglSurface uses the new one.
    width = w;
    height = h;
    return true;
}

EGLDisplay HeadlessWindow::GetEglDisplay() {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // Checked before the entry point is fetched, because eglGetProcAddress may return a non-null
    // address even for a function the EGL does not support.
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        Platform::Log("platform: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        Platform::Log("platform: EGL lacks eglGetPlatformDisplayEXT");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        Platform::Log("platform: no surfaceless EGL display (error 0x%x)", unsigned(eglGetError()));
    return display;
}

EGLConfig HeadlessWindow::ChooseEglConfig(EGLDisplay display, const EGLint* attributes) {
    // The caller's attributes, plus a pbuffer surface type: the default (window) has no meaning here.
    std::vector<EGLint> wanted;
    // Attributes come as name and value pairs ended by EGL_NONE; a null list counts as empty. For
    // example, {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RED_SIZE, 8, EGL_NONE} keeps only the red
    // size, and the pbuffer type is added after it.
    for (const EGLint* a = attributes; a && a[0] != EGL_NONE; a += 2) {
        if (a[0] != EGL_SURFACE_TYPE) {
            wanted.push_back(a[0]);
            wanted.push_back(a[1]);
        }
    }
    wanted.push_back(EGL_SURFACE_TYPE);
    wanted.push_back(EGL_PBUFFER_BIT);
    wanted.push_back(EGL_NONE);
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count must be tested too.
    if (!eglChooseConfig(display, wanted.data(), &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

EGLSurface HeadlessWindow::CreateEglSurface(EGLDisplay display, EGLConfig config) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(display, config, attributes);
}

bool HeadlessWindow::SwapBuffers(EGLDisplay display, EGLSurface surface) {
    // Movie pictures go in before the capture, so the saved last frame includes them.
    MovieRenderer::Default().DrawOverFrame(width, height);
    GetRunState().CaptureIfLastFrame(width, height);
    bool swapped = eglSwapBuffers(display, surface) == EGL_TRUE;
    // A pbuffer's swap sends nothing to be drawn: left alone, the GL would gather frame after frame (and the
    // buffers each drew from) until it chose to draw them, holding more memory the longer the run.
    if (unpaced)
        fence.AfterSwap(display);
    else
        glFlush();
    pacer.WaitForSwap();
    // Recorded after the pacer's wait, so the frame times include it.
    GetRunState().frameTimes.Record();
    return swapped;
}

} // namespace Platform
