/*
 * Forwards each operation to the service that was set, checking first that there is one. Where the
 * service gives an answer, that answer is passed on; where it gives none, true only means that the
 * call was forwarded. A holder made again after Destroy has no service until SetService is called.
 */
#include "game/store/TapjoyManager.h"

#include "engine/system/Registry.h"
#include "game/settings/Settings.h"

namespace KrellixAI {

namespace {

TapjoyManager* g_tapjoyManager = nullptr;

} // namespace

TapjoyManager* TapjoyManager::GetInstance() {
    if (!g_tapjoyManager)
        g_tapjoyManager = new TapjoyManager();
    return g_tapjoyManager;
}

void TapjoyManager::Destroy() {
    delete g_tapjoyManager;
    g_tapjoyManager = nullptr;
}

bool TapjoyManager::Init() {
    // The settings are read only when a service is set, since the test before them ends the
    // expression.
    return service &&
           service->Init(Settings::Get(RegistryKeys::kTapjoyAppId), Settings::Get(RegistryKeys::kTapjoySecretKey));
}

bool TapjoyManager::ShowOffers() { return service && service->ShowOffers(); }

bool TapjoyManager::ServiceCallA(int a, int b) { return service && service->ServiceCallA(a, b); }

bool TapjoyManager::ServiceCallB(int a, int b) { return service && service->ServiceCallB(a, b); }

bool TapjoyManager::ServiceCallC(int a, int b) { return service && service->ServiceCallC(a, b); }

bool TapjoyManager::SetShopOpen(bool open) {
    if (!service)
        return false;
    service->SetShopOpen(open);
    return true;
}

bool TapjoyManager::RequestFeaturedApp() { return service && service->RequestFeaturedApp(); }

bool TapjoyManager::RequestPoints() { return service && service->RequestPoints(); }

bool TapjoyManager::SpendPoints(int points) {
    if (!service)
        return false;
    service->SpendPoints(points);
    return true;
}

// Observers are kept by the service, not here. One offered while no service is set is not
// remembered, so it must be added again after SetService.
bool TapjoyManager::AddObserver(Tapjoy::TapjoyObserver* observer) {
    if (!service)
        return false;
    service->AddObserver(observer);
    return true;
}

bool TapjoyManager::RemoveObserver(Tapjoy::TapjoyObserver* observer) {
    if (!service)
        return false;
    service->RemoveObserver(observer);
    return true;
}

} // namespace KrellixAI
