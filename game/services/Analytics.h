#pragma once
// Analytics: the usage-event backend interface. Backends 0 and 1 are fetched with GetInstance and freed with
// Release; on the desktop both are one Win32Analytics, which keeps nothing and sends nothing: it writes the events
// to the console log only when the setting kLogPath is true (for developers). Main thread, except that the
// start-up loader may fetch a backend before the main thread uses it.

#include "engine/base/NarrowString.h"
#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Initialize(int mode) = 0;
    virtual void Shutdown() = 0;
    virtual void LogEvent(const char* text) = 0;
    virtual void StartTimedEvent(const char* name) = 0;
    virtual void EndTimedEvent(const char* name) = 0;

    static Analytics* GetInstance(int index);
    static void Release(int index);
};

class Win32Analytics : public Analytics {
public:
    // Bool setting: write the events to the console log.
    static constexpr const char* kLogPath = RegistryKeys::kAnalyticsLog.path;

    void Initialize(int mode) override {}
    void Shutdown() override {}
    void LogEvent(const char* text) override;
    void StartTimedEvent(const char* name) override;
    void EndTimedEvent(const char* name) override;

private:
    static void Log(const char* what, const char* text);
};

} // namespace KrellixAI
