#include "platform/sdl/SdlLibrary.h"

#include "platform/SharedLibrary.h"
#include "platform/sdl/SdlXlib.h"

#include <atomic>
#include <mutex>

namespace Platform {
namespace {

// The sonames of SDL 2 and Xlib, whose interfaces the headers describe.
SharedLibrary s_sdl{"libSDL2-2.0.so.0"};
SharedLibrary s_x11{"libX11.so.6"};

SdlLibrary s_table;
XlibFunctions s_x11Table;
const SdlLibrary* s_loaded = nullptr;
std::atomic<bool> s_isLoaded{false};
std::once_flag s_once;
const char* s_failure = "";

void Load() {
    if (!s_sdl.Open()) {
        s_failure = s_sdl.Failure();
        return;
    }
    if (!s_x11.Open()) {
        s_failure = s_x11.Failure();
        return;
    }
    // Every function is taken before giving up; the first missing one is the one named.
    bool complete = true;
#define VORN_SDL_TAKE(library, name) complete = s_##library.Take(#name, s_table.name) && complete;
    VORN_SDL_FUNCTIONS(VORN_SDL_TAKE)
#undef VORN_SDL_TAKE
#define VORN_XLIB_TAKE(library, name) complete = s_##library.Take(#name, s_x11Table.name) && complete;
    VORN_XLIB_FUNCTIONS(VORN_XLIB_TAKE)
#undef VORN_XLIB_TAKE
    if (!complete) {
        s_failure = s_sdl.Failure()[0] ? s_sdl.Failure() : s_x11.Failure();
        return;
    }
    s_table.x11 = &s_x11Table;
    // The device layer's own handlers make SIGTERM, SIGINT and SIGHUP a close in every backend (CloseSignals.h);
    // SDL's would take the first two before them.
    s_table.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    s_loaded = &s_table;
    s_isLoaded.store(true, std::memory_order_release);
}

} // namespace

const SdlLibrary* SdlLibrary::Get() {
    std::call_once(s_once, &Load);
    return s_loaded;
}

const char* SdlLibrary::Failure() {
    // Written only inside the once-flag's call, which Get's callers have passed.
    return Get() ? "" : s_failure;
}

bool SdlLibrary::IsLoaded() { return s_isLoaded.load(std::memory_order_acquire); }

} // namespace Platform
