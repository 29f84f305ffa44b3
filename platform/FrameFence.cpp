/*
 * Keeps drawing from running far ahead by holding one EGL fence between swaps. AfterSwap sets a
 * fence for the new frame, waits for the one left in pending, destroys it and stores the new one.
 * Resolve looks the extension up once per display; a null createSync afterwards means no fences,
 * and AfterSwap then uses glFinish.
 */
#include "platform/FrameFence.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace Platform {

bool FrameFence::Resolve(EGLDisplay display) {
    if (resolved && display == fenceDisplay)
        return createSync != nullptr;
    // Must come before the display and the function pointers change, since the pending fence
    // belongs to the old display.
    Forget();
    resolved = true;
    fenceDisplay = display;
    createSync = nullptr;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync"))
        return false;
    createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    clientWait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    if (!createSync || !clientWait || !destroySync)
        createSync = nullptr;
    return createSync != nullptr;
}

void FrameFence::AfterSwap(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY)
        return;
    if (!Resolve(display)) {
        glFinish();
        return;
    }
    EGLSyncKHR mark = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    // Starts this frame's rasterising now, while the previous one is waited for and the next one prepared.
    glFlush();
    if (pending != EGL_NO_SYNC_KHR) {
        // Needs no flush flag: this fence was flushed by the AfterSwap that made it.
        clientWait(display, pending, 0, EGL_FOREVER_KHR);
        destroySync(display, pending);
    }
    pending = mark;
    if (mark == EGL_NO_SYNC_KHR)
        glFinish(); // no fence this time: the frame is finished instead
}

void FrameFence::Forget() {
    if (pending != EGL_NO_SYNC_KHR && destroySync)
        destroySync(fenceDisplay, pending);
    pending = EGL_NO_SYNC_KHR;
}

} // namespace Platform
