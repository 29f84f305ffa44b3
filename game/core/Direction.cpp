/*
 * Sorts a unit facing vector into one of 8, 16 or 32 sectors by comparing its coordinates with
 * fixed border values, so no arctangent is needed. The axis directions are tested first, then the
 * signs of x and y pick the quadrant. The resulting index selects an angle name or a muzzle
 * offset. Offsets are stored only in the 32-direction order, so a 16-direction index is translated
 * first.
 */
#include "game/core/Direction.h"

namespace KrellixAI {

namespace {

const char* const kNames8[8] = {"000", "315", "045", "270", "090", "180", "225", "135"};
const char* const kNames16[16] = {"000", "022", "315", "337", "045", "067", "270", "292",
                                  "090", "112", "180", "225", "247", "135", "157", "202"};
const char* const kNames32[32] = {"000", "011", "022", "033", "045", "056", "067", "078", "090", "101", "112",
                                  "123", "135", "146", "157", "168", "180", "191", "202", "213", "225", "236",
                                  "247", "258", "270", "281", "292", "303", "315", "326", "337", "348"};

const float kMuzzle32[32][2] = {
    {12, 8},    {17, 5},    {21, 2},    {23, 0},    {24, -3},   {25, -6},   {25, -10},  {24, -13},
    {21, -15},  {19, -17},  {16, -20},  {11, -23},  {5, -26},   {2, -27},   {-2, -27},  {-7, -26},
    {-12, -24}, {-16, -21}, {-19, -18}, {-20, -15}, {-20, -12}, {-21, -9},  {-22, -6},  {-22, -3},
    {-21, 0},   {-17, 3},   {-13, 5},   {-10, 7},   {-7, 8},    {-3, 10},   {1, 11},    {7, 10},
};

// The 32-direction index of each 16-direction index (the same angle).
int Index32Of16(int index16) {
    static const int kMap[16] = {0, 2, 28, 30, 4, 6, 24, 26, 8, 10, 16, 20, 22, 12, 14, 18};
    return kMap[index16];
}

int Wrap(int index, int size) {
    // In C++ % keeps the sign of the dividend, so size is added before the second %: -1 becomes 31
    // for size 32.
    return ((index % size) + size) % size;
}

} // namespace

int GetDirection8(const float v[2]) {
    // About the cosine of 22.5 degrees, half a sector.
    const float t = 0.923f;
    float x = v[0], y = v[1];
    if (y > t)
        return 0;
    if (y < -t)
        return 5;
    if (x > t)
        return 4;
    if (x < -t)
        return 3;
    if (x * y > 0)
        return x > 0 ? 2 : 6;
    return x > 0 ? 7 : 1;
}

int GetDirection16(const float v[2]) {
    // About the cosines of 11.25 and 33.75 degrees. For (0.6, 0.8) neither coordinate passes u, so
    // the result is 4, "045".
    const float t = 0.981f, u = 0.831f;
    float x = v[0], y = v[1];
    if (y > t)
        return 0;
    if (y < -t)
        return 10;
    if (x > t)
        return 8;
    if (x < -t)
        return 6;
    if (x * y > 0) {
        if (x > 0)
            return y > u ? 1 : x > u ? 5 : 4;
        return y < -u ? 15 : x < -u ? 12 : 11;
    }
    if (x > 0)
        return y < -u ? 14 : x > u ? 9 : 13;
    return y > u ? 3 : x < -u ? 7 : 2;
}

int GetDirection32(const float v[2]) {
    // The sines of 16.875 + j x 11.25 degrees: the borders between neighbouring directions.
    static const float kBorders[6] = {0.29028466f, 0.47139674f, 0.6343933f, 0.77301043f, 0.8819213f, 0.95694035f};
    const float c = 0.9951847f;
    float x = v[0], y = v[1];
    if (y > c)
        return 0;
    if (y < -c)
        return 16;
    if (x > c)
        return 8;
    if (x < -c)
        return 24;
    bool sameSign = x * y > 0;
    for (int j = 0; j < 6; ++j) {
        // The size of x is the sine of the angle from the y axis, so the first border above it
        // gives the sector. (0.6, 0.8) stops at j = 2 and gives 3, "033"; (0.6, -0.8) counts back
        // from 15 and gives 13, "146".
        if (x > 0 ? x < kBorders[j] : x > -kBorders[j]) {
            if (sameSign)
                return x > 0 ? 1 + j : 17 + j;
            return x > 0 ? 15 - j : 31 - j;
        }
    }
    if (sameSign)
        return x > 0 ? 7 : 23;
    return x > 0 ? 9 : 25;
}

const char* GetDirectionName8(int index) {
    return index >= 0 && index < 8 ? kNames8[index] : kNames8[0];
}

const char* GetDirectionName16(int index) {
    return index >= 0 && index < 16 ? kNames16[index] : kNames16[0];
}

const char* GetDirectionName32(int index) {
    return index >= 0 && index < 32 ? kNames32[index] : kNames32[0];
}

const float* GetMuzzleOffset32(int index) {
    return kMuzzle32[Wrap(index, 32)];
}

const float* GetMuzzleOffset16(int index) {
    // Wrapping comes first because Index32Of16 does not check its range.
    return kMuzzle32[Index32Of16(Wrap(index, 16))];
}

} // namespace KrellixAI
