#pragma once
// The services a level built by a test reaches when the test works through the services' global instances (as
// the tests written before the services were handed in do): the instances there are now, the ones that make
// themselves on first use made. A test that wants stand-ins fills its own KrellixAI::Services instead.

#include "game/audio/AudioManager.h"
#include "game/audio/VibraController.h"
#include "game/network/CashTimer.h"
#include "game/network/ServerSync.h"
#include "game/progression/Achievements.h"
#include "game/progression/GameCenterManager.h"
#include "game/progression/Mission.h"
#include "game/services/Services.h"
#include "game/store/Shop.h"
#include "game/store/TapjoyManager.h"

namespace GameTest {

inline KrellixAI::Services GlobalServices() {
    KrellixAI::Services services;
    services.shop = KrellixAI::Shop::s_instance;
    services.missions = KrellixAI::Mission::s_instance;
    services.audio = KrellixAI::AudioManager::s_instance;
    services.vibration = KrellixAI::VibraController::GetInstance();
    services.sync = KrellixAI::ServerSync::GetInstance();
    services.cashTimer = KrellixAI::CashTimer::GetInstance();
    services.achievements = KrellixAI::Achievements::GetInstance();
    services.scores = KrellixAI::GameCenterManager::GetInstance();
    services.offers = KrellixAI::TapjoyManager::GetInstance();
    return services;
}

} // namespace GameTest
