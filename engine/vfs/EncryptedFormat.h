#pragma once
// The stored form of encrypted files: the version byte 0x01, then the Blowfish-ECB encipherment (engine word
// order) of the content followed by p bytes of value p, p = 8 - length % 8 (1...8, PKCS #7 with 8-byte blocks).
// No length, checksum or key check is stored: a wrong key shows as bad padding in most cases.
// Stateless; safe from any thread with a RawCrypto nobody is re-keying.

#include "engine/vfs/RawCrypto.h"

#include <vector>

namespace Vorn {
namespace EncryptedFormat {

constexpr unsigned char kVersion = 0x01;

enum class Result {
    Ok,
    BadVersion,  // empty, or the first byte is not 0x01
    BadLength,   // no body, or a body that is not whole 8-byte blocks
    BadPadding,  // the deciphered pad bytes do not check: a wrong key or a damaged file
};

// A short English description of a result, for error lines.
const char* Describe(Result result);

// The stored bytes for length bytes of plain content.
std::vector<unsigned char> Encode(const RawCrypto& cipher, const void* plain, int length);

// Deciphers stored bytes into plain (replaced). plain is left empty unless the result is Ok.
Result Decode(const RawCrypto& cipher, const void* stored, int length, std::vector<unsigned char>& plain);

} // namespace EncryptedFormat
} // namespace Vorn
