#include "game/services/AirpushManager.h"

#include "engine/system/Registry.h"
#include "game/services/SettingText.h"

namespace KrellixAI {

namespace {

AirpushManager* g_airpushManager = nullptr;

} // namespace

AirpushManager* AirpushManager::GetInstance() {
    if (!g_airpushManager)
        g_airpushManager = new AirpushManager();
    return g_airpushManager;
}

void AirpushManager::Destroy() {
    delete g_airpushManager;
    g_airpushManager = nullptr;
}

void AirpushManager::GetCredentials(Vorn::NarrowString& applicationId, Vorn::NarrowString& apiKey, bool& first,
                                    bool& second) {
    applicationId = SettingText(kApplicationIdPath);
    apiKey = SettingText(kApiKeyPath);
    first = true;
    second = true;
}

} // namespace KrellixAI
