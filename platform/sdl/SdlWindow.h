#pragma once
// The sdl window: an SDL2 window on X11, drawn into by EGL through a window surface on the window's own visual.
// Where EGL draws in software (Mesa's on a virtual or remote X server), it draws into a pbuffer of the same
// format instead and the frame goes to the window in shared memory (XShmPresenter.h), which costs the X server
// a copy instead of a frame's worth of requests through the socket.
//
// The game's screen keeps its size (VORN_SCREEN) whatever the window's: F11 (ToggleFullscreen) makes the window
// fill its display and back, and a window larger than the screen shows the frame scaled up, letterboxed
// (FrameScaler.h); pointer positions are taken back through the letterbox to the screen's pixels. Swaps are
// paced to the display's refresh rate (60 a second when it tells none) where the driver does not wait for it
// (SwapPacer.h), waiting just before each swap; VORN_PACING=0 leaves them unpaced. Main thread only.

#include "platform/FrameScaler.h"
#include "platform/Letterbox.h"
#include "platform/SwapPacer.h"
#include "platform/Window.h"

#include <memory>

struct SDL_Window;

namespace Platform {

struct SdlLibrary;
class XShmPresenter;

class SdlWindow : public Window {
public:
    static std::unique_ptr<Window> Create(const char* title);
    ~SdlWindow() override;

    // The game's screen size, not the window's.
    void GetBufferSize(int& width, int& height) const override;
    bool SetBufferSize(int width, int height) override;
    EGLDisplay GetEglDisplay() override;
    EGLConfig ChooseEglConfig(EGLDisplay display, const EGLint* attributes) override;
    EGLSurface CreateEglSurface(EGLDisplay display, EGLConfig config) override;
    bool SwapBuffers(EGLDisplay display, EGLSurface surface) override;
    EGLNativeWindowType GetNativeHandle() const override { return nativeWindow; }

    SDL_Window* GetSdlWindow() const { return window; }
    bool IsFullscreen() const { return fullscreen; }
    // Full screen on the window's display, or back to a window of the screen's size. Going full screen is
    // refused (with a console line) on a display smaller than the game's screen, which could not show it whole.
    void ToggleFullscreen();
    // A window pixel as the game's screen pixel under it, and back (identities while the sizes agree).
    void WindowToScreen(int& x, int& y) const { shown.ToPicture(x, y); }
    void ScreenToWindow(int& x, int& y) const { shown.FromPicture(x, y); }
    // The window's buffer size as last drawn.
    int GetShownWidth() const { return shownWidth; }
    int GetShownHeight() const { return shownHeight; }

    // The one window, or null.
    static SdlWindow* Current();
    // The SDL id of the one window, or 0 when there is none (used to address scripted window events).
    static unsigned CurrentWindowId();

private:
    SdlWindow() = default;
    // The first configuration for attributes with this surface type on the window's visual, or null.
    EGLConfig ChooseConfigFor(EGLDisplay display, const EGLint* attributes, EGLint surfaceType) const;
    // Shows the off-screen frame through the presenter (scaled up first when the window is larger).
    bool PresentReadBack();
    // The refresh rate of the window's display, 60 when it tells none; 0 (no pacing) when VORN_PACING is 0.
    int DisplayRate() const;
    void SetShownSize(int width, int height);

    const SdlLibrary* sdl = nullptr; // set before the window is made
    SDL_Window* window = nullptr;
    void* x11Display = nullptr;
    EGLNativeWindowType nativeWindow = 0;
    unsigned long visualId = 0;
    int visualDepth = 24;
    int screenWidth = 0;
    int screenHeight = 0;
    bool fullscreen = false;
    bool managed = false; // full screen through the window manager (else a borderless window over the display)
    int shownWidth = 0;
    int shownHeight = 0;
    Letterbox shown;
    FrameScaler scaler;
    SwapPacer pacer{60};
    std::unique_ptr<XShmPresenter> presenter; // frames drawn off-screen and handed over in shared memory
};

} // namespace Platform
