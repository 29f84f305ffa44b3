#include "platform/CloseSignals.h"

#include "platform/Log.h"

#include <atomic>
#include <csignal>

namespace Platform {
namespace {

struct CloseSignal {
    int number;
    const char* name;
    bool installed;
    struct sigaction before;
};

CloseSignal g_signals[] = {{SIGTERM, "SIGTERM", false, {}}, {SIGINT, "SIGINT", false, {}}, {SIGHUP, "SIGHUP", false, {}}};

// The signal's number, 0 while none is pending. Lock-free, so the handler may store it on any thread.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteCloseSignal(int number) { g_pending.store(number, std::memory_order_relaxed); }

} // namespace

void InstallCloseSignals() {
    for (CloseSignal& signal : g_signals) {
        if (signal.installed)
            continue;
        struct sigaction now {};
        if (sigaction(signal.number, nullptr, &now) != 0)
            continue;
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN)
            continue;   // ignored from the start: the one who started the program wants it so
        struct sigaction close {};
        close.sa_handler = &NoteCloseSignal;
        sigemptyset(&close.sa_mask);
        // The calls the signal meets go on: the close comes through the frame loop, not by breaking a read.
        close.sa_flags = SA_RESTART;
        if (sigaction(signal.number, &close, nullptr) == 0) {
            signal.before = now;
            signal.installed = true;
        }
    }
}

void RestoreCloseSignals() {
    for (CloseSignal& signal : g_signals) {
        if (!signal.installed)
            continue;
        sigaction(signal.number, &signal.before, nullptr);
        signal.installed = false;
    }
    // A close the run did not take ends with the run.
    g_pending.store(0, std::memory_order_relaxed);
}

bool TakeCloseSignal() {
    const int number = g_pending.exchange(0, std::memory_order_relaxed);
    if (number == 0)
        return false;
    const char* name = "a signal";
    for (const CloseSignal& signal : g_signals)
        if (signal.number == number)
            name = signal.name;
    Log("platform: %s: closing, as the window's close does", name);
    return true;
}

bool IsCloseSignalPending() { return g_pending.load(std::memory_order_relaxed) != 0; }

} // namespace Platform
