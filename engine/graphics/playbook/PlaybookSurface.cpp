/*
 * Ties the platform window to EGL and an OpenGL ES 2 context and shows finished frames. Create
 * runs Construct, which brings up display, configuration, context and buffers in that order and
 * starts GL last; flags record how far it got, so the destructor can undo a partial start.
 * CreateBuffers can run again on a rotation: it replaces the EGL surface but keeps the context.
 * Present sends the batched drawing to GL before it swaps.
 */
#include "engine/graphics/playbook/PlaybookSurface.h"

#include "engine/base/Console.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "platform/Window.h"

#include <GLES2/gl2.h>
#include <utility>

namespace Vorn {
namespace {

SmartPtr<PlaybookSurface>& MainSurfaceHandle() {
    static SmartPtr<PlaybookSurface> handle;
    return handle;
}

// Call it directly after the failing EGL call, because eglGetError reports only the latest one. It
// returns false so that callers can return its result.
bool EglFailed(const char* step) {
    ConsolePrint("display: %s failed (EGL error 0x%x)", step, unsigned(eglGetError()));
    return false;
}

} // namespace

// The bits do not follow the order of the angles: 90 is 1, 0 is 2, 270 is 4 and 180 is 8. Unknown
// angles count as 0.
int PlaybookSurface::AngleMaskBit(int angle) {
    switch (angle) {
    case 180: return 8;
    case 270: return 4;
    case 90: return 1;
    default: return 2;
    }
}

// The device's angle wins if the mask allows it, otherwise the first allowed of 0, 90, 180 and
// 270. A device at 180 with mask 5 (90 and 270) gets 90. An empty mask falls back to the device's
// angle.
int PlaybookSurface::ChooseAngle(int deviceAngle, int mask) {
    if (mask & AngleMaskBit(deviceAngle))
        return deviceAngle;
    if (mask & 2)
        return 0;
    if (mask & 1)
        return 90;
    if (mask & 8)
        return 180;
    if (mask & 4)
        return 270;
    return deviceAngle;
}

// Angles 90 and 270 want the height as the longer side, the others the width: 1280 x 768 becomes
// 768 x 1280 at 90 and stays as it is at 0.
void PlaybookSurface::OrientSize(int angle, int& w, int& h) {
    bool portrait = angle == 90 || angle == 270;
    if (portrait ? w > h : h > w)
        std::swap(w, h);
}

PlaybookSurface* PlaybookSurface::GetMainSurface() { return MainSurfaceHandle().Get(); }
void PlaybookSurface::SetMainSurface(PlaybookSurface* surface) { MainSurfaceHandle() = surface; }
void PlaybookSurface::ReleaseMainSurface() { MainSurfaceHandle().Reset(); }

// The 1 x 1 size is only a start; CreateBuffers sets the real one.
PlaybookSurface::PlaybookSurface(Platform::Window* w) : Surface(PixelDataGL::CreateWindowTarget(1, 1)), window(w) {}

PlaybookSurface* PlaybookSurface::Create(Platform::Window* window) {
    if (!window) {
        ConsolePrint("display: no window to draw into");
        return nullptr;
    }
    // New objects leave with a count of 0; a half-made one is destroyed here (its destructor undoes each step).
    PlaybookSurface* surface = new PlaybookSurface(window);
    if (!surface->Construct()) {
        delete surface;
        return nullptr;
    }
    return surface;
}

bool PlaybookSurface::Construct() {
    eglDisplay = window->GetEglDisplay();
    if (eglDisplay == EGL_NO_DISPLAY)
        return EglFailed("eglGetDisplay");
    if (!eglInitialize(eglDisplay, nullptr, nullptr))
        return EglFailed("eglInitialize");
    eglInitialised = true;
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return EglFailed("eglBindAPI(EGL_OPENGL_ES_API)");

    const EGLint configAttributes[] = {EGL_BUFFER_SIZE, 32, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    eglConfig = window->ChooseEglConfig(eglDisplay, configAttributes);
    if (!eglConfig) {
        ConsolePrint("display: no EGL configuration with a 32-bit colour buffer and OpenGL ES 2 for this window");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    eglContext = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT)
        return EglFailed("eglCreateContext (OpenGL ES 2)");

    if (!GetPixelData()) {
        ConsolePrint("display: no pixel data for the window");
        return false;
    }
    // Has to come before OpenGL::Init, since GL calls need the context that CreateBuffers makes
    // current.
    if (!CreateBuffers())
        return false;

    OpenGL::Init();
    glStarted = true;
    glEnable(GL_SCISSOR_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

// GL is shut down first, while the context still exists. The context is then unbound, because EGL
// puts off destroying one that is current.
PlaybookSurface::~PlaybookSurface() {
    if (glStarted)
        OpenGL::Shutdown();
    if (eglInitialised) {
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (eglContext != EGL_NO_CONTEXT)
            eglDestroyContext(eglDisplay, eglContext);
        if (eglSurface != EGL_NO_SURFACE)
            eglDestroySurface(eglDisplay, eglSurface);
        // The EGL display stays initialised until the process ends: Mesa's software driver loses a few blocks
        // when it is terminated and unloaded, which leak checkers then report against every run. Initialising
        // it again (a new main surface) is harmless.
        eglReleaseThread();
    }
}

// The mask holds only the device's own bit, so ChooseAngle returns the device's angle.
bool PlaybookSurface::CreateBuffers() { return CreateBuffers(AngleMaskBit(Platform::GetOrientationAngle())); }

bool PlaybookSurface::CreateBuffers(int mask) {
    int deviceAngle = Platform::GetOrientationAngle();
    int w = 0, h = 0;
    window->GetBufferSize(w, h);
    int chosen = ChooseAngle(deviceAngle, mask);

    // EGL allows one window surface per native window, so the old one goes before the new one is
    // made. The context survives, and with it the textures. If a later step fails before a new
    // surface exists, eglSurface stays EGL_NO_SURFACE and Present skips the swap.
    if (eglSurface != EGL_NO_SURFACE) {
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(eglDisplay, eglSurface);
        eglSurface = EGL_NO_SURFACE;
    }

    // Surface size, clip and window target change together, so drawing is clipped to the size
    // requested from the window.
    OrientSize(chosen, w, h);
    width = w;
    height = h;
    clip = Rect{0, 0, w, h};
    angle = chosen;
    if (PixelDataGL* data = GetPixelData())
        data->SetWindowSize(w, h);
    if (!window->SetBufferSize(w, h)) {
        ConsolePrint("display: the window refuses buffers of %dx%d", w, h);
        return false;
    }

    eglSurface = window->CreateEglSurface(eglDisplay, eglConfig);
    if (eglSurface == EGL_NO_SURFACE)
        return EglFailed("creating the window surface");
    // Counts surfaces made, even if making one current then fails.
    ++bufferBuilds;
    if (!eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext))
        return EglFailed("eglMakeCurrent");
    return true;
}

void PlaybookSurface::Present() {
    if (g_batcher) {
        g_batcher->Flush();
        g_batcher->EndFrame();
    }
    // Checked only after the batcher has ended its frame, so its frame handling goes on without a
    // surface.
    if (eglSurface == EGL_NO_SURFACE)
        return;
    if (!window->SwapBuffers(eglDisplay, eglSurface)) {
        // Reported once, not every frame.
        static bool reported = false;
        if (!reported)
            EglFailed("eglSwapBuffers");
        reported = true;
    }
}

// The cast holds because the constructor hands Surface a PixelDataGL from CreateWindowTarget.
PixelDataGL* PlaybookSurface::GetPixelData() const { return static_cast<PixelDataGL*>(pixelData.Get()); }

} // namespace Vorn
