#pragma once
// Volume: 1.0 passes unchanged, below it a Q15 multiply (arithmetic shift), above it a floating multiply
// clamped to 16 bits. The volume is fixed after construction.

#include "engine/sound/AudioEffect.h"

namespace Vorn {

class EffectVolume : public AudioEffect {
public:
    // A negative (or NaN) volume counts as 0.
    EffectVolume(const AudioFormat& format, float volume);

    int Process(std::uint8_t* buffer, int capacity, int bytes) override;

    float GetVolume() const { return volume; }
    int GetVolumeQ15() const { return volumeQ15; }

private:
    float volume;
    int volumeQ15;
};

} // namespace Vorn
