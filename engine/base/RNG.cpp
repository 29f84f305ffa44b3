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
    constexpr int kShift = 397;
    for (int i = 0; i < kStateSize; ++i) {
        uint32_t y = (state[i] & 0x80000000u) | (state[(i + 1) % kStateSize] & 0x7FFFFFFFu);
        uint32_t next = state[(i + kShift) % kStateSize] ^ (y >> 1);
        state[i] = (y & 1u) ? next ^ 0x9908B0DFu : next;
    }
}

uint32_t RNG::GetInt()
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

double RNG::GetFloat()
{
    // Single precision throughout, so gameplay sees the values it always saw; rounding the output to a float is
    // why the top 128 outputs reach 1.0.
    float value = static_cast<float>(GetInt()) * (1.0f / 4294967296.0f);
    return static_cast<double>(value);
}

} // namespace Vorn
