#pragma once
// The application's one window: what EGL draws into and what receives touches and keys.
//
// On the sdl backend a real window on the desktop; on the headless backend no window at all, only the size of
// an off-screen buffer (VORN_SCREEN). The display code asks the window for everything EGL needs, so it never
// learns which one it has: the EGL display, a configuration the window can show, and the surface to draw into
// (a window surface or a pbuffer). The orientation is fixed at 0 degrees. Main thread only.

#include "platform/Egl.h"

#include <memory>

namespace Platform {

class Window {
public:
    virtual ~Window() = default;

    // Size of the window's buffers in pixels.
    virtual void GetBufferSize(int& width, int& height) const = 0;
    // Asks for buffers of this size (taken by the next CreateEglSurface); false when the window cannot have it.
    virtual bool SetBufferSize(int width, int height) = 0;
    // The window's rotation in degrees: always 0 here.
    virtual int GetRotation() const { return 0; }

    // The EGL display to use with this window, not yet initialised; EGL_NO_DISPLAY when there is none.
    virtual EGLDisplay GetEglDisplay() = 0;
    // The first configuration matching attributes (EGL_NONE-terminated) that this window can show, or null.
    virtual EGLConfig ChooseEglConfig(EGLDisplay display, const EGLint* attributes) = 0;
    // The surface to draw into, at the current buffer size; EGL_NO_SURFACE on failure (eglGetError tells why).
    virtual EGLSurface CreateEglSurface(EGLDisplay display, EGLConfig config) = 0;
    // Shows the frame just drawn; false when EGL reports an error. On the run's planned last frame it first
    // writes the frame to VORN_SCREENSHOT.
    virtual bool SwapBuffers(EGLDisplay display, EGLSurface surface) = 0;
    // The handle eglCreateWindowSurface takes (0 when the window is off-screen).
    virtual EGLNativeWindowType GetNativeHandle() const = 0;
};

// Creates the window of the current backend in the window group (the name the movie renderer finds it by),
// titled with title (the group name when null or empty); null (reported on the console) when it cannot be made.
// Needs Platform::Initialize.
std::unique_ptr<Window> CreateWindow(const char* group, const char* title = nullptr);
// Destroys the window; false when the backend reports a failure.
bool DestroyWindow(std::unique_ptr<Window> window);

// The device's current angle in degrees (0, 90, 180 or 270): always 0 here, there is no rotation sensor.
int GetOrientationAngle();

} // namespace Platform
