// The Lua class "Hud": the in-game menu's script switches the experience, score and nuke panels.

#include "engine/system/Lua.h"
#include "game/interface/Hud.h"

namespace KrellixAI {

const char Hud::className[] = "Hud";

const Vorn::Lunar<Hud>::MethodEntry Hud::methods[] = {
    {"ShowXp", &Hud::ShowXp},
    {"ShowScore", &Hud::ShowScore},
    {"ShowNuke", &Hud::ShowNuke},
    {nullptr, nullptr},
};

int Hud::ShowXp(lua_State* L) {
    // Lua's truth rules apply: nil, false or a missing argument hides the panel, while the number
    // 0 shows it.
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

void Hud::RegisterLua(Vorn::Lua* lua) {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<Hud>::Register(lua);
    // The script's global refers to this one HUD, and menuScript remembers the script for the
    // mission banners' questions.
    Hud* hud = GetInstance();
    Vorn::Lunar<Hud>::Push(lua->GetState(), hud);
    lua->SetGlobal("Hud");
    if (hud)
        hud->menuScript = lua;
}

void Hud::UnregisterLua(Vorn::Lua* lua) {
    Hud* hud = GetInstance();
    // Only the remembered script is forgotten, so unregistering another one leaves the banners'
    // source in place.
    if (hud && hud->menuScript.Get() == lua)
        hud->menuScript = nullptr;
}

} // namespace KrellixAI
