#pragma once
// The format of a sample stream, shared by the audio engine, its output device and the application that creates
// the mixer: channel count and frames per second. All sample data is signed 16-bit little-endian PCM,
// interleaved when stereo, so a frame is 2 bytes per channel.

#include <cstdint>

namespace Vorn {

struct AudioFormat {
    std::uint32_t channels = 2; // 1 or 2
    std::uint32_t rate = 44100; // frames per second

    std::uint32_t FrameBytes() const { return channels * 2; }
};

inline bool operator==(const AudioFormat& a, const AudioFormat& b) {
    return a.channels == b.channels && a.rate == b.rate;
}

} // namespace Vorn
