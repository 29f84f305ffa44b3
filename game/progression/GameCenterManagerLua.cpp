// The Lua class "GameCenterManager" (the global object GameCenterManager) and the tables "ScoreCategory" and
// "GameCenterType".
#include "engine/system/Lua.h"
#include "game/services/AnalyticsManager.h"
#include "game/progression/GameCenterManager.h"
#include "game/progression/ScriptNumber.h"

namespace KrellixAI {

const char GameCenterManager::className[] = "GameCenterManager";

// The null pair ends the list, so new entries go above it.
const Vorn::Lunar<GameCenterManager>::MethodEntry GameCenterManager::methods[] = {
    {"SubmitScore", &GameCenterManager::LuaSubmitScore},
    {"SubmitScoreKiip", &GameCenterManager::LuaSubmitScoreKiip},
    {"ShowLeaderboard", &GameCenterManager::LuaShowLeaderboard},
    {"SetDefaultGameCenter", &GameCenterManager::LuaSetDefaultGameCenter},
    {"GetDefaultGameCenter", &GameCenterManager::LuaGetDefaultGameCenter},
    {"Achievement", &GameCenterManager::LuaAchievement},
    {"ShowAchievements", &GameCenterManager::LuaShowAchievements},
    {"SubmitAllAchievements", &GameCenterManager::LuaSubmitAllAchievements},
    {nullptr, nullptr},
};

void GameCenterManager::RegisterLua(GameCenterManager* manager, Vorn::Lua* lua) {
    if (!manager || !lua || !lua->IsValid())
        return;
    Vorn::Lunar<GameCenterManager>::Register(lua);
    // Push leaves the object on the Lua stack and SetGlobal takes it from there, so nothing may
    // come between the two calls.
    Vorn::Lunar<GameCenterManager>::Push(lua->GetState(), manager, Vorn::Lunar<GameCenterManager>::kNativeOwned);
    lua->SetGlobal("GameCenterManager");
    Vorn::NarrowString text;
    // The values come from the C++ enum, which also indexes the category tables, so a script's
    // SC_ICE and the native one stay equal.
    Vorn::Lua::EnumBegin(text, "ScoreCategory");
    Vorn::Lua::EnumAdd(text, "SC_MOON", SC_MOON);
    Vorn::Lua::EnumAdd(text, "SC_MARS", SC_MARS);
    Vorn::Lua::EnumAdd(text, "SC_SPACESHIP", SC_SPACESHIP);
    Vorn::Lua::EnumAdd(text, "SC_ICE", SC_ICE);
    lua->EnumEnd(text);
    Vorn::Lua::EnumBegin(text, "GameCenterType");
    Vorn::Lua::EnumAdd(text, "GameCenter::Default", Default);
    Vorn::Lua::EnumAdd(text, "GameCenter::GameKit", GameKit);
    Vorn::Lua::EnumAdd(text, "GameCenter::OpenFeint", OpenFeint);
    lua->EnumEnd(text);
}

// SubmitScore(category, score)
int GameCenterManager::LuaSubmitScore(lua_State* L) {
    int category = CheckScriptInt(L, 1);
    SubmitCategoryScore(category, CheckScriptInt(L, 2));
    return 0;
}

// SubmitScoreKiip(map kind, score): the rewards hook for the moon, mars and spaceship maps only.
int GameCenterManager::LuaSubmitScoreKiip(lua_State* L) {
    int kind = CheckScriptInt(L, 1);
    int score = CheckScriptInt(L, 2);
    // SC_ICE, 3, is left out here, while SubmitCategoryScore does pass its name to the same hook.
    if (kind >= SC_MOON && kind <= SC_SPACESHIP)
        AnalyticsManager::SubmitKiipScore(score, RewardsName(kind));
    return 0;
}

// ShowLeaderboard(category or nil)
int GameCenterManager::LuaShowLeaderboard(lua_State* L) {
    // An explicit nil asks for a leaderboard with no category; a call without arguments has a top
    // of 0 and goes on to the number check below.
    if (lua_gettop(L) >= 1 && lua_isnil(L, 1)) {
        if (primary)
            primary->ShowLeaderboard("");
        return 0;
    }
    ShowCategoryLeaderboard(CheckScriptInt(L, 1));
    return 0;
}

// SetDefaultGameCenter(type)
int GameCenterManager::LuaSetDefaultGameCenter(lua_State* L) {
    SetDefaultGameCenterType(CheckScriptInt(L, 1));
    return 0;
}

// GetDefaultGameCenter() -> type, read as unsigned
int GameCenterManager::LuaGetDefaultGameCenter(lua_State* L) {
    // A negative stored type comes back as a large positive number: -1 gives 4294967295.
    lua_pushnumber(L, double(unsigned(GetDefaultGameCenterType())));
    return 1;
}

// Achievement(id, title, icon, unused number, percent = 100)
int GameCenterManager::LuaAchievement(lua_State* L) {
    Vorn::NarrowString id = luaL_checkstring(L, 1);
    Vorn::NarrowString title = luaL_checkstring(L, 2);
    int icon = CheckScriptInt(L, 3);
    // The value is dropped, but the argument must still be a number or a string that converts to
    // one, or Lua raises an error.
    luaL_checknumber(L, 4);
    // Only a real number counts as a percent. A missing value, nil or even the string "50" becomes
    // 100 and completes the achievement, so partial progress must be passed as a number.
    float percent = lua_type(L, 5) == LUA_TNUMBER ? float(lua_tonumber(L, 5)) : 100.0f;
    ReportAchievement(id, title, icon, percent);
    return 0;
}

int GameCenterManager::LuaShowAchievements(lua_State*) {
    if (primary)
        primary->ShowAchievements();
    return 0;
}

// Takes the same path as a sign-in, and so sends nothing unless the primary backend is signed in.
int GameCenterManager::LuaSubmitAllAchievements(lua_State*) {
    SubmitAchievements();
    return 0;
}

} // namespace KrellixAI
