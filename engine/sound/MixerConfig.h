#pragma once
// How the mixer is built: the size of one mixed block (which is also the audio device's write buffer) and the
// limit of channels an ordinary request may add.

#include <cstdint>

namespace Vorn {

struct MixerConfig {
    std::uint32_t bufferBytes = 4096;
    std::uint32_t maxChannels = 4;
};

} // namespace Vorn
