#include "game/progression/GameSave.h"

#include "game/shell/KrellixAIApplication.h"

namespace KrellixAI {

namespace {
SaveFunction g_saveFunction = nullptr;
}

void SaveGame() {
    if (g_saveFunction) {
        g_saveFunction();
        return;
    }
    if (auto* app = dynamic_cast<KrellixAIApplication*>(Vorn::AbstractApp::s_application))
        app->Save();
}

void SetSaveFunction(SaveFunction function) { g_saveFunction = function; }

} // namespace KrellixAI
