#pragma once
// Paces a window's buffer swaps like a display's refresh: each wait returns at the next tick of a fixed rate, so
// a loop whose swaps do not wait for the display (the headless pbuffer; a window without vsync, as on a virtual
// X server or some drivers) neither spins a core nor lets game time run ahead of the wall clock. A frame that
// overruns its tick is not made up for with a burst of short frames: the ticks start again from the late one.
//
// A window waits just before its swap: where the driver does wait for the display as well, the swap then
// blocks until the display's next refresh as it would without the pacer (the ticks are never later than the
// refreshes they stand for), so no refresh is missed on the pacer's account. Main thread only.

#include "platform/TimeSource.h"

#include <chrono>

namespace Platform {

class SwapPacer {
public:
    // rate: swaps a second; 0 or less: no waiting. The clock outlives the pacer; the monotonic one by default, also
    // in a run driven by its frames, which is still paced like a display.
    explicit SwapPacer(int rate, TimeSource& source = TimeSource::Monotonic()) : clock(source) { SetRate(rate); }
    void SetRate(int rate);
    // Waits for the tick of the swap in progress.
    void WaitForSwap();

private:
    using Clock = TimeSource::Clock;
    TimeSource& clock;
    Clock::duration period{};
    Clock::time_point next{};
    bool started = false;
};

} // namespace Platform
