#pragma once
// Airpush: the push-advertising service. Its local backend, Win32Airpush, fetches the credentials from the
// manager and drops them; nothing on this platform creates one. Main thread only.

namespace KrellixAI {

class Airpush {
public:
    virtual ~Airpush() = default;
    virtual void Start() = 0;

    static Airpush* GetInstance();
    static void Release();
};

class Win32Airpush : public Airpush {
public:
    void Start() override;
};

} // namespace KrellixAI
