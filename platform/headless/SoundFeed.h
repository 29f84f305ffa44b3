#pragma once
// The sound of a run driven by its frames (VORN_CLOCK=frames), held to the frames both ways, so that the headless
// loudspeaker plays the same sound at frame n on a quiet machine and on a busy one. A continuous output (one whose
// writer writes back to back while it is open: the engine's mixer) takes a feed when it opens:
// - its writer waits for the frames to reach the time it has sound for, with no bound on the real clock, so a slow
//   frame never lets it mix ahead of the game; nor does it take any sound in the frame that opened it;
// - each frame, once its pass has begun, waits until every feed has sound past the pass's time, so the writer never
//   falls behind into an underrun.
// A writer that waits before it mixes (PcmOutput::WaitForRoom) thus mixes only between a pass's start and that
// pass's update: a sound started by frame n's update is first heard at the same place of the stream whatever the
// load. Interrupt ends the writer's waits for good and leaves the frames free of the feed, for an owner that stops
// its writer while the frames stand.
//
// Threads: a feed's writer on one thread; Interrupt from any; construction, destruction and WaitUntilAllFed on the
// main thread.

#include "platform/TimeSource.h"

#include <cstdint>

namespace Platform {

class SoundFeed {
public:
    using Clock = TimeSource::Clock;

    SoundFeed();
    ~SoundFeed();
    SoundFeed(const SoundFeed&) = delete;
    SoundFeed& operator=(const SoundFeed&) = delete;

    // The writer has sound for the frames up to `until`: returns once the frame clock has reached it in a pass
    // begun after the feed opened, or at once when interrupted.
    void WaitForFrames(Clock::time_point until);
    void Interrupt();
    bool IsInterrupted() const;

    // Wakes the writers for the pass just begun (once a pass) and returns once every feed has sound past the frame
    // clock's time, or is interrupted.
    static void WaitUntilAllFed();

private:
    bool interrupted = false;
    std::uint64_t openedInPass = 0; // the passes begun when the feed opened
    Clock::time_point fedUntil;     // the time up to which the writer has sound
};

} // namespace Platform
