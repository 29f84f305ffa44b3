// The Lua class "MenuInGame": what the in-game menu's script asks of the game (the global "callback"). What it
// asks of the level goes to the level handed to the menu (nothing without one).

#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/settings/Settings.h"
#include "game/interface/MenuInGame.h"
#include "game/menu/ControlSize.h"
#include "game/menu/MenuApp.h"
#include "game/services/Shell.h"
#include "game/progression/Perks.h"
#include "game/progression/ScriptNumber.h"
#include "gui/Screen.h"

namespace KrellixAI {

namespace {

// Audio may be null, as it is when there is no level to supply services.
void StopLoops(AudioManager* audio) {
    if (audio)
        audio->StopAllLoopedSounds();
}

} // namespace

const char MenuInGame::className[] = "MenuInGame";

// The strings are the method names the script calls on "callback", so renaming one breaks the
// script even though the C++ still builds. The null pair ends the table.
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

// The number is an index into the Perk constants the menu registered. Anything outside 0 to
// PerkCount - 1 is dropped without an error. As in the other methods here, the returned int is the
// count of values handed back to Lua.
int MenuInGame::PerkSelected(lua_State* L) {
    int perk = CheckScriptInt(L, 1);
    if (perk >= 0 && perk < PerkCount && level)
        level->PickPerk(perk);
    return 0;
}

// The counterpart of PauseLoops: lets the paused loops sound again, then has the level close the
// perk page.
int MenuInGame::StopPerkMenu(lua_State*) {
    if (AudioManager* audio = GetServices().audio)
        audio->PauseLoopedSounds(false);
    if (level)
        level->SetPerkMenu(false);
    return 0;
}

// The loops are stopped before the job switch, as in the other methods that leave the level, so
// none is left sounding in the main menu.
int MenuInGame::StopSummary(lua_State*) {
    StopLoops(GetServices().audio);
    if (shell)
        shell->EnterMainMenu();
    return 0;
}

int MenuInGame::RestartLevel(lua_State*) {
    StopLoops(GetServices().audio);
    // This local is the stored path of the level file and hides the member of the same name. With
    // no stored path only the sounds stop and the level is not restarted.
    const char* level = Settings::Get(RegistryKeys::kLevelFile);
    if (level && shell)
        shell->EnterNextLevel(Vorn::NarrowString(level));
    return 0;
}

int MenuInGame::NextLevel(lua_State* L) {
    // Read first because luaL_checkstring raises a Lua error on a missing argument, which then
    // leaves the method before any sound is stopped.
    Vorn::NarrowString map(luaL_checkstring(L, 1));
    StopLoops(GetServices().audio);
    if (shell)
        shell->EnterNextLevel(map);
    return 0;
}

int MenuInGame::EndGame(lua_State*) {
    StopLoops(GetServices().audio);
    if (shell)
        shell->EnterEndOfStory();
    return 0;
}

int MenuInGame::LogPerkName(lua_State* L) {
    AnalyticsManager::LogEvent(luaL_checkstring(L, 1));
    return 0;
}

// Ends the timed event of the name the script passes; neither a level nor an application is
// needed.
int MenuInGame::EndEvent(lua_State* L) {
    AnalyticsManager::EndTimedEvent(luaL_checkstring(L, 1));
    return 0;
}

int MenuInGame::Reload(lua_State*) {
    if (level)
        level->ReloadWeapon();
    return 0;
}

// Only asks the level to open the perk page. The loops are paused in StartPerkMenu, not here.
int MenuInGame::PerkMenu(lua_State*) {
    if (level)
        level->SetPerkMenu(true);
    return 0;
}

int MenuInGame::Nuke(lua_State*) {
    if (level)
        level->LaunchNuke();
    return 0;
}

// True asks for the next weapon; PrevWeapon makes the same call with false.
int MenuInGame::NextWeapon(lua_State*) {
    if (level)
        level->SwitchWeapon(true);
    return 0;
}

int MenuInGame::PrevWeapon(lua_State*) {
    if (level)
        level->SwitchWeapon(false);
    return 0;
}

int MenuInGame::NumWeapons(lua_State* L) {
    // The script counts whole weapons; no answer counts none.
    std::optional<double> count = level ? level->GetBoughtWeaponCount() : std::nullopt;
    // The cast cuts off the fraction, so an answer of 2.9 is handed over as 2.
    lua_pushinteger(L, count ? lua_Integer(*count) : 0);
    return 1;
}

int MenuInGame::BuyAmmo(lua_State*) {
    if (level)
        level->BuyAmmo();
    return 0;
}

// Gives nil when there is no answer, so the script can tell that from a true count of 0.
// NumWeapons, in contrast, gives 0 for both.
int MenuInGame::GetAmmo(lua_State* L) {
    std::optional<double> ammo = level ? level->GetAmmo() : std::nullopt;
    ammo ? lua_pushnumber(L, *ammo) : lua_pushnil(L);
    return 1;
}

int MenuInGame::Save(lua_State*) {
    if (shell)
        shell->Save();
    return 0;
}

int MenuInGame::Teleport(lua_State*) {
    if (level)
        level->StartTeleport();
    return 0;
}

int MenuInGame::VideoAd(lua_State*) {
    AnalyticsManager::ShowVideoAd(0);
    return 0;
}

// Push leaves its results on the Lua stack, and its return value serves directly as their count.
int MenuInGame::GetControlSize(lua_State* L) { return ControlSize::Push(screen.Get(), L); }

// A missing argument raises a Lua error before the placement is changed.
int MenuInGame::Playhaven(lua_State* L) {
    MenuApp::SetPlacement(shell, Vorn::NarrowString(luaL_checkstring(L, 1)));
    return 0;
}

} // namespace KrellixAI
