#include "engine/system/ScriptErrorHook.h"

#include "engine/base/Console.h"

#include <mutex>

namespace Vorn {

namespace {

std::mutex g_hookMutex;
ScriptErrorHook g_hook = nullptr;
void* g_hookUser = nullptr;

} // namespace

void SetScriptErrorHook(ScriptErrorHook hook, void* user) {
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_hook = hook;
    g_hookUser = user;
}

void ReportScriptError(const char* chunkName, const char* message) {
    ScriptErrorHook hook;
    void* user;
    {
        std::lock_guard<std::mutex> guard(g_hookMutex);
        hook = g_hook;
        user = g_hookUser;
    }
    if (hook)
        hook(user);   // outside the lock: the hook may print or install another hook
    ConsolePrint("Fatal error reading file %s", chunkName ? chunkName : "?");
    ConsolePrint("%s", message ? message : "(error with no message)");
}

} // namespace Vorn
