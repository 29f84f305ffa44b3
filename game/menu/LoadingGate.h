#pragma once
// LoadingGate: the one-shot latch between the loading screen and a loader thread that waits for the player's
// answer (the auto-aim question). It starts closed or open, opens once and then stays open for good.
//
// Open may come from any thread, any number of times (a second Open does nothing); Wait blocks until the gate is
// open and returns at once when it already is. The gate may be destroyed open or closed, but never while a thread
// is inside Wait: the owner joins its waiting thread before it drops the gate.

#include <condition_variable>
#include <mutex>

namespace KrellixAI {

class LoadingGate {
public:
    explicit LoadingGate(bool open = false) : open(open) {}
    LoadingGate(const LoadingGate&) = delete;
    LoadingGate& operator=(const LoadingGate&) = delete;

    void Open();          // any thread; once open, stays open
    void Wait();          // any thread; until open
    bool IsOpen() const;  // any thread
    // Any thread: a thread waits in Wait and the gate is still shut (once it opens, the waiter counts as gone).
    bool HoldsAWaiter() const;

private:
    mutable std::mutex lock;
    std::condition_variable opened;
    bool open;
    int waiters = 0;
};

} // namespace KrellixAI
