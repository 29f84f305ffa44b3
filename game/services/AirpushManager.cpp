/*
 * Keeps one manager, made on first request, which stores no credentials itself: each
 * GetCredentials call reads them from the settings.
 */
#include "game/services/AirpushManager.h"

#include "engine/system/Registry.h"
#include "game/settings/Settings.h"

namespace KrellixAI {

namespace {

AirpushManager* g_airpushManager = nullptr;

} // namespace

AirpushManager* AirpushManager::GetInstance() {
    if (!g_airpushManager)
        g_airpushManager = new AirpushManager();
    return g_airpushManager;
}

// A backend made earlier still holds the deleted pointer, so it must not be started after this.
void AirpushManager::Destroy() {
    delete g_airpushManager;
    g_airpushManager = nullptr;
}

void AirpushManager::GetCredentials(Vorn::NarrowString& applicationId, Vorn::NarrowString& apiKey, bool& first,
                                    bool& second) {
    applicationId = Settings::Get(RegistryKeys::kAirpushAppId);
    apiKey = Settings::Get(RegistryKeys::kAirpushApiKey);
    first = true;
    second = true;
}

} // namespace KrellixAI
