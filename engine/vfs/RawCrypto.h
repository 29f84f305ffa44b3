#pragma once
// A reference-counted Blowfish context, keyed once and shared by whoever enciphers with that key.
// Encrypt / Decrypt only read the context, so a keyed RawCrypto may be used by several threads at once;
// SetKey may not run while others use it.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/vfs/Blowfish.h"

namespace Vorn {

class RawCrypto : public RefCounter {
public:
    RawCrypto() = default;                   // the start tables, no key
    explicit RawCrypto(const char* key);     // NUL-terminated

    void SetKey(const NarrowString& key);    // its bytes up to the first NUL
    void SetKey(const char* key);
    void SetKey(const unsigned char* key, int length);

    // Copies length bytes to destination and enciphers (deciphers) them there; source and destination may be the
    // same. Lengths that are not a positive multiple of 8 are copied unchanged.
    void Encrypt(const void* source, int length, void* destination) const;
    void Decrypt(const void* source, int length, void* destination) const;

private:
    Blowfish cipher;
};

} // namespace Vorn
