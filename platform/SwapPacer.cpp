#include "platform/SwapPacer.h"

namespace Platform {

void SwapPacer::SetRate(int rate) {
    period = rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate))
                      : Clock::duration::zero();
    started = false;
}

void SwapPacer::WaitForSwap() {
    if (period == Clock::duration::zero())
        return;
    Clock::time_point now = clock.Now();
    if (!started || now > next + period) {
        // The first swap, or one frame or more late: this swap is the new start of the ticks.
        started = true;
        next = now + period;
        return;
    }
    clock.SleepUntil(next);
    next += period;
}

} // namespace Platform
