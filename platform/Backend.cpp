/*
 * Settles once per process whether SDL or the headless backend runs. ChooseBackend decides from
 * its arguments alone; CurrentBackend feeds it the environment, logs an unknown value and falls
 * back to headless when SDL cannot be opened. Later calls return the cached answer, so start, pump
 * and shutdown agree.
 */
#include "platform/Backend.h"

#include "platform/Log.h"
#include "platform/sdl/SdlLibrary.h"

#include <cstdlib>
#include <cstring>

namespace Platform {

Backend ChooseBackend(const char* asked, bool hasDisplay, bool& known) {
    known = true;
    if (asked && std::strcmp(asked, "headless") == 0)
        return Backend::Headless;
    if (asked && std::strcmp(asked, "sdl") == 0)
        return Backend::Sdl;
    // Null and "" count as unset; "SDL" in capitals matches neither name, so known becomes false
    // and the display decides.
    known = !asked || !*asked;
    return hasDisplay ? Backend::Sdl : Backend::Headless;
}

Backend CurrentBackend() {
    // Runs on the first call only; later changes to the environment have no effect.
    static const Backend chosen = [] {
        const char* asked = std::getenv("VORN_PLATFORM");
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        bool hasDisplay = (x11 && *x11) || (wayland && *wayland);
        bool known = true;
        Backend backend = ChooseBackend(asked, hasDisplay, known);
        if (!known)
            Platform::Log("platform: VORN_PLATFORM \"%s\" is neither sdl nor headless; using %s", asked,
                          backend == Backend::Sdl ? "sdl" : "headless");
        // SDL is opened only now that it is wanted; without it the run goes on headless, as without a display.
        if (backend == Backend::Sdl && !SdlLibrary::Get()) {
            Platform::Log("platform: SDL is not available (%s); running headless", SdlLibrary::Failure());
            backend = Backend::Headless;
        }
        return backend;
    }();
    return chosen;
}

} // namespace Platform
