#pragma once
// The services a test hands the level it builds on the game's script: the shop and missions the test made (null:
// none), and the run's score service, server sync and offer wall, made on first use as the application makes
// them. Audio, vibration, the cash timer, the achievement banner and the application stay null; a test that wants
// one makes its own and fills it in.

#include "game/network/ServerSync.h"
#include "game/progression/GameCenterManager.h"
#include "game/services/Services.h"
#include "game/store/TapjoyManager.h"

namespace GameTest {

inline KrellixAI::Services LevelServices(KrellixAI::Shop* shop, KrellixAI::Mission* missions) {
    KrellixAI::Services services;
    services.shop = shop;
    services.missions = missions;
    services.sync = KrellixAI::ServerSync::GetInstance();
    services.scores = KrellixAI::GameCenterManager::GetInstance();
    services.offers = KrellixAI::TapjoyManager::GetInstance();
    return services;
}

} // namespace GameTest
