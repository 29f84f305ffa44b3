#pragma once
// Volume by an arithmetic right shift of every sample: count 0 passes unchanged, 16 and more leave 0 for
// positive and -1 for negative samples. The game shares one instance among many channels and rewrites the
// count from the main thread; the playback thread takes it up at the next block.

#include "engine/sound/AudioEffect.h"

#include <atomic>

namespace Vorn {

class EffectVolumeShift : public AudioEffect {
public:
    EffectVolumeShift(const AudioFormat& format, int shiftCount) : AudioEffect(format), shift(shiftCount) {}

    int Process(std::uint8_t* buffer, int capacity, int bytes) override;

    std::atomic<int> shift;   // negative counts act as 0
};

} // namespace Vorn
