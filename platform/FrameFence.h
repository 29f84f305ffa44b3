#pragma once
// Keeps a surface's presented frames real where its swap does not wait for the frame (the headless pbuffer):
// after each swap it waits until the frame before it has been drawn, so the GPU (llvmpipe's threads, without
// one) is never more than one frame behind. The drawing thread still prepares the next frame while the last
// one rasterises, and a frame rate counted at the swap is the rate frames are really drawn. Without
// EGL_KHR_fence_sync every swap finishes its own frame (glFinish). Thread of the surface's context only.

#include "platform/Egl.h"

namespace Platform {

class FrameFence {
public:
    FrameFence() = default;
    ~FrameFence() { Forget(); }
    FrameFence(const FrameFence&) = delete;
    FrameFence& operator=(const FrameFence&) = delete;

    // Just after a swap on display's current context: waits for the previous frame, then marks this one.
    void AfterSwap(EGLDisplay display);
    // Drops the pending mark (its display or context is going away); the next swap starts afresh.
    void Forget();

private:
    bool Resolve(EGLDisplay display);

    EGLDisplay fenceDisplay = EGL_NO_DISPLAY;
    EGLSyncKHR pending = EGL_NO_SYNC_KHR;
    PFNEGLCREATESYNCKHRPROC createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
    bool resolved = false;
};

} // namespace Platform
