#include "platform/sdl/SdlWindow.h"

#include "platform/Log.h"
#include "platform/MovieRenderer.h"
#include "platform/RunSettings.h"
#include "platform/RunState.h"

#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlXErrors.h"
#include "platform/sdl/SdlXlib.h"
#include "platform/sdl/XShmPresenter.h"

#include <X11/Xatom.h>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

SdlWindow* g_current = nullptr;

// Whether a window manager runs on the X server: one that follows the desktop's conventions names its own
// window in the root window's _NET_SUPPORTING_WM_CHECK.
bool HasWindowManager(const SdlLibrary* sdl, void* x11Display) {
    auto* display = static_cast<Display*>(x11Display);
    if (!display)
        return false;
    Atom check = sdl->x11->XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = sdl->x11->XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data)
        sdl->x11->XFree(data);
    return found;
}

// Whether EGL draws this display's windows in software and would send every frame's pixels through the X
// connection: Mesa's software driver on X11 ("swrast"), which it takes where the server offers no direct
// rendering (a virtual X server, a remote display, LIBGL_ALWAYS_SOFTWARE).
bool DrawsInSoftwareOverX(EGLDisplay display) {
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_query_driver"))
        return false;
    auto driverName =
        reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(eglGetProcAddress("eglGetDisplayDriverName"));
    const char* name = driverName ? driverName(display) : nullptr;
    return name && std::strcmp(name, "swrast") == 0;
}

} // namespace

SdlWindow* SdlWindow::Current() { return g_current; }

unsigned SdlWindow::CurrentWindowId() { return g_current ? g_current->sdl->SDL_GetWindowID(g_current->window) : 0; }

std::unique_ptr<Window> SdlWindow::Create(const char* title) {
    const SdlLibrary* sdl = SdlLibrary::Get();
    if (!sdl) {
        Platform::Log("platform: cannot create the window: %s", SdlLibrary::Failure());
        return nullptr;
    }
    const RunSettings& settings = GetRunSettings();
    std::unique_ptr<SdlWindow> self(new SdlWindow);
    self->sdl = sdl;
    self->window = sdl->SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.screenWidth, settings.screenHeight, SDL_WINDOW_SHOWN);
    if (!self->window) {
        Platform::Log("platform: cannot create the window: %s", sdl->SDL_GetError());
        return nullptr;
    }
    self->screenWidth = settings.screenWidth;
    self->screenHeight = settings.screenHeight;
    self->SetShownSize(settings.screenWidth, settings.screenHeight);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl->x11->SDL_GetWindowWMInfo(self->window, &info) || info.subsystem != SDL_SYSWM_X11) {
        Platform::Log("platform: the window is not an X11 window; EGL needs one here");
        return nullptr;
    }
    self->x11Display = info.info.x11.display;
    self->nativeWindow = EGLNativeWindowType(info.info.x11.window);
    WatchXErrorsOf(sdl, info.info.x11.window);
    XWindowAttributes attributes{};
    if (!sdl->x11->XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        Platform::Log("platform: cannot read the window's visual");
        return nullptr;
    }
    self->visualId = sdl->x11->XVisualIDFromVisual(attributes.visual);
    self->visualDepth = attributes.depth;
    self->pacer.SetRate(self->DisplayRate());
    g_current = self.get();
    GetRunState().window = self.get();
    return self;
}

SdlWindow::~SdlWindow() {
    presenter.reset();
    if (g_current == this)
        g_current = nullptr;
    if (GetRunState().window == this)
        GetRunState().window = nullptr;
    if (window) {
        sdl->SDL_DestroyWindow(window);
        SettleXErrors(sdl, x11Display);
    }
}

void SdlWindow::GetBufferSize(int& width, int& height) const {
    width = screenWidth;
    height = screenHeight;
}

bool SdlWindow::SetBufferSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide)
        return false;
    screenWidth = width;
    screenHeight = height;
    if (!fullscreen)
        sdl->SDL_SetWindowSize(window, width, height);
    return true;
}

