// The Lua class "MenuInGame": what the in-game menu's script asks of the game (the global "callback").

#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/level/GameManager.h"
#include "game/settings/Settings.h"
#include "game/interface/MenuInGame.h"
#include "game/menu/ControlSize.h"
#include "game/menu/MenuApp.h"
#include "game/services/Shell.h"
#include "game/progression/ScriptNumber.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"

#include <limits>

namespace KrellixAI {

namespace {

Vorn::Lua* GameScript() { return GameManager::s_instance ? GameManager::s_instance->GetLua() : nullptr; }

void StopLoops() {
    if (AudioManager::s_instance)
        AudioManager::s_instance->StopAllLoopedSounds();
}

// Calls a gameplay-script function of one number result and pushes it onto the menu's stack (nil when the
// script gives no number); the gameplay state's stack is left as it was.
void PushGameNumber(lua_State* L, ScriptFunction function, bool truncate) {
    double value = CallScriptForNumber(GameScript(), function, std::numeric_limits<double>::quiet_NaN());
    if (value != value)
        truncate ? lua_pushinteger(L, 0) : lua_pushnil(L);
    else if (truncate)
        lua_pushinteger(L, lua_Integer(value));
    else
        lua_pushnumber(L, value);
}

} // namespace

const char MenuInGame::className[] = "MenuInGame";

const Vorn::Lunar<MenuInGame>::MethodEntry MenuInGame::methods[] = {
    {"PerkSelected", &MenuInGame::PerkSelected},
    {"StopPerkMenu", &MenuInGame::StopPerkMenu},
    {"StopSummary", &MenuInGame::StopSummary},
    {"RestartLevel", &MenuInGame::RestartLevel},
    {"NextLevel", &MenuInGame::NextLevel},
    {"EndGame", &MenuInGame::EndGame},
    {"LogPerkName", &MenuInGame::LogPerkName},
    {"EndEvent", &MenuInGame::EndEvent},
    {"Reload", &MenuInGame::Reload},
    {"PerkMenu", &MenuInGame::PerkMenu},
    {"Nuke", &MenuInGame::Nuke},
    {"NextWeapon", &MenuInGame::NextWeapon},
    {"PrevWeapon", &MenuInGame::PrevWeapon},
    {"NumWeapons", &MenuInGame::NumWeapons},
    {"BuyAmmo", &MenuInGame::BuyAmmo},
    {"GetAmmo", &MenuInGame::GetAmmo},
    {"Save", &MenuInGame::Save},
    {"Teleport", &MenuInGame::Teleport},
    {"VideoAd", &MenuInGame::VideoAd},
    {"GetControlSize", &MenuInGame::GetControlSize},
    {"Playhaven", &MenuInGame::Playhaven},
    {nullptr, nullptr},
};

int MenuInGame::PerkSelected(lua_State* L) {
    int perk = CheckScriptInt(L, 1);
    GameManager* game = GameManager::s_instance;
    if (perk >= 0 && perk < PerkCount && game && game->GetStats())
        game->GetStats()->ApplyPerk(perk);
    return 0;
}

int MenuInGame::StopPerkMenu(lua_State*) {
    if (AudioManager::s_instance)
        AudioManager::s_instance->PauseLoopedSounds(false);
    if (GameManager::s_instance)
        GameManager::s_instance->SetPerkMenu(false);
    return 0;
}

int MenuInGame::StopSummary(lua_State*) {
    StopLoops();
    if (shell)
        shell->EnterMainMenu();
    return 0;
}

int MenuInGame::RestartLevel(lua_State*) {
    StopLoops();
    const char* level = Settings::Get(RegistryKeys::kLevelFile);
    if (level && shell)
        shell->EnterNextLevel(Vorn::NarrowString(level));
    return 0;
}

int MenuInGame::NextLevel(lua_State* L) {
    Vorn::NarrowString map(luaL_checkstring(L, 1));
    StopLoops();
    if (shell)
        shell->EnterNextLevel(map);
    return 0;
}

int MenuInGame::EndGame(lua_State*) {
    StopLoops();
    if (shell)
        shell->EnterEndOfStory();
    return 0;
}

int MenuInGame::LogPerkName(lua_State* L) {
    AnalyticsManager::LogEvent(luaL_checkstring(L, 1));
    return 0;
}

int MenuInGame::EndEvent(lua_State* L) {
    AnalyticsManager::EndTimedEvent(luaL_checkstring(L, 1));
    return 0;
}

int MenuInGame::Reload(lua_State*) {
    CallScriptFunction0(GameScript(), ScriptFunction::DoReload);
    return 0;
}

int MenuInGame::PerkMenu(lua_State*) {
    if (GameManager::s_instance)
        GameManager::s_instance->SetPerkMenu(true);
    return 0;
}

int MenuInGame::Nuke(lua_State*) {
    if (GameManager::s_instance)
        GameManager::s_instance->LaunchNuke();
    return 0;
}

int MenuInGame::NextWeapon(lua_State*) {
    CallScriptFunction0(GameScript(), ScriptFunction::NextBoughtWeapon);
    return 0;
}

int MenuInGame::PrevWeapon(lua_State*) {
    CallScriptFunction0(GameScript(), ScriptFunction::PrevBoughtWeapon);
    return 0;
}

int MenuInGame::NumWeapons(lua_State* L) {
    PushGameNumber(L, ScriptFunction::CheckNumBoughtWeapons, true);
    return 1;
}

int MenuInGame::BuyAmmo(lua_State*) {
    CallScriptFunction0(GameScript(), ScriptFunction::BuyAmmo);
    return 0;
}

int MenuInGame::GetAmmo(lua_State* L) {
    PushGameNumber(L, ScriptFunction::GetAmmo, false);
    return 1;
}

int MenuInGame::Save(lua_State*) {
    if (shell)
        shell->Save();
    return 0;
}

int MenuInGame::Teleport(lua_State*) {
    if (GameManager::s_instance)
        GameManager::s_instance->StartTeleport();
    return 0;
}

int MenuInGame::VideoAd(lua_State*) {
    AnalyticsManager::ShowVideoAd(0);
    return 0;
}

int MenuInGame::GetControlSize(lua_State* L) { return ControlSize::Push(screen.Get(), L); }

int MenuInGame::Playhaven(lua_State* L) {
    MenuApp::SetPlacement(Vorn::NarrowString(luaL_checkstring(L, 1)));
    return 0;
}

} // namespace KrellixAI
