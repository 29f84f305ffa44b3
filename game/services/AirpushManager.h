#pragma once
// AirpushManager: holds the push-advertising service's credentials, which are settings of the service account
// (kApplicationIdPath, kApiKeyPath; empty when not configured). Its start hooks do nothing on this platform.
// Main thread only.

#include "engine/base/NarrowString.h"
#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

class AirpushManager {
public:
    static constexpr const char* kApplicationIdPath = RegistryKeys::kAirpushAppId.path;
    static constexpr const char* kApiKeyPath = RegistryKeys::kAirpushApiKey.path;

    static AirpushManager* GetInstance();
    static void Destroy();

    void Init() {}
    void OnResume() {}
    void OnPause() {}
    // The application id and API key from the settings; both flags true.
    void GetCredentials(Vorn::NarrowString& applicationId, Vorn::NarrowString& apiKey, bool& first, bool& second);
};

} // namespace KrellixAI
