/*
 * Turns text, reader functions and virtual files into Lua chunks, with every path ending in
 * LoadChunk, which looks at the first byte before Lua parses anything. The script-facing loaders
 * gather their whole source first and pass allowBinary as false. On failure they return nil and
 * the message, except dofile, which raises the message as an error.
 */
#include "engine/system/LuaLoad.h"

#include "engine/base/SmartPtr.h"
#include "engine/system/LuaGuard.h"
#include "engine/vfs/File.h"
#include "engine/vfs/Vfs.h"

#include <vector>

namespace Vorn {

int LoadChunk(lua_State* L, const char* data, std::size_t size, const char* chunkName, bool allowBinary) {
    // Lua 5.1 itself picks the bytecode loader by this first byte, so one byte decides; the size
    // test keeps an empty chunk from being read.
    if (!allowBinary && size > 0 && data[0] == LUA_SIGNATURE[0]) {
        lua_pushfstring(L, "%s: precompiled chunk refused (only the application's packages may hold them)",
                        chunkName ? chunkName : "?");
        return LUA_ERRSYNTAX;
    }
    LuaGuard::Protected scope(L);
    return luaL_loadbuffer(L, data, size, chunkName);
}

namespace {

// loadstring(s [, chunkname])
int SafeLoadString(lua_State* L) {
    std::size_t size;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    if (LoadChunk(L, text, size, name, false) == 0)
        return 1;
    // The message is already on top; nil is slid beneath it to give the order nil, message.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load(func [, chunkname]): the pieces are gathered first, so the signature check sees the real first byte.
int SafeLoad(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_Buffer buffer;
    lua_settop(L, 2);
    luaL_buffinit(L, &buffer);
    for (;;) {
        // The buffer may keep pieces on the stack between rounds, so the reader is fetched by its
        // absolute index.
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        // An empty piece ends the source just as nil does.
        if (lua_objlen(L, -1) == 0) {
            lua_pop(L, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    std::size_t size;
    const char* text = lua_tolstring(L, -1, &size);
    if (LoadChunk(L, text, size, name, false) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// Loads a file through the virtual file system as source text; pushes the chunk or nil and the message.
int LoadVfsFile(lua_State* L, const char* path) {
    SmartPtr<File> file = OpenFile(path);
    if (!file) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s", path);
        return 2;
    }
    int length = file->Length();
    // An empty file skips the read and loads as a chunk that does nothing.
    std::vector<char> bytes(length > 0 ? static_cast<std::size_t>(length) : 0);
    int got = bytes.empty() ? 0 : file->Read(bytes.data(), length);
    if (got < 0)
        got = 0;
    if (LoadChunk(L, bytes.data(), static_cast<std::size_t>(got), path, false) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int SafeLoadFile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    return LoadVfsFile(L, path);
}

int SafeDoFile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    int top = lua_gettop(L);
    if (LoadVfsFile(L, path) != 1)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    // top was taken before the chunk was pushed, and the call removes the chunk: with top 1 and
    // three results the stack holds 4, so 3 is returned.
    return lua_gettop(L) - top;
}

} // namespace

// Opening the base library after this would put the stock loaders back.
void InstallSourceOnlyLoaders(lua_State* L) {
    static const luaL_Reg loaders[] = {
        {"loadstring", SafeLoadString},
        {"load", SafeLoad},
        {"loadfile", SafeLoadFile},
        {"dofile", SafeDoFile},
    };
    for (const luaL_Reg& r : loaders) {
        lua_pushcfunction(L, r.func);
        lua_setfield(L, LUA_GLOBALSINDEX, r.name);
    }
}

} // namespace Vorn
