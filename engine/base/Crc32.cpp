#include "engine/base/Crc32.h"

#include <cstddef>
#include <cstring>

#include "engine/base/Crc32Kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vorn {

namespace Crc32Kernels {

namespace {

// Eight tables for slicing-by-8: table k gives the effect of a byte followed by k zero bytes, so eight bytes are
// folded per step with independent look-ups instead of eight dependent ones.
struct Tables {
    uint32_t t[8][256];

    constexpr Tables() : t()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = t[0][t[k - 1][i] & 0xFFu] ^ (t[k - 1][i] >> 8);
    }
};

constexpr Tables kTables;

} // namespace

uint32_t UpdateTable(uint32_t state, const unsigned char* p, std::size_t n)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "slicing reads little-endian words");
    const auto& t = kTables.t;
    while (n >= 8) {
        uint32_t lo;
        uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= state;
        state = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
                t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        state = t[0][(state ^ *p++) & 0xFFu] ^ (state >> 8);
    return state;
}

#if defined(__x86_64__)

bool HasFolding()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

namespace {

__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i Load(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Moves the 128 bits of x forward over the distance k stands for and adds the data found there.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

} // namespace

// Folding with carry-less multiplication after Gopal et al., "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (Intel, 2009): four 128-bit lanes are folded 64 bytes at a time, then into one lane,
// then reduced to 32 bits with Barrett's method. The constants are the paper's for the reflected polynomial.
__attribute__((target("pclmul,sse4.1"))) uint32_t UpdateFolded(uint32_t state, const unsigned char* p,
                                                                 std::size_t n)
{
    if (n < 64)
        return UpdateTable(state, p, n);
    const std::size_t tail = n & 15;
    n -= tail;

    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = Load(p + 16);
    __m128i x3 = Load(p + 32);
    __m128i x4 = Load(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x1 = Fold(x1, k1k2, Load(p));
        x2 = Fold(x2, k1k2, Load(p + 16));
        x3 = Fold(x3, k1k2, Load(p + 32));
        x4 = Fold(x4, k1k2, Load(p + 48));
        p += 64;
        n -= 64;
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    while (n >= 16) {
        x1 = Fold(x1, k3k4, Load(p));
        p += 16;
        n -= 16;
    }

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k5k0, 0x00), _mm_srli_si128(x, 4));
    __m128i r = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    r = _mm_clmulepi64_si128(_mm_and_si128(r, low32), poly, 0x00);
    x = _mm_xor_si128(x, r);
    state = static_cast<uint32_t>(_mm_extract_epi32(x, 1));
    return UpdateTable(state, p, tail);
}

#else

bool HasFolding()
{
    return false;
}

uint32_t UpdateFolded(uint32_t state, const unsigned char* p, std::size_t n)
{
    return UpdateTable(state, p, n);
}

#endif

} // namespace Crc32Kernels

void Crc32::Update(const char* data, int length)
{
    if (length <= 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const auto count = static_cast<std::size_t>(length);
    state = Crc32Kernels::HasFolding() ? Crc32Kernels::UpdateFolded(state, bytes, count)
                                       : Crc32Kernels::UpdateTable(state, bytes, count);
}

uint32_t Crc32::Compute(const char* data, int length)
{
    Crc32 crc;
    crc.Update(data, length);
    return crc.GetValue();
}

} // namespace Vorn
