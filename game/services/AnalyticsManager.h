#pragma once
// AnalyticsManager: the one entry through which the game reports usage events, and where the hooks of the
// tablet's optional online services sit. Events go to analytics backend 0 (Analytics.h); the hooks take at most
// one argument and do nothing on the desktop, but they are called where another platform's backend would act.
// Main thread, except PostInitHook, which the start-up loader also calls.

namespace KrellixAI {

class AnalyticsManager {
public:
    static void Init();
    static void Shutdown();
    static void LogEvent(const char* text);
    static void StartTimedEvent(const char* name);
    static void EndTimedEvent(const char* name);
    static void ShowVideoAd(int placement) {}
    static void SubmitKiipScore(int score, const char* mapName) {}

    // Service hooks.
    static void StartupHook() {}
    static void ActivityHook() {}
    static void PostInitHook() {}
    static void LaunchHook() {}
    static void PlacementHook(const char* placement) {}
    static void ResumeHook() {}
    static void PauseHook() {}
    static void MovieResumeHook() {}
    static void ReturningUserHook() {}
    static void MenuReachedHook() {}
    static void ShutdownHook() {}
};

} // namespace KrellixAI
