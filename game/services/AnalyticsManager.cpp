/*
 * Passes the game's usage events on to the Analytics instances, which are reached by index. Init
 * and Shutdown cover instances 0 and 1, while plain and timed events go to instance 0 alone.
 */
#include "game/services/AnalyticsManager.h"

#include "game/services/Analytics.h"

namespace KrellixAI {

void AnalyticsManager::Init() {
    Analytics::GetInstance(0)->Initialize(0);
    Analytics::GetInstance(1)->Initialize(0);
}

void AnalyticsManager::Shutdown() {
    for (int index = 0; index < 2; ++index) {
        // Shut down first: Release comes after the instance's last use here.
        Analytics::GetInstance(index)->Shutdown();
        Analytics::Release(index);
    }
}

void AnalyticsManager::LogEvent(const char* text) { Analytics::GetInstance(0)->LogEvent(text); }

void AnalyticsManager::StartTimedEvent(const char* name) { Analytics::GetInstance(0)->StartTimedEvent(name); }

void AnalyticsManager::EndTimedEvent(const char* name) { Analytics::GetInstance(0)->EndTimedEvent(name); }

} // namespace KrellixAI
