#pragma once
// One typed value of the registry (see Registry.h): none (created, never set), bool, int, float or string.
//
// A plain key changes type freely: every setter replaces the value and the type. Read-only keys
// (RegistryKeyProtected and its typed kinds) refuse every write; the machine keys derive from them and answer
// GetRaw with a live value. Keys are owned by their registry node and share its threading rules.

#include <cstdint>

namespace Vorn {

class RegistryKey {
public:
    enum Type : int { kNone = 0, kBool = 1, kInt = 2, kFloat = 3, kString = 4 };

    // The value, wide enough for a pointer. Setters clear the whole word first, so reading it as another
    // member gives 0 rather than stale bytes.
    union Data {
        bool b;
        int32_t i;
        float f;
        const char* s;
        uint64_t raw;
    };

    RegistryKey() { data.raw = 0; }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    virtual ~RegistryKey();

    virtual bool SetBool(bool value);
    virtual bool SetInt(int value);
    virtual bool SetFloat(float value);
    virtual bool SetString(const char* text);   // stores a copy; text may be the key's own text
    virtual Data GetRaw() const { return data; }

    int GetType() const { return type; }
    // Read-only keys refuse every setter.
    virtual bool IsReadOnly() const { return false; }

protected:
    explicit RegistryKey(int type_) : type(type_) { data.raw = 0; }

    Data data;
    int type = kNone;

private:
    void FreeString();
};

// A key whose setters all refuse (return false, change nothing).
class RegistryKeyProtected : public RegistryKey {
public:
    bool SetBool(bool) override { return false; }
    bool SetInt(int) override { return false; }
    bool SetFloat(float) override { return false; }
    bool SetString(const char*) override { return false; }
    bool IsReadOnly() const override { return true; }

protected:
    explicit RegistryKeyProtected(int type_) : RegistryKey(type_) {}
};

class RegistryKeyProtectedBool : public RegistryKeyProtected {
public:
    RegistryKeyProtectedBool() : RegistryKeyProtected(kBool) {}
};

class RegistryKeyProtectedInt : public RegistryKeyProtected {
public:
    RegistryKeyProtectedInt() : RegistryKeyProtected(kInt) {}
};

// Its stored pointer stays null (nothing to free); subclasses answer GetRaw with their own text.
class RegistryKeyProtectedString : public RegistryKeyProtected {
public:
    RegistryKeyProtectedString() : RegistryKeyProtected(kString) {}
};

} // namespace Vorn
