#pragma once
// AirpushManager: holds the push-advertising service's credentials, which are settings of the service account
// (kApplicationIdPath, kApiKeyPath; empty when not configured). Its start hooks do nothing on this platform.
// Main thread only.

#include "engine/base/NarrowString.h"

namespace KrellixAI {

class AirpushManager {
public:
    static constexpr const char* kApplicationIdPath = "/config/airpush/appid";
    static constexpr const char* kApiKeyPath = "/config/airpush/apikey";

    static AirpushManager* GetInstance();
    static void Destroy();

    void Init() {}
    void OnResume() {}
    void OnPause() {}
    // The application id and API key from the settings; both flags true.
    void GetCredentials(Vorn::NarrowString& applicationId, Vorn::NarrowString& apiKey, bool& first, bool& second);
};

} // namespace KrellixAI
