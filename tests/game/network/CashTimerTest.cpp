// The free-cash timer against a loopback time server: which replies it trusts, the schedule it keeps, its clock
// and its Lua class.

#include "engine/base/SmartPtr.h"
#include "engine/network/Network.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/GameSettings.h"
#include "game/network/CashTimer.h"
#include "tests/game/network/TimeServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using OnlineTest::kNow;
using OnlineTest::Reply;

class FreeCash : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::Network::Init();
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetString(GameSettings::kTimeServerPath, server.Address().c_str());
        timer = new CashTimer();
        timer->SetSaveHook([](void* saves) { ++*static_cast<int*>(saves); }, &saves);
    }
    void TearDown() override {
        timer = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::Network::ReleaseInstance();
    }

    // Asks for network time and runs frames (of no time) until the query has ended and its thread is joined.
    void QueryAndWait() {
        timer->RequestNetworkTime();
        auto end = Clock::now() + std::chrono::seconds(10);
        while (timer->IsQueryRunning() && Clock::now() < end) {
            timer->Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(timer->IsQueryRunning());
    }
    int Key(const char* path) { return Vorn::g_registry->GetInt(path); }

    OnlineTest::TimeServer server;
    Vorn::SmartPtr<CashTimer> timer;
    int saves = 0;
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
    EXPECT_EQ(saves, 1);
}

TEST_F(FreeCash, AKnownScheduleIsReloadedNotRecreated) {
    Vorn::g_registry->SetInt(CashTimer::kFreeCashPath, int(kNow + 100));
    Vorn::g_registry->SetInt(CashTimer::kAmountPath, 250);
    QueryAndWait();
    ASSERT_TRUE(timer->IsCorrect());
    EXPECT_EQ(timer->GetWaitTime(), 100);
    EXPECT_EQ(timer->GetCash(), 250);
    EXPECT_EQ(saves, 0);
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
    EXPECT_EQ(saves, 0);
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

    // The waiting query is cancelled; the new one answers.
    server.Set(Reply::Good, kNow);
    auto start = Clock::now();
    QueryAndWait();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(timer->IsCorrect());

    server.Set(Reply::Silent, kNow);
    timer->RequestNetworkTime();
    start = Clock::now();
    timer = nullptr;   // the end of the program
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(FreeCash, WithoutATimeServerNothingIsAsked) {
    Vorn::g_registry->SetString(GameSettings::kTimeServerPath, "");
    timer->RequestNetworkTime();
    EXPECT_FALSE(timer->IsQueryRunning());
    Vorn::g_registry->SetString(GameSettings::kTimeServerPath, "127.0.0.1:99999");
    timer->RequestNetworkTime();
    EXPECT_FALSE(timer->IsQueryRunning());
    EXPECT_EQ(server.Queries(), 0);
    EXPECT_EQ(timer->GetNetworkTimeRequests(), 2);
}

TEST_F(FreeCash, TimeRunningBackwardsOrJumpingAheadGrantsNothing) {
    struct Case {
        const char* what;
        bool savedTrust;           // the last trusted time comes from the save, not from this run
        std::int64_t offset;       // of the second answer from kNow
        bool trusted;
    } cases[] = {
        {"saved: an hour back", true, -3600, false},
        {"saved: a moment back (servers disagree)", true, -100, true},
        {"saved: a week later (the player was away)", true, 7 * 86400, true},
        {"this run: an hour back", false, -3600, false},
        {"this run: a day ahead within seconds", false, 86400, false},
        {"this run: a minute ahead", false, 60, true},
    };
    for (const Case& c : cases) {
        timer = new CashTimer();
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetString(GameSettings::kTimeServerPath, server.Address().c_str());
        if (c.savedTrust) {
            Vorn::g_registry->SetInt(CashTimer::kLastTrustedPath, int(kNow));
        } else {
            server.Set(Reply::Good, kNow);
            QueryAndWait();
            ASSERT_TRUE(timer->IsCorrect()) << c.what;
        }
        std::uint32_t answer = std::uint32_t(std::int64_t(kNow) + c.offset);
        server.Set(Reply::Good, answer);
        QueryAndWait();
        EXPECT_EQ(timer->IsCorrect(), c.trusted) << c.what;
        EXPECT_EQ(timer->GetEpoch(), c.trusted ? answer : 0u) << c.what;
        EXPECT_EQ(Key(CashTimer::kLastTrustedPath), int(c.trusted ? answer : kNow)) << c.what;
    }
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
