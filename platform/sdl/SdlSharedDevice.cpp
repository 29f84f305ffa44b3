/*
 * Mixes the sound of several writers into one SDL playback device. Each voice wraps an SDL audio
 * stream: Put feeds it bytes in the writer's format, and Fill, on SDL's audio thread, draws the
 * converted samples out and sums them. Two locks divide the shared state: openLock orders opening
 * and closing, while SDL's device lock keeps Fill away from the streams and the voice list. An
 * empty voice list stands for a closed device, so a voice may be used only between its Open and
 * its Close.
 */
#include "platform/sdl/SdlSharedDevice.h"

#include "platform/Log.h"
#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace Platform {

// The device, its voices and the audio thread's own buffers.
struct SdlVoiceMixing {
    static constexpr int kPeriodFrames = 1024;

    std::mutex openLock; // opening and closing voices
    const SdlLibrary* sdl = nullptr; // set when the first device opens; voices exist only after that
    SDL_AudioDeviceID device = 0;
    int devicesOpened = 0;
    std::vector<SdlVoice*> voices;  // changed under SDL's device lock
    std::vector<std::int32_t> sum;  // SDL's audio thread only
    std::vector<std::int16_t> piece;

    static SdlVoiceMixing& Instance() {
        // Never destroyed: SDL's audio thread may still call in while static destructors run at exit.
        static SdlVoiceMixing* mixing = new SdlVoiceMixing;
        return *mixing;
    }

    // SDL's audio thread: every voice's ready samples added up, saturating; nothing allocated.
    static void Fill(void*, Uint8* out, int length) {
        // The instance is found here rather than through the callback's user pointer, which
        // OpenDeviceLocked leaves null.
        SdlVoiceMixing& m = Instance();
        auto* destination = reinterpret_cast<std::int16_t*>(out);
        const int total = length / 2;
        for (int done = 0; done < total;) {
            // A request longer than the buffers takes several passes: with 2048 elements, 12000
            // bytes are 6000 samples, mixed as 2048, 2048 and 1904.
            const int count = std::min(total - done, int(m.sum.size()));
            std::fill(m.sum.begin(), m.sum.begin() + count, 0);
            for (SdlVoice* voice : m.voices) {
                int got = m.sdl->SDL_AudioStreamGet(voice->stream, m.piece.data(), count * 2);
                // A short read adds only what came, leaving silence after it; an error of -1
                // halves to 0 and adds nothing.
                for (int i = 0; i < got / 2; ++i)
                    m.sum[std::size_t(i)] += m.piece[std::size_t(i)];
            }
            // The sums are 32-bit so that voices can exceed the sample range before the clamp:
            // 30000 + 10000 gives 40000, written as 32767 instead of wrapping to a negative value.
            for (int i = 0; i < count; ++i)
                destination[done + i] = std::int16_t(std::clamp<std::int32_t>(m.sum[std::size_t(i)], -32768, 32767));
            done += count;
        }
    }

