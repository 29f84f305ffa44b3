/*
 * Routes a save request to the replacement function if one is set, otherwise to the registered
 * shell, which is not owned.
 */
#include "game/progression/GameSave.h"

#include "game/services/Shell.h"

namespace KrellixAI {

namespace {
SaveFunction g_saveFunction = nullptr;
Shell* g_saveTarget = nullptr;
}

void SaveGame() {
    if (g_saveFunction) {
        g_saveFunction();
        return;
    }
    if (g_saveTarget)
        g_saveTarget->Save();
}

void SetSaveFunction(SaveFunction function) { g_saveFunction = function; }

void SetSaveTarget(Shell* shell) { g_saveTarget = shell; }

void ReleaseSaveTarget(const Shell* shell) {
    // An older shell ending late must not clear a newer one's registration.
    if (g_saveTarget == shell)
        g_saveTarget = nullptr;
}

} // namespace KrellixAI
