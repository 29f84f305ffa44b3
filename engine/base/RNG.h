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
    // The next raw output, 0...4294967295; callers reduce it themselves (mask or modulo).
    uint32_t GetInt();
    // The next output as a float times 2^-32, widened: in [0, 1], and exactly 1.0 for the largest 128 outputs,
    // so a caller mapping it to an index must allow for 1.0. Consumes one output, like GetInt.
    double GetFloat();

private:
    static constexpr int kStateSize = 624;

    void Regenerate();

    uint32_t state[kStateSize];
    int index = 0; // position of the next output; 0 also means regenerate first
};

// The game's generator, seeded from the clock at start-up. Main thread only.
extern RNG g_rng;

} // namespace Vorn
