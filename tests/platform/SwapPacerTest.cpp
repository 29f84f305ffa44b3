// Swap pacing on a clock the test moves: swaps wait for the ticks of the display rate, a late frame restarts the
// ticks instead of rushing through the missed ones, a new rate starts again, 0 is unpaced.

#include "platform/SwapPacer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using std::chrono::milliseconds;
using Sleeps = std::vector<long long>;

// The times each swap waited for, in milliseconds of the clock.
Sleeps SleptUntil(VornTest::ManualClock& clock) {
    Sleeps ms;
    for (auto sleep : clock.Sleeps())
        ms.push_back(std::chrono::duration_cast<milliseconds>(sleep).count());
    return ms;
}

// Each swap after the first waits for the next tick of 10 ms, however long the frame's own work took within it.
TEST(SwapPacer, EachSwapWaitsForTheNextTickOfTheRate) {
    VornTest::ManualClock clock;
    Platform::SwapPacer pacer(100, clock);
    pacer.WaitForSwap(); // the first swap starts the ticks
    EXPECT_TRUE(clock.Sleeps().empty());
    for (int i = 0; i < 5; ++i) {
        clock.Advance(milliseconds(i * 2)); // the frame's work: 0 to 8 ms
        pacer.WaitForSwap();
    }
    EXPECT_EQ(SleptUntil(clock), (Sleeps{10, 20, 30, 40, 50}));
    EXPECT_EQ(clock.Elapsed(), milliseconds(50));
}

// A frame a whole tick late or more starts the ticks again from itself: the missed ticks are not made up for with
// a burst of short frames. Less than a tick late keeps the ticks. The first swap is at 0 ms, its next tick at 10.
TEST(SwapPacer, ALateFrameRestartsTheTicksInsteadOfRushing) {
    struct Case {
        int workMs; // the frame after the first swap
        Sleeps sleeps;
    } cases[] = {
        {60, {70, 80, 90}},     // far behind: a new start at 60 ms
        {25, {35, 45, 55}},     // more than a tick behind its tick of 10 ms
        {15, {10, 20, 30, 40}}, // within a tick: that swap is due at once, the ticks go on
    };
    for (const Case& c : cases) {
        VornTest::ManualClock clock;
        Platform::SwapPacer pacer(100, clock);
        pacer.WaitForSwap();
        clock.Advance(milliseconds(c.workMs));
        pacer.WaitForSwap();
        for (int i = 0; i < 3; ++i)
            pacer.WaitForSwap();
        EXPECT_EQ(SleptUntil(clock), c.sleeps) << c.workMs << " ms of work";
    }
}

// A new rate starts the ticks again at once: no half-second tick of the old rate.
TEST(SwapPacer, ANewRateStartsAgain) {
    VornTest::ManualClock clock;
    Platform::SwapPacer pacer(2, clock);
    pacer.WaitForSwap();
    pacer.SetRate(100);
    pacer.WaitForSwap();
    for (int i = 0; i < 5; ++i)
        pacer.WaitForSwap();
    EXPECT_EQ(SleptUntil(clock), (Sleeps{10, 20, 30, 40, 50}));
}

TEST(SwapPacer, RateZeroNeverWaits) {
    VornTest::ManualClock clock;
    for (int rate : {0, -60}) {
        Platform::SwapPacer pacer(rate, clock);
        for (int i = 0; i < 1000; ++i)
            pacer.WaitForSwap();
    }
    Platform::SwapPacer paced(60, clock);
    paced.WaitForSwap();
    paced.SetRate(0);
    paced.WaitForSwap();
    paced.WaitForSwap();
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(clock.Elapsed(), milliseconds(0));
}

} // namespace