int SdlWindow::DisplayRate() const {
    if (GetRunSettings().pacingRate == 0)
        return 0; // unpaced, as asked
    SDL_DisplayMode mode;
    int display = sdl->SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && sdl->SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void SdlWindow::SetShownSize(int width, int height) {
    shownWidth = width;
    shownHeight = height;
    shown = Letterbox::Fit(screenWidth, screenHeight, width, height);
}

void SdlWindow::ToggleFullscreen() {
    if (!fullscreen) {
        SDL_Rect bounds;
        int display = sdl->SDL_GetWindowDisplayIndex(window);
        if (display < 0 || sdl->SDL_GetDisplayBounds(display, &bounds) != 0) {
            Platform::Log("platform: the window's display is not known; it stays a window (%s)",
                          sdl->SDL_GetError());
            return;
        }
        if (bounds.w < screenWidth || bounds.h < screenHeight) {
            Platform::Log("platform: the display (%dx%d) is smaller than the game's screen (%dx%d); it stays "
                          "a window",
                          bounds.w, bounds.h, screenWidth, screenHeight);
            return;
        }
        // A window manager makes a window full screen when asked; without one (a bare X server) nobody would,
        // so the window itself becomes a borderless one over the whole display.
        managed = HasWindowManager(sdl, x11Display);
        if (!managed) {
            sdl->SDL_SetWindowBordered(window, SDL_FALSE);
            sdl->SDL_SetWindowPosition(window, bounds.x, bounds.y);
            sdl->SDL_SetWindowSize(window, bounds.w, bounds.h);
        } else if (sdl->SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Platform::Log("platform: the window cannot fill the screen: %s", sdl->SDL_GetError());
            return;
        }
        fullscreen = true;
    } else {
        if (managed && sdl->SDL_SetWindowFullscreen(window, 0) != 0) {
            Platform::Log("platform: the window cannot leave the full screen: %s", sdl->SDL_GetError());
            return;
        }
        fullscreen = false;
        sdl->SDL_SetWindowBordered(window, SDL_TRUE);
        sdl->SDL_SetWindowSize(window, screenWidth, screenHeight);
        if (!managed)
            sdl->SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    pacer.SetRate(DisplayRate());
}

EGLDisplay SdlWindow::GetEglDisplay() {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (extensions && std::strstr(extensions, "EGL_EXT_platform_x11") && getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_X11_EXT, x11Display, nullptr);
    else
        display = eglGetDisplay(EGLNativeDisplayType(x11Display));
    if (display == EGL_NO_DISPLAY)
        Platform::Log("platform: no EGL display for the X11 window (error 0x%x)", unsigned(eglGetError()));
    return display;
}

EGLConfig SdlWindow::ChooseEglConfig(EGLDisplay display, const EGLint* attributes) {
    // Drawn in software, frames are drawn off-screen and handed over in shared memory where the server can
    // take them so (XShmPresenter.h); the buffer is then a pbuffer in the window's pixel format.
    presenter.reset();
    if (DrawsInSoftwareOverX(display))
        presenter = XShmPresenter::Open(sdl, x11Display, static_cast<unsigned long>(nativeWindow), screenWidth,
                                        screenHeight);
    if (presenter) {
        if (EGLConfig config = ChooseConfigFor(display, attributes, EGL_WINDOW_BIT | EGL_PBUFFER_BIT))
            return config;
        presenter.reset();
    }
    return ChooseConfigFor(display, attributes, EGL_WINDOW_BIT);
}

EGLConfig SdlWindow::ChooseConfigFor(EGLDisplay display, const EGLint* attributes, EGLint surfaceType) const {
    // A desktop window shows its own visual, which normally has no alpha: a buffer deeper than the visual
    // could not be shown (and would make the window see-through under a compositor), so the request is held to
    // the visual's depth and the configuration must use the window's visual.
    std::vector<EGLint> wanted;
    for (const EGLint* a = attributes; a && a[0] != EGL_NONE; a += 2) {
        if (a[0] == EGL_SURFACE_TYPE)
            continue;
        wanted.push_back(a[0]);
        wanted.push_back(a[0] == EGL_BUFFER_SIZE && a[1] > visualDepth ? visualDepth : a[1]);
    }
    wanted.push_back(EGL_SURFACE_TYPE);
    wanted.push_back(surfaceType);
    wanted.push_back(EGL_NONE);
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted.data(), nullptr, 0, &count) || count < 1)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (!eglChooseConfig(display, wanted.data(), configs.data(), count, &count))
        return nullptr;
    for (EGLint i = 0; i < count; ++i) {
        EGLint visual = 0;
        if (eglGetConfigAttrib(display, configs[std::size_t(i)], EGL_NATIVE_VISUAL_ID, &visual) &&
            (unsigned long)visual == visualId)
            return configs[std::size_t(i)];
    }
    return nullptr;
}

