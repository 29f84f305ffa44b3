#include "platform/headless/HeadlessPcmOutput.h"

#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessSoundCapture.h"

#include <thread>

namespace Platform {

std::unique_ptr<PcmOutput> HeadlessPcmOutput::Open(const PcmParams& params) {
    if (!IsValid(params))
        return nullptr;
    return std::unique_ptr<PcmOutput>(new HeadlessPcmOutput(params));
}

int HeadlessPcmOutput::Write(const std::uint8_t* bytes, int byteCount) {
    if (!bytes || byteCount <= 0)
        return 0;
    const int frameBytes = GetFrameBytes();
    const int frames = byteCount / frameBytes;
    if (frames == 0)
        return 0;
    const int queued = frames * frameBytes;
    HeadlessAudioSink::Append(bytes, static_cast<std::size_t>(queued));
    HeadlessSoundCapture::Write(params.stream, bytes, static_cast<std::size_t>(queued));
    if (!HeadlessAudioSink::IsRealTimePacing()) {
        running = false;
        return queued;
    }

    auto framesToTime = [this](std::int64_t count) {
        return std::chrono::nanoseconds(count * 1000000000 / params.rate);
    };
    Clock::time_point now = Clock::now();
    // The moment the device would run dry; in the past means it already has (underrun), so start over.
    if (!running || base + framesToTime(framesSinceBase) < now) {
        running = true;
        base = now;
        framesSinceBase = 0;
    }
    framesSinceBase += frames;
    Clock::time_point drained = base + framesToTime(framesSinceBase);
    // Rebase now and then so the frame count stays far from overflow on long runs.
    if (framesSinceBase > (std::int64_t(1) << 32)) {
        base = drained;
        framesSinceBase = 0;
    }
    const std::int64_t bufferFrames = params.bufferBytes / frameBytes;
    std::this_thread::sleep_until(drained - framesToTime(2 * bufferFrames));
    return queued;
}

} // namespace Platform
