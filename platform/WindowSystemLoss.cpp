#include "platform/WindowSystemLoss.h"

#include "platform/Log.h"

#include <cstdio>
#include <unistd.h>

namespace Platform {
namespace {

WindowSystemLossHook g_hook = nullptr;
void* g_user = nullptr;
bool g_ending = false;

} // namespace

void SetWindowSystemLossHook(WindowSystemLossHook hook, void* user) {
    g_hook = hook;
    g_user = user;
}

void EndForLostWindowSystem() {
    if (!g_ending) {
        g_ending = true;
        Log("platform: the connection to the window system is lost; saving and closing");
        if (WindowSystemLossHook hook = g_hook)
            hook(g_user);
    }
    // No static destructor, atexit handler or library teardown runs: they would speak to the lost server.
    std::fflush(nullptr);
    _exit(0);
}

} // namespace Platform
