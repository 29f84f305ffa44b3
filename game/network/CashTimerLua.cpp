// The Lua class "CashTimer" (the global CashTimer of the main-menu state only).
#include "game/network/CashTimer.h"

namespace KrellixAI {

const char CashTimer::className[] = "CashTimer";

const Vorn::Lunar<CashTimer>::MethodEntry CashTimer::methods[] = {
    {"IsCorrect", &CashTimer::LuaIsCorrect},
    {"GetWaitTime", &CashTimer::LuaGetWaitTime},
    {"RequestNext", &CashTimer::LuaRequestNext},
    {"Cash", &CashTimer::LuaCash},
    {"Epoch", &CashTimer::LuaEpoch},
    {nullptr, nullptr},
};

void CashTimer::RegisterLua(CashTimer* timer, Vorn::Lua* lua) {
    if (!timer || !lua || !lua->IsValid())
        return;
    Vorn::Lunar<CashTimer>::Register(lua);
    Vorn::Lunar<CashTimer>::Push(lua->state, timer, Vorn::Lunar<CashTimer>::kNativeOwned);
    lua->SetGlobal("CashTimer");
}

// IsCorrect() -> true once a trusted network time is known.
int CashTimer::LuaIsCorrect(lua_State* L) {
    lua_pushboolean(L, IsCorrect());
    return 1;
}

// GetWaitTime() -> seconds until the next free cash (zero or negative once due).
int CashTimer::LuaGetWaitTime(lua_State* L) {
    lua_pushnumber(L, GetWaitTime());
    return 1;
}

// RequestNext(): schedules the next free cash; the script saves when it wants to.
int CashTimer::LuaRequestNext(lua_State* L) {
    RequestNext();
    return 0;
}

// Cash() -> the amount of the next free cash.
int CashTimer::LuaCash(lua_State* L) {
    lua_pushnumber(L, GetCash());
    return 1;
}

// Epoch() -> the timer's clock, Unix seconds (0 without a network time).
int CashTimer::LuaEpoch(lua_State* L) {
    lua_pushnumber(L, GetEpoch());
    return 1;
}

} // namespace KrellixAI