EGLSurface SdlWindow::CreateEglSurface(EGLDisplay display, EGLConfig config) {
    if (presenter) {
        const EGLint size[] = {EGL_WIDTH, screenWidth, EGL_HEIGHT, screenHeight, EGL_NONE};
        return eglCreatePbufferSurface(display, config, size);
    }
    return eglCreateWindowSurface(display, config, nativeWindow, nullptr);
}

bool SdlWindow::SwapBuffers(EGLDisplay display, EGLSurface surface) {
    if (presenter)
        return PresentReadBack();
    // The buffer follows the X window's size, which the window manager may change at any time (full screen).
    EGLint width = 0, height = 0;
    if (!eglQuerySurface(display, surface, EGL_WIDTH, &width) || !eglQuerySurface(display, surface, EGL_HEIGHT, &height) ||
        width <= 0 || height <= 0) {
        width = screenWidth;
        height = screenHeight;
    }
    MovieRenderer::Default().DrawOverFrame(screenWidth, screenHeight);
    bool scaled = (width != screenWidth || height != screenHeight) &&
                  scaler.Present(screenWidth, screenHeight, width, height);
    if (scaled)
        SetShownSize(width, height);
    else
        SetShownSize(screenWidth, screenHeight);
    // The back buffer is undefined after a swap, so the last frame is read just before it: the window as shown.
    GetRunState().CaptureIfLastFrame(scaled ? width : screenWidth, scaled ? height : screenHeight);
    pacer.WaitForSwap();
    bool swapped = eglSwapBuffers(display, surface) == EGL_TRUE;
    GetRunState().frameTimes.Record();
    return swapped;
}

bool SdlWindow::PresentReadBack() {
    // The window's size as SDL last heard it from the server: asking the server would cost a round trip a frame.
    int width = screenWidth, height = screenHeight;
    sdl->SDL_GetWindowSize(window, &width, &height);
    MovieRenderer::Default().DrawOverFrame(screenWidth, screenHeight);
    GLuint shownFrom = 0; // the pbuffer, the game's screen as drawn
    if (width != screenWidth || height != screenHeight) {
        const GLuint target = presenter->ScaledFramebuffer(width, height);
        if (target && scaler.Present(screenWidth, screenHeight, width, height, target))
            shownFrom = target;
    }
    if (shownFrom)
        SetShownSize(width, height);
    else
        SetShownSize(screenWidth, screenHeight);
    if (shownFrom)
        glBindFramebuffer(GL_FRAMEBUFFER, shownFrom);
    GetRunState().CaptureIfLastFrame(shownWidth, shownHeight);
    if (shownFrom)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    pacer.WaitForSwap();
    const bool shown = presenter->Present(shownFrom, shownWidth, shownHeight);
    GetRunState().frameTimes.Record();
    return shown;
}

} // namespace Platform
