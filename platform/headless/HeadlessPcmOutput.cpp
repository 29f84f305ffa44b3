/*
 * Simulates a sound card by arithmetic: bytes go to the sink and the capture at once, while the
 * card's fill level follows from a base instant and the frames queued since. Write then blocks
 * until at most two buffers remain, either on the given clock or through a SoundFeed, which also
 * makes the frames wait for the writer. The constructor settles which.
 */
#include "platform/headless/HeadlessPcmOutput.h"

#include "platform/FrameClock.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessSoundCapture.h"

namespace Platform {
namespace {

std::chrono::nanoseconds FramesToTime(std::int64_t count, int rate) {
    // The product fits 64 bits because Queue rebases past 2^32 frames: 2^32 * 10^9 is about
    // 4.3e18, below the limit of about 9.2e18.
    return std::chrono::nanoseconds(count * 1000000000 / rate);
}

} // namespace

std::unique_ptr<PcmOutput> HeadlessPcmOutput::Open(const PcmParams& params, TimeSource& clock) {
    if (!IsValid(params))
        return nullptr;
    return std::unique_ptr<PcmOutput>(new HeadlessPcmOutput(params, clock));
}

HeadlessPcmOutput::HeadlessPcmOutput(const PcmParams& params, TimeSource& source)
    : PcmOutput(params), clock(source) {
    FrameClock& frames = FrameClock::Instance();
    if (params.continuous && &source == static_cast<TimeSource*>(&frames) && frames.IsDriving() &&
        HeadlessAudioSink::IsRealTimePacing()) {
        feed = std::make_unique<SoundFeed>();
        running = true;
        base = clock.Now();
    }
}

void HeadlessPcmOutput::Queue(std::int64_t frames) {
    framesSinceBase += frames;
    // Rebase now and then so the frame count stays far from overflow on long runs.
    if (framesSinceBase > (std::int64_t(1) << 32)) {
        base += FramesToTime(framesSinceBase, params.rate);
        framesSinceBase = 0;
    }
}

HeadlessPcmOutput::Clock::time_point HeadlessPcmOutput::RoomAt() const {
    const std::int64_t bufferFrames = params.bufferBytes / GetFrameBytes();
    // With 1024-frame buffers at 48000 Hz and 4096 frames queued, this is base + 2048 frames,
    // about 42.7 ms. With less than two buffers queued it lies before the base.
    return base + FramesToTime(framesSinceBase - 2 * bufferFrames, params.rate);
}

void HeadlessPcmOutput::WaitForRoom() {
    if (feed)
        feed->WaitForFrames(RoomAt());
}

void HeadlessPcmOutput::Interrupt() {
    if (feed)
        feed->Interrupt();
}

int HeadlessPcmOutput::Write(const std::uint8_t* bytes, int byteCount) {
    if (!bytes || byteCount <= 0)
        return 0;
    // Its owner is stopping the writer: nothing more is played.
    if (feed && feed->IsInterrupted())
        return 0;
    const int frameBytes = GetFrameBytes();
    // A trailing partial frame is neither played nor counted; the returned size tells the caller.
    const int frames = byteCount / frameBytes;
    if (frames == 0)
        return 0;
    const int queued = frames * frameBytes;
    HeadlessAudioSink::Append(bytes, static_cast<std::size_t>(queued));
    HeadlessSoundCapture::Write(params.stream, bytes, static_cast<std::size_t>(queued));
    if (feed) {
        Queue(frames);
        feed->WaitForFrames(RoomAt());
        return queued;
    }
    if (!HeadlessAudioSink::IsRealTimePacing()) {
        // The next paced write then takes a fresh base, since unpaced frames were never counted.
        running = false;
        return queued;
    }
    Clock::time_point now = clock.Now();
    // The moment the device would run dry; in the past means it already has (underrun), so start over.
    if (!running || base + FramesToTime(framesSinceBase, params.rate) < now) {
        running = true;
        base = now;
        framesSinceBase = 0;
    }
    Queue(frames);
    clock.SleepUntil(RoomAt());
    return queued;
}

} // namespace Platform
