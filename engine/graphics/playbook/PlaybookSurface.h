#pragma once
// Vorn::PlaybookSurface: the main surface, an OpenGL ES 2 context on the device's window (a window surface in a
// window, a pbuffer headless). There is one per process, made by the first PlaybookDisplay and kept by the
// main-surface handle until ReleaseMainSurface; displays come and go around it. Its buffers are rebuilt for the
// accepted orientations after every orientation change; the context survives, only the EGL surface is remade.
//
// Every EGL result is checked: a missing display, configuration, context or surface is reported on the console
// and the surface is not made (Create returns null), so nothing draws into a half-made context.
// Main thread only: the context is current on the main thread from construction on.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "platform/Egl.h"

namespace Platform {
class Window;
}

namespace Vorn {

class PixelDataGL;

// Its pixel data is the window's own framebuffer (texture 0, framebuffer 0, RGBA8888); the buffer rebuild gives
// it, the surface size and the clip rectangle the new size.
class PlaybookSurface : public Surface {
public:
    // Makes the EGL display, context and surface on the window, sized for the current device angle, then starts
    // the GL layer; null (with a console line saying which step failed) when any EGL step fails.
    static PlaybookSurface* Create(Platform::Window* window);
    ~PlaybookSurface() override;

    // The process's main surface (null before the first display and after ReleaseMainSurface).
    static PlaybookSurface* GetMainSurface();
    static void SetMainSurface(PlaybookSurface* surface);
    // Drops the main-surface handle: the surface (GL layer, context, EGL display) goes before the window it
    // was made on is destroyed.
    static void ReleaseMainSurface();

    // Rebuilds the EGL surface for the orientation the mask chooses; false when EGL refuses the new surface.
    bool CreateBuffers(int mask);
    // The same for the device's present angle.
    bool CreateBuffers();
    // Flushes the batcher and shows the frame.
    void Present();

    // The angle the buffers were last built for.
    int GetAngle() const { return angle; }
    // The window's framebuffer as pixel data (texture 0, framebuffer 0).
    PixelDataGL* GetPixelData() const;
    // Times a new EGL window surface was made (each rebuild destroys the previous one first).
    int GetBufferBuilds() const { return bufferBuilds; }

    // The orientation rules, without EGL:
    // the mask bit of a device angle (180 -> 8, 270 -> 4, 90 -> 1, anything else -> 2);
    static int AngleMaskBit(int angle);
    // the angle to build for: the device angle when the mask accepts it, else 0, 90, 180, 270 in this order of
    // preference; an empty mask keeps the device angle;
    static int ChooseAngle(int deviceAngle, int mask);
    // the buffer size for an angle: width <= height at 90 and 270, height <= width at 0 and 180.
    static void OrientSize(int angle, int& width, int& height);

private:
    explicit PlaybookSurface(Platform::Window* window);
    bool Construct();

    Platform::Window* window;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    EGLConfig eglConfig = nullptr;
    bool eglInitialised = false;
    bool glStarted = false;
    int angle = 0;
    int bufferBuilds = 0;
};

} // namespace Vorn
