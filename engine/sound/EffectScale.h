#pragma once
// Time stretch by sample-and-hold: a factor above 1 skips input frames (faster, higher), below 1 repeats them
// (slower, lower). The mixer embeds one and sets its factor from the global time skew before each block.
// The fractional read position carries from block to block, so consecutive blocks join without a seam.
// Audio thread only, apart from construction.

#include "engine/sound/AudioEffect.h"

#include <cstdint>
#include <vector>

namespace Vorn {

class EffectScale : public AudioEffect {
public:
    EffectScale(const AudioFormat& format, float factor);

    // Remembers outputBytes as the size Process will produce; returns the input bytes that output takes.
    int GetInputSize(int outputBytes) override;
    // Reads `bytes` of input from buffer and writes the remembered output size at its start (the buffer must
    // hold the larger of the two). A factor of exactly 1 leaves the buffer alone and returns `bytes`.
    int Process(std::uint8_t* buffer, int capacity, int bytes) override;

    void SetFactor(float f) { factor = f; }
    // Forgets the carried position and frame, as at construction.
    void Reset() {
        phase = 1.0;
        heldElement = 0;
    }
    float GetFactor() const { return factor; }
    // 1 + the position of the next output frame relative to the next input block (1.0 at start).
    double GetPhase() const { return phase; }

private:
    float factor;
    double phase = 1.0;
    int outputSize = 0;
    std::uint32_t heldElement = 0;        // the last input frame, repeated while the read point is before the block
    std::vector<std::uint8_t> scratch;    // copy of the input; grows only
};

} // namespace Vorn
