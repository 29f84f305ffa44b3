#include "platform/sdl/SdlPcmOutput.h"

#include "engine/base/Console.h"

#include <SDL.h>

#include <algorithm>

namespace Platform {
namespace {

// How long a device may hold its queue without playing any of it before a write gives up.
constexpr Uint32 kStallMs = 2000;

} // namespace

std::unique_ptr<PcmOutput> SdlPcmOutput::Open(const PcmParams& params) {
    if (!IsValid(params))
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Vorn::ConsolePrint("pcm: SDL audio is not available: %s", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = params.rate;
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(params.channels);
    // SDL's own period: the largest power of two within one of our buffers, so its pulls interleave with ours.
    int frames = params.bufferBytes / (params.channels * 2);
    Uint16 samples = 1;
    while (samples < 8192 && samples * 2 <= frames)
        samples = static_cast<Uint16>(samples * 2);
    want.samples = std::max<Uint16>(samples, 64);
    want.callback = nullptr; // queue mode
    SDL_AudioSpec have;
    // No changes allowed: SDL converts from our format to whatever the hardware wants.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Vorn::ConsolePrint("pcm: cannot open an SDL playback device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<PcmOutput>(new SdlPcmOutput(params, device));
}

SdlPcmOutput::~SdlPcmOutput() {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlPcmOutput::Write(const std::uint8_t* bytes, int byteCount) {
    if (!bytes || byteCount <= 0)
        return 0;
    const int queued = byteCount / GetFrameBytes() * GetFrameBytes();
    if (queued == 0)
        return 0;
    if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING)
        return -1;
    if (SDL_QueueAudio(device, bytes, static_cast<Uint32>(queued)) != 0)
        return -1;

    const Uint32 limit = static_cast<Uint32>(params.bufferBytes) * 2;
    const Uint32 bufferMs = static_cast<Uint32>(std::int64_t(params.bufferBytes / GetFrameBytes()) * 1000 / params.rate);
    const Uint32 stepMs = std::clamp<Uint32>(bufferMs / 4, 1, 50);
    Uint32 held = SDL_GetQueuedAudioSize(device);
    Uint32 lastProgress = SDL_GetTicks();
    while (held > limit) {
        SDL_Delay(stepMs);
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING)
            return -1;
        Uint32 now = SDL_GetQueuedAudioSize(device);
        if (now < held) {
            lastProgress = SDL_GetTicks();
        } else if (SDL_GetTicks() - lastProgress > kStallMs) {
            // A stalled device would hold the audio thread (and whoever joins it) for good.
            SDL_ClearQueuedAudio(device);
            Vorn::ConsolePrint("pcm: the SDL playback device stopped playing");
            return -1;
        }
        held = now;
    }
    return queued;
}

} // namespace Platform
