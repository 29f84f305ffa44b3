// The Lua class "Registry": registry:Get(path) and registry:Set(path, value).
#include "engine/system/Registry.h"

#include <climits>
#include <cmath>

namespace Vorn {

const char Registry::className[] = "Registry";

const Lunar<Registry>::MethodEntry Registry::methods[] = {
    {"Set", &Registry::Set},
    {"Get", &Registry::Get},
    {nullptr, nullptr},
};

// Get(path) -> the key's value, nil when missing or never set.
int Registry::Get(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    RegistryKey* key = FindKey(path, false);
    if (!key) {
        lua_pushnil(L);
        return 1;
    }
    RegistryKey::Data data = key->GetRaw();
    switch (key->GetType()) {
    case RegistryKey::kBool: lua_pushboolean(L, data.b); break;
    case RegistryKey::kInt: lua_pushinteger(L, data.i); break;
    case RegistryKey::kFloat: lua_pushnumber(L, data.f); break;
    case RegistryKey::kString: lua_pushstring(L, data.s ? data.s : ""); break;
    default: lua_pushnil(L); break;
    }
    return 1;
}

// Set(path, value) -> true when stored. Booleans stay booleans; numbers and numeric strings become ints when
// whole (clamped to the int range) and floats otherwise; other strings are stored as text; anything else is
// refused.
int Registry::Set(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    bool result = false;
    if (lua_type(L, 2) == LUA_TBOOLEAN) {
        result = SetBool(path, lua_toboolean(L, 2));
    } else if (lua_isnumber(L, 2)) {
        double value = lua_tonumber(L, 2);
        if (value == std::floor(value)) {
            int whole = value >= static_cast<double>(INT_MAX) ? INT_MAX
                      : value <= static_cast<double>(INT_MIN) ? INT_MIN
                      : static_cast<int>(value);
            result = SetInt(path, whole);
        } else {
            result = SetFloat(path, static_cast<float>(value));
        }
    } else if (lua_type(L, 2) == LUA_TSTRING) {
        result = SetString(path, lua_tostring(L, 2));
    }
    lua_pushboolean(L, result);
    return 1;
}

} // namespace Vorn
