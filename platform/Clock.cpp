/*
 * Reads the system clocks as whole milliseconds or seconds, and sleeps through signal
 * interruptions.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace Platform {

std::uint64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
}

std::uint64_t WallClockMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
}

std::int64_t WallClockSeconds() { return std::int64_t(std::time(nullptr)); }

void SleepSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return;
    double whole = std::floor(seconds);
    timespec left{};
    // Capped before the cast, because converting a double too large for time_t is undefined.
    left.tv_sec = whole > 1e9 ? time_t(1000000000) : time_t(whole);
    left.tv_nsec = long((seconds - whole) * 1e9);
    // nanosleep writes the unslept remainder back into left, so an interrupted sleep resumes
    // instead of starting over.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace Platform
