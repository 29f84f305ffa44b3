#include "platform/TimeSource.h"

#include "platform/FrameClock.h"

#include <thread>

namespace Platform {
namespace {

class MonotonicSource final : public TimeSource {
public:
    Clock::time_point Now() override { return Clock::now(); }
    void SleepUntil(Clock::time_point when) override { std::this_thread::sleep_until(when); }
};

} // namespace

TimeSource& TimeSource::Monotonic() {
    // Never destroyed: a sound or decoding thread may still read it while static destructors run at exit.
    static MonotonicSource* source = new MonotonicSource;
    return *source;
}

TimeSource& TimeSource::Device() {
    FrameClock& frames = FrameClock::Instance();
    return frames.IsDriving() ? static_cast<TimeSource&>(frames) : Monotonic();
}

} // namespace Platform
