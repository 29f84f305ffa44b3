#include "engine/sound/xm/MixKernels.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vorn::ModulePlayer::MixKernels {

namespace {

// ((4096 - f) * a + f * b) / 4096 with an arithmetic shift, written with one multiply: 4096 * a is a multiple
// of 4096, so the shift of the sum equals a plus the shift of f * (b - a).
inline std::int32_t Interpolate(const std::int16_t* data, std::int64_t position)
{
    const std::size_t i = std::size_t(position >> 12);
    const std::int32_t f = std::int32_t(position & 4095);
    const std::int32_t a = data[i];
    return a + ((f * (data[i + 1] - a)) >> 12);
}

// g * (g * s / 65536) / 65536: loudness follows the square of the gain. Neither product leaves 32 bits.
inline std::int32_t Scale(std::int32_t g, std::int32_t s)
{
    return (g * ((g * s) >> 16)) >> 16;
}

} // namespace

std::int64_t MixRunPortable(std::int32_t* out, int count, const std::int16_t* data, std::size_t, std::int64_t position,
                            std::int32_t step, std::int32_t gain)
{
    // One induction variable: the output pointer.
    for (std::int32_t *at = out, *end = out + count; at != end; ++at) {
        position += step;
        *at += Scale(gain, Interpolate(data, position));
    }
    return position;
}

void DrainPortable(std::int32_t* accumulator, std::int16_t* out, int count)
{
    for (int k = 0; k < count; ++k) {
        out[k] = std::int16_t(std::clamp(accumulator[k], -32768, 32767));
        accumulator[k] = 0;
    }
}

#if defined(__x86_64__)

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace {

// The eight outputs after a position, each lane's gain-scaled interpolation exactly as the portable loop computes
// it. Every 128-bit lane holds a window of 8 samples, shared by Shared consecutive outputs: their samples are
// picked from it with one byte shuffle. A window serves while Shared steps and the fraction stay within it (the
// last output reads window sample ((4095 + Shared * step) >> 12) + 1, at most 7): steps up to 6144 for four
// outputs a window, 12288 for two.
template <int Shared>
struct WindowMixer {
    static constexpr std::int32_t kMaxStep = 4096 * 6 / Shared;

    __m256i laneSteps, fractionMask, one, broadcast, pairBytes, gain;
    std::int64_t step;

    __attribute__((target("avx2"), always_inline)) WindowMixer(std::int32_t stepSize, std::int32_t g) : step(stepSize)
    {
        const __m256i multiples = Shared == 4 ? _mm256_setr_epi32(1, 2, 3, 4, 1, 2, 3, 4)
                                              : _mm256_setr_epi32(1, 2, 1, 2, 1, 2, 1, 2);
        laneSteps = _mm256_mullo_epi32(_mm256_set1_epi32(stepSize), multiples);
        fractionMask = _mm256_set1_epi32(4095);
        one = _mm256_set1_epi32(4096);
        // Byte 0 of each 32-bit lane into all four of its bytes; then + 0x03020100 selects samples i and i + 1.
        broadcast = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12,
                                     0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
        pairBytes = _mm256_set1_epi32(0x03020100);
        gain = _mm256_set1_epi32(g);
    }

    // False when the last window would reach past dataLength samples.
    __attribute__((target("avx2"), always_inline)) bool Fits(std::int64_t position, std::size_t dataLength) const
    {
        return std::size_t((position + (8 - Shared) * step) >> 12) + 8 <= dataLength;
    }

    __attribute__((target("avx2"), always_inline)) static __m256i Windows(const std::int16_t* data, std::int64_t low,
                                                                        std::int64_t high)
    {
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (low >> 12)))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (high >> 12))), 1);
    }

    // Window samples i and i + 1 of each lane as its low and high 16 bits, and the fraction of each lane.
    __attribute__((target("avx2"), always_inline)) __m256i Pairs(const std::int16_t* data, std::int64_t position,
                                                               __m256i& f) const
    {
        if constexpr (Shared == 4) {
            const std::int64_t second = position + 4 * step;
            const __m256i fractions =
                _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(std::int32_t(position & 4095))),
                                        _mm_set1_epi32(std::int32_t(second & 4095)), 1);
            return Pick(Windows(data, position, second), fractions, f);
        } else {
            // Windows of outputs 0-1 and 4-5 in one register, of 2-3 and 6-7 in the other.
            const std::int64_t p0 = position, p2 = position + 2 * step, p4 = position + 4 * step,
                               p6 = position + 6 * step;
            const __m256i fractions = _mm256_setr_epi32(
                std::int32_t(p0 & 4095), std::int32_t(p0 & 4095), std::int32_t(p2 & 4095), std::int32_t(p2 & 4095),
                std::int32_t(p4 & 4095), std::int32_t(p4 & 4095), std::int32_t(p6 & 4095), std::int32_t(p6 & 4095));
            __m256i unused;
            const __m256i even = Pick(Windows(data, p0, p4), fractions, f);
            const __m256i odd = Pick(Windows(data, p2, p6), fractions, unused);
            return _mm256_blend_epi32(even, odd, 0xCC);
        }
    }

    __attribute__((target("avx2"), always_inline)) __m256i Pick(__m256i windows, __m256i fractions, __m256i& f) const
    {
        const __m256i relative = _mm256_add_epi32(fractions, laneSteps);
        f = _mm256_and_si256(relative, fractionMask);
        const __m256i index = _mm256_srli_epi32(relative, 12);
        const __m256i control =
            _mm256_add_epi8(_mm256_shuffle_epi8(_mm256_add_epi32(index, index), broadcast), pairBytes);
        return _mm256_shuffle_epi8(windows, control);
    }

    __attribute__((target("avx2"), always_inline)) __m256i Mix(const std::int16_t* data, std::int64_t position) const
    {
        __m256i f;
        const __m256i pairs = Pairs(data, position, f);
        // Weights (4096 - f, f) by one pmaddwd: (4096 - f) * a + f * b = 4096 * a + f * (b - a), so its shift
        // equals the portable interpolation.
        const __m256i weights = _mm256_or_si256(_mm256_sub_epi32(one, f), _mm256_slli_epi32(f, 16));
        const __m256i sample = _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), 12);
        return _mm256_srai_epi32(_mm256_mullo_epi32(gain, _mm256_srai_epi32(_mm256_mullo_epi32(gain, sample), 16)),
                                 16);
    }
};

