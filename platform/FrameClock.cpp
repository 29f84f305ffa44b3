#include "platform/FrameClock.h"

#include <chrono>

namespace Platform {

FrameClock& FrameClock::Instance() {
    // Never destroyed: a sound thread may still sleep on it while static destructors run at exit.
    static FrameClock* clock = new FrameClock;
    return *clock;
}

void FrameClock::Begin(int rate) {
    std::lock_guard<std::mutex> lock(mutex);
    driving = true;
    // On a whole millisecond: the engine reads the clock in whole milliseconds, and a start between two would
    // give the frames' times a pattern (16, 17, 17 or 17, 16, 17 ms ...) that changes from run to run.
    start = std::chrono::floor<std::chrono::milliseconds>(Clock::now());
    period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 60)));
    pass = 0;
}

bool FrameClock::IsDriving() const {
    std::lock_guard<std::mutex> lock(mutex);
    return driving;
}

void FrameClock::SetPass(long value) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        pass = value > 0 ? value : 0;
    }
    moved.notify_all();
}

TimeSource::Clock::time_point FrameClock::Now() {
    std::lock_guard<std::mutex> lock(mutex);
    return NowLocked();
}

void FrameClock::SleepUntil(Clock::time_point when) {
    std::unique_lock<std::mutex> lock(mutex);
    const Clock::duration left = when - NowLocked();
    if (left <= Clock::duration::zero())
        return;
    moved.wait_until(lock, Clock::now() + left, [&] { return NowLocked() >= when; });
}

std::uint64_t FrameClock::NowMs() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(Instance().Now().time_since_epoch()).count());
}

} // namespace Platform
