#pragma once
// Widens a stereo mix: the side signal (L - R) / 2, delayed through a ring, is added to the left and taken from
// the right at the given strength. The ring holds one entry per frame while the delay counts samples, so the
// side signal returns after twice the delay given on a stereo stream (the game's sound is tuned to that).
// A stream whose two channels are equal passes unchanged; a mono stream always does. Fixed after construction.

#include "engine/sound/AudioEffect.h"
#include "engine/sound/RingBuffer.h"

#include <cstdint>

namespace Vorn {

class EffectWideStereo : public AudioEffect {
public:
    // strength 0..1 (held to -1..1); delay in seconds, held to 0..4 s.
    EffectWideStereo(const AudioFormat& format, float strength, float delay);

    int Process(std::uint8_t* buffer, int capacity, int bytes) override;

    int GetStrengthQ15() const { return strength; }
    const RingBuffer<std::int16_t>& GetRing() const { return ring; }

private:
    int strength;
    RingBuffer<std::int16_t> ring;
};

} // namespace Vorn
