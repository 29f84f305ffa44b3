#pragma once
// The sdl window: an SDL2 window on X11, drawn into by EGL through a window surface on the window's own visual.
// Main thread only.

#include "platform/Window.h"

#include <memory>

struct SDL_Window;

namespace Platform {

class SdlWindow : public Window {
public:
    static std::unique_ptr<Window> Create(const char* group);
    ~SdlWindow() override;

    void GetBufferSize(int& width, int& height) const override;
    bool SetBufferSize(int width, int height) override;
    EGLDisplay GetEglDisplay() override;
    EGLConfig ChooseEglConfig(EGLDisplay display, const EGLint* attributes) override;
    EGLSurface CreateEglSurface(EGLDisplay display, EGLConfig config) override;
    bool SwapBuffers(EGLDisplay display, EGLSurface surface) override;
    EGLNativeWindowType GetNativeHandle() const override { return nativeWindow; }

    SDL_Window* GetSdlWindow() const { return window; }
    // The SDL id of the one window, or 0 when there is none (used to address scripted window events).
    static unsigned CurrentWindowId();

private:
    SdlWindow() = default;

    SDL_Window* window = nullptr;
    void* x11Display = nullptr;
    EGLNativeWindowType nativeWindow = 0;
    unsigned long visualId = 0;
    int visualDepth = 24;
};

} // namespace Platform
