// The bounded pattern functions of guarded Lua states against the string library's own: for any short text, pattern
// and replacement, find, match, gmatch and gsub give the same results or the same error. The sizes are kept
// small so that the library's matcher, which backtracks without bound, always finishes.
//   input: one byte choosing the function, then pattern, text and replacement separated by 0x01 bytes

#include "engine/system/BoundedPattern.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <lua.hpp>

using namespace Vorn;

namespace {

constexpr std::size_t kMaxPattern = 16;
constexpr std::size_t kMaxText = 16;

bool AlwaysGoOn(void*) { return true; }
const BoundedPattern::Watch kWatch{&AlwaysGoOn, nullptr, "stopped"};

// Runs the named function of the table library ("string" or "bounded") on the arguments; its results (or the
// error) as text.
std::string Outcome(lua_State* L, const char* library, const char* function, const std::string& pattern,
                    const std::string& text, const std::string& replacement) {
    int top = lua_gettop(L);
    lua_getglobal(L, "Collect");
    lua_getglobal(L, library);
    lua_getfield(L, -1, function);
    lua_remove(L, -2);
    lua_pushlstring(L, text.data(), text.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_pushlstring(L, replacement.data(), replacement.size());
    std::string result;
    if (lua_pcall(L, 4, 1, 0) == 0 && lua_isstring(L, -1)) {
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        result.assign(bytes, length);
    } else {
        result = "?";
    }
    lua_settop(L, top);
    return result;
}

lua_State* MakeState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_newtable(L);
    BoundedPattern::Install(L, -1, &kWatch);
    lua_setglobal(L, "bounded");
    // Collect(f, text, pattern, replacement): what f gives, as one text; gmatch's matches are gathered.
    luaL_dostring(L, R"(
        local function show(ok, ...)
            if not ok then return 'error: ' .. tostring((...)) end
            local parts = {}
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
            return table.concat(parts, ',')
        end
        function Collect(f, text, pattern, replacement)
            if f == string.gmatch or f == bounded.gmatch then
                return show(pcall(function()
                    local parts, n = {}, 0
                    for a, b in f(text, pattern) do
                        n = n + 1
                        if n > 64 then break end
                        parts[#parts + 1] = tostring(a) .. '/' .. tostring(b)
                    end
                    return table.concat(parts, ' ')
                end))
            end
            if f == string.gsub or f == bounded.gsub then return show(pcall(f, text, pattern, replacement)) end
            return show(pcall(f, text, pattern))
        end)");
    return L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lua_State* L = MakeState();
    if (size < 1)
        return 0;
    static const char* const kFunctions[] = {"find", "match", "gmatch", "gsub"};
    const char* function = kFunctions[data[0] % 4];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t first = rest.find('\x01');
    std::string pattern = rest.substr(0, first);
    std::string text, replacement;
    if (first != std::string::npos) {
        std::size_t second = rest.find('\x01', first + 1);
        text = rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos)
            replacement = rest.substr(second + 1, 8);
    }
    // The library ends a pattern at a zero byte; these functions take it as a character.
    if (pattern.size() > kMaxPattern || text.size() > kMaxText || pattern.find('\0') != std::string::npos)
        return 0;
    std::string expected = Outcome(L, "string", function, pattern, text, replacement);
    std::string got = Outcome(L, "bounded", function, pattern, text, replacement);
    if (expected != got)
        std::abort();
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
