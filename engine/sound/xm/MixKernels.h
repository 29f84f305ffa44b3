#pragma once
// The module player's per-channel inner loop: resample one run of a sample with linear interpolation, scale it
// by the channel's gain and add it into the accumulator; and the accumulator's conversion to samples. Portable loops, and AVX2 ones for the processors that
// have it; both write exactly the same values. Internal to the player; any thread.

#include <cstddef>
#include <cstdint>

namespace Vorn::ModulePlayer::MixKernels {

// For each of count output samples: position += step, then out[k] += the gain-scaled interpolation of data at
// the Q12 position. Returns the last position. The caller guarantees every position stays below
// (dataLength - 1) << 12, so both interpolation points lie in data.
using MixRun = std::int64_t (*)(std::int32_t* out, int count, const std::int16_t* data, std::size_t dataLength,
                                std::int64_t position, std::int32_t step, std::int32_t gain);

std::int64_t MixRunPortable(std::int32_t* out, int count, const std::int16_t* data, std::size_t dataLength,
                            std::int64_t position, std::int32_t step, std::int32_t gain);
// True when MixRunAvx2 may be called on this processor.
bool HasAvx2();
// Eight samples at a time while the step is small enough for a window of the sample to cover them; the rest
// is handed to the portable loop.
std::int64_t MixRunAvx2(std::int32_t* out, int count, const std::int16_t* data, std::size_t dataLength,
                        std::int64_t position, std::int32_t step, std::int32_t gain);
// The fastest of the two this processor runs.
MixRun Select();

// Writes the accumulator's count values as 16-bit samples, each clamped to -32768..32767, and zeroes them for
// the next block (one pass over the accumulator instead of two).
using DrainRun = void (*)(std::int32_t* accumulator, std::int16_t* out, int count);
void DrainPortable(std::int32_t* accumulator, std::int16_t* out, int count);
void DrainAvx2(std::int32_t* accumulator, std::int16_t* out, int count);
DrainRun SelectDrain();

} // namespace Vorn::ModulePlayer::MixKernels
