#pragma once
// The headless window: no window at all, a pbuffer of VORN_SCREEN size on Mesa's surfaceless EGL platform
// (EGL_MESA_platform_surfaceless), so frames are really rendered (llvmpipe without a GPU) and can be read back.
// Its swaps are paced like a display's (SwapPacer.h). A pbuffer's swap neither sends the frame to be drawn nor
// waits for anything, so each swap sends it: unpaced, it also waits until the frame before it is drawn
// (FrameFence.h), so frames do not pile up behind the swap and the frame rate is the rate frames are really drawn.
// Paced runs only send the frame and keep their timing as it is (the game's timing under test is paced, and a
// swap that waited for the rasteriser would change how much game time a frame holds); the GL itself holds the
// program back once it is a frame or two ahead, so the frames waiting to be drawn never grow with the run.
// Main thread only.

#include "platform/Window.h"
#include "platform/FrameFence.h"
#include "platform/SwapPacer.h"

#include <memory>

namespace Platform {

class HeadlessWindow : public Window {
public:
    static std::unique_ptr<Window> Create(const char* group);
    ~HeadlessWindow() override;

    void GetBufferSize(int& width, int& height) const override;
    bool SetBufferSize(int width, int height) override;
    EGLDisplay GetEglDisplay() override;
    EGLConfig ChooseEglConfig(EGLDisplay display, const EGLint* attributes) override;
    EGLSurface CreateEglSurface(EGLDisplay display, EGLConfig config) override;
    bool SwapBuffers(EGLDisplay display, EGLSurface surface) override;
    EGLNativeWindowType GetNativeHandle() const override { return 0; }

private:
    HeadlessWindow(int width, int height, int pacingRate)
        : width(width), height(height), pacer(pacingRate), unpaced(pacingRate <= 0) {}

    int width;
    int height;
    SwapPacer pacer;
    bool unpaced;
    FrameFence fence;
};

} // namespace Platform
