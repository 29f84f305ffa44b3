#pragma once
// The Blowfish block cipher (16 rounds, the published key schedule), used in ECB mode by encrypted files.
//
// Word order of this engine: each 8-byte block is two 32-bit halves read little-endian (bytes 0-3 the left
// half, 4-7 the right), enciphered, and written back the same way. That equals published Blowfish applied after
// reversing the bytes of each half (and reversing them back afterwards).
// A context belongs to one thread at a time; it is wiped back to the start tables when destroyed.

#include <cstdint>

namespace Vorn {

class Blowfish {
public:
    Blowfish();
    ~Blowfish();
    Blowfish(const Blowfish&) = default;
    Blowfish& operator=(const Blowfish&) = default;

    void Reset();                                          // the start tables
    void SetKey(const unsigned char* key, int length);     // key schedule on the current tables; 0 bytes: nothing
    void ResetAndSetKey(const unsigned char* key, int length);
    void ResetAndSetKey(const char* key);                  // NUL-terminated

    // In place, block after block; a length that is not a positive multiple of 8 leaves the buffer untouched.
    void Encrypt(void* buffer, int length) const;
    void Decrypt(void* buffer, int length) const;

    // One block as two halves (published Blowfish on the pair).
    void EncryptBlock(std::uint32_t& left, std::uint32_t& right) const;
    void DecryptBlock(std::uint32_t& left, std::uint32_t& right) const;

private:
    std::uint32_t F(std::uint32_t x) const;

    std::uint32_t p[18];
    std::uint32_t s[4][256];
};

} // namespace Vorn
