#pragma once
// Tapjoy: an offer-wall service, where the player earns points by completing offers; the shop turns them into
// cash. Observers hear the points balance and featured apps. Win32Tapjoy is a local substitute that awards 100
// points per opening of the wall; nothing on this platform creates it (TapjoyManager.h holds no service).
// Main thread only.

#include "engine/base/NarrowString.h"

#include <set>

namespace KrellixAI {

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

    // Receives the service's answers, on the main thread; an observer overrides what it listens to.
    class TapjoyObserver {
    public:
        virtual void OnServiceNoticeA(int value) {}
        virtual void OnPointsReceived(int points) {}
        virtual void OnServiceNoticeB(int a, int b) {}
        virtual void OnFeaturedApp(const FeaturedApp& app) {}
        virtual void OnFeaturedAppUnavailable() {}

    protected:
        ~TapjoyObserver() = default;
    };

    virtual ~Tapjoy() = default;
    virtual bool Init(const char* applicationId, const char* secretKey) = 0;
    virtual bool ShowOffers() = 0;
    virtual bool ServiceCallA(int a, int b) = 0;
    virtual bool ServiceCallB(int a, int b) = 0;
    virtual bool ServiceCallC(int a, int b) = 0;
    virtual void SetShopOpen(bool open) = 0;
    virtual bool RequestFeaturedApp() = 0;
    virtual bool RequestPoints() = 0;
    virtual void SpendPoints(int points) = 0;

    void AddObserver(TapjoyObserver* observer) { observers.insert(observer); }
    void RemoveObserver(TapjoyObserver* observer) { observers.erase(observer); }

    void NotifyServiceNoticeA(int value);
    void NotifyPointsReceived(int points);
    void NotifyServiceNoticeB(int a, int b);
    void NotifyFeaturedApp(const FeaturedApp& app);
    void NotifyFeaturedAppUnavailable();

private:
    std::set<TapjoyObserver*> observers;
};

// The local substitute: a points counter whose observers hear the balance; GetInstance keeps one for the run.
class Win32Tapjoy : public Tapjoy {
public:
    static Win32Tapjoy* GetInstance();
    static void Release();

    bool Init(const char*, const char*) override;
    bool ShowOffers() override;
    bool ServiceCallA(int, int) override { return false; }
    bool ServiceCallB(int, int) override { return false; }
    bool ServiceCallC(int, int) override { return false; }
    void SetShopOpen(bool) override {}
    bool RequestFeaturedApp() override { return false; }
    bool RequestPoints() override;
    void SpendPoints(int) override {}

private:
    int points = 0;
};

} // namespace KrellixAI
