#pragma once
// Missions a test hands to a level through its services, made without becoming the global instance: the test can
// then tell the missions the level was handed from Mission::s_instance, which the level must not reach.

#include "engine/base/SmartPtr.h"
#include "game/progression/Mission.h"
#include "game/progression/MissionCatalogue.h"
#include "game/settings/RegistryKeys.h"
#include "game/settings/Settings.h"

namespace GameTest {

// Missions with type active in the first slot (the others filled from the order); the registry must be set, and
// is left holding that slot. Mission::s_instance stays what it was.
inline Vorn::SmartPtr<KrellixAI::Mission> HandedMissions(int type) {
    KrellixAI::Mission* global = KrellixAI::Mission::s_instance;
    Vorn::SmartPtr<KrellixAI::Mission> missions = new KrellixAI::Mission();
    KrellixAI::Mission::s_instance = global;
    KrellixAI::Settings::Set(KrellixAI::RegistryKeys::MissionSlot(0, KrellixAI::MissionCatalogue::kEmptySlot), type);
    missions->Load();
    return missions;
}

} // namespace GameTest
