/*
 * Both helpers keep the stack balanced on failure too, by popping whatever the failed call leaves
 * there.
 */
#include "game/progression/ScriptCall.h"

#include "engine/base/Console.h"

namespace KrellixAI {

bool CallScript(Vorn::Lua* lua, const char* name, int nargs, int nresults) {
    if (!lua || !lua->IsValid())
        return false;
    lua_State* L = lua->GetState();
    if (!lua->IsFunction(name)) {
        lua_pop(L, nargs);
        return false;
    }
    if (const char* error = lua->Call(name, nargs, nresults)) {
        // Printed before the pop, as Lua may free the string once it is off the stack.
        Vorn::ConsolePrint("script: %s failed: %s", name, error);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool CallScriptForBool(Vorn::Lua* lua, const char* name) {
    if (!CallScript(lua, name, 0, 1))
        return false;
    lua_State* L = lua->GetState();
    // Only nil and false read as false; 0 is true in Lua.
    bool result = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return result;
}

} // namespace KrellixAI
