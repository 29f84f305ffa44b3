#include "game/network/CashTimer.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "game/services/ReminderPopup.h"
#include "game/services/Shell.h"
#include "platform/EngineClock.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace KrellixAI {

CashTimer* CashTimer::s_instance = nullptr;

namespace {

// The real time that passes also while the machine sleeps (the game may be in the background for days), in
// milliseconds; only differences mean anything.
std::int64_t RealTimeMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// "host" or "host:port" of the time-server setting; false for an empty host or a bad port.
bool SplitServer(const char* setting, Vorn::NarrowString& host, std::uint16_t& port) {
    host = setting;
    port = Vorn::NtpRequest::kDefaultPort;
    const char* colon = std::strrchr(setting, ':');
    if (colon) {
        char* end = nullptr;
        long value = std::strtol(colon + 1, &end, 10);
        if (colon[1] == '\0' || *end != '\0' || value < 1 || value > 65535)
            return false;
        port = static_cast<std::uint16_t>(value);
        host = Vorn::NarrowString(setting, static_cast<std::size_t>(colon - setting));
    }
    return !host.empty();
}

std::int64_t SystemDeviceClock() { return Vorn::GetTime(); }

} // namespace

CashTimer::CashTimer() : deviceClock(&SystemDeviceClock) { s_instance = this; }

void CashTimer::SetDeviceClock(DeviceClock clock) { deviceClock = clock ? clock : &SystemDeviceClock; }

CashTimer::~CashTimer() {
    StopQuery();
    if (s_instance == this)
        s_instance = nullptr;
}

void CashTimer::StopQuery() {
    if (thread) {
        if (request)
            request->Cancel();
        thread->Join();
        thread.reset();
    }
    request = nullptr;
}

void CashTimer::RequestNetworkTime() {
    StopQuery();
    epoch = 0;
    fraction = 0.0f;
    valid = false;
    resultReady.store(false, std::memory_order_relaxed);   // a result not yet taken is dropped
    resultHeld = 0.0f;

    const char* setting = Settings::Get(RegistryKeys::kTimeServer);
    if (!setting || !*setting)
        return;   // network time is off
    Vorn::NarrowString host;
    std::uint16_t port = 0;
    if (!SplitServer(setting, host, port)) {
        Vorn::ConsolePrint("free cash: the time server setting \"%s\" is not host[:port]", setting);
        return;
    }
    request = new Vorn::NtpRequest(host.c_str(), port);
    queryFinished.store(false, std::memory_order_relaxed);
    queryStartedMs = RealTimeMs();
    thread = std::make_unique<Vorn::Thread>();
    if (!thread->Start(&CashTimer::NetworkEntry, this)) {
        Vorn::ConsolePrint("free cash: no thread for the network-time query");
        thread.reset();
        request = nullptr;
    }
}

void CashTimer::NetworkEntry(void* timer) {
    CashTimer* self = static_cast<CashTimer*>(timer);
    if (self->request->Run()) {
        self->receivedTime = self->request->GetSeconds();
        self->resultReady.store(true, std::memory_order_release);
    }
    self->queryFinished.store(true, std::memory_order_release);
}

void CashTimer::ReapQuery() {
    if (!thread)
        return;
    if (queryFinished.load(std::memory_order_acquire)) {
        thread->Join();
        thread.reset();
    } else if (request && RealTimeMs() - queryStartedMs > kQueryTimeoutMs) {
        request->Cancel();   // seen within about 0.1 s; the thread is joined by a later frame
    }
}

bool CashTimer::IsPlausible(std::uint32_t seconds) const {
    const std::int64_t time = seconds;
    const std::int64_t device = deviceClock();
    int saved = 0;
    std::int64_t lastTrusted = -1;
    if (anchored)
        lastTrusted = anchorTime;
    else if (Vorn::g_registry && Vorn::g_registry->TryGetInt(kLastTrustedPath, &saved))
        lastTrusted = static_cast<std::uint32_t>(saved);
    if (lastTrusted < 0)
        return true;   // the first time ever: nothing to hold it against
    // A time that agrees with the device clock is no jump of a lying server: if it contradicts the last trusted
    // time, that one was the lie, and keeping it would lock the player out.
    const bool agreesWithDevice = time >= device - kForwardSlack && time <= device + kForwardSlack;
    if (time + kBackwardSlack < lastTrusted) {
        if (!agreesWithDevice) {
            Vorn::ConsolePrint("free cash: the network time runs backwards (%lld s before the last trusted time); "
                               "ignored",
                               static_cast<long long>(lastTrusted - time));
            return false;
        }
        Vorn::ConsolePrint("free cash: the last trusted time was %lld s ahead of the network time and the device "
                           "clock; the network time is trusted",
                           static_cast<long long>(lastTrusted - time));
        return true;
    }
    // How much time has passed since the last trusted time: the real time within a run; between runs the device
    // clock's advance (a save from before it was kept has no reading, and the time is taken once, as it was).
    std::int64_t elapsed = 0;
    if (anchored) {
        elapsed = (RealTimeMs() - anchorRealMs) / 1000;
    } else {
        int deviceThen = 0;
        if (!Vorn::g_registry || !Vorn::g_registry->TryGetInt(kLastTrustedDevicePath, &deviceThen))
            return true;
        elapsed = device - static_cast<std::uint32_t>(deviceThen);
    }
    if (elapsed < 0)
        elapsed = 0;
    if (time > lastTrusted + elapsed + kForwardSlack && !agreesWithDevice) {
        Vorn::ConsolePrint("free cash: the network time jumps %lld s ahead of the time passed since the last trusted "
                           "time; ignored",
                           static_cast<long long>(time - lastTrusted - elapsed));
        return false;
    }
    return true;
}

