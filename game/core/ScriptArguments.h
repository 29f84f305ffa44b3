#pragma once
// The number arguments of the game's Lua bindings: a missing or non-number argument raises the binding's argument
// error (luaL_checknumber); a number becomes a float, and an int is truncated from that float toward zero (NaN 0,
// clamped to the int range; FloatToInt.h). Any thread that owns the state.

#include "game/core/FloatToInt.h"

#include <lua.hpp>

namespace KrellixAI {

inline float CheckFloat(lua_State* L, int index) { return static_cast<float>(luaL_checknumber(L, index)); }
inline int CheckInt(lua_State* L, int index) { return TruncateToInt(CheckFloat(L, index)); }

} // namespace KrellixAI
