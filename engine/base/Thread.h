#pragma once
// A joinable worker thread with a stack large enough for the C library's name look-up, libpng and the
// sanitizers (at least 256 KiB, whatever is asked). The owner joins it; destroying a running Thread joins too.
// While the process ends (Leaving.h), a join on the ending thread waits at most the grace, and a worker still busy
// then is left behind as the process ends.

#include <cstddef>
#include <pthread.h>

namespace Vorn {

class Thread {
public:
    static constexpr std::size_t kMinStackBytes = 256 * 1024;
    // For a thread that runs scripts the program cannot trust: Lua lets C calls nest about 200 deep, and gsub with
    // a function argument nests a C buffer of 8 KiB at each level, 1.8 MiB measured at that limit (1.9 MiB under
    // the sanitizers), so this leaves room eight times over. Only the pages a thread touches are memory.
    static constexpr std::size_t kScriptStackBytes = 16 * 1024 * 1024;

    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread() { Join(); }

    // Starts entry(arg) on a new thread; false when the thread could not be made or one is already running.
    bool Start(void (*entry)(void*), void* arg, std::size_t stackBytes = kMinStackBytes);
    // Waits for the thread to end; nothing when none was started. While leaving, see Leaving.h.
    void Join();
    // Waits at most ms for the thread to end: true once it has been joined (or none was started), false while it
    // still runs (it stays joinable).
    bool JoinWithin(int ms);
    // Lets the thread run on alone: nobody joins it, and it frees its own resources when it ends (for a worker
    // blocked in a call that cannot be interrupted, which the process's end must not wait for).
    void Detach();
    bool IsStarted() const { return started; }

private:
    pthread_t handle{};
    bool started = false;
};

} // namespace Vorn
