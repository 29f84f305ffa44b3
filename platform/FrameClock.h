#pragma once
// The device's clock in a run driven by its frames (VORN_CLOCK=frames; headless runs only). It stands still within
// a loop pass and moves one frame's time (a second over the pacing rate) at each pass, so a run's game time, its
// movies and its sound follow the frame count, not how fast the machine draws: frame n of a scripted run shows
// the same moment of the game on a quiet machine and on a busy one. Loader threads run in real time, but the
// headless pump starts no frame while one works (FrameHold.h).
//
// A thread that sleeps on it wakes when the frames reach its time, or after as long on the monotonic clock if the
// frames stall meanwhile (the run ending, a slow frame), so no sleep on it lasts longer than a real one would. The
// mixer's sound output waits for the frames alone instead, and the frames for it (headless/SoundFeed.h).
//
// Threads: Now, NowMs and SleepUntil from any thread; Begin and SetPass on the main thread.

#include "platform/TimeSource.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Platform {

class FrameClock final : public TimeSource {
public:
    static FrameClock& Instance();

    // From now on the clock is driven by the passes: pass 0 is now, each pass 1/rate of a second later (1/60 for
    // a rate of 0 or less).
    void Begin(int rate);
    bool IsDriving() const;
    // The pass in progress; wakes the threads that sleep until its time.
    void SetPass(long pass);

    Clock::time_point Now() override;
    void SleepUntil(Clock::time_point when) override;
    // Milliseconds of Now on the monotonic clock's scale, for the engine's GetTimeMs.
    static std::uint64_t NowMs();

private:
    FrameClock() = default;
    Clock::time_point NowLocked() const { return start + period * pass; }

    mutable std::mutex mutex;
    std::condition_variable moved;
    bool driving = false;
    Clock::time_point start{};
    Clock::duration period{};
    long pass = 0;
};

} // namespace Platform
