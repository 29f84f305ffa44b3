/*
 * Compares the generator's integers with known values and with std::mt19937, then checks that
 * reseeding repeats a sequence and that floats are drawn from the same sequence as integers. Where
 * two generators with one seed run side by side, they agree only while both have made the same
 * number of draws. The float conversion is also checked by itself at its rounding limits.
 */
#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(RNG, MatchesTheReferenceSequence)
{
    Vorn::RNG rng(5489);
    EXPECT_EQ(rng.GetInt(), 3499211612u);
    EXPECT_EQ(rng.GetInt(), 581869302u);
    EXPECT_EQ(rng.GetInt(), 3890346734u);
}

TEST(RNG, MatchesStdMt19937AcrossSeveralRegenerations)
{
    for (uint32_t seed : {0u, 1u, 5489u, 0x9E3779B9u, 0xFFFFFFFFu}) {
        Vorn::RNG rng(seed);
        // The 2503 outputs cross four block boundaries, after outputs 624, 1248, 1872 and 2496.
        std::mt19937 reference(seed);
        // 624 outputs per block: the 625th is the first after a regeneration.
        for (int i = 0; i < 624 * 4 + 7; ++i)
            ASSERT_EQ(rng.GetInt(), reference()) << "seed " << seed << " output " << i;
    }
}

TEST(RNG, SeedRestartsTheSequence)
{
    Vorn::RNG a(1234);
    Vorn::RNG b(1234);
    std::vector<uint32_t> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(a.GetInt());
        ASSERT_EQ(b.GetInt(), first.back());
    }
    a.Seed(1234);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.GetInt(), first[static_cast<std::size_t>(i)]);
}

TEST(RNG, GetFloatSharesTheSequenceAndStaysInTheClosedUnitInterval)
{
    Vorn::RNG ints(77);
    Vorn::RNG floats(77);
    for (int i = 0; i < 5000; ++i) {
        uint32_t raw = ints.GetInt();
        double value = floats.GetFloat();
        ASSERT_EQ(value, double(float(raw) * (1.0f / 4294967296.0f)));
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
        // Interleaving: the two kinds of call draw from one sequence.
        if (i % 2)
            ints.GetFloat(), floats.GetInt();
    }
}

TEST(RNG, FloatConversionReachesOneOnlyForTheTop128Outputs)
{
    // The conversion GetFloat applies to an output, checked at the boundaries.
    auto convert = [](uint32_t raw) { return double(float(raw) * (1.0f / 4294967296.0f)); };
    EXPECT_EQ(convert(0), 0.0);
    EXPECT_EQ(convert(0xFFFFFFFFu), 1.0);
    // Just below 2^32 the representable floats are 256 apart. 0xFFFFFF80 lies halfway between
    // 0xFFFFFF00 and 2^32, and the tie goes to the even 2^32, giving 1.0, while 0xFFFFFF7F rounds
    // down.
    EXPECT_EQ(convert(0xFFFFFF80u), 1.0);
    EXPECT_LT(convert(0xFFFFFF7Fu), 1.0);
}

TEST(RNG, ClockSeededGeneratorsWork)
{
    Vorn::SmartPtr<Vorn::RNG> rng(new Vorn::RNG());
    uint32_t a = rng->GetInt();
    uint32_t b = rng->GetInt();
    EXPECT_NE(a, b);
    (void)Vorn::g_rng.GetInt();
}

} // namespace
