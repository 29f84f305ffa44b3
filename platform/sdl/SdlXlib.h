#pragma once
// The window-system calls of the sdl window, taken with SDL's (SdlLibrary.h): the window finds its X11 window
// through SDL, reads its visual, asks the X server whether a window manager runs and hears the server's errors
// about the window and the loss of the connection (SdlXErrors.h); its presenter (XShmPresenter.h) shows frames
// over a connection of its own. Included only where those calls are made, since Xlib's macros (FocusIn, None,
// Bool, ...) clash with names elsewhere.

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace Platform {

#define VORN_XLIB_FUNCTIONS(X)                                                                                \
    X(sdl, SDL_GetWindowWMInfo)                                                                               \
    X(x11, XInternAtom)                                                                                       \
    X(x11, XGetWindowProperty)                                                                                \
    X(x11, XFree)                                                                                             \
    X(x11, XGetWindowAttributes)                                                                              \
    X(x11, XVisualIDFromVisual)                                                                               \
    X(x11, XOpenDisplay)                                                                                      \
    X(x11, XCloseDisplay)                                                                                     \
    X(x11, XSync)                                                                                             \
    X(x11, XFlush)                                                                                            \
    X(x11, XCreateGC)                                                                                         \
    X(x11, XFreeGC)                                                                                           \
    X(x11, XCheckTypedEvent)                                                                                  \
    X(x11, XSetErrorHandler)                                                                                  \
    X(x11, XSetIOErrorHandler)                                                                                \
    X(x11, XPutImage)

struct XlibFunctions {
#define VORN_XLIB_POINTER(library, name) decltype(&::name) name = nullptr;
    VORN_XLIB_FUNCTIONS(VORN_XLIB_POINTER)
#undef VORN_XLIB_POINTER
};

} // namespace Platform
