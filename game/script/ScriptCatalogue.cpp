/*
 * Calls Lua functions chosen by enum value, using a constant table for each one's name and its
 * argument and result counts. CallScriptFunction does the checking, the call and the failure
 * reports, and on success leaves the results on the stack. The other call helpers go through it,
 * read what they need and pop the results, so their callers never touch the stack afterwards.
 */
#include "game/script/ScriptCatalogue.h"

#include "engine/base/Console.h"
#include "engine/system/LuaGuard.h"

#include <algorithm>
#include <iterator>

namespace KrellixAI {

namespace {

using Host = ScriptHost;

// Indexed directly by the ScriptFunction value, so the rows must stand in the enum's order. Two
// swapped rows would still compile, and each value would then call the other's function with the
// wrong counts.
constexpr ScriptFunctionInfo kCatalogue[] = {
    {"IsRailgun", Host::Game, 0, 1},
    {"PerkRunner", Host::Game, 0, 0},
    {"PerkAmmoManiac", Host::Game, 0, 0},
    {"PerkAmmoManiac3", Host::Game, 0, 0},
    {"PerkFastHands", Host::Game, 0, 0},
    {"PerkComeGetSome", Host::Game, 0, 0},
    {"PerkRegeneration", Host::Game, 0, 0},
    {"PerkRage", Host::Game, 0, 0},
    {"PerkBonusItems", Host::Game, 0, 0},
    {"PerkEndoskeleton", Host::Game, 0, 0},
    {"PerkSniper", Host::Game, 0, 0},
    {"DoReload", Host::Game, 0, 0},
    {"NextBoughtWeapon", Host::Game, 0, 0},
    {"PrevBoughtWeapon", Host::Game, 0, 0},
    {"BuyAmmo", Host::Game, 0, 0},
    {"CheckNumBoughtWeapons", Host::Game, 0, 1},
    {"GetAmmo", Host::Game, 0, 1},
    {"Tick", Host::Game, 0, 0},
    {"WeaponBoost", Host::Game, 1, 0},
    {"CheckRage", Host::Game, 0, 1},
    {"GetProgress", Host::Game, 0, 1},
    {"MonsterKilled", Host::Game, 0, 0},
    {"PauseLevelTick", Host::Game, 1, 0},
    {"ReportPoints", Host::Game, 2, 0},
    {"CheckReload", Host::Game, 0, 1},
    {"CheckAmmo", Host::Game, 0, 2},
    {"CheckWeapon", Host::Game, 0, 1},
    {"CheckWeaponSlowDown", Host::Game, 0, 1},
    {"Shot", Host::Game, 1, 0},
    {"SpawnEntity", Host::Game, 3, 0},
    {"FireGrenade", Host::Game, 0, 0},
    {"PlaceMine", Host::Game, 0, 0},
    {"HoundShot", Host::Game, 2, 0},
    {"GameWon", Host::Game, 0, 0},
    {"SetMapSize", Host::Game, 2, 0},
    {"PickupWeapon", Host::Game, 1, 0},
    {"StopReload", Host::Game, 0, 0},
    {"CheckSelfExplosion", Host::Game, 0, 6},
    {"EntityFireWeapon", Host::Game, 4, 0},
    {"PM", Host::InGameMenu, 2, 0},
    {"StartPauseMenu", Host::InGameMenu, 0, 0},
    {"StartPerkMenu", Host::InGameMenu, 0, 0},
    {"StartTutorial", Host::InGameMenu, 1, 0},
    {"StartStoryTutorial", Host::InGameMenu, 1, 0},
    {"StartSummary", Host::InGameMenu, 6, 0},
    {"SetXperiaTutorialVisible", Host::InGameMenu, 1, 0},
    {"CheckMissionData", Host::InGameMenu, 1, 3},
    {"ShopLock", Host::ShopMenu, 0, 0},
    {"ShopUnlock", Host::ShopMenu, 0, 0},
    {"ShopLock2", Host::ShopMenu, 0, 0},
    {"ShopUnlock2", Host::ShopMenu, 0, 0},
    {"UpdateCash", Host::ShopMenu, 0, 0},
    {"DisableDoubleCash", Host::ShopMenu, 0, 0},
    {"CheckShopLock", Host::ShopMenu, 0, 1},
    {"ShowPopup", Host::ShopMenu, 2, 0},
    {"UpdateVersion", Host::SyncedData, 0, 0},
    {"UpdateMenuDB", Host::SyncedData, 0, 0},
    {"UpdadateIngameDB", Host::SyncedData, 0, 0},
    {"UpdateItemDB", Host::SyncedData, 0, 0},
    {"SetXperiaHelpVisible", Host::MainMenu, 1, 0},
    {"CheckUpdateAvailable", Host::MainMenu, 1, 0},
    {"SetStrings", Host::DownloadScreen, 3, 0},
    {"SetPromptText", Host::DownloadScreen, 1, 0},
    {"StartPrompt", Host::DownloadScreen, 0, 0},
    {"VerificationAgain", Host::DownloadScreen, 0, 0},
    {"SetCash", Host::OfferScreen, 1, 0},
    {"SetTitle", Host::OfferScreen, 1, 0},
    {"SetIcon", Host::OfferScreen, 1, 0},
    {"SetPrice", Host::OfferScreen, 1, 0},
    {"ShowFeatureApp", Host::OfferScreen, 0, 0},
};
// The array's length comes from its rows, so a value added to the enum without a row stops the
// build here instead of reading past the end. Only the number is checked, not the order.
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == std::size_t(ScriptFunction::Count),
              "one catalogue entry per script function");

// Worked out at compile time to size the buffer in CallScriptForNumber. It starts at 1 so that the
// buffer has an element to return even if no row had results; with these rows CheckSelfExplosion
// makes it 6.
constexpr int MostResults() {
    int most = 1;
    for (const ScriptFunctionInfo& info : kCatalogue)
        most = info.results > most ? info.results : most;
    return most;
}
constexpr int kMostResults = MostResults();

// The functions already reported in a state live in a table of the state's own registry, so the memory of what
// was said dies with the state and a new level reports afresh.
constexpr const char* kReportedKey = "krellix.scriptfailures";
// The entry of that table for the end of the state's runs (no function has this name).
constexpr const char* kRunsEndedEntry = "(the runs' end)";

// True the first time a function's failure is seen in L's state. Stack balanced.
bool FirstFailure(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, kReportedKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setfield pops the value it stores, so a second reference is pushed first and the
        // table stays on top for the lookup below.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kReportedKey);
    }
    lua_getfield(L, -1, name);
    bool first = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (first) {
        lua_pushboolean(L, 1);
        // The table now lies under the pushed true, hence -2; storing pops the true and leaves the
        // table for the last pop.
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
    return first;
}

} // namespace

