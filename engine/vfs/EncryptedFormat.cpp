/*
 * Wraps content for storage and unwraps it again. Encode adds padding to every content, even an
 * empty one, so Decode can read from the last deciphered byte how much to cut off. Decode checks
 * version, length and padding in that order, and the earlier checks make the later accesses valid.
 */
#include "engine/vfs/EncryptedFormat.h"

#include <cstring>

namespace Vorn {
namespace EncryptedFormat {

const char* Describe(Result result) {
    switch (result) {
    case Result::Ok: return "ok";
    case Result::BadVersion: return "not an encrypted file (missing version byte 0x01)";
    case Result::BadLength: return "damaged: the body is not a whole number of 8-byte blocks";
    case Result::BadPadding: return "wrong key or damaged file: the padding does not check";
    }
    return "unknown";
}

std::vector<unsigned char> Encode(const RawCrypto& cipher, const void* plain, int length) {
    if (length < 0)
        length = 0;
    // A length of 13 gets 3 bytes and 16 gets a full 8, so a last byte holding the count is always
    // there.
    int pad = 8 - length % 8;
    std::vector<unsigned char> stored(1 + static_cast<std::size_t>(length) + static_cast<std::size_t>(pad));
    stored[0] = kVersion;
    if (length > 0)
        std::memcpy(stored.data() + 1, plain, static_cast<std::size_t>(length));
    std::memset(stored.data() + 1 + length, pad, static_cast<std::size_t>(pad));
    cipher.Encrypt(stored.data() + 1, length + pad, stored.data() + 1);
    return stored;
}

Result Decode(const RawCrypto& cipher, const void* stored, int length, std::vector<unsigned char>& plain) {
    plain.clear();
    const unsigned char* bytes = static_cast<const unsigned char*>(stored);
    if (length < 1 || bytes[0] != kVersion)
        return Result::BadVersion;
    int bodyLength = length - 1;
    if (bodyLength < 8 || bodyLength % 8 != 0)
        return Result::BadLength;
    plain.assign(bytes + 1, bytes + length);
    cipher.Decrypt(plain.data(), bodyLength, plain.data());
    int pad = plain[static_cast<std::size_t>(bodyLength) - 1];
    // The range check also keeps the loop's start at 0 or above, since bodyLength is at least 8. A
    // final byte of 3 requires the last three bytes to be 3.
    bool padOk = pad >= 1 && pad <= 8;
    for (int i = bodyLength - pad; padOk && i < bodyLength; ++i)
        padOk = plain[static_cast<std::size_t>(i)] == pad;
    if (!padOk) {
        plain.clear();
        return Result::BadPadding;
    }
    plain.resize(static_cast<std::size_t>(bodyLength - pad));
    return Result::Ok;
}

} // namespace EncryptedFormat
} // namespace Vorn
