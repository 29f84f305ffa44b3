#pragma once
// What the progression, store and service tests share: a fresh registry over private test folders, a stand-in
// application that counts the game saves asked of it, a script state whose hook functions record every call they
// get, and a stand-in HUD for which the level keeps the mission banners.

#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"
#include "game/interface/GameplayInterface.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/game/support/RecordingShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ProgressionTest {

using namespace KrellixAI;

// Stands in for the application the shop, the game-centre manager and the cash timer are handed: it counts the
// saves they ask of it.
class SavingShell : public GameTest::RecordingShell {
public:
    void Save() override { ++saves; }
    int saves = 0;
};

// Stands in for a level's HUD: with one, the level keeps the slots whose mission banners it is to show in its
// feed (hudFeed.missionsAccomplished), in order.
using StandInHud = KrellixAI::GameplayHud;

// Script functions that record "name arg1 arg2" into the global list "calls".
constexpr const char* kRecorder = R"(
calls = {}
function record(name, result)
  return function(...)
    local line = name
    for _, v in ipairs({...}) do line = line .. " " .. tostring(v) end
    calls[#calls + 1] = line
    return result
  end
end
)";

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTest::MountTestFolders();
        ShellTest::RemoveSaves();
        Vorn::g_registry = new Vorn::Registry();
    }
    void TearDown() override {
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
    }

    // The application the services under test are handed to save through.
    SavingShell shell;

    // A state with the base, table and string libraries, the recorder and the global "registry".
    static Vorn::SmartPtr<Vorn::Lua> NewScriptState() {
        Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
        lua->OpenLibs(Vorn::Lua::kLibBase);
        lua->OpenLibs(Vorn::Lua::kLibTable);
        lua->OpenLibs(Vorn::Lua::kLibString);
        Run(lua.Get(), kRecorder);
        Vorn::Lunar<Vorn::Registry>::Register(lua.Get());
        Vorn::Lunar<Vorn::Registry>::Push(lua->GetState(), Vorn::g_registry.Get(),
                                          Vorn::Lunar<Vorn::Registry>::kNativeOwned);
        lua->SetGlobal("registry");
        return lua;
    }

    // Runs code; a failure fails the test with the error text.
    static void Run(Vorn::Lua* lua, const std::string& code) {
        lua_State* L = lua->GetState();
        int top = lua_gettop(L);
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            ADD_FAILURE() << lua_tostring(L, -1) << "\nin: " << code;
        lua_settop(L, top);
    }
    // The error text of code that must fail.
    static std::string RunFailing(Vorn::Lua* lua, const std::string& code) {
        lua_State* L = lua->GetState();
        int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_tostring(L, -1);
        else
            ADD_FAILURE() << "no error from: " << code;
        lua_settop(L, top);
        return error;
    }
    // The value of a Lua expression as text (tostring).
    static std::string Eval(Vorn::Lua* lua, const std::string& expression) {
        lua_State* L = lua->GetState();
        int top = lua_gettop(L);
        std::string code = "return tostring(" + expression + ")";
        std::string result;
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
            result = lua_tostring(L, -1);
        else
            ADD_FAILURE() << lua_tostring(L, -1) << "\nin: " << expression;
        lua_settop(L, top);
        return result;
    }
    // The recorded calls, then cleared.
    static std::vector<std::string> TakeCalls(Vorn::Lua* lua) {
        lua_State* L = lua->GetState();
        std::vector<std::string> lines;
        lua_getglobal(L, "calls");
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lines.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        Run(lua, "calls = {}");
        return lines;
    }

    static int RegistryInt(const char* path, int fallback = -12345) {
        int value = fallback;
        Vorn::g_registry->TryGetInt(path, &value);
        return value;
    }
};

} // namespace ProgressionTest
