/*
 * Checks the CRC-32 code against fixed values and against zlib. Compute and GetValue return the
 * running register without the final inversion, so each expected value is the complement of what
 * zlib's crc32 gives. The table and folding kernels are also called directly, starting from the
 * initial register 0xFFFFFFFF or from one carried over from earlier bytes.
 */
#include "engine/base/Crc32.h"
#include "engine/base/Crc32Kernels.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(Crc32, KnownValuesHaveNoFinalInversion)
{
    EXPECT_EQ(Vorn::Crc32::Compute("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(Vorn::Crc32::Compute("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(Vorn::Crc32().GetValue(), 0xFFFFFFFFu);
    // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits; inverting the
    // result gives it.
    EXPECT_EQ(~Vorn::Crc32::Compute("123456789", 9), 0xCBF43926u);
}

TEST(Crc32, UpdateInPiecesEqualsOneShot)
{
    Vorn::Crc32 crc;
    crc.Update("a", 1);
    crc.Update("", 0);
    crc.Update("bc", 2);
    // A negative length must leave the register as it was, just like a length of 0.
    crc.Update("zzz", -5);
    EXPECT_EQ(crc.GetValue(), 0xCADBBE3Du);
    crc.Reset();
    EXPECT_EQ(crc.GetValue(), 0xFFFFFFFFu);
}

TEST(Crc32, IsTheComplementOfZlibForAnyLengthAndAlignment)
{
    std::mt19937 random(42);
    // The 16 spare bytes keep the longest run inside the buffer: offset 7 plus 4096 is 4103 of
    // 4112 bytes.
    std::vector<char> data(4096 + 16);
    for (char& c : data)
        c = static_cast<char>(random());
    for (int offset = 0; offset < 8; ++offset) {
        for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 255, 1000, 4096}) {
            const char* p = data.data() + offset;
            uLong reference = crc32(0L, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(length));
            EXPECT_EQ(Vorn::Crc32::Compute(p, length), static_cast<uint32_t>(~reference))
                << "offset " << offset << " length " << length;
        }
    }
    // Split at every position of a buffer: the running register carries across calls of any size.
    const char* p = data.data();
    uint32_t whole = Vorn::Crc32::Compute(p, 100);
    for (int split = 0; split <= 100; ++split) {
        Vorn::Crc32 crc;
        crc.Update(p, split);
        crc.Update(p + split, 100 - split);
        EXPECT_EQ(crc.GetValue(), whole) << split;
    }
}

TEST(Crc32, BothKernelsAgreeWithZlib)
{
    std::mt19937 random(7);
    std::vector<unsigned char> data(70000);
    for (unsigned char& c : data)
        c = static_cast<unsigned char>(random());
    // The lengths crowd around 64, 80 and 128 to cover runs just below, at and just above a block
    // boundary.
    for (std::size_t length : {0u, 5u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 200u, 4099u, 70000u}) {
        for (std::size_t offset : {0u, 3u}) {
            // Skips only 70000 bytes at offset 3, which would run past the end.
            if (offset + length > data.size())
                continue;
            const unsigned char* p = data.data() + offset;
            uint32_t expected = static_cast<uint32_t>(~crc32(0L, p, static_cast<uInt>(length)));
            EXPECT_EQ(Vorn::Crc32Kernels::UpdateTable(0xFFFFFFFFu, p, length), expected) << length;
            // The folding kernel may be called only where HasFolding() reports support; elsewhere
            // the table kernel alone is checked.
            if (Vorn::Crc32Kernels::HasFolding()) {
                EXPECT_EQ(Vorn::Crc32Kernels::UpdateFolded(0xFFFFFFFFu, p, length), expected) << length;
            }
        }
    }
    // A running register that is not the initial one goes into the folding too.
    uint32_t head = Vorn::Crc32Kernels::UpdateTable(0xFFFFFFFFu, data.data(), 13);
    // 13 bytes through the table and the next 1000 through folding must equal 1013 bytes in one
    // go.
    uint32_t whole = Vorn::Crc32Kernels::UpdateTable(0xFFFFFFFFu, data.data(), 1013);
    if (Vorn::Crc32Kernels::HasFolding()) {
        EXPECT_EQ(Vorn::Crc32Kernels::UpdateFolded(head, data.data() + 13, 1000), whole);
    }
}

TEST(Crc32, BytesAreTakenAsUnsigned)
{
    // Where char is signed, '\xFF' is -1; sign-extending it would change the register's upper bits
    // and give a wrong result.
    const char high[] = {'\xFF', '\x80', '\x7F'};
    uLong reference = crc32(0L, reinterpret_cast<const Bytef*>(high), 3);
    EXPECT_EQ(Vorn::Crc32::Compute(high, 3), static_cast<uint32_t>(~reference));
}

} // namespace
