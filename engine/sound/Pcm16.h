#pragma once
// Access to signed 16-bit little-endian samples inside byte buffers. The copies compile to plain loads and
// stores; going through memcpy keeps the byte buffers free of aliasing and alignment faults.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the audio engine stores samples in host order");

namespace Vorn::Pcm16 {

inline int Get(const std::uint8_t* bytes, std::size_t index) {
    std::int16_t value;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

inline void Set(std::uint8_t* bytes, std::size_t index, int value) {
    std::int16_t stored = static_cast<std::int16_t>(value);
    std::memcpy(bytes + index * 2, &stored, 2);
}

inline int Clamp(int value) {
    return value < -32768 ? -32768 : (value > 32767 ? 32767 : value);
}

} // namespace Vorn::Pcm16
