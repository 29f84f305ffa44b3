#include "engine/sound/playbook/PlaybookAudioDevice.h"

#include "engine/base/Console.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

namespace Vorn {
namespace {

// Idle waits (no stream, nothing read) last about one buffer, within these bounds: short enough that new
// sound starts promptly, long enough that an idle device costs nothing.
constexpr std::chrono::microseconds kMinRest{1000};
constexpr std::chrono::microseconds kMaxRest{100000};

bool ToPcmParams(const AudioFormat& format, int bufferBytes, Platform::PcmParams& params) {
    if (format.channels > INT_MAX || format.rate > INT_MAX)
        return false;
    params.channels = static_cast<int>(format.channels);
    params.rate = static_cast<int>(format.rate);
    params.bufferBytes = bufferBytes;
    params.stream = "mixer";
    params.continuous = true; // the playback loop writes block after block
    return Platform::PcmOutput::IsValid(params);
}

} // namespace

AudioDevice* AudioDevice::Create(const AudioFormat& format, int bufferBytes) {
    Platform::PcmParams params;
    if (!ToPcmParams(format, bufferBytes, params)) {
        ConsolePrint("audio: no device for %u channels at %u Hz with %d-byte buffers", format.channels, format.rate,
                     bufferBytes);
        return nullptr;
    }
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bufferBytes]());
    if (!buffer) {
        ConsolePrint("audio: no memory for a %d-byte buffer", bufferBytes);
        return nullptr;
    }
    std::unique_ptr<Platform::PcmOutput> pcm = Platform::OpenPcmOutput(params);
    if (!pcm)
        ConsolePrint("audio: no sound output; sound is discarded");
    return new (std::nothrow) PlaybookAudioDevice(format, std::move(buffer), bufferBytes, std::move(pcm));
}

AudioDevice* AudioDevice::Create(const AudioFormat& format, const MixerConfig& config) {
    if (config.bufferBytes > INT_MAX) {
        ConsolePrint("audio: a %u-byte buffer is too large", config.bufferBytes);
        return nullptr;
    }
    return Create(format, static_cast<int>(config.bufferBytes));
}

PlaybookAudioDevice::PlaybookAudioDevice(const AudioFormat& format, std::unique_ptr<std::uint8_t[]> buf,
                                         int size, std::unique_ptr<Platform::PcmOutput> output)
    : AudioDevice(format),
      channels(static_cast<int>(format.channels)),
      rate(static_cast<int>(format.rate)),
      pcm(std::move(output)),
      buffer(std::move(buf)),
      bufferSize(size) {}

PlaybookAudioDevice::~PlaybookAudioDevice() {
    {
        std::lock_guard<std::mutex> guard(restLock);
        stop.store(true, std::memory_order_release);
    }
    wake.notify_all();
    if (pcm)
        pcm->Interrupt();
    // The thread must be gone before the output it writes to is closed.
    thread.Join();
    pcm.reset();
}

bool PlaybookAudioDevice::Start(AudioStream* source) {
    if (thread.IsStarted())
        return false;
    stream = source;
    return thread.Start(&PlaybackThreadEntry, this);
}

void PlaybookAudioDevice::PlaybackThreadEntry(void* device) {
    static_cast<PlaybookAudioDevice*>(device)->PlaybackLoop();
}

AudioStream* PlaybookAudioDevice::CurrentStream() const {
    WeakRefCounter::WeakReference* cell = stream.GetCell();
    WeakRefCounter* target = cell ? cell->GetTarget() : nullptr;
    return target ? static_cast<AudioStream*>(target) : nullptr;
}

std::chrono::microseconds PlaybookAudioDevice::PlayTime(int bytes) const {
    std::int64_t frames = bytes / (channels * 2);
    return std::chrono::microseconds(frames * 1000000 / rate);
}

void PlaybookAudioDevice::Rest(std::chrono::microseconds span) {
    std::unique_lock<std::mutex> guard(restLock);
    wake.wait_for(guard, span, [this] { return stop.load(std::memory_order_acquire); });
}

void PlaybookAudioDevice::PlaybackLoop() {
    const std::chrono::microseconds idle = std::clamp(PlayTime(bufferSize), kMinRest, kMaxRest);
    bool reportedFailure = false;
    // Nothing here allocates: one buffer per device, reused on every pass.
    while (!stop.load(std::memory_order_acquire)) {
        // The mix is made when the output wants it, not ahead of the game's latest changes.
        if (pcm)
            pcm->WaitForRoom();
        if (stop.load(std::memory_order_acquire))
            break;
        AudioStream* source = CurrentStream();
        int read = source ? source->Read(buffer.get(), bufferSize) : 0;
        if (read <= 0) {
            Rest(idle);
            continue;
        }
        read = std::min(read, bufferSize); // a stream that claims more than it was given
        int written = pcm ? pcm->Write(buffer.get(), read) : -1;
        if (written < 0) {
            if (pcm && !reportedFailure) {
                ConsolePrint("audio: the sound output failed; sound is discarded");
                reportedFailure = true;
            }
            // Keep the stream's clock at real time even though nothing is heard.
            Rest(std::max(PlayTime(read), kMinRest));
        }
    }
}

} // namespace Vorn
