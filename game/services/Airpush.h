#pragma once
// Airpush: the push-advertising service. Its local backend, Win32Airpush, fetches the credentials from the
// manager it was handed and drops them; nothing on this platform creates one (GetInstance makes one on the global
// manager, for a platform that would). Main thread only.

namespace KrellixAI {

class AirpushManager;

class Airpush {
public:
    virtual ~Airpush() = default;
    virtual void Start() = 0;

    static Airpush* GetInstance();
    static void Release();
};

class Win32Airpush : public Airpush {
public:
    // manager (not owned, outlives the backend) holds the credentials; null: Start fetches none.
    explicit Win32Airpush(AirpushManager* manager) : manager(manager) {}
    void Start() override;

private:
    AirpushManager* manager;
};

} // namespace KrellixAI
