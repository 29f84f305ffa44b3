#pragma once
// The start and stop hooks of the tablet's offer-wall, push-advertising and reminder services. None of them exists
// on the desktop: the holders are made and dropped, and nothing else happens. Main thread only.

#include "engine/base/NarrowString.h"

// The offer wall's service interface: only the observer side and the featured-app record exist here.
class Tapjoy {
public:
    // A featured app the offer wall proposes (the loading screen advertises it).
    struct FeaturedApp {
        int cashAmount = 0;
        Vorn::NarrowString price;
        Vorn::NarrowString text2;
        Vorn::NarrowString text3;
        Vorn::NarrowString iconAddress;
        int value5 = 0;
        Vorn::NarrowString title;
        Vorn::NarrowString storeAddress;
        Vorn::NarrowString appId;
    };

    // Receives the offer wall's answers, on the main thread.
    class TapjoyObserver {
    public:
        virtual void OnServiceNoticeA(int) {}
        virtual void OnPointsReceived(int) {}
        virtual void OnServiceNoticeB(int) {}
        virtual void OnFeaturedApp(const FeaturedApp&) {}
        virtual void OnFeaturedAppUnavailable() {}

    protected:
        ~TapjoyObserver() = default;
    };
};

class TapjoyManager {
public:
    static TapjoyManager* GetInstance();
    void Init() {}
    void AddObserver(Tapjoy::TapjoyObserver* observer) {}
    void RemoveObserver(Tapjoy::TapjoyObserver* observer) {}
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
inline void Shutdown() {}
} // namespace ReminderPopup
