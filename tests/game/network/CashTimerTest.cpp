// The free-cash timer against a loopback time server: which replies it trusts, the schedule it keeps, its clock
// and its Lua class.

#include "engine/base/SmartPtr.h"
#include "engine/network/Network.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/network/CashTimer.h"
#include "tests/game/network/TimeServer.h"
#include "tests/game/support/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

using namespace KrellixAI;

namespace {

using Clock = std::chrono::steady_clock;
using OnlineTest::kNow;
using OnlineTest::Reply;

constexpr std::int64_t kYear = 365 * 86400;

// The device's wall clock as the tests set it.
std::int64_t g_deviceNow = kNow;
std::int64_t DeviceNow() { return g_deviceNow; }

class FreeCash : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::Network::Init();
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetString(RegistryKeys::kTimeServer.path, server.Address().c_str());
        g_deviceNow = kNow;
        NewTimer();
    }
    // A new timer, as at the start of a run.
    void NewTimer() {
        timer = new CashTimer();
        timer->SetDeviceClock(&DeviceNow);
        timer->SetShell(&shell);
    }
    void TearDown() override {
        timer = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::Network::ReleaseInstance();
    }

    // Asks for network time and runs frames (of no time) until the query has ended and its thread is joined.
    void QueryAndWait() {
        timer->RequestNetworkTime();
        auto end = Clock::now() + std::chrono::seconds(120); // only a guard against a hang
        while (timer->IsQueryRunning() && Clock::now() < end) {
            timer->Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(timer->IsQueryRunning());
    }
    int Key(const char* path) { return Vorn::g_registry->GetInt(path); }

    // The saves the timer asked of the application it was handed.
    int Saves() const { return int(std::count(shell.log.begin(), shell.log.end(), "save")); }

    OnlineTest::TimeServer server;
    GameTest::RecordingShell shell;
    Vorn::SmartPtr<CashTimer> timer;
};

TEST_F(FreeCash, FirstGoodTimeStartsTheScheduleAndSaves) {
    EXPECT_FALSE(timer->IsCorrect());
    EXPECT_EQ(timer->GetWaitTime(), 0);
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    EXPECT_EQ(timer->GetEpoch(), kNow);
    EXPECT_EQ(Key(CashTimer::kFreeCashPath), int(kNow + 28800));
    EXPECT_EQ(Key(CashTimer::kStagePath), 0);
    EXPECT_EQ(Key(CashTimer::kAmountPath), 500);
    EXPECT_EQ(Key(CashTimer::kLastTrustedPath), int(kNow));
    EXPECT_EQ(timer->GetWaitTime(), 28800);
    EXPECT_EQ(timer->GetCash(), 500);
    EXPECT_EQ(Saves(), 1);
}

TEST_F(FreeCash, AKnownScheduleIsReloadedNotRecreated) {
    Vorn::g_registry->SetInt(CashTimer::kFreeCashPath, int(kNow + 100));
    Vorn::g_registry->SetInt(CashTimer::kAmountPath, 250);
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    EXPECT_EQ(timer->GetWaitTime(), 100);
    EXPECT_EQ(timer->GetCash(), 250);
    EXPECT_EQ(Saves(), 0);
    // A later answer reloads the key too.
    Vorn::g_registry->SetInt(CashTimer::kFreeCashPath, int(kNow - 5));
    QueryAndWait();
    EXPECT_EQ(timer->GetWaitTime(), -5);
}

TEST_F(FreeCash, BadRepliesGrantNothing) {
    const Reply bad[] = {Reply::ClientMode, Reply::NoEcho, Reply::KissOfDeath, Reply::Unsynchronised,
                         Reply::ZeroTime};
    for (Reply reply : bad) {
        server.Set(reply, kNow);
        int before = server.Queries();
        QueryAndWait();
        EXPECT_GT(server.Queries(), before) << int(reply);
        EXPECT_FALSE(timer->IsCorrect()) << int(reply);
        EXPECT_EQ(timer->GetEpoch(), 0u) << int(reply);
        EXPECT_FALSE(Vorn::g_registry->FindKey(CashTimer::kFreeCashPath, false)) << int(reply);
    }
    EXPECT_EQ(Saves(), 0);
}

