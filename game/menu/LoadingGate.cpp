#include "game/menu/LoadingGate.h"

namespace KrellixAI {

void LoadingGate::Open() {
    // Notified under the lock: once the waiter has seen the gate open its owner may destroy the gate, so the
    // opener must be done with it by the time the waiter can take the lock.
    std::lock_guard<std::mutex> hold(lock);
    if (open)
        return;
    open = true;
    opened.notify_all();
}

void LoadingGate::Wait() {
    std::unique_lock<std::mutex> hold(lock);
    ++waiters;
    opened.wait(hold, [this] { return open; });
    --waiters;
}

bool LoadingGate::IsOpen() const {
    std::lock_guard<std::mutex> hold(lock);
    return open;
}

bool LoadingGate::HoldsAWaiter() const {
    std::lock_guard<std::mutex> hold(lock);
    return waiters > 0 && !open;
}

} // namespace KrellixAI
