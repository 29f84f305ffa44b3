#include "engine/system/ScriptErrorHook.h"

#include "engine/base/Console.h"

#include <mutex>

namespace Vorn {

namespace {

// Recursive: the hook runs under it (so removing a hook waits for the calls of it that are running, and the
// console that installed it can be freed once removal returns), and a hook may report or install a hook itself.
std::recursive_mutex g_hookMutex;
ScriptErrorHook g_hook = nullptr;
void* g_hookUser = nullptr;

} // namespace

void SetScriptErrorHook(ScriptErrorHook hook, void* user) {
    std::lock_guard<std::recursive_mutex> guard(g_hookMutex);
    g_hook = hook;
    g_hookUser = user;
}

void ReportScriptError(const char* chunkName, const char* message) {
    {
        std::lock_guard<std::recursive_mutex> guard(g_hookMutex);
        if (g_hook)
            g_hook(g_hookUser);
    }
    ConsolePrint("Fatal error reading file %s", chunkName ? chunkName : "?");
    ConsolePrint("%s", message ? message : "(error with no message)");
}

} // namespace Vorn
