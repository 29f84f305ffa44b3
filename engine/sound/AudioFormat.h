#pragma once
// Plain descriptions shared by the audio engine, its output device and the application that creates the mixer.
// All sample data is signed 16-bit little-endian PCM, interleaved when stereo; only 1 and 2 channels exist.

#include <cstdint>

namespace Vorn {

struct AudioFormat {
    std::uint32_t channels = 2;   // 1 or 2
    std::uint32_t rate = 44100;   // frames per second
};

struct MixerConfig {
    std::uint32_t bufferBytes = 4096;   // one mixed block, and the device's write buffer
    std::uint32_t maxChannels = 4;      // limit of an unforced channel addition
};

// Bytes of one frame: 2 for mono, 4 for stereo (1 shifted left by the channel count).
inline std::uint32_t FrameBytes(const AudioFormat& format) { return 1u << format.channels; }

inline bool operator==(const AudioFormat& a, const AudioFormat& b) {
    return a.channels == b.channels && a.rate == b.rate;
}

} // namespace Vorn
