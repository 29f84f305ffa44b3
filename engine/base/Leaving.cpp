#include "engine/base/Leaving.h"

#include "engine/base/Console.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace Vorn::Leaving {
namespace {

// Workers' own joins read it, so it is atomic; the rest is read only on the leaving thread itself.
std::atomic<std::thread::id> g_leaving{};
int g_status = 0;
int g_graceMs = kGraceMs;
SaveHook g_hook = nullptr;
void* g_user = nullptr;

} // namespace

void SetSaveHook(SaveHook hook, void* user) {
    g_hook = hook;
    g_user = user;
}

void Begin(int status, int graceMs) {
    g_status = status;
    g_graceMs = graceMs < 0 ? 0 : graceMs;
    g_leaving.store(std::this_thread::get_id());
}

void End() { g_leaving.store(std::thread::id()); }

int JoinLimitMs() { return g_leaving.load() == std::this_thread::get_id() ? g_graceMs : -1; }

void LeaveWorkerBehind() {
    ConsolePrint("leaving: a worker thread is still busy %d ms after the end began; the program saves and ends "
                 "without it",
                 g_graceMs);
    if (SaveHook hook = g_hook)
        hook(g_user);
    // Only the standard streams: flushing every stream would wait on one the worker may hold locked in its read.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(g_status);
}

} // namespace Vorn::Leaving
