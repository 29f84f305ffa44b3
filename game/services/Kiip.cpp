#include "game/services/Kiip.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/KrellixAIApplication.h"
#include "game/job/GameplayJob.h"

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

bool Kiip::OnReward(const char* rewardName) {
    if (!rewardName)
        rewardName = "";
    if (std::strcmp(rewardName, "mars") == 0 || std::strcmp(rewardName, "ufo") == 0)
        return false;
    // A level with no map is no reward: an unknown name starts nothing.
    if (std::strcmp(rewardName, "moon") != 0) {
        Vorn::ConsolePrint("rewards: unknown reward \"%s\" refused", rewardName);
        return false;
    }
    auto* app = dynamic_cast<KrellixAIApplication*>(Vorn::AbstractApp::s_application);
    if (Vorn::g_registry) {
        Vorn::g_registry->SetInt("/internal/survivalplanet", 1);
        Vorn::g_registry->SetInt("/internal/storylevel", 0);
    }
    if (!app)
        return false;
    app->SwitchJob(new GameplayJob(kMoonMap));
    return true;
}

} // namespace KrellixAI
