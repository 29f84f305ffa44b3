/*
 * Wraps one Blowfish context: each SetKey form rekeys it, while Encrypt and Decrypt copy the data
 * first and then work in place on the destination.
 */
#include "engine/vfs/RawCrypto.h"

#include <cstring>

namespace Vorn {

RawCrypto::RawCrypto(const char* key) {
    SetKey(key);
}

void RawCrypto::SetKey(const NarrowString& key) {
    SetKey(key.c_str());
}

void RawCrypto::SetKey(const char* key) {
    cipher.ResetAndSetKey(key);
}

void RawCrypto::SetKey(const unsigned char* key, int length) {
    cipher.ResetAndSetKey(key, length);
}

void RawCrypto::Encrypt(const void* source, int length, void* destination) const {
    // Returns before the cast below, which would turn a negative length into a huge size.
    if (length <= 0)
        return;
    // memmove, because the two buffers may partly overlap.
    if (source != destination)
        std::memmove(destination, source, static_cast<std::size_t>(length));
    cipher.Encrypt(destination, length);
}

void RawCrypto::Decrypt(const void* source, int length, void* destination) const {
    if (length <= 0)
        return;
    if (source != destination)
        std::memmove(destination, source, static_cast<std::size_t>(length));
    cipher.Decrypt(destination, length);
}

} // namespace Vorn
