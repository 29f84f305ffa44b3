#pragma once
// Vorn::Lunar<T> exposes a native class to Lua.
//
// T derives Vorn::LunarObject and supplies two static members:
//     static const char className[];                  // the global class table and the metatable's name
//     static const Vorn::Lunar<T>::MethodEntry methods[];  // {name, &T::Method}..., ending with {nullptr, nullptr}
// A bound method is `int T::Method(lua_State* L)`: its arguments start at index 1 (self is removed) and it
// returns the number of results it pushed. The methods array must live for the whole run.
//
// Register creates, in one state, the global class table (methods, plus any Lua function scripts add to it) and
// the metatable shared by all T userdata. Push turns an object into its userdata: the same live object always
// yields the same userdata (a weak cache keyed by address). A native-owned push marks the userdata "do not trash":
// Lua never deletes that object, and its owner must keep it alive while scripts can reach it. A Lua-owned push
// (small per-call objects) lets "__gc" delete the object when Lua collects the userdata (also at lua_close).
// The binding never changes reference counts. When an object dies, its userdata lose their pointer (see
// LunarObject): a dead or reused address is never reached through an old userdata.
//
// Check returns the object of a T userdata and null for anything else, raising nothing: a T userdata is a full
// userdata the size of a LunarCell whose class tag is T's (only the binding makes userdata of that shape with
// that tag, and telling it by its cell takes two library calls, where comparing metatables takes five - the
// difference is most of a method call's overhead). "__gc" and "__tostring" check the same way, so a foreign
// userdata handed to them (the debug library can) is never read past its block.
// Each method is a C function of its own (MethodThunk<I>, entry I of T::methods), so a call fetches no upvalue;
// only the methods past the first kDirectThunks of a longer table share thunk, which finds its entry in an
// upvalue. Lua errors raised inside methods unwind C++ frames (the library is built as C++), so locals'
// destructors run.
// Same threading as the state.

#include "engine/system/Lua.h"
#include "engine/system/LunarObject.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>

namespace Vorn {

template <class T>
class Lunar {
public:
    struct MethodEntry {
        const char* name;
        int (T::*method)(lua_State* L);
    };

    static constexpr bool kLuaOwned = true;
    static constexpr bool kNativeOwned = false;

    // Creates the class table and the metatable in lua's state. Stack balanced.
    static void Register(Lua* lua) {
        static_assert(std::is_base_of_v<LunarObject, T>, "a class bound to Lua must derive Vorn::LunarObject");
        lua_State* L = lua->state;
        if (!L)
            return;
        // The table ends at its null name, not at its declared length; the empty asm hides that length from the
        // optimiser, which would otherwise warn about the indices past it that the loops never reach.
        const MethodEntry* entries = T::methods;
        asm("" : "+r"(entries));
        int methodCount = 0;
        while (entries[methodCount].name)
            ++methodCount;
        // Twice the nodes the methods need: shorter collision chains for the lookup every call makes.
        lua_createtable(L, 0, 2 * methodCount);
        int methodsTable = lua_gettop(L);
        int metatable = NewMetatable(L);

        lua_pushvalue(L, methodsTable);
        lua_setfield(L, LUA_GLOBALSINDEX, T::className);

        // "__index" first into the fresh metatable, so it sits in its own main node and every method lookup
        // finds it with one probe; the table is sized for all its keys, so no later one moves it.
        lua_pushvalue(L, methodsTable);
        lua_setfield(L, metatable, "__index");
        lua_pushvalue(L, methodsTable);
        lua_setfield(L, metatable, "__metatable");
        lua_pushcfunction(L, tostring_T);
        lua_setfield(L, metatable, "__tostring");
        lua_pushcfunction(L, gc_T);
        lua_setfield(L, metatable, "__gc");

        lua_newtable(L);
        lua_setmetatable(L, methodsTable);

        static constexpr auto direct = DirectThunks(std::make_index_sequence<kDirectThunks>{});
        for (int i = 0; i < methodCount; ++i) {
            if (i < kDirectThunks) {
                lua_pushcfunction(L, direct[i]);
            } else {
                lua_pushlightuserdata(L, const_cast<MethodEntry*>(&entries[i]));
                lua_pushcclosure(L, thunk, 1);
            }
            lua_setfield(L, methodsTable, entries[i].name);
        }
        lua_pop(L, 2);
    }

