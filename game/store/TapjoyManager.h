#pragma once
// TapjoyManager: the game's one way to the offer-wall service (Tapjoy.h). It holds a service it does not own;
// this platform sets none, so every operation does nothing and answers false. The application id and secret key
// that Init hands the service are settings (kApplicationIdPath, kSecretKeyPath). Main thread only.

#include "game/settings/RegistryKeys.h"
#include "game/store/Tapjoy.h"

namespace KrellixAI {

class TapjoyManager {
public:
    static constexpr const char* kApplicationIdPath = RegistryKeys::kTapjoyAppId.path;
    static constexpr const char* kSecretKeyPath = RegistryKeys::kTapjoySecretKey.path;

    // The holder, made at first use with no service.
    static TapjoyManager* GetInstance();
    // Deletes the holder (not the service).
    static void Destroy();

    // The service the operations forward to (not owned); null on this platform.
    void SetService(Tapjoy* newService) { service = newService; }

    bool Init();
    bool ShowOffers();
    bool ServiceCallA(int a, int b);
    bool ServiceCallB(int a, int b);
    bool ServiceCallC(int a, int b);
    bool SetShopOpen(bool open);
    bool RequestFeaturedApp();
    bool RequestPoints();
    bool SpendPoints(int points);
    bool AddObserver(Tapjoy::TapjoyObserver* observer);
    bool RemoveObserver(Tapjoy::TapjoyObserver* observer);

private:
    Tapjoy* service = nullptr;
};

} // namespace KrellixAI