const ScriptFunctionInfo& GetScriptFunctionInfo(ScriptFunction function) {
    return kCatalogue[std::size_t(function)];
}

bool CallScriptFunction(Vorn::Lua* lua, ScriptFunction function) {
    const ScriptFunctionInfo& info = GetScriptFunctionInfo(function);
    // Without a valid state there is no stack to tidy and no place to remember a report, so this
    // failure is silent.
    if (!lua || !lua->IsValid())
        return false;
    lua_State* L = lua->GetState();
    if (!lua->IsFunction(info.name)) {
        // No call will consume the arguments the caller pushed, so they are removed here by the
        // catalogue's count; pushing a different number would unbalance the stack.
        lua_pop(L, info.arguments);
        if (FirstFailure(L, info.name))
            Vorn::ConsolePrint("script: no function %s", info.name);
        return false;
    }
    // Once the guard has ended the state's runs, every call is refused: that is said once, not for each function.
    const bool refused = lua->HaveRunsEnded();
    if (const char* error = lua->Call(info.name, info.arguments, info.results)) {
        // refused was read before the call, so the call during which the runs end still reports
        // its own error, and the end is then reported below. Later calls find refused true and the
        // end already noted, and print nothing.
        if (!refused && FirstFailure(L, info.name))
            Vorn::ConsolePrint("script: %s failed: %s", info.name, error);
        if (lua->HaveRunsEnded() && FirstFailure(L, kRunsEndedEntry))
            Vorn::ConsolePrint("script: %s", Vorn::LuaGuard::Of(L)->GetEndReason());
        // A failed call leaves one value on the stack, popped only after error has been printed.
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool CallScriptFunction0(Vorn::Lua* lua, ScriptFunction function) {
    if (!CallScriptFunction(lua, function))
        return false;
    // Pops by the catalogue's count, so a function that does return results also leaves the stack
    // balanced here.
    lua_pop(lua->GetState(), GetScriptFunctionInfo(function).results);
    return true;
}

// answers must have room for the function's catalogued number of results, for example two doubles
// for CheckAmmo.
bool CallScriptForNumbers(Vorn::Lua* lua, ScriptFunction function, double* answers) {
    if (!CallScriptFunction(lua, function))
        return false;
    lua_State* L = lua->GetState();
    int results = GetScriptFunctionInfo(function).results;
    for (int i = 0; i < results; ++i) {
        // Negative indices count from the top: with two results, i = 0 reads -2, the first, and i
        // = 1 reads -1. The exact type is tested because lua_isnumber would also accept a string
        // such as "12".
        if (lua_type(L, i - results) == LUA_TNUMBER)
            answers[i] = lua_tonumber(L, i - results);
    }
    lua_pop(L, results);
    return true;
}

double CallScriptForNumber(Vorn::Lua* lua, ScriptFunction function, double fallback) {
    double values[kMostResults];
    // Every slot starts as the fallback, so a failed call or a non-number leaves it in values[0]
    // and the returned bool need not be checked.
    std::fill(std::begin(values), std::end(values), fallback);
    CallScriptForNumbers(lua, function, values);
    return values[0];
}

bool CallScriptForBool(Vorn::Lua* lua, ScriptFunction function) {
    if (!CallScriptFunction(lua, function))
        return false;
    lua_State* L = lua->GetState();
    int results = GetScriptFunctionInfo(function).results;
    // Reads the first result by Lua's truth rule: nil and false are false, while 0 is true. The
    // count is tested first because index 0 is no stack position.
    bool value = results > 0 && lua_toboolean(L, -results) != 0;
    lua_pop(L, results);
    return value;
}

} // namespace KrellixAI
