#pragma once
// Paces the headless backend's buffer swaps like a display's refresh: each swap returns at the next tick of a
// fixed rate (VORN_PACING frames a second, 60 by default; 0 runs unpaced), so game time in a headless run keeps
// to the wall clock as it would on a screen. A frame that overruns its tick is not made up for with a burst of
// short frames: the ticks start again from the late swap. Main thread only.

#include <chrono>

namespace Platform {

class HeadlessPacer {
public:
    // rate: swaps a second; 0 or less: no waiting.
    explicit HeadlessPacer(int rate);
    // Waits for the tick of the swap in progress.
    void WaitForSwap();

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period{};
    Clock::time_point next{};
    bool started = false;
};

} // namespace Platform