    // The caller holds openLock and the voice list is empty. A failure leaves device at 0, so the
    // next Open tries again.
    bool OpenDeviceLocked() {
        if (!sdl)
            sdl = SdlLibrary::Get();
        if (!sdl) {
            Platform::Log("pcm: SDL audio is not available: %s", SdlLibrary::Failure());
            return false;
        }
        if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Platform::Log("pcm: SDL audio is not available: %s", sdl->SDL_GetError());
            return false;
        }
        SDL_AudioSpec want;
        std::memset(&want, 0, sizeof want);
        want.freq = SdlVoice::kRate;
        want.format = AUDIO_S16SYS;
        want.channels = SdlVoice::kChannels;
        want.samples = kPeriodFrames;
        want.callback = &Fill;
        SDL_AudioSpec have;
        // No changes allowed: SDL converts from this format to whatever the hardware wants.
        device = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            Platform::Log("pcm: cannot open an SDL playback device: %s", sdl->SDL_GetError());
            // SDL counts subsystem starts, so the successful start above is paired with a quit
            // here.
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Room for the largest period SDL may ask for at once; a larger request is filled in pieces.
        std::size_t samples = std::size_t(std::max<int>(have.samples, kPeriodFrames)) * SdlVoice::kChannels;
        sum.assign(samples, 0);
        piece.assign(samples, 0);
        ++devicesOpened;
        // SDL opens a device paused. It is released only now because Fill needs sized buffers:
        // with an empty sum, count would be 0 and its loop would never advance.
        sdl->SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void CloseDeviceLocked() {
        sdl->SDL_CloseAudioDevice(device);
        device = 0;
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

SdlVoice* SdlVoice::Open(const PcmParams& params) {
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    std::lock_guard<std::mutex> guard(m.openLock);
    if (m.voices.empty() && !m.OpenDeviceLocked())
        return nullptr;
    SDL_AudioStream* stream = m.sdl->SDL_NewAudioStream(AUDIO_S16LSB, Uint8(params.channels), params.rate, AUDIO_S16SYS,
                                                 Uint8(kChannels), kRate);
    if (!stream) {
        Platform::Log("pcm: SDL cannot convert %d channels at %d Hz for its device: %s", params.channels,
                      params.rate, m.sdl->SDL_GetError());
        // A device opened just for this voice has no other voice whose Close would shut it; one
        // with other voices stays open.
        if (m.voices.empty())
            m.CloseDeviceLocked();
        return nullptr;
    }
    auto* voice = new SdlVoice(params, stream);
    // Adding may move the vector's storage, which Fill could be walking at that moment.
    m.sdl->SDL_LockAudioDevice(m.device);
    m.voices.push_back(voice);
    m.sdl->SDL_UnlockAudioDevice(m.device);
    return voice;
}

void SdlVoice::Close(SdlVoice* voice) {
    if (!voice)
        return;
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    std::lock_guard<std::mutex> guard(m.openLock);
    m.sdl->SDL_LockAudioDevice(m.device);
    m.voices.erase(std::remove(m.voices.begin(), m.voices.end(), voice), m.voices.end());
    m.sdl->SDL_UnlockAudioDevice(m.device);
    // Once the voice is off the list Fill cannot reach it, so its stream and the object are freed
    // without the device lock.
    m.sdl->SDL_FreeAudioStream(voice->stream);
    delete voice;
    if (m.voices.empty())
        m.CloseDeviceLocked();
}

bool SdlVoice::Put(const std::uint8_t* bytes, int byteCount) {
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    if (m.sdl->SDL_GetAudioDeviceStatus(m.device) != SDL_AUDIO_PLAYING)
        return false;
    m.sdl->SDL_LockAudioDevice(m.device);
    int result = m.sdl->SDL_AudioStreamPut(stream, bytes, byteCount);
    m.sdl->SDL_UnlockAudioDevice(m.device);
    return result == 0;
}

int SdlVoice::Held() {
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    if (m.sdl->SDL_GetAudioDeviceStatus(m.device) != SDL_AUDIO_PLAYING)
        return -1;
    m.sdl->SDL_LockAudioDevice(m.device);
    // Counts converted bytes, so it compares with DeviceBytes and not with the byte count given to
    // Put. Samples leave the count when Fill takes them.
    int held = m.sdl->SDL_AudioStreamAvailable(stream);
    m.sdl->SDL_UnlockAudioDevice(m.device);
    return held;
}

void SdlVoice::Clear() {
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    m.sdl->SDL_LockAudioDevice(m.device);
    m.sdl->SDL_AudioStreamClear(stream);
    m.sdl->SDL_UnlockAudioDevice(m.device);
}

// Scales by the rate ratio, then by 4 bytes a frame: 1024 frames at 22050 Hz become 2048 device
// frames, or 8192 bytes. The 64-bit product matters, as frames * 44100 passes 32 bits from 48696
// frames on.
int SdlVoice::DeviceBytes(int frames) const {
    std::int64_t deviceFrames = std::int64_t(frames) * kRate / params.rate;
    return int(std::min<std::int64_t>(deviceFrames * kChannels * 2, INT32_MAX));
}

int SdlVoice::DevicesOpened() {
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    std::lock_guard<std::mutex> guard(m.openLock);
    return m.devicesOpened;
}

int SdlVoice::OpenVoices() {
    SdlVoiceMixing& m = SdlVoiceMixing::Instance();
    std::lock_guard<std::mutex> guard(m.openLock);
    // openLock is enough for reading, since Open and Close hold it too whenever they change the
    // list.
    return int(m.voices.size());
}

} // namespace Platform
