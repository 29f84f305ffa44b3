#pragma once
// ScriptCatalogue: every function the native code calls by name in the game's scripts, in one table: its name,
// the script it lives in, how many arguments it takes and how many results the caller reads. Callers name a
// function by its ScriptFunction value, never by a string, so a renamed script function is changed here once.
// The one exception is a map's triggers: each names its own function in the map file, so those calls stay
// dynamic (the trigger manager checks and reports them itself).
//
// CallScriptFunction checks each call: a function the script does not define, or one that raises an error, is
// written to the developer console once per function and Lua state (a per-frame hook such as "PM" would
// otherwise fill the console), its arguments are popped and no result is pushed, so a failure is never read as a
// result and the stack is always left balanced. Once the state's guard has ended its runs (LuaGuard.h), the calls
// it refuses are not reported one by one: the end is written once, "script: <name> run no more".
//
// Same thread as the Lua state it is given.

#include "engine/system/Lua.h"

namespace KrellixAI {

enum class ScriptFunction {
    // The game script (GameLogic.lua).
    IsRailgun,
    PerkRunner, PerkAmmoManiac, PerkAmmoManiac3, PerkFastHands, PerkComeGetSome, PerkRegeneration, PerkRage,
    PerkBonusItems, PerkEndoskeleton, PerkSniper,
    DoReload, NextBoughtWeapon, PrevBoughtWeapon, BuyAmmo,
    CheckNumBoughtWeapons, GetAmmo,
    // The game script, called by the game manager, the gameplay job and the developer console.
    Tick, WeaponBoost, CheckRage, GetProgress, MonsterKilled, PauseLevelTick, ReportPoints,
    CheckReload, CheckAmmo, CheckWeapon, CheckWeaponSlowDown,
    Shot, SpawnEntity, FireGrenade, PlaceMine, HoundShot, GameWon,
    // The game script, called by the map, the pickups and the monsters.
    SetMapSize, PickupWeapon, StopReload, CheckSelfExplosion, EntityFireWeapon,
    // The in-game menu's script (menu/ingame.lua).
    PM, StartPauseMenu, StartPerkMenu, StartTutorial, StartStoryTutorial, StartSummary, SetXperiaTutorialVisible,
    CheckMissionData,
    // The script state of the shop's latest registration.
    ShopLock, ShopUnlock, ShopLock2, ShopUnlock2, UpdateCash, DisableDoubleCash, CheckShopLock, ShowPopup,
    // The synced data script.
    UpdateVersion, UpdateMenuDB, UpdadateIngameDB, UpdateItemDB,
    // The main menu's own script (menu/mainmenu.lua).
    SetXperiaHelpVisible, CheckUpdateAvailable,
    // The download screen's script (menu/downloader.lua).
    SetStrings, SetPromptText, StartPrompt, VerificationAgain,
    // The loading screen's offer (menu/featureapp.lua).
    SetCash, SetTitle, SetIcon, SetPrice, ShowFeatureApp,
    Count
};

enum class ScriptHost { Game, InGameMenu, ShopMenu, SyncedData, MainMenu, DownloadScreen, OfferScreen };

struct ScriptFunctionInfo {
    const char* name;
    ScriptHost host;
    int arguments;
    int results;
};

// The table entry of a function.
const ScriptFunctionInfo& GetScriptFunctionInfo(ScriptFunction function);

// Calls function with its arguments already pushed on lua's stack (as many as the catalogue says). True when the
// call succeeded: the catalogue's number of results then replaces the arguments. False otherwise: the arguments
// are gone, nothing was pushed, and the failure was reported (once per function and state).
bool CallScriptFunction(Vorn::Lua* lua, ScriptFunction function);

// Calls a function of no arguments and no results.
bool CallScriptFunction0(Vorn::Lua* lua, ScriptFunction function);

// Calls a function of no arguments and reads its results (as many as the catalogue says) as numbers into
// answers. A result that is no number keeps the value the caller put in its place, and so does every result of a
// failed call (false). The stack is left as it was.
bool CallScriptForNumbers(Vorn::Lua* lua, ScriptFunction function, double* answers);

// Calls a function of no arguments and one result read as a number (fallback when the call fails or the result is
// no number); the stack is left as it was.
double CallScriptForNumber(Vorn::Lua* lua, ScriptFunction function, double fallback);

// Calls a function of no arguments and one result read as a boolean (false when the call fails); stack balanced.
bool CallScriptForBool(Vorn::Lua* lua, ScriptFunction function);

} // namespace KrellixAI