void CashTimer::BoundSchedule() {
    const std::int64_t wait = static_cast<std::int64_t>(nextFreeCash) - epoch;
    if (wait <= kLongestWait + kBackwardSlack)
        return;
    Vorn::ConsolePrint("free cash: the next free cash was %lld s ahead, more than any wait; it is due in %d s",
                       static_cast<long long>(wait), kLongestWait);
    nextFreeCash = static_cast<std::int32_t>(epoch + static_cast<std::uint32_t>(kLongestWait));
    if (Vorn::g_registry)
        Vorn::g_registry->SetInt(kFreeCashPath, nextFreeCash);
}

void CashTimer::TakeNetworkTime(std::uint32_t seconds) {
    if (!IsPlausible(seconds))
        return;
    epoch = seconds;
    anchored = true;
    anchorTime = seconds;
    anchorRealMs = RealTimeMs();
    if (!Vorn::g_registry) {
        valid = true;
        return;
    }
    Vorn::Registry& registry = *Vorn::g_registry;
    registry.SetInt(kLastTrustedPath, static_cast<std::int32_t>(seconds));
    registry.SetInt(kLastTrustedDevicePath, static_cast<std::int32_t>(static_cast<std::uint32_t>(deviceClock())));
    int next = 0;
    if (registry.TryGetInt(kFreeCashPath, &next)) {
        nextFreeCash = next;
        BoundSchedule();
    } else {
        nextFreeCash = static_cast<std::int32_t>(epoch + kFirstWait);
        registry.SetInt(kFreeCashPath, nextFreeCash);
        registry.SetInt(kStagePath, 0);
        registry.SetInt(kAmountPath, kFirstAmount);
        KrellixAI::ReminderPopup::Schedule();
        if (shell)
            shell->Save();
    }
    valid = true;
}

void CashTimer::Update(float dt, bool mayUseRegistry) {
    if (resultReady.load(std::memory_order_acquire)) {
        if (mayUseRegistry) {
            resultReady.store(false, std::memory_order_relaxed);
            TakeNetworkTime(receivedTime);
            // The answer was the time when it came; the clock starts from there.
            if (valid)
                fraction += resultHeld;
            resultHeld = 0.0f;
        } else {
            resultHeld += dt;
        }
    }
    ReapQuery();
    if (!valid)
        return;
    fraction += dt;
    while (fraction > 1.0f) {
        fraction -= 1.0f;
        ++epoch;
    }
}

std::int32_t CashTimer::GetWaitTime() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nextFreeCash) - epoch);
}

void CashTimer::RequestNext() {
    struct Step {
        int wait;
        int amount;
        bool writesStage;
    };
    static constexpr Step kSteps[] = {{86400, 500, true}, {259200, 800, true}, {86400, 250, false}};
    if (Vorn::g_registry) {
        Vorn::Registry& registry = *Vorn::g_registry;
        int stage = registry.GetInt(kStagePath);
        if (stage >= 0 && stage <= 2) {
            const Step& step = kSteps[stage];
            nextFreeCash = static_cast<std::int32_t>(epoch + static_cast<std::uint32_t>(step.wait));
            registry.SetInt(kFreeCashPath, nextFreeCash);
            registry.SetInt(kAmountPath, step.amount);
            if (step.writesStage)
                registry.SetInt(kStagePath, 2);
        }
    }
    KrellixAI::ReminderPopup::Schedule();
}

int CashTimer::GetCash() const { return Settings::Get(RegistryKeys::kFreeCashAmount); }

} // namespace KrellixAI