    // Pushes obj's userdata (nil for null) and returns its stack index (0 for null). Raises "%s missing
    // metatable" when the class is not registered in this state.
    static int Push(lua_State* L, T* obj, bool luaOwned = kNativeOwned) {
        if (!obj) {
            lua_pushnil(L);
            return 0;
        }
        luaL_checkstack(L, 4, "Lunar::Push");
        luaL_getmetatable(L, T::className);
        if (lua_isnil(L, -1))
            return luaL_error(L, "%s missing metatable", T::className);
        int metatable = lua_gettop(L);
        SubTable(L, metatable, "userdata", "v");
        int cache = lua_gettop(L);

        lua_pushlightuserdata(L, obj);
        lua_rawget(L, cache);
        LunarCell* cell = lua_type(L, -1) == LUA_TUSERDATA ? static_cast<LunarCell*>(lua_touserdata(L, -1)) : nullptr;
        if (!cell || cell->object != obj) {
            // A miss, or the userdata of a dead object that had this address: make a fresh one.
            lua_pop(L, 1);
            cell = static_cast<LunarCell*>(lua_newuserdata(L, sizeof(LunarCell)));
            new (cell) LunarCell{obj, nullptr, nullptr, nullptr, T::className};
            static_cast<LunarObject*>(obj)->LinkCell(cell);
            lua_pushvalue(L, metatable);
            lua_setmetatable(L, -2);
            lua_pushlightuserdata(L, obj);
            lua_pushvalue(L, -2);
            lua_rawset(L, cache);
            if (!luaOwned) {
                SubTable(L, metatable, "do not trash", "k");
                lua_pushvalue(L, -2);
                lua_pushboolean(L, 1);
                lua_rawset(L, -3);
                lua_pop(L, 1);
            }
        }
        lua_replace(L, metatable);
        lua_settop(L, metatable);
        return metatable;
    }

    // The object in the T userdata at index, else null (a foreign value, another class, a dead object).
    static T* Check(lua_State* L, int index) {
        LunarCell* cell = CheckCell(L, index);
        return cell ? static_cast<T*>(cell->object) : nullptr;
    }

    // Calls the method name of the object whose userdata sits below nargs arguments. Returns the number of
    // results, or -1 with one error text in place of the object and arguments.
    static int CallMethod(lua_State* L, const char* name, int nargs, int nresults) {
        int base = lua_gettop(L) - nargs;
        if (base < 1 || !Check(L, base)) {
            lua_settop(L, base > 0 ? base - 1 : 0);
            lua_pushfstring(L, "not a valid %s userdata", T::className);
            return -1;
        }
        lua_pushstring(L, name);
        lua_gettable(L, base);
        if (lua_isnil(L, -1)) {
            lua_settop(L, base - 1);
            lua_pushfstring(L, "%s missing method '%s'", T::className, name);
            return -1;
        }
        lua_insert(L, base);
        int status = ProtectedCall(L, 1 + nargs, nresults);
        if (status != 0) {
            const char* message = lua_tostring(L, -1);
            if (!message)
                message = "(error with no message)";
            lua_pushfstring(L, "%s:%s status = %d\n%s", T::className, name, status, message);
            lua_remove(L, base);
            return -1;
        }
        return lua_gettop(L) - base + 1;
    }

    // The C function behind the methods past the first kDirectThunks: checks self, removes it and calls the
    // member function of the entry in upvalue 1.
    static int thunk(lua_State* L) {
        T* obj = CheckSelf(L);
        const MethodEntry* entry = static_cast<const MethodEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
        return (obj->*(entry->method))(L);
    }

