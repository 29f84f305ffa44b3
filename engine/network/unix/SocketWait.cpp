/*
 * Waits with poll() and boils the outcome down to one verdict, working out the remaining time
 * again after each signal.
 */
#include "engine/network/unix/SocketWait.h"

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace Vorn {

WaitResult WaitForSocket(int fd, short events, int timeoutMs, int wakeFd) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int wait = timeoutMs;
    for (;;) {
        pollfd entries[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        int r = poll(entries, wakeFd >= 0 ? 2 : 1, wait);
        if (r > 0) {
            // The wake entry is looked at first, so Interrupted wins when both descriptors are
            // ready together.
            if (wakeFd >= 0 && entries[1].revents != 0)
                return WaitResult::Interrupted;
            return (entries[0].revents & POLLNVAL) ? WaitResult::Error : WaitResult::Ready;
        }
        if (r == 0)
            return WaitResult::TimedOut;
        if (errno != EINTR)
            return WaitResult::Error;
        // With a negative timeout, wait stays negative and poll() starts again without limit. The
        // cast drops fractions, so less than 1 ms left counts as timed out.
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return WaitResult::TimedOut;
            wait = static_cast<int>(left);
        }
    }
}

} // namespace Vorn
