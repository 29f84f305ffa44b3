#include "platform/sdl/SdlPcmOutput.h"

#include "platform/Log.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlSharedDevice.h"

#include <algorithm>

namespace Platform {
namespace {

// How long a device may hold a voice's sound without playing any of it before a write gives up.
constexpr Uint32 kStallMs = 2000;

} // namespace

std::unique_ptr<PcmOutput> SdlPcmOutput::Open(const PcmParams& params) {
    if (!IsValid(params))
        return nullptr;
    SdlVoice* voice = SdlVoice::Open(params);
    if (!voice)
        return nullptr;
    return std::unique_ptr<PcmOutput>(new SdlPcmOutput(params, voice));
}

SdlPcmOutput::~SdlPcmOutput() { SdlVoice::Close(voice); }

int SdlPcmOutput::Write(const std::uint8_t* bytes, int byteCount) {
    if (!bytes || byteCount <= 0)
        return 0;
    const int queued = byteCount / GetFrameBytes() * GetFrameBytes();
    if (queued == 0)
        return 0;
    if (!voice->Put(bytes, queued))
        return -1;

    // The voice was opened, so SDL is.
    const SdlLibrary* sdl = SdlLibrary::Get();
    const int bufferFrames = params.bufferBytes / GetFrameBytes();
    const int limit = voice->DeviceBytes(2 * bufferFrames);
    const Uint32 bufferMs = static_cast<Uint32>(std::int64_t(bufferFrames) * 1000 / params.rate);
    const Uint32 stepMs = std::clamp<Uint32>(bufferMs / 4, 1, 50);
    int held = voice->Held();
    Uint32 lastProgress = sdl->SDL_GetTicks();
    while (held > limit) {
        sdl->SDL_Delay(stepMs);
        int now = voice->Held();
        if (now < 0)
            return -1;
        if (now < held) {
            lastProgress = sdl->SDL_GetTicks();
        } else if (sdl->SDL_GetTicks() - lastProgress > kStallMs) {
            // A stalled device would hold the writing thread (and whoever joins it) for good.
            voice->Clear();
            Platform::Log("pcm: the SDL playback device stopped playing");
            return -1;
        }
        held = now;
    }
    return held < 0 ? -1 : queued;
}

} // namespace Platform
