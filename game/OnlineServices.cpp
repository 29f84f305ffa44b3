/*
 * Hands out one holder per service: a function static that lasts until exit, and one made on
 * demand.
 */
#include "game/OnlineServices.h"

#include <memory>

namespace {
std::unique_ptr<AirpushManager> g_airpush;
}

TapjoyManager* TapjoyManager::GetInstance() {
    static TapjoyManager holder;
    return &holder;
}

AirpushManager* AirpushManager::GetInstance() {
    if (!g_airpush)
        g_airpush = std::make_unique<AirpushManager>();
    return g_airpush.get();
}

// The next GetInstance makes a new holder; earlier pointers dangle.
void AirpushManager::Destroy() { g_airpush.reset(); }