TEST_F(FreeCash, NoAnswerGrantsNothingAndHoldsNeitherTheNextRequestNorTheEnd) {
    server.Set(Reply::Silent, kNow);
    timer->RequestNetworkTime();
    for (int frame = 0; frame < 20; ++frame) {
        timer->Update(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(timer->IsCorrect());
    EXPECT_EQ(timer->GetEpoch(), 0u);
    EXPECT_TRUE(timer->IsQueryRunning());

    // The waiting query is cancelled; the new one answers. A query waits for its owner without a limit of its
    // own, so a new request or an end that did not cancel it would never return.
    server.Set(Reply::Good, kNow);
    QueryAndWait();
    EXPECT_TRUE(timer->IsCorrect());

    server.Set(Reply::Silent, kNow);
    timer->RequestNetworkTime();
    timer = nullptr;   // the end of the program
}

// While a loader thread owns the registry the answer waits: nothing is read or written, the timer is not yet
// correct. At the first frame the registry is free again it is taken, and the time it waited counts.
TEST_F(FreeCash, AnAnswerWaitsForTheRegistryAndTheTimeItWaitedCounts) {
    timer->RequestNetworkTime();
    auto end = Clock::now() + std::chrono::seconds(30);
    while (timer->IsQueryRunning() && Clock::now() < end) {
        timer->Update(0.0f, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(timer->IsQueryRunning());
    ASSERT_TRUE(timer->IsResultWaiting());
    for (int frame = 0; frame < 12; ++frame)
        timer->Update(0.25f, false);
    EXPECT_FALSE(timer->IsCorrect());
    EXPECT_FALSE(Vorn::g_registry->FindKey(CashTimer::kLastTrustedPath, false)) << "the registry is untouched";
    EXPECT_FALSE(Vorn::g_registry->FindKey(CashTimer::kFreeCashPath, false));
    EXPECT_EQ(Saves(), 0);

    timer->Update(0.0f, true);
    ASSERT_TRUE(timer->IsCorrect());
    EXPECT_FALSE(timer->IsResultWaiting());
    EXPECT_EQ(Key(CashTimer::kLastTrustedPath), int(kNow));
    EXPECT_EQ(timer->GetEpoch(), kNow + 2) << "three seconds waited, the last second still under way";
    EXPECT_EQ(Saves(), 1);
}

TEST_F(FreeCash, WithoutATimeServerNothingIsAsked) {
    Vorn::g_registry->SetString(RegistryKeys::kTimeServer.path, "");
    timer->RequestNetworkTime();
    EXPECT_FALSE(timer->IsQueryRunning());
    Vorn::g_registry->SetString(RegistryKeys::kTimeServer.path, "127.0.0.1:99999");
    timer->RequestNetworkTime();
    EXPECT_FALSE(timer->IsQueryRunning());
    EXPECT_EQ(server.Queries(), 0);
}

// Which answers are trusted against the last trusted time kNow: one taken in this run (held against the real
// time since), or one from the save (held against how far the device clock advanced since).
TEST_F(FreeCash, TimeRunningBackwardsOrJumpingAheadGrantsNothing) {
    struct Case {
        const char* what;
        bool savedTrust;               // the last trusted time comes from the save, not from this run
        std::int64_t lastTrusted;      // from kNow
        std::optional<std::int64_t> deviceThen;   // the saved device clock at that time, from kNow
        std::int64_t deviceNow;        // from kNow
        std::int64_t offset;           // of the answer from kNow
        bool trusted;
    } cases[] = {
        {"saved: an hour back", true, 0, 0, 0, -3600, false},
        {"saved: a moment back (servers disagree)", true, 0, 0, 0, -100, true},
        {"saved: a week later (the player was away)", true, 0, 0, 7 * 86400, 7 * 86400, true},
        {"saved: a week later by a device clock that runs an hour late", true, 0, -3600, 7 * 86400 - 3600,
         7 * 86400, true},
        {"saved: a year ahead at the next start", true, 0, 0, 60, kYear, false},
        {"saved: free cash due at every restart", true, 0, 0, 60, 28801, false},
        {"saved: the device clock set a year ahead, the true time", true, 0, 0, kYear, 60, true},
        {"saved: the device clock set back, a year ahead", true, 0, 0, -kYear, kYear, false},
        {"saved: an earlier false time a year ahead, the true time", true, kYear, kYear - 3600, 0, 0, true},
        {"saved: an earlier false time a year ahead, another false time", true, kYear, kYear - 3600, 0, -kYear,
         false},
        {"saved without a device clock (an older save): a week later", true, 0, std::nullopt, 0, 7 * 86400, true},
        {"this run: an hour back", false, 0, 0, 0, -3600, false},
        {"this run: a day ahead within seconds", false, 0, 0, 0, 86400, false},
        {"this run: a minute ahead", false, 0, 0, 0, 60, true},
    };
    for (const Case& c : cases) {
        g_deviceNow = kNow;
        NewTimer();
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetString(RegistryKeys::kTimeServer.path, server.Address().c_str());
        const int lastTrusted = int(std::int64_t(kNow) + c.lastTrusted);
        if (c.savedTrust) {
            Vorn::g_registry->SetInt(CashTimer::kLastTrustedPath, lastTrusted);
            if (c.deviceThen)
                Vorn::g_registry->SetInt(CashTimer::kLastTrustedDevicePath, int(std::int64_t(kNow) + *c.deviceThen));
        } else {
            server.Set(Reply::Good, kNow);
            QueryAndWait();
            ASSERT_TRUE(timer->IsCorrect()) << c.what;
        }
        g_deviceNow = std::int64_t(kNow) + c.deviceNow;
        std::uint32_t answer = std::uint32_t(std::int64_t(kNow) + c.offset);
        server.Set(Reply::Good, answer);
        QueryAndWait();
        EXPECT_EQ(timer->IsCorrect(), c.trusted) << c.what;
        EXPECT_EQ(timer->GetEpoch(), c.trusted ? answer : 0u) << c.what;
        EXPECT_EQ(Key(CashTimer::kLastTrustedPath), c.trusted ? int(answer) : lastTrusted) << c.what;
        if (c.trusted) {
            EXPECT_EQ(Key(CashTimer::kLastTrustedDevicePath), int(g_deviceNow)) << c.what;
        }
    }
}

// A lying server once a year ahead: the schedule it left and the trust it got do not outlive the first true answer.
TEST_F(FreeCash, AnEarlierFalseTimeCannotLockThePlayerOut) {
    Vorn::g_registry->SetInt(CashTimer::kLastTrustedPath, int(kNow + kYear));
    Vorn::g_registry->SetInt(CashTimer::kLastTrustedDevicePath, int(kNow));
    Vorn::g_registry->SetInt(CashTimer::kFreeCashPath, int(kNow + kYear + 86400));
    Vorn::g_registry->SetInt(CashTimer::kStagePath, 2);
    g_deviceNow = kNow + 3600;
    server.Set(Reply::Good, kNow + 3600);
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    EXPECT_EQ(timer->GetWaitTime(), CashTimer::kLongestWait);
    EXPECT_EQ(Key(CashTimer::kFreeCashPath), int(kNow + 3600 + CashTimer::kLongestWait));

    // The next start, three days on: the cash is due.
    NewTimer();
    g_deviceNow = kNow + 3600 + CashTimer::kLongestWait + 10;
    server.Set(Reply::Good, std::uint32_t(g_deviceNow));
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    EXPECT_LE(timer->GetWaitTime(), 0);
    // A schedule within the longest wait is left as it is.
    Vorn::g_registry->SetInt(CashTimer::kFreeCashPath, int(g_deviceNow + 86400));
    QueryAndWait();
    EXPECT_EQ(timer->GetWaitTime(), 86400);
}

TEST_F(FreeCash, TheScheduleStepsByStage) {
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    struct Case {
        int stage;
        int wait;     // -1: nothing written
        int amount;
        int stageAfter;
    } cases[] = {{0, 86400, 500, 2}, {1, 259200, 800, 2}, {2, 86400, 250, 2}, {5, -1, 0, 5}};
    for (const Case& c : cases) {
        Vorn::g_registry->SetInt(CashTimer::kFreeCashPath, 7);
        Vorn::g_registry->SetInt(CashTimer::kAmountPath, 0);
        Vorn::g_registry->SetInt(CashTimer::kStagePath, c.stage);
        timer->RequestNext();
        EXPECT_EQ(Key(CashTimer::kFreeCashPath), c.wait < 0 ? 7 : int(kNow + c.wait)) << c.stage;
        EXPECT_EQ(Key(CashTimer::kAmountPath), c.amount) << c.stage;
        EXPECT_EQ(Key(CashTimer::kStagePath), c.stageAfter) << c.stage;
        if (c.wait >= 0) {
            EXPECT_EQ(timer->GetWaitTime(), c.wait) << c.stage;
        }
    }
}

TEST_F(FreeCash, TheClockStepsOnlyPastAWholeSecond) {
    timer->Update(5.0f);
    EXPECT_EQ(timer->GetEpoch(), 0u) << "no time, no clock";
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    timer->Update(0.5f);
    timer->Update(0.5f);
    EXPECT_EQ(timer->GetEpoch(), kNow) << "exactly one second is not past it";
    timer->Update(0.25f);
    EXPECT_EQ(timer->GetEpoch(), kNow + 1);
    timer->Update(0.1f);
    EXPECT_EQ(timer->GetEpoch(), kNow + 1);
}

TEST_F(FreeCash, TheLuaClassReadsAndStepsTheTimer) {
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    lua->OpenLibs(Vorn::Lua::kLibBase);
    Vorn::Lunar<CashTimer>::Register(lua.Get());
    Vorn::Lunar<CashTimer>::Push(lua->state, timer.Get(), Vorn::Lunar<CashTimer>::kNativeOwned);
    lua->SetGlobal("CashTimer");
    lua->RunString("correct, wait, cash, epoch = CashTimer:IsCorrect(), CashTimer:GetWaitTime(), CashTimer:Cash(), "
                   "CashTimer:Epoch() CashTimer:RequestNext()");
    lua_State* L = lua->state;
    const char* names[] = {"correct", "wait", "cash", "epoch"};
    for (const char* name : names)
        lua_getglobal(L, name);
    EXPECT_TRUE(lua_toboolean(L, -4));
    EXPECT_EQ(lua_tonumber(L, -3), 28800);
    EXPECT_EQ(lua_tonumber(L, -2), 500);
    EXPECT_EQ(lua_tonumber(L, -1), double(kNow));
    lua_settop(L, 0);
    EXPECT_EQ(Key(CashTimer::kStagePath), 2) << "RequestNext ran";
    lua = nullptr;
    EXPECT_TRUE(timer->IsCorrect()) << "Lua never deletes the timer";
}

} // namespace
