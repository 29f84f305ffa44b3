/*
 * Drives the Lunar class binding from both sides: native code pushes Widget and Other objects into
 * a Lua state, scripts call their methods, and the tests then compare results, stack height and
 * object counts. The fixture builds a state with both classes registered, and its helpers run
 * script text, evaluate a condition or force garbage collection. Global counters, reset before
 * each fixture test, record constructions, deletions and live stack guards. Ownership decides the
 * outcome: Lua-owned objects must die with their userdata, while native-owned ones must outlive
 * both the userdata and the state.
 */
#include "engine/system/Lunar.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>

using Vorn::Lua;
using Vorn::Lunar;

namespace {

int g_alive = 0;
int g_deleted = 0;
int g_guards = 0;

// Counts live stack objects, so a test can see that a Lua error unwound a method's frame.
struct Guard {
    Guard() { ++g_guards; }
    ~Guard() { --g_guards; }
};

// A bound class whose instances always take the same storage while it is free, so address reuse is certain.
class Widget : public Vorn::LunarObject {
public:
    explicit Widget(int value_) : value(value_) { ++g_alive; }
    virtual ~Widget() { --g_alive; ++g_deleted; }

    // The first heap Widget takes the static slot; one created while the slot is busy falls back
    // to the global heap. Widgets declared as local variables never come through here, so they
    // leave the slot free.
    static void* operator new(std::size_t size) {
        if (!slotUsed && size <= sizeof slot) {
            slotUsed = true;
            return slot;
        }
        return ::operator new(size);
    }
    // The address tells which allocator supplied the block, so a slot pointer never reaches the
    // global delete.
    static void operator delete(void* p) {
        if (p == slot)
            slotUsed = false;
        else
            ::operator delete(p);
    }

    int Value(lua_State* L) {
        lua_pushinteger(L, value);
        return 1;
    }
    int Add(lua_State* L) {
        // Index 1 is the argument after self, not self: with value 1, a:Add(2) reads 2 here and
        // returns 3.
        value += static_cast<int>(luaL_checkinteger(L, 1));
        lua_pushinteger(L, value);
        return 1;
    }
    int Fail(lua_State* L) {
        Guard guard;
        // luaL_error does not return. The guard's destructor runs only if the error unwinds the
        // C++ stack; a plain longjmp would leave g_guards at 1.
        return luaL_error(L, "widget failed with %d", value);
    }
    int MakeChild(lua_State* L) {
        // kLuaOwned hands the new object to the collector, as no native pointer to it is kept.
        Lunar<Widget>::Push(L, new Widget(value + 1), Lunar<Widget>::kLuaOwned);
        return 1;
    }

    static const char className[];
    static const Lunar<Widget>::MethodEntry methods[];

    // Public so that tests can read the native object directly and see what a script changed.
    int value;

private:
    alignas(std::max_align_t) static unsigned char slot[64];
    static bool slotUsed;
};

alignas(std::max_align_t) unsigned char Widget::slot[64];
bool Widget::slotUsed = false;

const char Widget::className[] = "Widget";
// The null pair ends the table, and each name is the one scripts use to call the method.
const Lunar<Widget>::MethodEntry Widget::methods[] = {
    {"Value", &Widget::Value},
    {"Add", &Widget::Add},
    {"Fail", &Widget::Fail},
    {"MakeChild", &Widget::MakeChild},
    {nullptr, nullptr},
};

// A second registered class without methods. Its userdata is valid but of the wrong class for
// Widget, which the class checks must notice.
class Other : public Vorn::LunarObject {
public:
    static const char className[];
    static const Lunar<Other>::MethodEntry methods[];
};
const char Other::className[] = "Other";
const Lunar<Other>::MethodEntry Other::methods[] = {{nullptr, nullptr}};

class LunarBinding : public ::testing::Test {
protected:
    void SetUp() override {
        g_alive = g_deleted = g_guards = 0;
        lua = new Lua();
        lua->OpenLibs(Lua::kLibBase);
        lua->OpenLibs(Lua::kLibString);
        // Registration has to come before any Push of the class, because Push raises an error when
        // the metatable is absent.
        Lunar<Widget>::Register(lua);
        Lunar<Other>::Register(lua);
        L = lua->state;
    }
    // A test that closes the state early sets lua to null, which makes this delete do nothing.
    void TearDown() override { delete lua; }

