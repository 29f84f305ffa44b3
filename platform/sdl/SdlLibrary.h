#pragma once
// SDL2 (and the Xlib calls the window makes) opened on first use. Linking SDL would load some fifty shared
// libraries (audio servers, Wayland, D-Bus, codecs) at every start, headless runs included; so the program does
// not link it, and the sdl backend opens it (dlopen) when it is chosen and takes the functions it calls from it
// (dlsym). SDL's headers still give the types. When a library or a function is missing, Get answers null ever
// after and Failure says why; the callers say so on the console in their own words.
//
// Threads: any; the first Get loads under a once-flag, later ones only read the finished table.

#include <SDL2/SDL.h>

namespace Platform {

// The functions the sdl backend calls, one pointer each, named as in SDL.
#define VORN_SDL_FUNCTIONS(X)                                                                                 \
    X(sdl, SDL_GetError)                                                                                      \
    X(sdl, SDL_SetHint)                                                                                       \
    X(sdl, SDL_InitSubSystem)                                                                                 \
    X(sdl, SDL_QuitSubSystem)                                                                                 \
    X(sdl, SDL_WasInit)                                                                                       \
    X(sdl, SDL_Quit)                                                                                          \
    X(sdl, SDL_GetTicks)                                                                                      \
    X(sdl, SDL_Delay)                                                                                         \
    X(sdl, SDL_PollEvent)                                                                                     \
    X(sdl, SDL_PushEvent)                                                                                     \
    X(sdl, SDL_WaitEventTimeout)                                                                              \
    X(sdl, SDL_GetScancodeFromKey)                                                                            \
    X(sdl, SDL_CreateWindow)                                                                                  \
    X(sdl, SDL_DestroyWindow)                                                                                 \
    X(sdl, SDL_GetWindowID)                                                                                   \
    X(sdl, SDL_GetWindowDisplayIndex)                                                                         \
    X(sdl, SDL_GetCurrentDisplayMode)                                                                         \
    X(sdl, SDL_GetDisplayBounds)                                                                              \
    X(sdl, SDL_SetWindowSize)                                                                                 \
    X(sdl, SDL_GetWindowSize)                                                                                 \
    X(sdl, SDL_SetWindowPosition)                                                                             \
    X(sdl, SDL_SetWindowBordered)                                                                             \
    X(sdl, SDL_SetWindowFullscreen)                                                                           \
    X(sdl, SDL_OpenAudioDevice)                                                                               \
    X(sdl, SDL_CloseAudioDevice)                                                                              \
    X(sdl, SDL_PauseAudioDevice)                                                                              \
    X(sdl, SDL_GetAudioDeviceStatus)                                                                          \
    X(sdl, SDL_LockAudioDevice)                                                                               \
    X(sdl, SDL_UnlockAudioDevice)                                                                             \
    X(sdl, SDL_NewAudioStream)                                                                                \
    X(sdl, SDL_FreeAudioStream)                                                                               \
    X(sdl, SDL_AudioStreamPut)                                                                                \
    X(sdl, SDL_AudioStreamGet)                                                                                \
    X(sdl, SDL_AudioStreamAvailable)                                                                          \
    X(sdl, SDL_AudioStreamClear)                                                                              \
    X(sdl, SDL_NumJoysticks)                                                                                  \
    X(sdl, SDL_IsGameController)                                                                              \
    X(sdl, SDL_GameControllerOpen)                                                                            \
    X(sdl, SDL_GameControllerClose)                                                                           \
    X(sdl, SDL_GameControllerGetAttached)                                                                     \
    X(sdl, SDL_GameControllerRumble)

// The window system's functions the window calls (SdlXlib.h: SDL's window-manager query and Xlib's), apart because
// their headers bring Xlib's macros, which clash with common names.
struct XlibFunctions;

struct SdlLibrary {
#define VORN_SDL_POINTER(library, name) decltype(&::name) name = nullptr;
    VORN_SDL_FUNCTIONS(VORN_SDL_POINTER)
#undef VORN_SDL_POINTER
    const XlibFunctions* x11 = nullptr;

    // The loaded table, or null when a library or one of the functions is missing.
    static const SdlLibrary* Get();
    // Why Get answers null, "" when it does not (it loads, as Get does).
    static const char* Failure();
    // Whether Get has loaded the libraries in this process (without loading them).
    static bool IsLoaded();
};

} // namespace Platform
