#pragma once
// The engine's pseudo-random generator: the published 32-bit Mersenne Twister MT19937 (standard seeding, block
// regeneration and tempering), so a seed gives the reference sequence. Gameplay draws through GetInt/GetFloat.
// An instance is not locked: it belongs to one thread at a time (g_rng to the main thread).

#include <cstdint>

#include "engine/base/RefCounter.h"

namespace Vorn {

class RNG : public RefCounter {
public:
    RNG();                          // seeded with the wall-clock time in seconds
    explicit RNG(uint32_t seed);
    ~RNG() override = default;
    RNG(const RNG&) = delete;
    RNG& operator=(const RNG&) = delete;

    // Restarts the sequence: the next output is the first output of seed's sequence.
    void Seed(uint32_t seed);
    // The next raw output, 0...4294967295; callers reduce it themselves (mask or modulo). Inline: gameplay draws
    // thousands a frame, and only one in 624 regenerates.
    uint32_t GetInt()
    {
        if (index == 0)
            Regenerate();
        uint32_t y = state[index];
        index = index + 1 == kStateSize ? 0 : index + 1;
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }
    // The next output as a float times 2^-32, widened: in [0, 1], and exactly 1.0 for the largest 128 outputs,
    // so a caller mapping it to an index must allow for 1.0. Consumes one output, like GetInt. Single precision
    // throughout, so gameplay sees the values it always saw; rounding the output to a float is why the top 128
    // outputs reach 1.0.
    double GetFloat() { return static_cast<double>(static_cast<float>(GetInt()) * (1.0f / 4294967296.0f)); }

private:
    static constexpr int kStateSize = 624;

    void Regenerate();

    uint32_t state[kStateSize];
    int index = 0; // position of the next output; 0 also means regenerate first
};

// The game's generator, seeded from the clock at start-up. Main thread only.
extern RNG g_rng;

} // namespace Vorn
