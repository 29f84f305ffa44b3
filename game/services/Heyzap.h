#pragma once
// Heyzap: an advertising service that shows offers at checkpoints. Its local backend, Win32Heyzap, does
// nothing; nothing on this platform creates one. Main thread only.

namespace KrellixAI {

class Heyzap {
public:
    virtual ~Heyzap() = default;
    virtual void Start() = 0;
    virtual void CheckIn(const char* checkpoint) = 0;
    // The local backend, made at first use.
    static Heyzap* GetInstance();
    // Deletes it; the next GetInstance makes a new one.
    static void Release();
};

class Win32Heyzap : public Heyzap {
public:
    void Start() override {}
    void CheckIn(const char*) override {}
};

} // namespace KrellixAI
