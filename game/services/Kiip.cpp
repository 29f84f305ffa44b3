/*
 * Owns the shared rewards backend and turns a reward's name into a level start through the shell.
 */
#include "game/services/Kiip.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "game/services/Shell.h"

#include <cstring>

namespace KrellixAI {

namespace {
Kiip* g_kiip = nullptr;
}

Kiip* Kiip::GetInstance() {
    if (!g_kiip)
        g_kiip = new Win32Kiip();
    return g_kiip;
}

void Kiip::Release() {
    delete g_kiip;
    g_kiip = nullptr;
}

bool Kiip::OnReward(Shell* shell, const char* rewardName) {
    // Null becomes an empty name, which strcmp can take and which is then refused as unknown.
    if (!rewardName)
        rewardName = "";
    if (std::strcmp(rewardName, "mars") == 0 || std::strcmp(rewardName, "ufo") == 0)
        return false;
    // A level with no map is no reward: an unknown name starts nothing.
    if (std::strcmp(rewardName, "moon") != 0) {
        Vorn::ConsolePrint("rewards: unknown reward \"%s\" refused", rewardName);
        return false;
    }
    // Written before PlayMap, so the new level finds them: story level 0 marks a survival map.
    // Without a registry they are skipped and the map still starts.
    if (Vorn::g_registry) {
        Settings::Set(RegistryKeys::kSurvivalPlanet, 1);
        Settings::Set(RegistryKeys::kStoryLevel, 0);
    }
    if (!shell)
        return false;
    shell->PlayMap(kMoonMap);
    return true;
}

} // namespace KrellixAI
