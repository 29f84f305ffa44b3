#include "platform/sdl/SdlWindow.h"

#include "engine/base/Console.h"
#include "platform/MovieRenderer.h"
#include "platform/RunSettings.h"
#include "platform/RunState.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

SdlWindow* g_current = nullptr;

} // namespace

unsigned SdlWindow::CurrentWindowId() { return g_current ? SDL_GetWindowID(g_current->window) : 0; }

std::unique_ptr<Window> SdlWindow::Create(const char* group) {
    const RunSettings& settings = GetRunSettings();
    std::unique_ptr<SdlWindow> self(new SdlWindow);
    self->window = SDL_CreateWindow(group ? group : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.screenWidth, settings.screenHeight, SDL_WINDOW_SHOWN);
    if (!self->window) {
        Vorn::ConsolePrint("platform: cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(self->window, &info) || info.subsystem != SDL_SYSWM_X11) {
        Vorn::ConsolePrint("platform: the window is not an X11 window; EGL needs one here");
        return nullptr;
    }
    self->x11Display = info.info.x11.display;
    self->nativeWindow = EGLNativeWindowType(info.info.x11.window);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        Vorn::ConsolePrint("platform: cannot read the window's visual");
        return nullptr;
    }
    self->visualId = XVisualIDFromVisual(attributes.visual);
    self->visualDepth = attributes.depth;
    g_current = self.get();
    GetRunState().window = self.get();
    return self;
}

SdlWindow::~SdlWindow() {
    if (g_current == this)
        g_current = nullptr;
    if (GetRunState().window == this)
        GetRunState().window = nullptr;
    if (window)
        SDL_DestroyWindow(window);
}

void SdlWindow::GetBufferSize(int& width, int& height) const { SDL_GetWindowSize(window, &width, &height); }

bool SdlWindow::SetBufferSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    SDL_SetWindowSize(window, width, height);
    return true;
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
        Vorn::ConsolePrint("platform: no EGL display for the X11 window (error 0x%x)", unsigned(eglGetError()));
    return display;
}

EGLConfig SdlWindow::ChooseEglConfig(EGLDisplay display, const EGLint* attributes) {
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
    wanted.push_back(EGL_WINDOW_BIT);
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
    return eglCreateWindowSurface(display, config, nativeWindow, nullptr);
}

bool SdlWindow::SwapBuffers(EGLDisplay display, EGLSurface surface) {
    int width = 0, height = 0;
    GetBufferSize(width, height);
    MovieRenderer::Default().DrawOverFrame(width, height);
    // The back buffer is undefined after a swap, so the last frame is read just before it.
    GetRunState().CaptureIfLastFrame(width, height);
    return eglSwapBuffers(display, surface) == EGL_TRUE;
}

} // namespace Platform
