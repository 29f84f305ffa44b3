#include "platform/Backend.h"

#include <cstdlib>
#include <cstring>

namespace Platform {

Backend CurrentBackend() {
    static const Backend chosen = [] {
        const char* asked = std::getenv("VORN_PLATFORM");
        if (asked && std::strcmp(asked, "headless") == 0)
            return Backend::Headless;
        if (asked && std::strcmp(asked, "sdl") == 0)
            return Backend::Sdl;
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return ((x11 && *x11) || (wayland && *wayland)) ? Backend::Sdl : Backend::Headless;
    }();
    return chosen;
}

} // namespace Platform
