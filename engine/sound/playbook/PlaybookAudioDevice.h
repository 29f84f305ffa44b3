#pragma once
// The audio output device of this platform: one Platform::PcmOutput and one playback thread that pulls exactly
// one buffer per pass from the stream and writes what it got to the output. The output's blocking write paces
// the thread; when there is nothing to write (no stream, a pass that read nothing, or no working output) the
// thread waits instead, and the destructor wakes it, so the thread never spins and stops at once.
//
// Threads: constructed, started and destroyed on the main thread; PlaybackThreadEntry runs the playback thread.

#include "engine/base/Thread.h"
#include "engine/base/WeakPtr.h"
#include "engine/sound/AudioDevice.h"
#include "engine/sound/AudioStream.h"
#include "platform/PcmOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Vorn {

class PlaybookAudioDevice : public AudioDevice {
public:
    // pcm may be null (no output could be opened): the device then pulls at real-time pace and discards.
    PlaybookAudioDevice(const AudioFormat& format, std::unique_ptr<std::uint8_t[]> buffer, int bufferSize,
                        std::unique_ptr<Platform::PcmOutput> pcm);
    // Stops and joins the playback thread if it was started, then closes the PCM output.
    ~PlaybookAudioDevice() override;

    bool Start(AudioStream* stream) override;
    void Control(int what, int value) override {}

    // Thread entry: runs the playback loop of the device given as argument.
    static void PlaybackThreadEntry(void* device);

    int GetBufferSize() const { return bufferSize; }
    bool HasOutput() const { return pcm != nullptr; }

private:
    void PlaybackLoop();
    // The stream while it lives; null when none was given or it is gone. No reference is taken (see AudioDevice.h).
    AudioStream* CurrentStream() const;
    // Waits for the time span or until the device is told to stop, whichever comes first.
    void Rest(std::chrono::microseconds span);
    std::chrono::microseconds PlayTime(int bytes) const;

    int channels;
    int rate;
    std::unique_ptr<Platform::PcmOutput> pcm;
    std::unique_ptr<std::uint8_t[]> buffer;
    int bufferSize;
    Thread thread;
    std::atomic<bool> stop{false};

    WeakPtr<AudioStream> stream; // set once by Start, before the thread exists
    std::mutex restLock;
    std::condition_variable wake;
};

} // namespace Vorn
