/*
 * Works out vector results for Lua callers: the functions read their arguments from the stack as
 * floats, push their results and return how many they pushed, which tells Lua the number of return
 * values.
 */
#include "game/math/LuaMath.h"

#include <cmath>

namespace KrellixAI {

namespace {

float Arg(lua_State* L, int index) { return float(luaL_checknumber(L, index)); }

// Reads four floats (two vectors) from the stack.
void Args4(lua_State* L, float v[4]) {
    for (int i = 0; i < 4; ++i)
        v[i] = Arg(L, i + 1);
}

} // namespace

void LuaMath::Register(Vorn::Lua* lua) {
    lua->RegisterFunction("Rotate", &Rotate);
    lua->RegisterFunction("Normalize", &Normalize);
    lua->RegisterFunction("GetLength", &GetLength);
    lua->RegisterFunction("DotProduct", &DotProduct);
    lua->RegisterFunction("CrossProduct", &CrossProduct);
}

int LuaMath::Rotate(lua_State* L) {
    float x = Arg(L, 1), y = Arg(L, 2), angle = Arg(L, 3);
    float c = std::cos(angle), s = std::sin(angle);
    // The angle is in radians: (1, 0) turned by half of pi gives (0, 1), up to rounding.
    lua_pushnumber(L, x * c - y * s);
    lua_pushnumber(L, x * s + y * c);
    return 2;
}

int LuaMath::Normalize(lua_State* L) {
    float x = Arg(L, 1), y = Arg(L, 2);
    float length = std::sqrt(x * x + y * y);
    // The zero vector takes inverse 0, since 1 / 0 times 0 would give NaN; (3, 4) gives 0.6, 0.8
    // and 5.
    float inverse = length != 0.0f ? 1.0f / length : 0.0f;
    lua_pushnumber(L, inverse * x);
    lua_pushnumber(L, inverse * y);
    lua_pushnumber(L, length);
    return 3;
}

int LuaMath::GetLength(lua_State* L) {
    float x = Arg(L, 1), y = Arg(L, 2);
    lua_pushnumber(L, std::sqrt(x * x + y * y));
    return 1;
}

int LuaMath::DotProduct(lua_State* L) {
    float v[4];
    Args4(L, v);
    lua_pushnumber(L, v[0] * v[2] + v[1] * v[3]);
    return 1;
}

int LuaMath::CrossProduct(lua_State* L) {
    float v[4];
    Args4(L, v);
    // Positive when the second vector is turned from the first toward +y: (1, 0) and (0, 1) give
    // 1, swapped they give -1.
    lua_pushnumber(L, v[0] * v[3] - v[2] * v[1]);
    return 1;
}

} // namespace KrellixAI
