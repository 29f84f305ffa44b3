#include "platform/sdl/SdlLibrary.h"

#include "platform/sdl/SdlXlib.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace Platform {
namespace {

struct Library {
    const char* soname;
    void* handle;
};
// The sonames of SDL 2 and Xlib, whose interfaces the headers describe.
Library s_sdl{"libSDL2-2.0.so.0", nullptr};
Library s_x11{"libX11.so.6", nullptr};

SdlLibrary s_table;
XlibFunctions s_x11Table;
const SdlLibrary* s_loaded = nullptr;
std::atomic<bool> s_isLoaded{false};
std::once_flag s_once;
char s_failure[512] = "";

bool Open(Library& library) {
    // Kept open for the rest of the process: SDL's threads and its exit handlers live until the end.
    library.handle = dlopen(library.soname, RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const char* why = dlerror();
        std::snprintf(s_failure, sizeof s_failure, "%s cannot be opened (%s)", library.soname,
                      why ? why : "no reason given");
        return false;
    }
    return true;
}

template <class Pointer>
bool Take(Library& library, const char* name, Pointer& out) {
    out = reinterpret_cast<Pointer>(dlsym(library.handle, name));
    if (!out) {
        // The first missing function is the one named; the table is refused either way.
        if (!s_failure[0])
            std::snprintf(s_failure, sizeof s_failure, "%s has no function %s", library.soname, name);
        return false;
    }
    return true;
}

void Load() {
    if (!Open(s_sdl) || !Open(s_x11))
        return;
    bool complete = true;
#define VORN_SDL_TAKE(library, name) complete = Take(s_##library, #name, s_table.name) && complete;
    VORN_SDL_FUNCTIONS(VORN_SDL_TAKE)
#undef VORN_SDL_TAKE
#define VORN_XLIB_TAKE(library, name) complete = Take(s_##library, #name, s_x11Table.name) && complete;
    VORN_XLIB_FUNCTIONS(VORN_XLIB_TAKE)
#undef VORN_XLIB_TAKE
    if (!complete)
        return;
    s_table.x11 = &s_x11Table;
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
