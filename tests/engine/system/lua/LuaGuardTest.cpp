// A guarded state through real scripts: every form of a script that runs away - in a loop, in coroutines, inside
// one library call, in memory - is stopped with its reason, the next call runs afresh, the owner's flag stops a
// run from another thread, and the deepest nesting a script may reach fits a script thread's stack.

#include "engine/system/Lua.h"

#include "engine/base/Thread.h"
#include "engine/system/LuaGuard.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using Vorn::Lua;
using Vorn::LuaGuard;

namespace {

constexpr long long kMemory = 32ll * 1024 * 1024;
constexpr long long kInstructions = 2000000;

LuaGuard::Limits SmallLimits() {
    LuaGuard::Limits limits;
    limits.name = "the test's scripts";
    limits.memoryBytes = kMemory;
    limits.instructionsPerRun = kInstructions;
    return limits;
}

void OpenAll(Lua& lua) {
    for (unsigned library : {Lua::kLibBase, Lua::kLibTable, Lua::kLibString, Lua::kLibMath})
        lua.OpenLibs(library);
}

// Defines Run() with the body and calls it: the error text, or "" when it ran to its end.
std::string RunBody(Lua& lua, const std::string& body) {
    lua.RunString(("function Run() " + body + "\nend").c_str());
    const char* error = lua.Call("Run", 0, 0);
    std::string text = error ? error : "";
    if (error)
        lua_pop(lua.state, 1);
    return text;
}

TEST(LuaGuard, EveryFormOfARunawayScriptIsStoppedWithItsReason) {
    const struct {
        const char* script;
        const char* reason;
    } cases[] = {
        {"while true do end", "ran too long (more than 2000000 instructions)"},
        {"while true do pcall(function() while true do end end) end", "ran too long"},
        {"while true do xpcall(function() while true do end end, function(e) return e end) end", "ran too long"},
        // Coroutines: one that never yields, one whose error the script catches, and many that each end within
        // the hook's interval.
        {"coroutine.wrap(function() while true do end end)()", "ran too long"},
        {"while true do coroutine.resume(coroutine.create(function() while true do end end)) end", "ran too long"},
        {"while true do coroutine.wrap(function() for i = 1, 900 do end end)() end", "ran too long"},
        // Inside one library call: a pattern that backtracks for ages.
        {"string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))", "ran too long"},
        {"pcall(string.gsub, ('a'):rep(40), ('a*'):rep(12) .. 'b', '') while true do end", "ran too long"},
        // Memory, refused before it is taken.
        {"local s = string.rep('x', 1.5e9)", "not enough memory (the test's scripts may take 32 MiB)"},
        {"local s = 'x' for i = 1, 31 do s = s .. s end", "not enough memory"},
        {"local t = {} for i = 1, 1e9 do t[i] = {i} end", "not enough memory"},
        {"while true do pcall(string.rep, 'xy', 2 ^ 40) end", "not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Lua lua(SmallLimits());
        OpenAll(lua);
        std::string error = RunBody(lua, c.script);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Past the budget by the stop's own report at most.
        EXPECT_LE(lua.GetGuard()->GetMemoryInUse(), kMemory + 4096);
        // The next call is a run of its own, with the whole allowance and the memory the last one let go.
        lua_gc(lua.state, LUA_GCCOLLECT, 0);
        EXPECT_EQ(RunBody(lua, "local s = ('y'):rep(1000000) for i = 1, 1500000 do end"), "");
        EXPECT_FALSE(lua.GetGuard()->IsStopped());
    }
}

TEST(LuaGuard, WhatScriptsMayDoStillWorks) {
    Lua lua(SmallLimits());
    OpenAll(lua);
    EXPECT_EQ(RunBody(lua, R"(
        local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
        assert(co(1) == 2 and co(5) == 10)
        local ok, message = pcall(error, 'caught', 0)
        assert(not ok and message == 'caught')
        assert(select(2, xpcall(function() error('x', 0) end, function(e) return e .. '!' end)) == 'x!')
        assert(('%d-%d'):format(1, 2):gsub('%d', function(d) return d + 1 end) == '2-3')
        assert(string.rep('', 1e15) == '' and ('ab'):rep(3) == 'ababab')
        local t = {3, 1, 2} table.sort(t) assert(t[1] == 1 and t[3] == 3)
    )"),
              "");
}

// Work that no count sees: Lua 5.1 interns every text, and long texts that differ only where its hash does not
// look share one chain, so that each new one is compared with all the others before it. The time limit stops it.
TEST(LuaGuard, ATimeLimitStopsWorkNoCountSees) {
    LuaGuard::Limits limits = SmallLimits();
    limits.timeLimitMs = 300;
    Lua lua(limits);
    OpenAll(lua);
    // The run ends, and by the time limit (no count of instructions or memory would stop it first).
    std::string error = RunBody(lua, "local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end");
    EXPECT_NE(error.find("ran too long (more than 300 ms)"), std::string::npos) << error;
}

// Memory that native code takes outside a protected call is never refused (a refusal there would end the
// process); the next run that wants more is.
TEST(LuaGuard, OnlyProtectedCallsAreRefusedMemory) {
    Lua lua(SmallLimits());
    OpenAll(lua);
    lua.RunString("function Grow() Grown = Kept .. 'x' end function Measure() Answer = #Kept + #Pushed end");
    for (const char* name : {"Kept", "Pushed"}) {
        const std::string big(20 * 1024 * 1024, name[0]);
        lua_pushlstring(lua.state, big.data(), big.size());
        lua_setglobal(lua.state, name);
    }
    EXPECT_GT(lua.GetGuard()->GetMemoryInUse(), kMemory);
    const char* error = lua.Call("Grow", 0, 0);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("not enough memory"), std::string::npos) << error;
    lua_pop(lua.state, 1);
    EXPECT_EQ(lua.Call("Measure", 0, 0), nullptr) << "a run that takes nothing more goes on";
}

// The owner's flag stops a run from another thread within a hook's interval, wherever the script loops.
TEST(LuaGuard, TheOwnersFlagStopsARunAtOnce) {
    const char* endless[] = {
        "coroutine.wrap(function() while true do end end)()",
        "string.find(('a'):rep(60), ('a?'):rep(60) .. ('a'):rep(60))",
        "while true do pcall(function() local t = {} for i = 1, 1e6 do t[i] = i end end) end",
    };
    for (const char* script : endless) {
        SCOPED_TRACE(script);
        LuaGuard::Limits limits = SmallLimits();
        limits.instructionsPerRun = 1ll << 60;
        Lua lua(limits);
        OpenAll(lua);
        std::atomic<bool> abandoned{false};
        lua.GetGuard()->SetStopFlag(&abandoned);
        std::string error;
        std::thread runner([&] { error = RunBody(lua, script); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        abandoned.store(true);
        runner.join();   // the run ends: an endless one only by the flag, whose reason it gives
        EXPECT_NE(error.find("the test's scripts stopped: abandoned"), std::string::npos) << error;
    }
}

// The deepest nesting of C calls Lua allows (about 200), through the call that takes the most stack at each level
// (gsub with a function: a C buffer each), on a thread whose stack is painted first: what it used is where the
// paint is gone. It must fit a script thread's stack, and the main thread's (8 MiB by default), with room.
struct DeepRun {
    int deepest = 0;             // the deepest nesting that ran
    std::string beyond;          // the error one level further
    std::size_t usedBytes = 0;
};

void* RunDeep(void* raw) {
    auto* run = static_cast<DeepRun*>(raw);
    Lua lua(SmallLimits());
    OpenAll(lua);
    lua.RunString("function Nest(d) if d == 0 then return 'x' end "
                  "return (string.gsub('a', 'a', function() return Nest(d - 1) end)) end");
    for (int depth = 150; depth < 260; ++depth) {
        lua_pushinteger(lua.state, depth);
        if (const char* error = lua.Call("Nest", 1, 1)) {
            run->beyond = error;
            lua_pop(lua.state, 1);
            break;
        }
        lua_pop(lua.state, 1);
        run->deepest = depth;
    }
    return nullptr;
}

TEST(LuaGuard, TheDeepestNestingFitsAScriptThreadsStack) {
    constexpr std::size_t kSize = Vorn::Thread::kScriptStackBytes;
    constexpr unsigned char kPaint = 0xA5;
    std::vector<unsigned char> stack(kSize + 4096);
    auto* base = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(stack.data()) + 4095) &
                                                ~std::uintptr_t(4095));
    std::memset(base, kPaint, kSize);
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstack(&attributes, base, kSize), 0);
    DeepRun run;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &RunDeep, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    std::size_t untouched = 0;
    while (untouched < kSize && base[untouched] == kPaint)
        ++untouched;
    run.usedBytes = kSize - untouched;
    std::printf("the deepest nesting (%d) used %zu KiB of stack\n", run.deepest, run.usedBytes / 1024);
    EXPECT_GE(run.deepest, 190);
    EXPECT_NE(run.beyond.find("C stack overflow"), std::string::npos) << run.beyond;
    EXPECT_LT(run.usedBytes, kSize / 2);
    EXPECT_LT(run.usedBytes, std::size_t(4) << 20) << "the main thread runs the level's scripts in play";
}

} // namespace
