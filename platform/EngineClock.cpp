/*
 * Forwards engine time calls to the platform clocks, with a replaceable source for GetTimeMs
 * alone.
 */
#include "platform/EngineClock.h"

#include "platform/Clock.h"

#include <atomic>

namespace Vorn {
namespace {

std::atomic<TimeMsSource> g_timeMsSource{nullptr};

} // namespace

std::uint64_t GetTimeMs() {
    // Loaded once, so a source reset to null by another thread cannot slip between the test and
    // the call.
    TimeMsSource source = g_timeMsSource.load(std::memory_order_acquire);
    return source ? source() : Platform::MonotonicMs();
}

int GetTime() { return int(Platform::WallClockSeconds()); }

void Sleep(float seconds) { Platform::SleepSeconds(seconds); }

void SetTimeMsSource(TimeMsSource source) { g_timeMsSource.store(source, std::memory_order_release); }

} // namespace Vorn
