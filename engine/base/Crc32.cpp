#include "engine/base/Crc32.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace Vorn {

namespace {

// Eight tables for slicing-by-8: table k gives the effect of a byte followed by k zero bytes, so eight bytes are
// folded per step with eight look-ups instead of eight dependent ones.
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

uint32_t Step(uint32_t state, const unsigned char* p, std::size_t n)
{
    const auto& t = kTables.t;
    while (n >= 8) {
        uint32_t lo;
        uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The words are read little-endian, which is the byte order the reflected CRC consumes.
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "slicing assumes a little-endian host");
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

} // namespace

void Crc32::Update(const char* data, int length)
{
    if (length <= 0)
        return;
    state = Step(state, reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(length));
}

uint32_t Crc32::Compute(const char* data, int length)
{
    Crc32 crc;
    crc.Update(data, length);
    return crc.GetValue();
}

} // namespace Vorn
