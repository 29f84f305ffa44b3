#pragma once
// SDL PCM output. Every output of the process plays through one SDL playback device (SdlSharedDevice.h): some
// SDL drivers give only one device and refuse a second ("Audio device already open"), so the mixer and a movie
// each opening their own left the movie silent. An output is one voice of that device; Write hands its samples
// to the voice and then waits, in steps of a fraction of a buffer, while the voice holds more than two buffers
// of unplayed sound. A device that stops draining (unplugged, or a driver that stalls) makes Write fail instead
// of blocking for ever.
//
// Threads: as PcmOutput.

#include "platform/PcmOutput.h"

#include <cstdint>
#include <memory>

namespace Platform {

class SdlVoice;

class SdlPcmOutput : public PcmOutput {
public:
    // Null with a console line when SDL has no playback device to give.
    static std::unique_ptr<PcmOutput> Open(const PcmParams& params);
    ~SdlPcmOutput() override;

    int Write(const std::uint8_t* bytes, int byteCount) override;

private:
    SdlPcmOutput(const PcmParams& params, SdlVoice* voice) : PcmOutput(params), voice(voice) {}

    SdlVoice* voice;
};

} // namespace Platform
