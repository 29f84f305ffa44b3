// Calls through the catalogue of script functions: results on success; on a missing or failing function the
// arguments are gone, nothing is pushed, and the console hears of it once per function and state.

#include "engine/system/Lua.h"
#include "game/script/ScriptCatalogue.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace KrellixAI;

using KrellixAI::ScriptFunction;

namespace {

// Builds a fresh interpreter with just the base library open, which is enough for the error() some
// scripts raise. An empty script defines nothing, so a catalogue function called on that state
// counts as missing.
Vorn::SmartPtr<Vorn::Lua> State(const char* script) {
    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    lua->OpenLibs(Vorn::Lua::kLibBase);
    lua->RunString(script);
    return lua;
}

TEST(ScriptCatalogue, NamesAreUniqueAndEachFunctionHasItsShape) {
    std::set<std::string> names;
    // Walks the enumeration by value, so it relies on the entries running from 0 up to Count. The
    // second half of what insert returns is false for a name already in the set, which fails the
    // test on a duplicate.
    for (int i = 0; i < int(ScriptFunction::Count); ++i)
        EXPECT_TRUE(names.insert(KrellixAI::GetScriptFunctionInfo(ScriptFunction(i)).name).second);
    const auto& summary = KrellixAI::GetScriptFunctionInfo(ScriptFunction::StartSummary);
    EXPECT_STREQ(summary.name, "StartSummary");
    EXPECT_EQ(summary.arguments, 6);
    const auto& mission = KrellixAI::GetScriptFunctionInfo(ScriptFunction::CheckMissionData);
    EXPECT_EQ(mission.arguments, 1);
    EXPECT_EQ(mission.results, 3);
    EXPECT_STREQ(KrellixAI::GetScriptFunctionInfo(ScriptFunction::UpdadateIngameDB).name, "UpdadateIngameDB");
}

TEST(ScriptCatalogue, ASuccessfulCallLeavesItsResults) {
    Vorn::SmartPtr<Vorn::Lua> lua = State("function CheckMissionData(t) return 2, 'x', 'kill ' .. t end");
    lua_State* L = lua->GetState();
    // The caller pushes the arguments before the call. This one number is consumed and the three
    // results take its place, at indices 1 to 3.
    lua_pushnumber(L, 7);
    ASSERT_TRUE(KrellixAI::CallScriptFunction(lua, ScriptFunction::CheckMissionData));
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_EQ(lua_tonumber(L, 1), 2);
    EXPECT_STREQ(lua_tostring(L, 3), "kill 7");
}

TEST(ScriptCatalogue, FailuresLeaveTheStackAsItWasAndAreReportedOnce) {
    struct Case {
        const char* what;
        const char* script;
        const char* line;
    };
    const Case cases[] = {
        {"missing", "", "no function CheckMissionData"},
        {"raising", "function CheckMissionData() error('broken data') end", "broken data"},
    };
    for (const Case& c : cases) {
        Vorn::SmartPtr<Vorn::Lua> lua = State(c.script);
        lua_State* L = lua->GetState();
        // This value is no argument and must survive, which shows that a failed call removes its
        // own argument and nothing beneath it.
        lua_pushstring(L, "below");
        VornTest::ConsoleCapture console;
        for (int i = 0; i < 3; ++i) {
            lua_pushnumber(L, 1);
            EXPECT_FALSE(KrellixAI::CallScriptFunction(lua, ScriptFunction::CheckMissionData)) << c.what;
            ASSERT_EQ(lua_gettop(L), 1) << c.what;
            EXPECT_STREQ(lua_tostring(L, 1), "below") << c.what;
        }
        // Both cases fail on the same function and both expect one report, so the memory of what
        // was reported has to belong to the interpreter. Kept for the whole program, it would
        // silence the second case.
        int reports = 0;
        for (const std::string& line : console.lines)
            reports += line.find(c.line) != std::string::npos;
        EXPECT_EQ(reports, 1) << c.what << "\n" << console.All();
    }
}

TEST(ScriptCatalogue, ANumberResultFallsBackWhenItIsNoNumber) {
    Vorn::SmartPtr<Vorn::Lua> lua = State("function GetAmmo() return 'lots' end\n"
                                          "function CheckNumBoughtWeapons() return 3.7 end");
    // A string that does not read as a number gives the caller's fallback, while 3.7 comes back
    // with its fraction.
    EXPECT_EQ(KrellixAI::CallScriptForNumber(lua, ScriptFunction::GetAmmo, -5), -5);
    EXPECT_EQ(KrellixAI::CallScriptForNumber(lua, ScriptFunction::CheckNumBoughtWeapons, 0), 3.7);
    EXPECT_EQ(KrellixAI::CallScriptForNumber(lua, ScriptFunction::BuyAmmo, 9), 9);   // missing
    EXPECT_EQ(lua_gettop(lua->GetState()), 0);
}

TEST(ScriptCatalogue, SeveralNumberResultsKeepTheCallersValueWhereNoNumberCame) {
    const struct {
        const char* script;
        bool answered;
        double first, second;
    } cases[] = {
        {"function CheckAmmo() return 12, 90 end", true, 12, 90},
        {"function CheckAmmo() return 12 end", true, 12, -7},        // the second result is nil
        {"function CheckAmmo() return 'x', 3 end", true, -6, 3},
        {"function CheckAmmo() error('jammed') end", false, -6, -7},
        {"", false, -6, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Vorn::SmartPtr<Vorn::Lua> lua = State(c.script);
        // The starting values differ from each other and from the scripts' results, so an
        // untouched slot is recognisable: for 'x', 3 the first stays -6 and the second becomes 3.
        // The answer is still true then, because the function ran.
        double answers[2] = {-6, -7};
        EXPECT_EQ(KrellixAI::CallScriptForNumbers(lua, ScriptFunction::CheckAmmo, answers), c.answered);
        EXPECT_EQ(answers[0], c.first);
        EXPECT_EQ(answers[1], c.second);
        EXPECT_EQ(lua_gettop(lua->GetState()), 0);
    }
    // One result read from a function of two: the first.
    Vorn::SmartPtr<Vorn::Lua> lua = State("function CheckAmmo() return 4, 5 end");
    EXPECT_EQ(KrellixAI::CallScriptForNumber(lua, ScriptFunction::CheckAmmo, 0), 4);
    EXPECT_EQ(lua_gettop(lua->GetState()), 0);
}

} // namespace
