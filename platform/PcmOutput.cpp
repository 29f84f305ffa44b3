/*
 * Checks the sound parameters in one place before either backend sees them, then opens the output
 * of the backend in use.
 */
#include "platform/PcmOutput.h"

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPcmOutput.h"
#include "platform/sdl/SdlPcmOutput.h"

namespace Platform {

bool PcmOutput::IsValid(const PcmParams& params) {
    if (params.channels < 1 || params.channels > kMaxChannels)
        return false;
    if (params.rate < 1 || params.rate > kMaxRate)
        return false;
    if (params.bufferBytes < 1 || params.bufferBytes > kMaxBufferBytes)
        return false;
    // Two bytes per sample: stereo frames take 4 bytes, so 4096 passes as 1024 frames and 4098 is
    // refused. The channel check above keeps the divisor from being zero.
    return params.bufferBytes % (params.channels * 2) == 0;
}

std::unique_ptr<PcmOutput> OpenPcmOutput(const PcmParams& params) {
    if (!PcmOutput::IsValid(params)) {
        Platform::Log("pcm: refused %d channels at %d Hz with %d-byte buffers", params.channels, params.rate,
                      params.bufferBytes);
        return nullptr;
    }
    if (CurrentBackend() == Backend::Headless)
        return HeadlessPcmOutput::Open(params);
    return SdlPcmOutput::Open(params);
}

} // namespace Platform
