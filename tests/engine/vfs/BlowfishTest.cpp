/*
 * Checks the engine's Blowfish cipher against outside references: published test vectors first,
 * then OpenSSL on random keys and data. The engine's byte-wise calls load each 4-byte half of a
 * block little-endian where the references use big-endian, so those comparisons swap the halves
 * before and after encrypting. The remaining tests pin down odd input: lengths that are not whole
 * blocks, keying one object twice, a key string with a NUL inside, and a key of length zero.
 */
#include "VfsTestFolders.h"

#include "engine/vfs/Blowfish.h"
#include "engine/vfs/RawCrypto.h"

#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <cstring>
#include <random>

namespace {

// Two digits make one byte, so "01A1" gives 0x01 and 0xA1. The loop needs both characters of a
// pair, so a lone last digit is dropped.
std::vector<unsigned char> Hex(const char* text) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; text[i] && text[i + 1]; i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

// The casts come before the shifts so that a first byte of 0x80 or more does not shift into the
// sign of an int.
std::uint32_t BigEndian(const unsigned char* b) {
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

// Reverses the bytes inside each 4-byte half: the engine's word order against the published one.
void SwapHalves(unsigned char* block, std::size_t length) {
    // Works in place, 01 02 03 04 becoming 04 03 02 01; a second call restores the input, and a
    // tail shorter than 4 bytes stays as it is.
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
        std::swap(block[i], block[i + 3]);
        std::swap(block[i + 1], block[i + 2]);
    }
}

TEST(Blowfish, MatchesThePublishedTestVectors) {
    struct Vector { const char* key; const char* plain; const char* cipher; };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const Vector& v : vectors) {
        std::vector<unsigned char> key = Hex(v.key), plain = Hex(v.plain), cipher = Hex(v.cipher);
        Vorn::Blowfish bf;
        bf.ResetAndSetKey(key.data(), static_cast<int>(key.size()));
        std::uint32_t l = BigEndian(plain.data()), r = BigEndian(plain.data() + 4);
        bf.EncryptBlock(l, r);
        EXPECT_EQ(l, BigEndian(cipher.data())) << v.key;
        EXPECT_EQ(r, BigEndian(cipher.data() + 4)) << v.key;
        // l and r still hold the ciphertext here, so this checks that decryption undoes the
        // encryption under the same key.
        bf.DecryptBlock(l, r);
        EXPECT_EQ(l, BigEndian(plain.data())) << v.key;
        EXPECT_EQ(r, BigEndian(plain.data() + 4)) << v.key;

        // The byte form takes each half little-endian.
        std::vector<unsigned char> block = plain;
        SwapHalves(block.data(), 8);
        bf.Encrypt(block.data(), 8);
        SwapHalves(block.data(), 8);
        EXPECT_EQ(block, cipher) << v.key;
    }
}

TEST(Blowfish, AgreesWithOpenSslOnRandomKeysAndBuffers) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        // The remainder is 0 to 71, so key lengths run from 1 to 72 bytes.
        int keyLength = 1 + static_cast<int>(rng() % 72);
        std::vector<unsigned char> key = VfsTest::RandomBytes(static_cast<std::size_t>(keyLength), rng());
        // Gives 8 to 512 bytes in whole blocks, because a partial block would be left unencrypted.
        std::vector<unsigned char> data = VfsTest::RandomBytes(8 * (1 + rng() % 64), rng());

        BF_KEY reference;
        BF_set_key(&reference, keyLength, key.data());
        std::vector<unsigned char> expected = data;
        SwapHalves(expected.data(), expected.size());
        // BF_ecb_encrypt handles one 8-byte block per call, and ECB carries nothing between
        // blocks, so this loop equals one call over the whole buffer.
        for (std::size_t i = 0; i < expected.size(); i += 8)
            BF_ecb_encrypt(expected.data() + i, expected.data() + i, &reference, BF_ENCRYPT);
        SwapHalves(expected.data(), expected.size());

        Vorn::RawCrypto crypto;
        crypto.SetKey(key.data(), keyLength);
        std::vector<unsigned char> ours(data.size());
        crypto.Encrypt(data.data(), static_cast<int>(data.size()), ours.data());
        ASSERT_EQ(ours, expected) << "key length " << keyLength;
        std::vector<unsigned char> back(data.size());
        crypto.Decrypt(ours.data(), static_cast<int>(ours.size()), back.data());
        ASSERT_EQ(back, data);
    }
}

TEST(Blowfish, LeavesBuffersThatAreNotWholeBlocksUntouched) {
    Vorn::RawCrypto crypto("key");
    // 12 holds one whole block and 4 bytes over, yet even that first block must stay plain. -8
    // divides evenly by 8, so a remainder check alone would let it through.
    for (int length : {12, 7, 0, -8}) {
        std::vector<unsigned char> data = VfsTest::RandomBytes(16, 3), copy = data;
        if (length >= 0)
            crypto.Encrypt(data.data(), length, data.data());
        Vorn::Blowfish bf;
        bf.Encrypt(data.data(), length);
        EXPECT_EQ(data, copy) << length;
    }
}

TEST(Blowfish, KeyingAlwaysStartsFromTheStartTables) {
    Vorn::RawCrypto once("secret"), twice("other");
    twice.SetKey("secret");
    // The explicit length 11 (6 + 1 + 4) keeps the NUL and the tail inside the string.
    Vorn::NarrowString withNul("secret\0tail", 11);
    Vorn::RawCrypto fromString;
    fromString.SetKey(withNul);
    std::vector<unsigned char> a(8, 1), b(8, 1), c(8, 1);
    once.Encrypt(a.data(), 8, a.data());
    twice.Encrypt(b.data(), 8, b.data());
    fromString.Encrypt(c.data(), 8, c.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c) << "a key string ends at its first NUL";
}

TEST(Blowfish, AnEmptyKeyLeavesTheTablesAsTheyAre) {
    Vorn::Blowfish keyed, plain;
    keyed.SetKey(reinterpret_cast<const unsigned char*>("x"), 0);
    std::uint32_t l1 = 1, r1 = 2, l2 = 1, r2 = 2;
    keyed.EncryptBlock(l1, r1);
    plain.EncryptBlock(l2, r2);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
}

} // namespace