    // The C function behind the method of entry I: the same as thunk, but the entry is known at compile time,
    // so a call fetches no upvalue. A bound call is mostly this overhead.
    // Thunks are made for every slot up to kDirectThunks whatever the table's length (only real entries are ever
    // registered); the empty asm hides the table's declared length from the compilers' bounds warnings, at the
    // cost of nothing (the address is loaded into a register either way).
    template <int I>
    static int MethodThunk(lua_State* L) {
        T* obj = CheckSelf(L);
        const MethodEntry* entries = T::methods;
        asm("" : "+r"(entries));
        return (obj->*(entries[I].method))(L);
    }

    // "__gc": deletes a Lua-owned object; a native-owned one is only let go. Anything but a T userdata (the
    // debug library can hand one over) is left alone.
    static int gc_T(lua_State* L) {
        LunarCell* cell = CheckCell(L, 1);
        if (!cell || !cell->object)
            return 0;
        bool nativeOwned = false;
        if (luaL_getmetafield(L, 1, "do not trash")) {
            lua_pushvalue(L, 1);
            lua_rawget(L, -2);
            nativeOwned = !lua_isnil(L, -1);
            lua_pop(L, 2);
        }
        T* obj = static_cast<T*>(cell->object);
        LunarObject::UnlinkCell(cell);
        cell->object = nullptr;
        if (!nativeOwned)
            delete obj;
        return 0;
    }

    // "__tostring": the class name and the object's address, "Name (0x...)".
    static int tostring_T(lua_State* L) {
        LunarCell* cell = CheckCell(L, 1);
        char address[32];
        std::snprintf(address, sizeof address, "%p", cell ? cell->object : nullptr);
        lua_pushfstring(L, "%s (%s)", T::className, address);
        return 1;
    }

private:
    // Methods with a thunk of their own; a longer table works, its further methods go through thunk.
    static constexpr int kDirectThunks = 64;

    template <std::size_t... I>
    static constexpr std::array<lua_CFunction, sizeof...(I)> DirectThunks(std::index_sequence<I...>) {
        return {&MethodThunk<int(I)>...};
    }

    // The cell of the T userdata at index, else null. A light userdata also has an address but a length of 0;
    // strings and tables have no address here; a userdata of another size or class tag is not read past.
    static LunarCell* CheckCell(lua_State* L, int index) {
        void* block = lua_touserdata(L, index);
        if (!block || lua_objlen(L, index) != sizeof(LunarCell))
            return nullptr;
        LunarCell* cell = static_cast<LunarCell*>(block);
        return cell->classTag == static_cast<const void*>(T::className) ? cell : nullptr;
    }

    // self of a method call, removed from the stack; raises "not a valid %s userdata" (calling nothing) when
    // index 1 is not a live T.
    static T* CheckSelf(lua_State* L) {
        T* obj = Check(L, 1);
        if (!obj)
            luaL_error(L, "not a valid %s userdata", T::className);
        lua_remove(L, 1);
        return obj;
    }

    // Every key the metatable ever holds: "__index", "__metatable", "__tostring", "__gc", "userdata", "do not trash".
    static constexpr int kMetatableKeys = 6;

    // Pushes T's metatable, made empty and sized for kMetatableKeys when the state has none yet (as
    // luaL_newmetatable does, which makes it without room); its stack index.
    static int NewMetatable(lua_State* L) {
        luaL_getmetatable(L, T::className);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_createtable(L, 0, kMetatableKeys);
            lua_pushvalue(L, -1);
            lua_setfield(L, LUA_REGISTRYINDEX, T::className);
        }
        return lua_gettop(L);
    }

    // Leaves metatable[name] on the stack, creating it as a table that is its own metatable with the given
    // "__mode" when it does not exist yet.
    static void SubTable(lua_State* L, int metatable, const char* name, const char* mode) {
        lua_pushstring(L, name);
        lua_rawget(L, metatable);
        if (!lua_isnil(L, -1))
            return;
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setmetatable(L, -2);
        lua_pushstring(L, mode);
        lua_setfield(L, -2, "__mode");
        lua_pushstring(L, name);
        lua_pushvalue(L, -2);
        lua_rawset(L, metatable);
    }
};

} // namespace Vorn
