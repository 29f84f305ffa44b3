// Facing quantizers, their names and the muzzle tables.
#include "game/core/Direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace KrellixAI;

namespace {

constexpr double kDegree = M_PI / 180.0;

// The facing of an angle in degrees measured from +y toward +x.
void Facing(double degrees, float v[2]) {
    // Sine goes to x and cosine to y because angles start at +y: 0 gives (0, 1) and 90 gives (1,
    // 0), the vectors named 000 and 090.
    v[0] = float(std::sin(degrees * kDegree));
    v[1] = float(std::cos(degrees * kDegree));
}

// Signed difference of two angles, folded into (-180, 180].
double AngleBetween(double a, double b) {
    // Adding 540 keeps fmod's argument positive for angles within one turn. For 359.9 and 0 it is
    // 899.9, which leaves 179.9 and so -0.1, not 359.9.
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return d;
}

} // namespace

// Names are the angle cut to whole degrees: 22.5 is 022 and 11.25 is 011.
TEST(Direction, NamedCasesAndTheZeroVector) {
    const float h = float(std::sqrt(2.0) / 2);
    struct Case {
        float x, y;
        int (*quantize)(const float*);
        const char* (*name)(int);
        const char* want;
    } cases[] = {
        {0, 1, GetDirection8, GetDirectionName8, "000"},     {1, 0, GetDirection8, GetDirectionName8, "090"},
        {h, h, GetDirection8, GetDirectionName8, "045"},     {h, -h, GetDirection8, GetDirectionName8, "135"},
        {-h, h, GetDirection8, GetDirectionName8, "315"},    {0, -1, GetDirection8, GetDirectionName8, "180"},
        {-1, 0, GetDirection8, GetDirectionName8, "270"},    {-h, -h, GetDirection8, GetDirectionName8, "225"},
        {float(std::sin(22.5 * kDegree)), float(std::cos(22.5 * kDegree)), GetDirection16, GetDirectionName16,
         "022"},
        {float(std::sin(11.25 * kDegree)), float(std::cos(11.25 * kDegree)), GetDirection32, GetDirectionName32,
         "011"},
        {0, 0, GetDirection8, GetDirectionName8, "315"},     {0, 0, GetDirection16, GetDirectionName16, "315"},
        {0, 0, GetDirection32, GetDirectionName32, "348"},
    };
    for (const Case& c : cases) {
        const float v[2] = {c.x, c.y};
        EXPECT_STREQ(c.name(c.quantize(v)), c.want) << c.x << ", " << c.y;
    }
    // A zero vector has no angle, yet the result is fixed and within the table. The indices show
    // that the numbering need not follow the angle: 1 of 8 and 2 of 16 both mean 315.
    const float zero[2] = {0, 0};
    EXPECT_EQ(GetDirection8(zero), 1);
    EXPECT_EQ(GetDirection16(zero), 2);
    EXPECT_EQ(GetDirection32(zero), 31);
}

// Around the whole circle, the quantized direction's name is the angle nearest the facing.
TEST(Direction, EveryAngleQuantizesToTheNearestNamedDirection) {
    struct Resolution {
        int (*quantize)(const float*);
        const char* (*name)(int);
        int count;
    } resolutions[] = {{GetDirection8, GetDirectionName8, 8},
                       {GetDirection16, GetDirectionName16, 16},
                       {GetDirection32, GetDirectionName32, 32}};
    for (const Resolution& r : resolutions) {
        double step = 360.0 / r.count;
        bool seen[32] = {};
        // Steps of 0.1 degree are far finer than the narrowest sector, 11.25 degrees, so a
        // direction that is never seen is a real gap and not a missed sample.
        for (double angle = 0; angle < 360.0; angle += 0.1) {
            float v[2];
            Facing(angle, v);
            int index = r.quantize(v);
            // These are ASSERTs because the index is used on the seen array just below; going on
            // with a bad one would write outside it.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, r.count);
            seen[index] = true;
            // The name is the angle's integer part; the exact direction is index-th multiple of the step.
            double named = std::atof(r.name(index));
            // Recovers the fraction the name lost: 348 / 11.25 is about 30.9, rounds to 31 and
            // gives 348.75. It starts from the name because the index may not be in angle order.
            double exact = std::round(named / step) * step;
            // Half a step is the farthest an angle can lie from its nearest direction; the extra
            // 0.6 leaves room at the sector borders, so 32 directions allow 6.225 degrees.
            EXPECT_LE(std::fabs(AngleBetween(angle, exact)), step / 2 + 0.6) << r.count << " at " << angle;
        }
        for (int i = 0; i < r.count; ++i)
            EXPECT_TRUE(seen[i]) << r.count << " never gives " << i;
    }
}

// An index outside the table falls back to the first entry and is not wrapped: 99 modulo 32 would
// be entry 3.
TEST(Direction, NamesOfIndicesOutsideTheTablesAreTheFirst) {
    EXPECT_STREQ(GetDirectionName8(-1), "000");
    EXPECT_STREQ(GetDirectionName8(8), "000");
    EXPECT_STREQ(GetDirectionName16(16), "000");
    EXPECT_STREQ(GetDirectionName32(99), "000");
}

// An index past the end gives the first offset here too, as entry 32 of 32 shows.
TEST(Direction, MuzzleOffsetsFollowTheDirectionTables) {
    struct Case {
        const float* offset;
        float x, y;
    } cases[] = {
        {GetMuzzleOffset32(0), 12, 8},    {GetMuzzleOffset32(8), 21, -15},  {GetMuzzleOffset32(16), -12, -24},
        {GetMuzzleOffset32(31), 7, 10},   {GetMuzzleOffset32(32), 12, 8},   {GetMuzzleOffset16(0), 12, 8},
        {GetMuzzleOffset16(1), 21, 2},    {GetMuzzleOffset16(2), -7, 8},    {GetMuzzleOffset16(10), -12, -24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.offset[0], c.x);
        EXPECT_EQ(c.offset[1], c.y);
    }
    // The 16-entry table holds the 32-entry table's offset of the same angle.
    for (int i = 0; i < 16; ++i) {
        float v[2];
        // The added 0.6 makes up for the cut fraction: 022 becomes 22.6, close to the true 22.5. A
        // whole name such as 045 moves to 45.6, still well within the 5.625 degrees on either side
        // of its direction.
        Facing(std::atof(GetDirectionName16(i)) + 0.6, v);
        // Looked up by angle because the two tables are ordered differently: entry 10 of 16 and
        // entry 16 of 32 hold the same offset.
        const float* want = GetMuzzleOffset32(GetDirection32(v));
        EXPECT_EQ(GetMuzzleOffset16(i)[0], want[0]) << i;
        EXPECT_EQ(GetMuzzleOffset16(i)[1], want[1]) << i;
    }
}
