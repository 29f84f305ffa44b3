/*
 * Enciphers and deciphers buffers in place, 8 bytes at a time, using the tables p and s. SetKey
 * mixes a key into whatever tables are current, so the ResetAndSetKey overloads reload the start
 * tables first to make the result depend on the key alone. EncryptBlock serves both the buffers
 * and the key schedule, which fills the tables with its output. Bytes become 32-bit halves by
 * shifts, so the result doesn't depend on the machine's byte order.
 */
#include "engine/vfs/Blowfish.h"

#include "engine/vfs/BlowfishTables.h"

#include <cstring>

namespace Vorn {
namespace {

// Bytes 01 02 03 04 give 0x04030201.
std::uint32_t LoadLittle(const unsigned char* b) {
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

void StoreLittle(unsigned char* b, std::uint32_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

Blowfish::Blowfish() {
    Reset();
}

Blowfish::~Blowfish() {
    Reset();
    // Keeps the compiler from dropping the wipe of the keyed tables as a dead store.
    asm volatile("" : : "r"(this) : "memory");
}

void Blowfish::Reset() {
    std::memcpy(p, kBlowfishInitialP, sizeof p);
    std::memcpy(s, kBlowfishInitialS, sizeof s);
}

std::uint32_t Blowfish::F(std::uint32_t x) const {
    // The sums wrap modulo 2^32, and the order add, xor, add is part of the cipher; regrouping
    // changes the result.
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

void Blowfish::EncryptBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left, r = right;
    // Each pass does two rounds with l and r trading roles, which saves the swap between rounds;
    // the halves are crossed once at the end instead.
    for (int i = 0; i < 16; i += 2) {
        l ^= p[i];
        r ^= F(l);
        r ^= p[i + 1];
        l ^= F(r);
    }
    l ^= p[16];
    r ^= p[17];
    left = r;
    right = l;
}

void Blowfish::DecryptBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left, r = right;
    // The same network with p taken backwards: 17 down to 2 in the loop, then 1 and 0.
    for (int i = 17; i > 1; i -= 2) {
        l ^= p[i];
        r ^= F(l);
        r ^= p[i - 1];
        l ^= F(r);
    }
    l ^= p[1];
    r ^= p[0];
    left = r;
    right = l;
}

void Blowfish::SetKey(const unsigned char* key, int length) {
    // A zero length would also divide by zero where k wraps.
    if (!key || length <= 0)
        return;
    int k = 0;
    for (int i = 0; i < 18; ++i) {
        std::uint32_t word = 0;
        for (int j = 0; j < 4; ++j) {
            // Key bytes are packed high byte first, unlike the data blocks, and repeat as needed:
            // a 5-byte key gives bytes 0 1 2 3, then 4 0 1 2. The 18 words take 72 bytes, so later
            // key bytes have no effect.
            word = (word << 8) | key[k];
            k = (k + 1) % length;
        }
        p[i] ^= word;
    }
    // The pair is never reset: each encryption takes the previous output and uses the entries
    // already replaced, so p must be filled before s, and both in this order.
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptBlock(l, r);
        p[i] = l;
        p[i + 1] = r;
    }
    for (int box = 0; box < 4; ++box) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(l, r);
            s[box][i] = l;
            s[box][i + 1] = r;
        }
    }
}

void Blowfish::ResetAndSetKey(const unsigned char* key, int length) {
    Reset();
    SetKey(key, length);
}

void Blowfish::ResetAndSetKey(const char* key) {
    Reset();
    // strlen stops at the first zero byte, so a key containing one needs the overload with a
    // length.
    if (key)
        SetKey(reinterpret_cast<const unsigned char*>(key), static_cast<int>(std::strlen(key)));
}

void Blowfish::Encrypt(void* buffer, int length) const {
    if (!buffer || length <= 0 || length % 8 != 0)
        return;
    unsigned char* block = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < length; i += 8, block += 8) {
        std::uint32_t l = LoadLittle(block), r = LoadLittle(block + 4);
        EncryptBlock(l, r);
        StoreLittle(block, l);
        StoreLittle(block + 4, r);
    }
}

void Blowfish::Decrypt(void* buffer, int length) const {
    if (!buffer || length <= 0 || length % 8 != 0)
        return;
    unsigned char* block = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < length; i += 8, block += 8) {
        std::uint32_t l = LoadLittle(block), r = LoadLittle(block + 4);
        DecryptBlock(l, r);
        StoreLittle(block, l);
        StoreLittle(block + 4, r);
    }
}

} // namespace Vorn
