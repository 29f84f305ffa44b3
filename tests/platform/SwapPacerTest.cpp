// Swap pacing: swaps keep to the display rate, a late frame does not cause a burst, a new rate starts again, 0 is
// unpaced.

#include "platform/SwapPacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

TEST(SwapPacer, SwapsComeNoFasterThanTheRate) {
    Platform::SwapPacer pacer(100);
    pacer.WaitForSwap();   // the first swap starts the ticks
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 10; ++i)
        pacer.WaitForSwap();
    EXPECT_GE(Seconds(start), 0.095);
}

TEST(SwapPacer, ALateFrameRestartsTheTicksInsteadOfRushing) {
    Platform::SwapPacer pacer(100);
    pacer.WaitForSwap();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));   // six ticks late
    pacer.WaitForSwap();                                          // no wait: a new start
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 3; ++i)
        pacer.WaitForSwap();
    EXPECT_GE(Seconds(start), 0.025) << "the missed ticks are not made up for";
}

// A new rate starts the ticks again at once.
TEST(SwapPacer, ANewRateStartsAgain) {
    Platform::SwapPacer pacer(2);
    pacer.WaitForSwap();
    pacer.SetRate(100);
    Clock::time_point start = Clock::now();
    pacer.WaitForSwap(); // a new start: no half-second tick of the old rate
    for (int i = 0; i < 5; ++i)
        pacer.WaitForSwap();
    EXPECT_LT(Seconds(start), 0.3);
    EXPECT_GE(Seconds(start), 0.045);
}

TEST(SwapPacer, RateZeroNeverWaits) {
    Platform::SwapPacer pacer(0);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 1000; ++i)
        pacer.WaitForSwap();
    EXPECT_LT(Seconds(start), 0.5);
}

} // namespace
