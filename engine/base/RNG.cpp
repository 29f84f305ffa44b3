#include "engine/base/RNG.h"

#include <ctime>

namespace Vorn {

RNG g_rng;

RNG::RNG() : RNG(static_cast<uint32_t>(std::time(nullptr))) {}

RNG::RNG(uint32_t seed)
{
    Seed(seed);
}

void RNG::Seed(uint32_t seed)
{
    state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    index = 0;
}

void RNG::Regenerate()
{
    // Each word mixes its successor and the word 397 on, wrapping round the state; the three runs below are the
    // one loop over i with the wrap worked out in advance, in the same order, so the words already renewed are
    // read exactly where the wrapping loop reads them.
    constexpr int kShift = 397;
    constexpr int kFarEnd = kStateSize - kShift;
    auto twist = [this](int i, int next, int far) {
        uint32_t y = (state[i] & 0x80000000u) | (state[next] & 0x7FFFFFFFu);
        uint32_t mixed = state[far] ^ (y >> 1);
        state[i] = (y & 1u) ? mixed ^ 0x9908B0DFu : mixed;
    };
    int i = 0;
    for (; i < kFarEnd; ++i)
        twist(i, i + 1, i + kShift);
    for (; i < kStateSize - 1; ++i)
        twist(i, i + 1, i - kFarEnd);
    twist(kStateSize - 1, 0, kShift - 1);
}

} // namespace Vorn
