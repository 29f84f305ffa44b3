#pragma once
// The device's clocks. Frame times come from the monotonic clock, which never jumps when the wall clock is set;
// the wall clock is only for dates (save time stamps, network time). Any thread.

#include <cstdint>

namespace Platform {

// Milliseconds of the monotonic clock since an arbitrary start; 64 bits, never wraps.
std::uint64_t MonotonicMs();
// Milliseconds of the wall clock since 1970; 64 bits.
std::uint64_t WallClockMs();
// Seconds of the wall clock since 1970.
std::int64_t WallClockSeconds();
// Sleeps the given seconds (fractions included); nothing for zero, negative or non-finite values. Resumes after
// signals until the time is up.
void SleepSeconds(double seconds);

} // namespace Platform
