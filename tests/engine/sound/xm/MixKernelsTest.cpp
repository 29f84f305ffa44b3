/*
 * Compares the AVX2 mixing and drain loops with their portable counterparts on pseudo-random
 * input, demanding identical output to the last bit. Both versions get their own copy of the same
 * starting buffers, since they modify them in place. The portable result serves as the reference,
 * so an error common to both would not show here. On a processor without AVX2 both tests are
 * skipped.
 */
#include "engine/sound/xm/MixKernels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace MixKernels = Vorn::ModulePlayer::MixKernels;

namespace {

// The vector loop must write what the portable one writes, for every step (inside and beyond its window),
// fraction, run length, gain and sample value, up to a sample that ends right after the last point read.
TEST(MixKernels, VectorLoopWritesWhatThePortableLoopWrites) {
    if (!MixKernels::HasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    // A fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Positions and steps have 12 fraction bits: 4096 moves one source sample per output sample,
    // 6144 one and a half. Values just below and above such points are included because off-by-one
    // errors appear there.
    const std::int32_t steps[] = {0,    1,    5,     371,   1553,  3000,  4095,  4096,       4097,
                                  6000, 6143, 6144,  6145,  9000,  12287, 12288, 12289, (1 << 23) - 1};
    // An AVX2 register holds eight 32-bit values, so the counts around 8 and 16 exercise full
    // groups, leftovers and runs too short for a group.
    const int counts[] = {0, 1, 7, 8, 9, 15, 16, 17, 63, 1000};
    const std::int32_t gains[] = {1, 4097, 65535};
    for (std::int32_t step : steps) {
        for (int count : counts) {
            for (std::int32_t gain : gains) {
                const std::int64_t start = std::int64_t(random() % 50000);
                // With start 5000, count 7 and step 4096 the end is 33672, whose whole part is 8.
                // The data then gets 10 elements, and 8 and 9 are the last two that may be read.
                const std::int64_t end = start + std::int64_t(count) * step;
                // Just long enough: both points of the last position and nothing more.
                std::vector<std::int16_t> data(std::size_t(end >> 12) + 2);
                for (std::int16_t& sample : data) {
                    // A quarter of the values are 16-bit extremes, which plain random data would
                    // rarely contain.
                    const unsigned pick = random() % 8;
                    sample = pick == 0 ? std::int16_t(-32768) : pick == 1 ? std::int16_t(32767)
                                                                          : std::int16_t(random());
                }
                // The extra element beyond the run must come out unchanged, which exposes a write
                // past the end.
                std::vector<std::int32_t> expected(std::size_t(count) + 1);
                // Nonzero contents reveal a loop that stores its result where the other adds it.
                for (std::int32_t& value : expected)
                    value = std::int32_t(random() % 200000) - 100000;
                std::vector<std::int32_t> actual = expected;
                const std::int64_t portableEnd = MixKernels::MixRunPortable(expected.data(), count, data.data(),
                                                                            data.size(), start, step, gain);
                const std::int64_t vectorEnd =
                    MixKernels::MixRunAvx2(actual.data(), count, data.data(), data.size(), start, step, gain);
                ASSERT_EQ(vectorEnd, portableEnd) << "step " << step << " count " << count;
                ASSERT_EQ(actual, expected) << "step " << step << " count " << count << " gain " << gain;
            }
        }
    }
}

TEST(MixKernels, VectorDrainWritesWhatThePortableDrainWrites) {
    if (!MixKernels::HasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(11);
    for (int count : {0, 1, 15, 16, 17, 33, 1024}) {
        std::vector<std::int32_t> accumulator(static_cast<std::size_t>(count));
        // Values on both sides of the 16-bit limits and at the 32-bit extremes, where narrowing to
        // 16 bits can go wrong. About a third of the entries come from here.
        const std::int32_t edges[] = {-32769, -32768, -32767, 0, 32766, 32767, 32768, INT32_MIN, INT32_MAX};
        for (std::size_t k = 0; k < accumulator.size(); ++k)
            accumulator[k] = k % 3 == 0 ? edges[random() % std::size(edges)] : std::int32_t(random());
        // Draining clears the accumulator, so the second run needs a copy taken before the first.
        std::vector<std::int32_t> copy = accumulator;
        std::vector<std::int16_t> expected(accumulator.size() + 1, 7), actual = expected;
        MixKernels::DrainPortable(accumulator.data(), expected.data(), count);
        MixKernels::DrainAvx2(copy.data(), actual.data(), count);
        EXPECT_EQ(actual, expected) << count; // the element after the last stays untouched in both
        EXPECT_EQ(copy, std::vector<std::int32_t>(accumulator.size(), 0)) << count;
        EXPECT_EQ(accumulator, copy) << count;
    }
}

} // namespace