template <int Shared>
__attribute__((target("avx2"))) std::int64_t MixWindows(std::int32_t* out, int count, const std::int16_t* data,
                                                        std::size_t dataLength, std::int64_t position,
                                                        std::int32_t step, std::int32_t gain)
{
    const WindowMixer<Shared> mixer(step, gain);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        if (!mixer.Fits(position, dataLength))
            return MixRunPortable(out + k, count - k, data, dataLength, position, step, gain);
        __m256i* at = reinterpret_cast<__m256i*>(out + k);
        _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), mixer.Mix(data, position)));
        position += 8 * std::int64_t(step);
    }
    const int rest = count - k;
    if (rest == 0 || !mixer.Fits(position, dataLength))
        return MixRunPortable(out + k, rest, data, dataLength, position, step, gain);
    // The last few outputs of a run (runs end at every tick and loop end) in one masked pass.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i sum = _mm256_add_epi32(_mm256_maskload_epi32(out + k, mask), mixer.Mix(data, position));
    _mm256_maskstore_epi32(out + k, mask, sum);
    return position + std::int64_t(rest) * step;
}

} // namespace

std::int64_t MixRunAvx2(std::int32_t* out, int count, const std::int16_t* data, std::size_t dataLength,
                        std::int64_t position, std::int32_t step, std::int32_t gain)
{
    if (step >= 0 && step <= WindowMixer<4>::kMaxStep)
        return MixWindows<4>(out, count, data, dataLength, position, step, gain);
    if (step >= 0 && step <= WindowMixer<2>::kMaxStep)
        return MixWindows<2>(out, count, data, dataLength, position, step, gain);
    return MixRunPortable(out, count, data, dataLength, position, step, gain);
}

MixRun Select()
{
    return HasAvx2() ? MixRunAvx2 : MixRunPortable;
}

__attribute__((target("avx2"))) void DrainAvx2(std::int32_t* accumulator, std::int16_t* out, int count)
{
    // A saturating pack is the clamp; it interleaves the two halves' 64-bit groups, which the permute undoes.
    int k = 0;
    for (; k + 16 <= count; k += 16) {
        __m256i* at = reinterpret_cast<__m256i*>(accumulator + k);
        const __m256i low = _mm256_loadu_si256(at);
        const __m256i high = _mm256_loadu_si256(at + 1);
        _mm256_storeu_si256(at, _mm256_setzero_si256());
        _mm256_storeu_si256(at + 1, _mm256_setzero_si256());
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), packed);
    }
    DrainPortable(accumulator + k, out + k, count - k);
}

DrainRun SelectDrain()
{
    return HasAvx2() ? DrainAvx2 : DrainPortable;
}

#else

bool HasAvx2()
{
    return false;
}

std::int64_t MixRunAvx2(std::int32_t* out, int count, const std::int16_t* data, std::size_t dataLength,
                        std::int64_t position, std::int32_t step, std::int32_t gain)
{
    return MixRunPortable(out, count, data, dataLength, position, step, gain);
}

MixRun Select()
{
    return MixRunPortable;
}

void DrainAvx2(std::int32_t* accumulator, std::int16_t* out, int count)
{
    DrainPortable(accumulator, out, count);
}

DrainRun SelectDrain()
{
    return DrainPortable;
}

#endif

} // namespace Vorn::ModulePlayer::MixKernels
