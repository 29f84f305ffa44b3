#pragma once
// Headless PCM output: a simulated sound card that plays into HeadlessAudioSink. It drains at the stream's real
// rate from the first write on; a write returns once no more than two buffers are left unplayed, and a writer
// that falls behind underruns (the device starts over from the next write) as a real card would. In a run driven
// by its frames, a continuous output (PcmParams::continuous) drains by the frames alone, from the moment it opens,
// and the frames wait for its writer instead of letting it underrun (SoundFeed.h).
//
// Threads: as PcmOutput.

#include "platform/PcmOutput.h"
#include "platform/TimeSource.h"
#include "platform/headless/SoundFeed.h"

#include <cstdint>
#include <memory>

namespace Platform {

class HeadlessPcmOutput : public PcmOutput {
public:
    // Never fails for valid parameters. The card plays by the clock given, which outlives the output.
    static std::unique_ptr<PcmOutput> Open(const PcmParams& params, TimeSource& clock = TimeSource::Device());

    int Write(const std::uint8_t* bytes, int byteCount) override;
    void WaitForRoom() override;
    void Interrupt() override;

private:
    HeadlessPcmOutput(const PcmParams& params, TimeSource& source);

    using Clock = TimeSource::Clock;

    // Counts frames queued since the base.
    void Queue(std::int64_t frames);
    // When the card holds no more than two buffers of what was queued.
    Clock::time_point RoomAt() const;

    TimeSource& clock;
    std::unique_ptr<SoundFeed> feed; // a continuous output on the frame clock

    // Playback time is counted in frames from a base instant, so rounding never accumulates.
    bool running = false;
    Clock::time_point base;
    std::int64_t framesSinceBase = 0;
};

} // namespace Platform
