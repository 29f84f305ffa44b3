// The clock of a run driven by its frames: it stands within a pass and moves a frame's time at each pass, it is the
// device's clock once it drives, and a sleep on it ends when the passes reach its time, or, should they stall,
// after as long as a real sleep.

#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Platform {
namespace {

using std::chrono::milliseconds;

TEST(FrameClock, EachPassIsOneFrameLaterAndTheClockDrivesTheDevice) {
    FrameClock& clock = FrameClock::Instance();
    clock.Begin(50); // 20 ms a frame
    EXPECT_EQ(&TimeSource::Device(), &clock);
    const auto start = clock.Now();
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(clock.Now(), start) << "it stands within a pass";
    clock.SetPass(3);
    EXPECT_EQ(clock.Now() - start, milliseconds(60));
    const std::uint64_t ms = FrameClock::NowMs();
    clock.SetPass(4);
    EXPECT_EQ(FrameClock::NowMs() - ms, 20u);
}

TEST(FrameClock, ASleepEndsWhenThePassesReachItsTime) {
    FrameClock& clock = FrameClock::Instance();
    clock.Begin(50);
    // A thousand frames ahead: a real sleep of that length (twenty seconds) would outlast the passes by far.
    const auto when = clock.Now() + milliseconds(20 * 1000);
    std::atomic<bool> awake{false};
    TimeSource::Clock::time_point wokeAt{};
    std::thread sleeper([&] {
        clock.SleepUntil(when);
        wokeAt = clock.Now();
        awake = true;
    });
    for (long pass = 1; pass < 1000; ++pass) {
        clock.SetPass(pass);
        EXPECT_FALSE(awake) << "woke at pass " << pass;
    }
    clock.SetPass(1000);
    sleeper.join();
    EXPECT_GE(wokeAt, when);
}

// The passes stall (the run ends, a frame takes long): a sleep still ends, as a real one would.
TEST(FrameClock, ASleepEndsWhilePassesStall) {
    FrameClock& clock = FrameClock::Instance();
    clock.Begin(60);
    clock.SleepUntil(clock.Now() + milliseconds(50));
    clock.SleepUntil(clock.Now() - milliseconds(50)); // passed already
}

} // namespace
} // namespace Platform
