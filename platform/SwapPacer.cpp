#include "platform/headless/HeadlessPacer.h"

#include <thread>

namespace Platform {

HeadlessPacer::HeadlessPacer(int rate) {
    if (rate > 0)
        period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

void HeadlessPacer::WaitForSwap() {
    if (period == Clock::duration::zero())
        return;
    Clock::time_point now = Clock::now();
    if (!started || now > next + period) {
        // The first swap, or one frame or more late: this swap is the new start of the ticks.
        started = true;
        next = now + period;
        return;
    }
    std::this_thread::sleep_until(next);
    next += period;
}

} // namespace Platform
