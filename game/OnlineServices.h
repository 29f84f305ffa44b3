#pragma once
// The start and stop hooks of the tablet's offer-wall, push-advertising and reminder services. None of them exists
// on the desktop: the holders are made and dropped, and nothing else happens. Main thread only.

class TapjoyManager {
public:
    static TapjoyManager* GetInstance();
    void Init() {}
    bool RequestFeaturedApp() { return false; }
    void SetShopOpen(bool open) {}
};

class AirpushManager {
public:
    static AirpushManager* GetInstance();
    static void Destroy();
    void Init() {}
};

namespace ReminderPopup {
inline void Init() {}
// A reminder of the next free cash; the desktop has no notification service.
inline void Schedule() {}
inline void Shutdown() {}
} // namespace ReminderPopup