    // On success the chunk's return values stay on the stack, which Bool relies on. On failure the
    // message is reported and popped, and the test goes on.
    void Run(const char* code) {
        if (luaL_dostring(L, code) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    bool Bool(const char* expression) {
        std::string code = std::string("return ") + expression;
        Run(code.c_str());
        bool result = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return result;
    }
    // Lua 5.1 calls __gc for an unreachable userdata in one cycle and frees its memory in a later
    // one, hence two full passes.
    void Collect() { lua_gc(L, LUA_GCCOLLECT, 0); lua_gc(L, LUA_GCCOLLECT, 0); }

    Lua* lua = nullptr;
    // Borrowed from lua->state, so it must not be used once lua is deleted.
    lua_State* L = nullptr;
};

} // namespace

TEST_F(LunarBinding, SameObjectGivesTheSameUserdata) {
    Widget w(1);
    int top = lua_gettop(L);
    // Push returns the absolute index of the value it pushed.
    int index = Lunar<Widget>::Push(L, &w);
    EXPECT_EQ(index, top + 1);
    EXPECT_EQ(lua_gettop(L), top + 1);
    lua_setfield(L, LUA_GLOBALSINDEX, "a");
    Lunar<Widget>::Push(L, &w);
    lua_setfield(L, LUA_GLOBALSINDEX, "b");
    EXPECT_TRUE(Bool("rawequal(a, b)"));
    EXPECT_TRUE(Bool("a:Value() == 1 and a:Add(2) == 3"));
    // 1 + 2 arrives in the native object itself, so the userdata refers to w and does not hold a
    // copy.
    EXPECT_EQ(w.value, 3);
}

TEST_F(LunarBinding, NullPushesNil) {
    // The result 0 is no valid stack index, yet a nil is still pushed, so the caller has one value
    // to pop.
    EXPECT_EQ(Lunar<Widget>::Push(L, nullptr), 0);
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(LunarBinding, LuaOwnedObjectIsDeletedOnceWhenCollected) {
    Lunar<Widget>::Push(L, new Widget(5), Lunar<Widget>::kLuaOwned);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    // The child holds 6 and comes from the heap, since its parent occupies the slot. Both globals
    // keep their objects reachable through the first Collect.
    Run("c = w:MakeChild()");
    EXPECT_EQ(g_alive, 2);
    Collect();
    EXPECT_EQ(g_deleted, 0);
    Run("w = nil c = nil");
    Collect();
    EXPECT_EQ(g_deleted, 2);
    EXPECT_EQ(g_alive, 0);
    // Another collection must not delete either object a second time.
    Collect();
    EXPECT_EQ(g_deleted, 2);
}

TEST_F(LunarBinding, NativeOwnedObjectIsNeverDeletedByLua) {
    Widget* w = new Widget(1);
    Lunar<Widget>::Push(L, w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    Run("w = nil");
    Collect();
    EXPECT_EQ(g_deleted, 0);
    // The earlier userdata has been collected, so the object is pushed again to cover the second
    // way a userdata ends: closing the state.
    Lunar<Widget>::Push(L, w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    delete lua;   // lua_close runs every __gc
    lua = nullptr;
    EXPECT_EQ(g_deleted, 0);
    delete w;
    EXPECT_EQ(g_alive, 0);
}

TEST_F(LunarBinding, ObjectsPushedNativeThenLuaOwnedKeepTheFirstOwnership) {
    Widget* w = new Widget(1);
    Lunar<Widget>::Push(L, w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    Lunar<Widget>::Push(L, w, Lunar<Widget>::kLuaOwned);   // the live userdata is reused, still native-owned
    // Drops the extra stack reference; otherwise the userdata would stay reachable after w = nil
    // and the collection would prove nothing.
    lua_pop(L, 1);
    Run("w = nil");
    Collect();
    EXPECT_EQ(g_deleted, 0);
    delete w;
}

TEST_F(LunarBinding, AddressReuseNeverInheritsTheOldUserdataOrOwnership) {
    // A native-owned object dies while Lua still holds its userdata.
    Widget* first = new Widget(1);
    Lunar<Widget>::Push(L, first);
    lua_setfield(L, LUA_GLOBALSINDEX, "old");
    delete first;
    Run("ok, err = pcall(function() return old:Value() end)");
    // The search is plain text and not an equality test, because Lua puts the script position in
    // front of the message.
    EXPECT_TRUE(Bool("ok == false and string.find(err, 'not a valid Widget userdata', 1, true) ~= nil"));

    // A new object at the same address, pushed Lua-owned, gets a new userdata without the old mark.
    Widget* second = new Widget(2);
    // Deleting first freed the slot, so second must land there. Without equal addresses the rest
    // of the test would show nothing, hence the ASSERT.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    Lunar<Widget>::Push(L, second, Lunar<Widget>::kLuaOwned);
    lua_setfield(L, LUA_GLOBALSINDEX, "new");
    EXPECT_TRUE(Bool("not rawequal(old, new) and new:Value() == 2"));
    // Deleting first was counted too; clearing the counter leaves only deletions made from here
    // on.
    g_deleted = 0;
    Run("new = nil");
    Collect();
    EXPECT_EQ(g_deleted, 1);   // deleted by Lua, as a Lua-owned object must be

    // The stale userdata going away later touches nothing.
    Widget* third = new Widget(3);
    Run("old = nil");
    Collect();
    EXPECT_EQ(g_alive, 1);
    delete third;
}

TEST_F(LunarBinding, ObjectDyingBeforeItsStateLeavesNothingDangling) {
    {
        Widget local(4);
        Lunar<Widget>::Push(L, &local);
        lua_setfield(L, LUA_GLOBALSINDEX, "w");
    }
    Collect();
    // The object is gone but its userdata is still reachable, so tostring has to produce text
    // without it.
    EXPECT_TRUE(Bool("tostring(w) ~= nil"));
    delete lua;   // __gc of the orphaned userdata
    lua = nullptr;
}

TEST_F(LunarBinding, ToStringAndMetatableShowTheClass) {
    Widget w(1);
    Lunar<Widget>::Push(L, &w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    Run("text = tostring(w)");
    lua_getfield(L, LUA_GLOBALSINDEX, "text");
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Widget (%p)", static_cast<void*>(&w));
    EXPECT_EQ(text, expected);
    // The global named after the class is the same table scripts get from getmetatable.
    EXPECT_TRUE(Bool("getmetatable(w) == Widget"));
}

TEST_F(LunarBinding, FunctionsAddedToTheClassTableBecomeMethods) {
    Widget w(10);
    Lunar<Widget>::Push(L, &w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    // Added after w was pushed and still found, so methods are looked up in the class table at
    // call time.
    Run("function Widget:Double() return self:Value() * 2 end");
    EXPECT_TRUE(Bool("w:Double() == 20"));
}

TEST_F(LunarBinding, CheckReturnsNullForForeignValuesAndKeepsTheStack) {
    Widget w(1);
    Other other;
    lua_pushinteger(L, 1);
    lua_newtable(L);
    // Carries the address of a real Widget, so a matching address alone must not pass the check.
    lua_pushlightuserdata(L, &w);
    Lunar<Other>::Push(L, &other);
    lua_newuserdata(L, 16);
    std::memset(lua_newuserdata(L, sizeof(Vorn::LunarCell)), 0, sizeof(Vorn::LunarCell));   // same size, no tag
    lua_pushstring(L, std::string(sizeof(Vorn::LunarCell), 'x').c_str());
    Lunar<Widget>::Push(L, &w);
    int top = lua_gettop(L);
    // Slots 1 to 7 hold the foreign values and slot 8 the Widget. Check must also accept a
    // relative index and return null for one just past the top.
    for (int i = 1; i < top; ++i)
        EXPECT_EQ(Lunar<Widget>::Check(L, i), nullptr) << "slot " << i;
    EXPECT_EQ(Lunar<Widget>::Check(L, top), &w);
    EXPECT_EQ(Lunar<Widget>::Check(L, -1), &w);
    EXPECT_EQ(Lunar<Widget>::Check(L, top + 1), nullptr);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunarBinding, MethodCalledWithoutSelfRaisesAndCallsNothing) {
    Widget w(1);
    Lunar<Widget>::Push(L, &w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    // The dot call passes 5 where self belongs, so the error must come before Add runs and value
    // stays 1.
    Run("ok, err = pcall(function() return w.Add(5) end)");
    EXPECT_TRUE(Bool("ok == false and string.find(err, 'not a valid Widget userdata', 1, true) ~= nil"));
    EXPECT_EQ(w.value, 1);
}

TEST_F(LunarBinding, PushWithoutRegisterRaises) {
    Lua bare;
    lua_State* B = bare.state;
    Widget w(1);
    // Push raises a Lua error here, so it runs inside a protected call. The lambda captures
    // nothing, as a lua_CFunction requires, and gets the Widget as light userdata.
    lua_pushcfunction(B, [](lua_State* S) {
        Lunar<Widget>::Push(S, static_cast<Widget*>(lua_touserdata(S, 1)));
        return 1;
    });
    lua_pushlightuserdata(B, &w);
    ASSERT_NE(lua_pcall(B, 1, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(B, -1), "Widget missing metatable");
}

TEST_F(LunarBinding, LuaErrorInAMethodUnwindsNativeFrames) {
    Widget w(7);
    Lunar<Widget>::Push(L, &w);
    lua_setfield(L, LUA_GLOBALSINDEX, "w");
    Run("ok, err = pcall(function() return w:Fail() end)");
    EXPECT_EQ(g_guards, 0);   // the Guard in Fail was destroyed by the unwinding
    EXPECT_TRUE(Bool("ok == false and string.find(err, 'widget failed with 7', 1, true) ~= nil"));
}

TEST_F(LunarBinding, CallMethodResultsAndErrors) {
    Widget w(1);
    // A marker under every call: CallMethod must consume only the object and its arguments.
    lua_pushstring(L, "below");

    Lunar<Widget>::Push(L, &w);
    lua_pushinteger(L, 4);
    // On success the object and argument are replaced by the results, and their number is
    // returned: 1 + 4 leaves 5.
    EXPECT_EQ(Lunar<Widget>::CallMethod(L, "Add", 1, 1), 1);
    EXPECT_EQ(lua_tointeger(L, -1), 5);
    lua_pop(L, 1);

    Lunar<Widget>::Push(L, &w);
    lua_pushinteger(L, 4);
    EXPECT_EQ(Lunar<Widget>::CallMethod(L, "Missing", 1, 1), -1);
    // On failure the object and argument give way to a single message, so the stack holds the
    // marker and that text.
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_STREQ(lua_tostring(L, -1), "Widget missing method 'Missing'");
    lua_pop(L, 1);

    Lunar<Widget>::Push(L, &w);
    EXPECT_EQ(Lunar<Widget>::CallMethod(L, "Fail", 0, 0), -1);
    ASSERT_EQ(lua_gettop(L), 2);
    std::string message = lua_tostring(L, -1);
    // rfind at position 0 tests for a prefix. Status 2 is LUA_ERRRUN, and the text after the line
    // break is not compared.
    EXPECT_EQ(message.rfind("Widget:Fail status = 2\n", 0), 0u) << message;
    lua_pop(L, 1);

    lua_pushinteger(L, 3);   // not a Widget
    lua_pushinteger(L, 4);
    EXPECT_EQ(Lunar<Widget>::CallMethod(L, "Add", 1, 1), -1);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_STREQ(lua_tostring(L, -1), "not a valid Widget userdata");
    lua_pop(L, 1);
    EXPECT_STREQ(lua_tostring(L, 1), "below");
}

// "__gc" and "__tostring" handed a value that is not a T userdata (the debug library can) leave it alone and
// read nothing past its block (AddressSanitizer reports it if they do).
TEST_F(LunarBinding, GcAndToStringCheckTheClassToo) {
    Other* other = new Other;
    Lunar<Other>::Push(L, other, Lunar<Other>::kLuaOwned);
    lua_setfield(L, LUA_GLOBALSINDEX, "other");
    lua_pushcfunction(L, Lunar<Widget>::gc_T);
    lua_setfield(L, LUA_GLOBALSINDEX, "widgetGc");
    lua_pushcfunction(L, Lunar<Widget>::tostring_T);
    lua_setfield(L, LUA_GLOBALSINDEX, "widgetToString");
    // Makes a one-byte userdata, smaller than a LunarCell, so reading a cell from it would run
    // past the block.
    lua_pushcfunction(L, [](lua_State* S) {
        lua_newuserdata(S, 1);
        return 1;
    });
    lua_setfield(L, LUA_GLOBALSINDEX, "tiny");

    Run("widgetGc(other) widgetGc(tiny()) widgetGc(1) widgetGc()");
    lua_getfield(L, LUA_GLOBALSINDEX, "other");
    EXPECT_EQ(Lunar<Other>::Check(L, -1), other);   // neither deleted as a Widget nor cut off from its userdata
    lua_pop(L, 1);

    Run("a, b, c = widgetToString(other), widgetToString(tiny()), widgetToString(1)");
    // All three foreign values must give the same text, so it cannot depend on what was passed.
    EXPECT_TRUE(Bool("a == b and b == c and string.find(a, 'Widget (', 1, true) == 1"));
    Run("other = nil");
    Collect();   // Other's own "__gc" deletes it
}
