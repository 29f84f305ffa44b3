// The script's vector globals, through a real Lua state: single-precision results, the zero vector and
// argument errors.

#include "game/math/LuaMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Evaluates small script snippets in a real Lua state and checks the values or the error the
// registered vector globals give back. The fixture makes a state per test and registers the
// globals in it; Results serves the tests of values, Error the test of messages. Both empty the
// state's stack first, so one state can run a whole table of cases without leftovers.
class LuaMathTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua.OpenLibs(Vorn::Lua::kLibBase);
        KrellixAI::LuaMath::Register(&lua);
    }
    // Runs "return <expression>" and gives its results.
    std::vector<double> Results(const std::string& expression) {
        lua_settop(lua.state, 0);
        std::string code = "return " + expression;
        EXPECT_EQ(luaL_loadstring(lua.state, code.c_str()), 0);
        // LUA_MULTRET keeps all the results, and the stack was emptied above, so its height is the
        // number of values returned.
        EXPECT_EQ(lua_pcall(lua.state, 0, LUA_MULTRET, 0), 0) << lua_tostring(lua.state, -1);
        std::vector<double> out;
        for (int i = 1; i <= lua_gettop(lua.state); ++i)
            out.push_back(lua_tonumber(lua.state, i));
        return out;
    }
    std::string Error(const std::string& code) {
        lua_settop(lua.state, 0);
        EXPECT_EQ(luaL_loadstring(lua.state, code.c_str()), 0);
        // A failed call leaves its message on top of the stack. An empty string stands for a call
        // that raised nothing, and the search for "bad argument" then fails.
        if (lua_pcall(lua.state, 0, 0, 0) == 0)
            return "";
        return lua_tostring(lua.state, -1);
    }

    Vorn::Lua lua;
};

TEST_F(LuaMathTest, ResultsAreSinglePrecision) {
    const struct {
        const char* call;
        std::vector<double> expected;
    } cases[] = {
        {"Normalize(3, 4)", {double(0.6f), double(0.8f), 5.0}},
        {"Normalize(0, 0)", {0, 0, 0}},
        {"GetLength(3, 4)", {5}},
        {"DotProduct(3, 4, 1, 2)", {11}},
        {"CrossProduct(3, 4, 1, 2)", {2}},
        {"CrossProduct(1, 2, 3, 4)", {-2}},
        {"Rotate(16777217, 0, 0)", {16777216, 0}},   // rounded to float before the arithmetic
        {"GetLength(0.1, 0)", {double(0.1f)}},
    };
    // The comparison is exact: float 0.6 widened to double differs from the double 0.6, so a
    // result worked out in double precision would fail here.
    for (const auto& c : cases)
        EXPECT_EQ(Results(c.call), c.expected) << c.call;
}

TEST_F(LuaMathTest, RotatePositiveAnglesTurnXTowardY) {
    std::vector<double> r = Results("Rotate(1, 0, 1.5707963267948966)");
    ASSERT_EQ(r.size(), 2u);
    float halfPi = float(1.5707963267948966);
    // The float nearest to half pi lies slightly above it, so its cosine is about -4.37e-8 and not
    // 0.
    EXPECT_EQ(r[0], double(-std::sin(halfPi) * 0.0f + std::cos(halfPi))) << "float rounding leaves a tiny x";
    EXPECT_NEAR(r[0], -4.37e-8, 1e-9);
    EXPECT_EQ(r[1], 1.0);
    std::vector<double> back = Results("Rotate(0, 1, 1.5707963267948966)");
    EXPECT_NEAR(back[0], -1.0, 1e-6);
}

TEST_F(LuaMathTest, WrongArgumentsRaiseLuaErrors) {
    for (const char* code : {"Rotate(1, 2)", "Normalize('x', 1)", "GetLength()", "DotProduct(1, 2, 3, {})",
                             "CrossProduct(1, 2, 3, nil)"})
        EXPECT_NE(Error(code).find("bad argument"), std::string::npos) << code;
    EXPECT_EQ(Results("GetLength('3', '4')"), std::vector<double>{5}) << "numeric strings are numbers";
}

} // namespace
