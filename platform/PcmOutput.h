#pragma once
// PCM playback: the device's audio output, fed interleaved signed 16-bit little-endian samples.
//
// Open gives a handle on the backend chosen at start (SDL audio, or the headless memory sink) or null when no
// playback device can be had; destroying the handle closes the device. Write blocks at real-time pace: it
// returns once the device holds no more than a couple of buffers of unplayed sound, so a loop that writes one
// buffer per pass is paced by the device and never spins.
//
// Threads: open and close on one thread (the main thread); Write and WaitForRoom on one other thread at a time (the
// audio thread); Interrupt on any. A handle is never written after it is closed.

#include <cstdint>
#include <memory>

namespace Platform {

struct PcmParams {
    int channels = 2;       // 1 to kMaxChannels
    int rate = 44100;       // frames per second, 1 to kMaxRate
    int bufferBytes = 4096; // bytes of one write as the caller makes them; a whole number of frames
    const char* stream = "sound"; // what plays here ("mixer", "movie"), a literal: a headless capture files by it
    // The writer writes back to back while the output is open (a mixer), so a run driven by its frames may wait
    // for it at every frame (headless/SoundFeed.h).
    bool continuous = false;
};

class PcmOutput {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxRate = 384000;
    // No single buffer longer than this: a write of it blocks for seconds.
    static constexpr int kMaxBufferBytes = 1 << 20;

    // True when the parameters describe something a backend can open.
    static bool IsValid(const PcmParams& params);

    virtual ~PcmOutput() = default;

    // Queues whole frames of byteCount bytes (a trailing part-frame is dropped), waiting while the device holds
    // more than a couple of buffers. Returns the bytes queued, or -1 when the device has failed.
    virtual int Write(const std::uint8_t* bytes, int byteCount) = 0;
    // Returns once the device wants more sound: at once, or, where a backend paces before the write too (the
    // headless card of a run driven by its frames), when it does. A writer that makes its sound as it goes (a mixer)
    // calls it before making each buffer, so that nothing is made before the device needs it.
    virtual void WaitForRoom() {}
    // Any thread, before the owner joins the writer: a Write that waits returns now and later ones queue nothing
    // (a headless run driven by its frames would otherwise keep the writer waiting for a frame that never comes).
    virtual void Interrupt() {}

    const PcmParams& GetParams() const { return params; }
    int GetFrameBytes() const { return params.channels * 2; }

protected:
    explicit PcmOutput(const PcmParams& p) : params(p) {}

    PcmParams params;
};

// Opens playback on the current backend (Platform::CurrentBackend); null when the parameters are invalid or the
// device cannot be opened (a line on the console says why).
std::unique_ptr<PcmOutput> OpenPcmOutput(const PcmParams& params);

} // namespace Platform
