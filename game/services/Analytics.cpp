/*
 * Hands out one console-logging backend under two indices and destroys it once neither is held.
 */
#include "game/services/Analytics.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"

#include <memory>

namespace KrellixAI {

namespace {
// Both indices share one backend; it lives while either index holds it.
std::unique_ptr<Win32Analytics> g_backend;
// Flags, not counts: two GetInstance(0) calls are undone by one Release(0), which destroys the
// backend unless index 1 is held.
bool g_held[2] = {false, false};
} // namespace

Analytics* Analytics::GetInstance(int index) {
    if (index < 0 || index > 1)
        return nullptr;
    if (!g_backend)
        g_backend = std::make_unique<Win32Analytics>();
    g_held[index] = true;
    return g_backend.get();
}

void Analytics::Release(int index) {
    if (index < 0 || index > 1)
        return;
    g_held[index] = false;
    if (!g_held[0] && !g_held[1])
        g_backend.reset();
}

void Win32Analytics::Log(const char* what, const char* text) {
    // The setting is read at each event, and without a registry nothing is written. Null text
    // becomes empty because %s needs a string.
    if (Vorn::g_registry && Vorn::g_registry->GetBool(kLogPath))
        Vorn::ConsolePrint("analytics: %s %s", what, text ? text : "");
}

void Win32Analytics::LogEvent(const char* text) { Log("event", text); }
void Win32Analytics::StartTimedEvent(const char* name) { Log("start", name); }
void Win32Analytics::EndTimedEvent(const char* name) { Log("end", name); }

} // namespace KrellixAI
