#pragma once
// A clock for the device layer's timed parts (platform/TimeSource.h) that moves only when the test moves it, so
// a test checks the times a part asks for instead of timing it. A sleep on it moves it to the time asked for at
// once and is kept, so a test can read each wait a pacer made. Header only.
//
// Threads: Now from any thread; Advance and SleepUntil from one thread at a time.

#include "platform/TimeSource.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VornTest {

class ManualClock final : public Platform::TimeSource {
public:
    using Duration = std::chrono::nanoseconds;

    // Starts far from the monotonic clock's zero, as a real one does, so no time before it reads as negative.
    ManualClock() : start(Clock::now()) {}

    Clock::time_point Now() override { return start + Duration(elapsed.load(std::memory_order_acquire)); }
    void SleepUntil(Clock::time_point when) override {
        const Duration target = std::chrono::duration_cast<Duration>(when - start);
        {
            std::lock_guard<std::mutex> lock(mutex);
            sleeps.push_back(target);
        }
        if (target > Elapsed())
            elapsed.store(target.count(), std::memory_order_release);
    }

    template <class Rep, class Period>
    void Advance(std::chrono::duration<Rep, Period> by) {
        elapsed.fetch_add(std::chrono::duration_cast<Duration>(by).count(), std::memory_order_acq_rel);
    }
    void AdvanceSeconds(double seconds) { Advance(std::chrono::duration<double>(seconds)); }

    // The time since the clock was made.
    Duration Elapsed() const { return Duration(elapsed.load(std::memory_order_acquire)); }
    // Each sleep's target as a time since the clock was made, in the order asked for (the passed ones too).
    std::vector<Duration> Sleeps() {
        std::lock_guard<std::mutex> lock(mutex);
        return sleeps;
    }

private:
    const Clock::time_point start;
    std::atomic<std::int64_t> elapsed{0};
    std::mutex mutex;
    std::vector<Duration> sleeps;
};

} // namespace VornTest
