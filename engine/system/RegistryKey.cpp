#include "engine/system/RegistryKey.h"

#include <cstring>

namespace Vorn {

RegistryKey::~RegistryKey() {
    FreeString();
}

void RegistryKey::FreeString() {
    // Only the plain SetString stores text, so a string key's pointer is either its own copy or null.
    if (type == kString)
        delete[] data.s;
    data.raw = 0;
}

bool RegistryKey::SetBool(bool value) {
    FreeString();
    data.b = value;
    type = kBool;
    return true;
}

bool RegistryKey::SetInt(int value) {
    FreeString();
    data.i = value;
    type = kInt;
    return true;
}

bool RegistryKey::SetFloat(float value) {
    FreeString();
    data.f = value;
    type = kFloat;
    return true;
}

bool RegistryKey::SetString(const char* text) {
    // The copy is made before the old text goes, so a key may be given its own text.
    const char* source = text ? text : "";
    std::size_t length = std::strlen(source);
    char* copy = new char[length + 1];
    std::memcpy(copy, source, length + 1);
    FreeString();
    data.s = copy;
    type = kString;
    return true;
}

} // namespace Vorn
