/*
 * Turns Xlib's process-wide error callbacks into state the game can poll: an error naming the
 * watched window sets a flag until it is taken, and others are passed on.
 */
#include "platform/sdl/SdlXErrors.h"

#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlXlib.h"
#include "platform/WindowSystemLoss.h"

#include <atomic>
#include <thread>
#include <unistd.h>

namespace Platform {
namespace {

std::atomic<unsigned long> g_window{0};
std::atomic<bool> g_gone{false};
XErrorHandler g_previous = nullptr;
bool g_installed = false;
std::thread::id g_mainThread;

int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long window = g_window.load(std::memory_order_relaxed);
    if (window != 0 && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_gone.store(true, std::memory_order_relaxed);
        return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}

int OnXConnectionLost(Display*) {
    // pause() returns whenever a signal handler has run, so the loop puts the thread back to
    // sleep.
    while (std::this_thread::get_id() != g_mainThread)
        pause();
    EndForLostWindowSystem();
}

} // namespace

void WatchXErrorsOf(const SdlLibrary* sdl, unsigned long window) {
    g_window.store(window, std::memory_order_relaxed);
    // A second install would get OnXError back as g_previous, and forwarding an error would then
    // recurse without end.
    if (!g_installed) {
        g_installed = true;
        g_mainThread = std::this_thread::get_id();
        g_previous = sdl->x11->XSetErrorHandler(&OnXError);
        sdl->x11->XSetIOErrorHandler(&OnXConnectionLost);
    }
}

// Reading and clearing in one step keeps a mark set meanwhile by another thread from being lost.
bool TakeWindowGone() { return g_gone.exchange(false, std::memory_order_relaxed); }

void SettleXErrors(const SdlLibrary* sdl, void* display) {
    if (display)
        sdl->x11->XSync(static_cast<Display*>(display), False);
}

} // namespace Platform
