#include "engine/base/Thread.h"

#include "engine/base/Leaving.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

namespace Vorn {
namespace {

struct Launch {
    void (*entry)(void*);
    void* arg;
};

void* Trampoline(void* raw) {
    Launch launch = *static_cast<Launch*>(raw);
    delete static_cast<Launch*>(raw);
    launch.entry(launch.arg);
    return nullptr;
}

} // namespace

bool Thread::Start(void (*entry)(void*), void* arg, std::size_t stackBytes) {
    if (started || !entry)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, std::max(stackBytes, kMinStackBytes));
    Launch* launch = new (std::nothrow) Launch{entry, arg};
    bool ok = launch && pthread_create(&handle, &attributes, &Trampoline, launch) == 0;
    pthread_attr_destroy(&attributes);
    if (!ok) {
        delete launch;
        return false;
    }
    started = true;
    return true;
}

void Thread::Detach() {
    if (!started)
        return;
    pthread_detach(handle);
    started = false;
}

void Thread::Join() {
    if (!started)
        return;
    // The end of the process never waits on a worker that does not finish.
    if (const int limitMs = Leaving::JoinLimitMs(); limitMs >= 0 && !JoinWithin(limitMs))
        Leaving::LeaveWorkerBehind();
    if (!started)
        return;
    pthread_join(handle, nullptr);
    started = false;
}

bool Thread::JoinWithin(int ms) {
    if (!started)
        return true;
    // Polled: a blocking join cannot be given a deadline on the monotonic clock, and a grace of a second does not
    // need a finer step than a millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        if (pthread_tryjoin_np(handle, nullptr) == 0) {
            started = false;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Vorn
