/*
 * Makes the push-advertising backend on first request, on the shared manager; Start reads the
 * credentials into locals that end with the call.
 */
#include "game/services/Airpush.h"

#include "engine/base/NarrowString.h"
#include "game/services/AirpushManager.h"

namespace KrellixAI {

namespace {
Airpush* g_airpush = nullptr;
}

Airpush* Airpush::GetInstance() {
    if (!g_airpush)
        g_airpush = new Win32Airpush(AirpushManager::GetInstance());
    return g_airpush;
}

void Airpush::Release() {
    delete g_airpush;
    // Reset so that a later GetInstance makes a new backend.
    g_airpush = nullptr;
}

void Win32Airpush::Start() {
    if (!manager)
        return;
    Vorn::NarrowString applicationId, apiKey;
    bool first = false, second = false;
    manager->GetCredentials(applicationId, apiKey, first, second);
}

} // namespace KrellixAI
