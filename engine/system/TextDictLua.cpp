// The Lua class "TextDict".
#include "engine/system/TextDict.h"

namespace Vorn {

const char TextDict::className[] = "TextDict";

const Lunar<TextDict>::MethodEntry TextDict::methods[] = {
    {"Get", &TextDict::Get},
    {nullptr, nullptr},
};

int TextDict::Get(lua_State* L) {
    std::size_t length;
    // Raises a Lua error unless argument 1 is a string or number; this comes before any string
    // object exists whose destructor the jump could skip.
    const char* id = luaL_checklstring(L, 1, &length);
    NarrowString text(GetText(NarrowString(id, length)));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

} // namespace Vorn
