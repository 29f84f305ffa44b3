#pragma once
// Holds the engine's clock (Vorn::GetTimeMs) still while it lives, so no deadline on that clock passes: what a
// script's time limit would stop on a slow machine is then decided by the budgets that count work. Make and drop
// it while nothing reads the clock.

#include "platform/EngineClock.h"

#include <cstdint>

namespace VornTest {

struct StandingEngineClock {
    StandingEngineClock() { Vorn::SetTimeMsSource([]() -> std::uint64_t { return 1000000; }); }
    ~StandingEngineClock() { Vorn::SetTimeMsSource(nullptr); }
    StandingEngineClock(const StandingEngineClock&) = delete;
    StandingEngineClock& operator=(const StandingEngineClock&) = delete;
};

} // namespace VornTest
