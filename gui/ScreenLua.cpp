// The Lua class "Screen": "GetControl", "GetText", "GetTouchableControl", "RemoveControl", "GetTime".
#include "gui/Screen.h"

#include "engine/system/TextDict.h"
#include "gui/Control.h"
#include "platform/EngineClock.h"

namespace Mivo {

const char Screen::className[] = "Screen";

// The null pair ends the table, so new entries go above it. "RemoveControl" maps to
// RemoveControlLua because the plain name belongs to the C++ method that takes a Control.
const Vorn::Lunar<Screen>::MethodEntry Screen::methods[] = {
    {"GetControl", &Screen::GetControl},
    {"GetText", &Screen::GetText},
    {"GetTouchableControl", &Screen::GetTouchableControl},
    {"RemoveControl", &Screen::RemoveControlLua},
    {"GetTime", &Screen::GetTime},
    {nullptr, nullptr},
};

// An unknown name returns no value, which the script sees as nil.
int Screen::GetControl(lua_State* L) {
    Control* control = FindControl(luaL_checkstring(L, 1));
    if (!control)
        return 0;
    PushControlByType(L, control);
    return 1;
}

int Screen::GetText(lua_State* L) {
    Vorn::NarrowString id = luaL_checkstring(L, 1);
    Vorn::NarrowString text = Vorn::g_textDict ? Vorn::NarrowString(Vorn::g_textDict->GetText(id)) : id;
    lua_pushstring(L, text.c_str());
    return 1;
}

int Screen::GetTouchableControl(lua_State* L) {
    double x = luaL_checknumber(L, 1);
    double y = luaL_checknumber(L, 2);
    // Converting a double beyond the int range is undefined, so large values stop at the ends: 3e9
    // becomes 2147483647, while 12.9 becomes 12.
    auto toInt = [](double v) { return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : int(v); };
    Control* control = HitTest(toInt(x), toInt(y));
    if (!control)
        return 0;
    // Pushed as class "Control" whatever its real type, unlike GetControl, which picks the class
    // by type.
    Vorn::Lunar<Control>::Push(L, control);
    return 1;
}

int Screen::RemoveControlLua(lua_State* L) {
    RemoveControl(Vorn::Lunar<Control>::Check(L, 1));
    return 0;
}

int Screen::GetTime(lua_State* L) {
    lua_pushnumber(L, double(Vorn::GetTimeMs()));
    return 1;
}

} // namespace Mivo
