#pragma once
// A script number argument as an int, truncated; values beyond the int range (and NaN) become INT_MIN, which no
// item, mission or category has, so they are refused downstream instead of wrapping into a valid number.
// Raises the binding's argument error for a missing or non-number argument.

#include <climits>
#include <lua.hpp>

namespace KrellixAI {

inline int CheckScriptInt(lua_State* L, int index) {
    double value = luaL_checknumber(L, index);
    if (!(value > double(INT_MIN) - 1.0 && value < double(INT_MAX) + 1.0))
        return INT_MIN;
    return int(value);
}

} // namespace KrellixAI
