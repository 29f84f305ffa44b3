#pragma once
// KrellixAI::LuaMath: two-dimensional vector arithmetic for the gameplay script, in single precision like the
// native Vector<float>: the globals Rotate, Normalize, GetLength, DotProduct and CrossProduct. Arguments are
// checked as numbers (a missing or non-numeric one raises the usual Lua argument error) and rounded to float
// before any arithmetic.
//
// Same threading as the Lua state it is registered in.

#include "engine/system/Lua.h"

namespace KrellixAI {

class LuaMath {
public:
    // Sets the five globals in lua's state.
    static void Register(Vorn::Lua* lua);

    static int Rotate(lua_State* L);       // (x, y, angle) -> x', y'; positive angles turn +x toward +y
    static int Normalize(lua_State* L);    // (x, y) -> nx, ny, length; 0, 0, 0 for the zero vector
    static int GetLength(lua_State* L);    // (x, y) -> length
    static int DotProduct(lua_State* L);   // (x1, y1, x2, y2) -> x1 x2 + y1 y2
    static int CrossProduct(lua_State* L); // (x1, y1, x2, y2) -> x1 y2 - x2 y1
};

} // namespace KrellixAI
