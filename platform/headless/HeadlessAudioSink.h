#pragma once
// The headless backend's loudspeaker: every headless PCM output appends what it plays here, so a test can read
// back exactly the bytes the program sent to the device. By default writes are paced at real time like a sound
// card; a test can switch pacing off to run as fast as the producer allows.
//
// Thread-safe: the audio thread appends while a test reads, clears or waits.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

class HeadlessAudioSink {
public:
    // Kept bytes are capped (a long headless run must not grow without bound); later bytes are counted only.
    static constexpr std::size_t kDefaultCapacity = 16u << 20;

    // A copy of the bytes kept so far, in the order they were played.
    static std::vector<std::uint8_t> Captured();
    // Every byte played since the last Clear, kept or not.
    static std::uint64_t TotalBytes();
    // Forgets what was captured and the total.
    static void Clear();
    static void SetCapacity(std::size_t bytes);

    // True (the default): a write waits until the simulated device has room, as a sound card would.
    static void SetRealTimePacing(bool on);
    static bool IsRealTimePacing();

    // Waits until the total reaches bytes or timeoutMs passes; true when it was reached.
    static bool WaitForTotal(std::uint64_t bytes, int timeoutMs);

    // Used by the headless output.
    static void Append(const std::uint8_t* bytes, std::size_t count);
};

} // namespace Platform
