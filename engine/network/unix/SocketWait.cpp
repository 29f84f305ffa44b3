#include "engine/network/unix/SocketWait.h"

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace Vorn {

WaitResult WaitForSocket(int fd, short events, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int wait = timeoutMs;
    for (;;) {
        pollfd entry{fd, events, 0};
        int r = poll(&entry, 1, wait);
        if (r > 0)
            return (entry.revents & POLLNVAL) ? WaitResult::Error : WaitResult::Ready;
        if (r == 0)
            return WaitResult::TimedOut;
        if (errno != EINTR)
            return WaitResult::Error;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return WaitResult::TimedOut;
            wait = static_cast<int>(left);
        }
    }
}

} // namespace Vorn
