#pragma once
// The process's one SDL playback device, shared by every PCM output as voices. The device is opened (and SDL's
// audio started) with the first voice and closed with the last. It plays signed 16-bit stereo at 44.1 kHz, the
// format of the game's mixer and of the movies, so they pass unchanged; a voice of another format is converted by
// an SDL audio stream. SDL's audio thread adds up what every voice has ready, saturating, and plays silence for
// a voice with nothing ready.
//
// Threads: voices are opened and closed on the main thread; a voice is written by one other thread at a time;
// SDL's audio thread reads them all. A voice's samples and the voice list are changed only under SDL's lock of
// the device, which its audio thread holds while it reads.

#include "platform/PcmOutput.h"

#include <SDL2/SDL_audio.h>
#include <cstdint>

namespace Platform {

class SdlVoice {
public:
    // The device's format.
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // A voice for samples of these parameters (already valid); null with a console line when no device can be
    // had or the format cannot be converted.
    static SdlVoice* Open(const PcmParams& params);
    // Closes the voice (and the device with the last one). Not while it is being written.
    static void Close(SdlVoice* voice);

    // Queues bytes (whole frames of the voice's format); false when the device has stopped or SDL refuses them.
    bool Put(const std::uint8_t* bytes, int byteCount);
    // Bytes of the device's format the voice holds, not yet played; -1 when the device has stopped.
    int Held();
    // Drops what is held.
    void Clear();
    // Bytes of the device's format that frames of the voice's own become.
    int DeviceBytes(int frames) const;

    // Devices opened since the start of the process, and the voices now open (for tests).
    static int DevicesOpened();
    static int OpenVoices();

private:
    friend struct SdlVoiceMixing;
    SdlVoice(const PcmParams& params, SDL_AudioStream* stream) : params(params), stream(stream) {}

    PcmParams params;
    SDL_AudioStream* stream;
};

} // namespace Platform
