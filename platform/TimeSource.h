#pragma once
// Where the device layer's timed parts (the swap pacer, the headless sound card, a movie's clock) read the time
// and wait for it. They use the device's clock unless handed another source: a test hands in a clock it moves
// itself, so what they do is checked by the times they ask for, not by how long a run took on a busy machine.
//
// Threads: the monotonic source from any thread; another source as its maker says.

#include <chrono>

namespace Platform {

class TimeSource {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TimeSource() = default;
    virtual Clock::time_point Now() = 0;
    // Returns once Now() has reached when (at once when it already has).
    virtual void SleepUntil(Clock::time_point when) = 0;

    // The monotonic clock and a real sleep; lives as long as the process.
    static TimeSource& Monotonic();
    // The device's clock of this run: the frame clock in a run driven by its frames (FrameClock.h), else the
    // monotonic clock.
    static TimeSource& Device();
};

} // namespace Platform
