// The clock of a run driven by its frames: it stands within a pass and moves a frame's time at each pass, it is the
// device's clock once it drives, and a sleep on it ends when the passes reach its time, or, should they stall,
// after as long as a real sleep.

#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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

// The engine reads whole milliseconds, so at 60 frames a second the frames' times come as 16 or 17 ms in a
// pattern; a clock started at any moment gives the same pattern from its first pass, so two runs step their game
// alike. (A start between two milliseconds shifted the pattern in most runs.)
TEST(FrameClock, TheFramesMillisecondsFollowOnePatternFromAnyStart) {
    FrameClock& clock = FrameClock::Instance();
    std::vector<std::uint64_t> first;
    for (int start = 0; start < 8; ++start) {
        std::this_thread::sleep_for(std::chrono::microseconds(130 * start));
        clock.Begin(60);
        std::vector<std::uint64_t> steps;
        std::uint64_t before = FrameClock::NowMs();
        for (long pass = 1; pass <= 12; ++pass) {
            clock.SetPass(pass);
            steps.push_back(FrameClock::NowMs() - before);
            before = FrameClock::NowMs();
        }
        if (first.empty())
            first = steps;
        EXPECT_EQ(steps, first) << "start " << start;
    }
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
