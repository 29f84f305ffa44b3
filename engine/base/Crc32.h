#pragma once
// CRC-32 accumulator (the reflected polynomial 0xEDB88320 of zlib and PNG) without a final inversion: the value
// it reports is the register itself, the bitwise complement of the usual CRC-32. Stored checksums depend on that.
// An instance belongs to one thread at a time; Compute is safe from any thread.

#include <cstdint>

namespace Vorn {

class Crc32 {
public:
    Crc32() = default;

    // Feeds length bytes; a length of 0 or less changes nothing.
    void Update(const char* data, int length);
    // The register: 0xFFFFFFFF before any byte.
    uint32_t GetValue() const { return state; }
    void Reset() { state = 0xFFFFFFFFu; }

    // One-shot: the register after feeding length bytes to a fresh accumulator.
    static uint32_t Compute(const char* data, int length);

private:
    uint32_t state = 0xFFFFFFFFu;
};

} // namespace Vorn
