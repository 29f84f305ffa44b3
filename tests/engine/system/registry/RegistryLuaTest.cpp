/*
 * Tests how registry values cross between Lua and native code through registry:Get and
 * registry:Set. The fixture publishes one Registry as the global "registry", and Eval turns the
 * result of an expression into text that the tests compare. They cover the type chosen for each
 * kind of Lua value, bad paths, values set natively, and methods added by scripts.
 */
#include "engine/system/Registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Vorn::Lua;
using Vorn::Lunar;
using Vorn::Registry;
using Vorn::RegistryKey;
using Vorn::SmartPtr;

namespace {

class RegistryLua : public ::testing::Test {
protected:
    void SetUp() override {
        reg = new Registry();
        // The base library supplies print, which one case uses as a function value that Set must
        // refuse.
        lua.OpenLibs(Lua::kLibBase);
        Lunar<Registry>::Register(&lua);
        Lunar<Registry>::Push(lua.state, reg);
        lua.SetGlobal("registry");
    }
    // Runs code that returns one value and gives it back as text ("nil", "true", numbers with %.14g).
    std::string Eval(const std::string& code) {
        // Drops what the previous call left, so -1 is this chunk's result.
        lua_settop(lua.state, 0);
        if (luaL_dostring(lua.state, ("return " + code).c_str()) != 0)
            return std::string("error: ") + lua_tostring(lua.state, -1);
        switch (lua_type(lua.state, -1)) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return lua_toboolean(lua.state, -1) ? "true" : "false";
        case LUA_TNUMBER: {
            char text[64];
            std::snprintf(text, sizeof text, "%.14g", lua_tonumber(lua.state, -1));
            return text;
        }
        // The quotes keep the string '3' distinct from the number 3.
        case LUA_TSTRING: return std::string("'") + lua_tostring(lua.state, -1) + "'";
        default: return lua_typename(lua.state, lua_type(lua.state, -1));
        }
    }

    // Declared before lua and so destroyed after it, which keeps the object alive until the state
    // has closed.
    SmartPtr<Registry> reg;
    Lua lua;
};

} // namespace

TEST_F(RegistryLua, SetStoresByTheValueKind) {
    // Columns are the Lua value, the result of Set, the stored type and the text read back. Whole
    // numbers become ints, and numeric strings are converted first: ' 12 ' is stored as the int
    // 12.
    const struct { const char* value; const char* result; int type; const char* readBack; } cases[] = {
        {"3", "true", RegistryKey::kInt, "3"},
        {"-3", "true", RegistryKey::kInt, "-3"},
        {"2.5", "true", RegistryKey::kFloat, "2.5"},
        {"'3'", "true", RegistryKey::kInt, "3"},
        {"' 12 '", "true", RegistryKey::kInt, "12"},
        {"'1e3'", "true", RegistryKey::kInt, "1000"},   // the library's number rules accept exponents
        {"'abc'", "true", RegistryKey::kString, "'abc'"},
        {"''", "true", RegistryKey::kString, "''"},
        {"true", "true", RegistryKey::kBool, "true"},
        {"false", "true", RegistryKey::kBool, "false"},
        {"1e12", "true", RegistryKey::kInt, "2147483647"},   // clamped, not wrapped
        {"-1e12", "true", RegistryKey::kInt, "-2147483648"},
        {"1/0", "true", RegistryKey::kInt, "2147483647"},
        {"nil", "false", RegistryKey::kNone, "nil"},
        {"{}", "false", RegistryKey::kNone, "nil"},
        {"print", "false", RegistryKey::kNone, "nil"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a fresh path (/lua/k0, /lua/k1 and so on), so no earlier type can affect
        // it.
        std::string path = "/lua/k" + std::to_string(n++);
        EXPECT_EQ(Eval("registry:Set('" + path + "', " + c.value + ")"), c.result) << c.value;
        RegistryKey* key = reg->FindKey(path.c_str(), false);
        // A refused value may leave no key at all, which counts as kNone.
        EXPECT_EQ(key ? key->GetType() : RegistryKey::kNone, c.type) << c.value;
        EXPECT_EQ(Eval("registry:Get('" + path + "')"), c.readBack) << c.value;
    }
}

TEST_F(RegistryLua, GetOfMissingInvalidOrUnsetKeysIsNil) {
    // Creates the key without a value, so it exists but has no type.
    reg->FindKey("/lua/none", true);
    EXPECT_EQ(Eval("registry:Get('/lua/none')"), "nil");
    EXPECT_EQ(Eval("registry:Get('/lua/missing')"), "nil");
    EXPECT_EQ(Eval("registry:Get('nopath')"), "nil");
    EXPECT_EQ(Eval("registry:Set('nopath', 1)"), "false");
    EXPECT_EQ(Eval("registry:Set('/machine/platform', 'x')"), "false");
    // A nil path raises an error, unlike an unknown path, which gives nil.
    EXPECT_NE(Eval("registry:Get(nil)").find("error"), std::string::npos);
}

TEST_F(RegistryLua, NativeValuesReadInLua) {
    // 0.5 is exact as a float; 0.1f would print as 0.10000000149012.
    reg->SetFloat("/v/f", 0.5f);
    reg->SetInt("/v/i", INT_MIN);
    reg->SetString("/v/s", "caf\xC3\xA9");
    EXPECT_EQ(Eval("registry:Get('/v/f')"), "0.5");
    EXPECT_EQ(Eval("registry:Get('/v/i')"), "-2147483648");
    EXPECT_EQ(Eval("registry:Get('/v/s')"), "'caf\xC3\xA9'");
}

TEST_F(RegistryLua, ScriptsMayExtendTheClass) {
    // Comparing with nil, not using "or", lets a stored false be returned instead of the fallback.
    // The object was pushed before this method existed and still finds it.
    lua.RunString("function Registry:GetOr(path, fallback) local v = self:Get(path) if v == nil then return fallback end return v end");
    EXPECT_EQ(Eval("registry:GetOr('/none', 7)"), "7");
}
