#pragma once
// The game's small-object pool table (block size, count), in the order its application adds them.

#include <cstddef>
#include <utility>

namespace VornTest {

inline constexpr std::pair<std::size_t, std::size_t> kGamePools[] = {
    {8, 4096}, {12, 24576}, {16, 16384}, {32, 3072}, {64, 32768}, {96, 8192},
    {128, 1024}, {192, 256}, {256, 32}, {384, 72}, {512, 28},
};

} // namespace VornTest
