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
constexpr long long kNoCount = 1ll << 60;   // an allowance no test's script reaches
constexpr const char* kRanTooLong = "the test's scripts ran too long (more than 2000000 instructions)";
constexpr const char* kNoMemory = "not enough memory (the test's scripts may take 32 MiB)";

// A hundred thousand references to ten texts of 256 KiB that differ only at their ends, in t: most comparisons of
// a sort of them read the whole text, in C, out of the instruction hook's sight (some 400 GB in all).
const std::string kLongTextRefs = "local base, texts = ('x'):rep(2 ^ 18), {} for i = 1, 10 do texts[i] = base .. i end "
                                  "local t = {} for i = 1, 1e5 do t[i] = texts[i % 10 + 1] end ";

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
    // Each case meets one limit only: the count of instructions, or memory, with the count lifted, so that neither
    // a machine's speed nor the collector's pace decides which comes first.
    const struct {
        std::string script;
        const char* reason;
        long long instructions = kInstructions;
    } cases[] = {
        {"while true do end", kRanTooLong},
        {"while true do pcall(function() while true do end end) end", kRanTooLong},
        {"while true do xpcall(function() while true do end end, function(e) return e end) end", kRanTooLong},
        // Coroutines: one that never yields, one whose error the script catches, and many that each end within
        // the hook's interval.
        {"coroutine.wrap(function() while true do end end)()", kRanTooLong},
        {"while true do coroutine.resume(coroutine.create(function() while true do end end)) end", kRanTooLong},
        {"while true do coroutine.wrap(function() for i = 1, 900 do end end)() end", kRanTooLong},
        // Inside one library call: a pattern that backtracks for ages, and a sort whose comparisons each read a
        // megabyte.
        {"string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))", kRanTooLong},
        {"pcall(string.gsub, ('a'):rep(40), ('a*'):rep(12) .. 'b', '') while true do end", kRanTooLong},
        {kLongTextRefs + "table.sort(t)", kRanTooLong},
        {kLongTextRefs + "pcall(table.sort, t)", kRanTooLong},
        {kLongTextRefs + "table.sort(t, function(a, b) return #a < #b end)", kRanTooLong},
        // Memory, refused before it is taken.
        {"local s = string.rep('x', 1.5e9)", kNoMemory, kNoCount},
        {"local s = 'x' for i = 1, 31 do s = s .. s end", kNoMemory, kNoCount},
        {"local t = {} for i = 1, 1e9 do t[i] = {i} end", kNoMemory, kNoCount},
        {"while true do pcall(string.rep, 'xy', 2 ^ 40) end", kNoMemory, kNoCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        LuaGuard::Limits limits = SmallLimits();
        limits.instructionsPerRun = c.instructions;
        Lua lua(limits);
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

// A sort is charged for its comparisons, and a comparison of two texts for the bytes it may read: with the
// allowance and the memory of a level's call in play, a sort of a hundred thousand short names or references to
// one long text (equal to itself at once) costs little; one of long texts that differ only at their ends is
// stopped. Time is no limit here.
TEST(LuaGuard, ASortIsChargedByTheWorkOfItsComparisons) {
    const struct {
        std::string script;
        const char* error;
    } cases[] = {
        {"local s = ('x'):rep(5e6) local t = {} for i = 1, 100000 do t[i] = s end table.sort(t) "
         "assert(t[1] == s and t[100000] == s)",
         ""},
        {"local t = {} for i = 1, 100000 do t[i] = ('name%06d'):format(i * 7919 % 100000) end table.sort(t) "
         "assert(t[1] == 'name000000' and t[100000] == 'name099999')",
         ""},
        {"local base, texts = ('x'):rep(2e6), {} for i = 1, 10 do texts[i] = base .. i end "
         "local t = {} for i = 1, 100000 do t[i] = texts[i % 10 + 1] end table.sort(t)",
         "the test's scripts ran too long (more than 10000000 instructions)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        LuaGuard::Limits limits = SmallLimits();
        limits.instructionsPerRun = 10000000;
        limits.memoryBytes = 256ll * 1024 * 1024;
        Lua lua(limits);
        OpenAll(lua);
        EXPECT_EQ(RunBody(lua, c.script), c.error);
    }
}

// The guard gives the table library's sort a comparison of its own: the same order, the same errors. (An error the
// library's sort raises itself, "invalid order function for sorting", names no line of the script that called it,
// since a bounded function stands between them; called through pcall it names none in either state.)
TEST(LuaGuard, SortAnswersAsTheTableLibraryDoes) {
    const char* const program = R"(
        local function show(t) local parts = {} for i = 1, #t do parts[i] = tostring(t[i]) end
            return (table.concat(parts, ','):gsub('%z', '0')) end
        local function objects(...) local mt, t = {__lt = function(a, b) return a.v < b.v end}, {}
            for i, v in ipairs({...}) do t[i] = setmetatable({v = v}, mt) end return t end
        local cases = {
            function() local t = {5, 2, 8, 1, 9, 3, 2} table.sort(t) return show(t) end,
            function() local t = {'pear', 'apple', 'fig', 'apple', '', 'Fig'} table.sort(t) return show(t) end,
            function() local t = {'a\0c', 'a\0b', 'a', 'a\0', 'a\0b'} table.sort(t) return show(t) end,
            function() local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) return show(t) end,
            function() local t = {3, 1, 2} table.sort(t, nil) return show(t) end,
            function() local t = {4, 2, 3, 1} table.sort(t, rawequal) return show(t) end,
            function() local t = {} table.sort(t) return show(t) end,
            function() local t = objects(4, 2, 3) table.sort(t) return t[1].v .. t[2].v .. t[3].v end,
            function() return coroutine.wrap(function() local t = {3, 1, 2} table.sort(t) return show(t) end)() end,
            function() local t = {1, 'x', 2} table.sort(t) end,
            function() local t = {{}, {}} table.sort(t) end,
            function() return select(2, pcall(table.sort, {1, 2, 3, 4, 5, 6, 7, 8}, function() return true end)) end,
            function() return select(2, pcall(table.sort, {3, 1}, 5)) end,
            function() local t = {3, 1} table.sort(t, 5) end,
            function() table.sort(nil) end,
            function() local t = {3, 1, 2} table.sort(t, function() error('no order') end) end,
            function() local t = {3, 1, 2} table.sort(t, function() error({}) end) end,
        }
        local out = {}
        for i, f in ipairs(cases) do
            local ok, result = pcall(f)
            out[i] = ok and tostring(result) or 'error: ' .. tostring(result):gsub('table: 0x%x+', 'a table')
        end
        Result = table.concat(out, ' | ')
    )";
    auto answers = [&](Lua& lua) {
        OpenAll(lua);
        lua.RunString(program);
        lua_getglobal(lua.state, "Result");
        std::string result = lua_isstring(lua.state, -1) ? lua_tostring(lua.state, -1) : "no result";
        lua_pop(lua.state, 1);
        return result;
    };
    Lua plain;
    Lua guarded(SmallLimits());
    const std::string expected = answers(plain);
    EXPECT_NE(expected.find("invalid order function for sorting"), std::string::npos) << expected;
    EXPECT_NE(expected.find("attempt to compare string with number"), std::string::npos) << expected;
    EXPECT_EQ(answers(guarded), expected);
}

// For an owner that ends the runs on a stop (a level in play), the first stop of a run is the last run: every later
// call and chunk is refused at once, whatever form the runaway took, and the function is never entered again. A
// stop before the owner asked does not count. Each form meets one limit only.
TEST(LuaGuard, AStopEndsTheRunsOfAnOwnerThatAsks) {
    const struct {
        const char* form;
        const char* reason;
        long long instructions = kInstructions;
        int timeLimitMs = 0;
        long long memory = kMemory;
    } cases[] = {
        {"while true do end", kRanTooLong},
        {"string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))", kRanTooLong},
        {"coroutine.wrap(function() while true do end end)()", kRanTooLong},
        {"local s = string.rep('x', 1.5e9)", kNoMemory, kNoCount},
        {"local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end", "ran too long (more than 300 ms)", kNoCount,
         300, 256ll * 1024 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        LuaGuard::Limits limits = SmallLimits();
        limits.instructionsPerRun = c.instructions;
        limits.timeLimitMs = c.timeLimitMs;
        limits.memoryBytes = c.memory;
        Lua lua(limits);
        OpenAll(lua);
        LuaGuard* guard = lua.GetGuard();
        lua.RunString((std::string("Entered = 0 function Step() Entered = Entered + 1 ") + c.form + " end").c_str());
        EXPECT_NE(RunBody(lua, "local s = string.rep('x', 1.5e9)").find("not enough memory"), std::string::npos);
        guard->EndRunsOnStop();
        EXPECT_EQ(RunBody(lua, "Calm = true"), "") << "the stop before the owner asked";
        EXPECT_FALSE(lua.HaveRunsEnded());

        const char* error = lua.Call("Step", 0, 0);
        EXPECT_NE(std::string(error ? error : "").find(c.reason), std::string::npos) << (error ? error : "");
        lua_pop(lua.state, 1);
        EXPECT_TRUE(lua.HaveRunsEnded());
        for (int call = 0; call < 3; ++call) {
            error = lua.Call("Step", 0, 0);
            EXPECT_STREQ(error, "the test's scripts run no more");
            lua_pop(lua.state, 1);
        }
        lua.RunString("Entered = 100");
        lua_getglobal(lua.state, "Entered");
        EXPECT_EQ(lua_tointeger(lua.state, -1), 1) << "entered once";
        lua_pop(lua.state, 1);
        EXPECT_EQ(lua_gettop(lua.state), 0);
    }
}

// Work that no count sees: Lua 5.1 interns every text, and long texts that differ only where its hash does not
// look share one chain, so that each new one is compared with all the others before it; and a script's own order
// for a sort, which compares long texts in one instruction each. The time limit stops both: with the count lifted
// and memory to spare, nothing else can.
TEST(LuaGuard, ATimeLimitStopsWorkNoCountSees) {
    const std::string scripts[] = {
        "local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end",
        kLongTextRefs + "table.sort(t, function(a, b) return a < b end)",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        LuaGuard::Limits limits = SmallLimits();
        limits.timeLimitMs = 300;
        limits.instructionsPerRun = kNoCount;
        limits.memoryBytes = 256ll * 1024 * 1024;
        Lua lua(limits);
        OpenAll(lua);
        std::string error = RunBody(lua, script);
        EXPECT_NE(error.find("the test's scripts ran too long (more than 300 ms)"), std::string::npos) << error;
    }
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

// Ready(): the script has come to its endless part; the flag it holds (upvalue 1) is set.
int SetReady(lua_State* L) {
    static_cast<std::atomic<bool>*>(lua_touserdata(L, lua_upvalueindex(1)))->store(true);
    return 0;
}

// The owner's flag stops a run from another thread within a hook's interval, wherever the script loops. Each
// script runs for ever far from every other limit (the count is lifted, there is no time limit, and what it
// allocates the collector takes back), so that only the flag can end it, however fast the machine; the flag comes
// once the script has said that it has come to its endless part.
TEST(LuaGuard, TheOwnersFlagStopsARunAtOnce) {
    const std::string endless[] = {
        "Ready() coroutine.wrap(function() while true do end end)()",
        "Ready() string.find(('a'):rep(60), ('a?'):rep(60) .. ('a'):rep(60))",
        "Ready() pcall(function() while true do local t = {} for i = 1, 100 do t[i] = i end end end)",
        kLongTextRefs + "Ready() table.sort(t)",
    };
    for (const std::string& script : endless) {
        SCOPED_TRACE(script);
        LuaGuard::Limits limits = SmallLimits();
        limits.instructionsPerRun = kNoCount;
        Lua lua(limits);
        OpenAll(lua);
        std::atomic<bool> ready{false};
        lua_pushlightuserdata(lua.state, &ready);
        lua_pushcclosure(lua.state, &SetReady, 1);
        lua_setglobal(lua.state, "Ready");
        std::atomic<bool> abandoned{false};
        lua.GetGuard()->SetStopFlag(&abandoned);
        std::string error;
        std::atomic<bool> finished{false};
        std::thread runner([&] {
            error = RunBody(lua, script);
            finished.store(true);
        });
        while (!ready.load() && !finished.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
