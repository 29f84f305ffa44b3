// The Lua class "Hud": the in-game menu's script switches the experience, score and nuke panels, asks whether a
// tap lands on the level-up indicator or the nuke icon where they stand now, and how deep the top band is.

#include "engine/system/Lua.h"
#include "game/interface/Hud.h"
#include "game/progression/Achievements.h"
#include "game/progression/ScriptNumber.h"
#include "game/world/Map.h"

namespace KrellixAI {

const char Hud::className[] = "Hud";

const Vorn::Lunar<Hud>::MethodEntry Hud::methods[] = {
    {"ShowXp", &Hud::ShowXp},
    {"ShowScore", &Hud::ShowScore},
    {"ShowNuke", &Hud::ShowNuke},
    {"IsOnLevelUpIcon", &Hud::IsOnLevelUpIcon},
    {"IsOnNukeIcon", &Hud::IsOnNukeIcon},
    {"GetTopBand", &Hud::GetTopBand},
    {nullptr, nullptr},
};

int Hud::ShowXp(lua_State* L) {
    showXp = lua_toboolean(L, 1) != 0;
    return 0;
}

int Hud::ShowScore(lua_State* L) {
    showScore = lua_toboolean(L, 1) != 0;
    return 0;
}

int Hud::ShowNuke(lua_State* L) {
    showNuke = lua_toboolean(L, 1) != 0;
    return 0;
}

namespace {

// The level's view size, from its map (0 x 0 without one).
void ViewSize(const LevelView* level, int& width, int& height) {
    const Map* map = level ? level->GetMap() : nullptr;
    width = map ? map->viewWidth : 0;
    height = map ? map->viewHeight : 0;
}

} // namespace

// IsOnLevelUpIcon(x, y) -> boolean
int Hud::IsOnLevelUpIcon(lua_State* L) {
    int x = CheckScriptInt(L, 1), y = CheckScriptInt(L, 2), width = 0, height = 0;
    ViewSize(level, width, height);
    lua_pushboolean(L, width > 0 && IsOnLevelUpIcon(x, y, width, height));
    return 1;
}

// IsOnNukeIcon(x, y) -> boolean
int Hud::IsOnNukeIcon(lua_State* L) {
    int x = CheckScriptInt(L, 1), y = CheckScriptInt(L, 2), width = 0, height = 0;
    ViewSize(level, width, height);
    lua_pushboolean(L, width > 0 && IsOnNukeIcon(x, y, width, height));
    return 1;
}

// GetTopBand(width, height) -> pixels: how far down the screen the panels and the achievement banner below them
// reach in play, on a screen of that size; the menu's pages keep below it.
int Hud::GetTopBand(lua_State* L) {
    int width = CheckScriptInt(L, 1), height = CheckScriptInt(L, 2);
    lua_pushnumber(L, GetPanelsFoot() + Achievements::LayoutFor(width, height).height);
    return 1;
}

void Hud::RegisterLua(Vorn::Lua* lua) {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<Hud>::Register(lua);
    Hud* hud = GetInstance();
    Vorn::Lunar<Hud>::Push(lua->GetState(), hud);
    lua->SetGlobal("Hud");
    if (hud)
        hud->menuScript = lua;
}

void Hud::UnregisterLua(Vorn::Lua* lua) {
    Hud* hud = GetInstance();
    if (hud && hud->menuScript.Get() == lua)
        hud->menuScript = nullptr;
}

} // namespace KrellixAI
