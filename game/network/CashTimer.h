#pragma once
// CashTimer: the free-cash timer, which trusts only network time, never the device clock.
//
// It keeps a clock of its own (the epoch, Unix seconds) seeded by one SNTP query on a worker thread and advanced
// by frame time, and a schedule of free cash in the saved registry keys "/krellix/freecash" (next free-cash
// time), "/krellix/freecashstage" and "/krellix/freecashamount". The main-menu script reads it and claims the
// cash through the Lua class "CashTimer"; paying out is the script's business.
//
// The time server is the setting RegistryKeys::kTimeServer; empty means no network time (the timer then never
// becomes correct). A reply counts only when it passes the SNTP client's checks and is plausible against the last
// trusted time L (saved with the device clock's reading at that moment):
// - ahead of L by more than the time that has passed since (plus kForwardSlack) is a lie, so a lying server cannot
//   make free cash due; the time passed is the real time within a run, and how far the device clock advanced
//   between runs (the device clock only bounds the jump; the timer's clock is always network time);
// - more than kBackwardSlack before L is a lie as well;
// - but a reply that agrees with the device clock (within kForwardSlack) is trusted either way: then L itself was
//   the lie, and an earlier false time cannot lock the player out. A schedule left more than kLongestWait ahead of
//   a trusted time by such a lie is brought back to kLongestWait.
// Otherwise the timer stays without time. A query that gets no answer is cancelled after kQueryTimeoutMs, so it
// never holds its thread or a later join for long.
//
// Main thread only, except NetworkEntry (the query thread), which shares only the received time, the result-ready
// and finished flags (atomics) and the request's cancel flag. The registry is the main thread's only while no
// loader thread owns it (the rule the saves keep): the owner of the timer says so at each Update, and an answer
// that arrives during a load waits for its end (the time it waited is added to the clock).

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/network/NtpRequest.h"
#include "engine/system/Lunar.h"
#include "game/settings/RegistryKeys.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace KrellixAI {

class Shell;

class CashTimer : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static constexpr const char* kFreeCashPath = RegistryKeys::kFreeCash.path;
    static constexpr const char* kStagePath = RegistryKeys::kFreeCashStage.path;
    static constexpr const char* kAmountPath = RegistryKeys::kFreeCashAmount.path;
    // The newest network time accepted (Unix seconds, saved), so a server that runs backwards is noticed across
    // runs.
    static constexpr const char* kLastTrustedPath = RegistryKeys::kLastTrustedTime.path;
    // The device clock (Unix seconds, saved) when that time was trusted: how far it has advanced since bounds how
    // far the next run's network time may be ahead.
    static constexpr const char* kLastTrustedDevicePath = RegistryKeys::kLastTrustedDeviceTime.path;

    static constexpr int kFirstWait = 28800;
    static constexpr int kFirstAmount = 500;
    // Servers disagree by moments and the epoch lags on long frames: a few minutes either way are not a jump.
    static constexpr std::int64_t kBackwardSlack = 300;
    static constexpr std::int64_t kForwardSlack = 600;
    static constexpr int kQueryTimeoutMs = 15000;
    // The longest wait of the schedule: no trusted time leaves the next free cash further ahead.
    static constexpr int kLongestWait = 259200;

    // The device's wall clock, Unix seconds (tests put their own in place).
    using DeviceClock = std::int64_t (*)();

    CashTimer();
    ~CashTimer() override;
    CashTimer(const CashTimer&) = delete;
    CashTimer& operator=(const CashTimer&) = delete;

    static CashTimer* GetInstance() { return s_instance; }
    // The application whose Save the first written schedule asks for (not owned; its owner clears it before it
    // goes), null for none.
    void SetShell(Shell* saver) { shell = saver; }
    void SetDeviceClock(DeviceClock clock);

    // Drops the current clock and starts a new query (a running one is cancelled and joined first).
    void RequestNetworkTime();
    // Once per frame with the capped frame time: takes a query's result (only when mayUseRegistry: no loader thread
    // owns the registry), advances the clock.
    void Update(float dt, bool mayUseRegistry = true);
    // A query's answer is waiting to be taken.
    bool IsResultWaiting() const { return resultReady.load(std::memory_order_acquire); }
    bool IsCorrect() const { return valid; }
    std::uint32_t GetEpoch() const { return epoch; }
    // Next free-cash time minus the epoch; zero or less once the cash is due.
    std::int32_t GetWaitTime() const;
    // One step of the schedule, then the reminder hook.
    void RequestNext();
    int GetCash() const;
    bool IsQueryRunning() const { return thread != nullptr; }
    // Registers the Lua class "CashTimer" in lua and publishes timer as its global "CashTimer".
    static void RegisterLua(CashTimer* timer, Vorn::Lua* lua);

    static void NetworkEntry(void* timer);

    // Lua methods (no arguments).
    int LuaIsCorrect(lua_State* L);
    int LuaGetWaitTime(lua_State* L);
    int LuaRequestNext(lua_State* L);
    int LuaCash(lua_State* L);
    int LuaEpoch(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<CashTimer>::MethodEntry methods[];

private:
    // Cancels and joins a running query and releases its request.
    void StopQuery();
    // Joins the query thread once it has ended; cancels it when it has waited too long.
    void ReapQuery();
    void TakeNetworkTime(std::uint32_t seconds);
    bool IsPlausible(std::uint32_t seconds) const;
    // Brings a next free-cash time that a false time left too far ahead back within kLongestWait of the epoch.
    void BoundSchedule();

    static CashTimer* s_instance;

    std::atomic<bool> resultReady{false};
    bool valid = false;
    std::uint32_t receivedTime = 0;   // written by the query thread before resultReady
    std::uint32_t epoch = 0;
    std::int32_t nextFreeCash = 0;
    float fraction = 0.0f;
    float resultHeld = 0.0f;           // seconds an answer has waited for the registry
    std::unique_ptr<Vorn::Thread> thread;
    std::atomic<bool> queryFinished{false};
    std::int64_t queryStartedMs = 0;
    Vorn::SmartPtr<Vorn::NtpRequest> request;

    bool anchored = false;             // a time was trusted in this run
    std::uint32_t anchorTime = 0;
    std::int64_t anchorRealMs = 0;     // the real-time clock when it was

    DeviceClock deviceClock;
    Shell* shell = nullptr;
};

} // namespace KrellixAI
