#pragma once
// SDL PCM output: an SDL audio device in queue mode. Write queues the samples and then waits, in steps of a
// fraction of a buffer, while SDL holds more than two buffers; a device that stops draining (unplugged, or a
// driver that stalls) makes Write fail instead of blocking for ever.
//
// Threads: as PcmOutput. SDL's audio subsystem is initialised on open and shut down on close (SDL counts).

#include "platform/PcmOutput.h"

#include <cstdint>
#include <memory>

namespace Platform {

class SdlPcmOutput : public PcmOutput {
public:
    // Null with a console line when SDL has no playback device to give.
    static std::unique_ptr<PcmOutput> Open(const PcmParams& params);
    ~SdlPcmOutput() override;

    int Write(const std::uint8_t* bytes, int byteCount) override;

private:
    SdlPcmOutput(const PcmParams& params, std::uint32_t device) : PcmOutput(params), device(device) {}

    std::uint32_t device;
};

} // namespace Platform
