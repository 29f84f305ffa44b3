/*
 * Tests the /machine registry keys with fake display and GL sources in place of real hardware. A
 * Sources object installs both fakes for the length of a test, and each key read is expected to
 * reflect what they report at that moment. The tests cover reads without sources, refused writes,
 * the orientation mapping, access from Lua, and saving and loading.
 */
#include "engine/system/MachineKeys.h"
#include "engine/system/Registry.h"

#include <gtest/gtest.h>

#include <string>

using Vorn::Lua;
using Vorn::Lunar;
using Vorn::MachineDisplayInfo;
using Vorn::MachineGLInfo;
using Vorn::Registry;
using Vorn::SmartPtr;

namespace {

// FakeDisplay copies this on every query, so a test can change it between two reads. It keeps its
// value from test to test, so each test sets the fields it checks.
MachineDisplayInfo g_display;
bool FakeDisplay(MachineDisplayInfo& out) {
    out = g_display;
    return true;
}

// Fields not set here keep what the caller passed in; the pvr key is expected to read false.
bool FakeGL(MachineGLInfo& out) {
    out.fbo = true;
    out.vbo = true;
    out.glsl = true;
    out.etc = true;
    out.maxTextureSize = 4096;
    out.textureUnits = 8;
    out.vendor = "Vendor Inc.";
    out.renderer = "Renderer 1";
    out.version = "OpenGL ES 2.0";
    return true;
}

struct Sources {
    Sources() {
        Vorn::SetMachineDisplaySource(FakeDisplay);
        Vorn::SetMachineGLSource(FakeGL);
    }
    // Removing the fakes keeps them from reaching later tests, such as the one that expects zeros
    // without sources.
    ~Sources() {
        Vorn::SetMachineDisplaySource(nullptr);
        Vorn::SetMachineGLSource(nullptr);
    }
};

} // namespace

TEST(MachineKeys, WithoutSourcesTheKeysReadZero) {
    Registry reg;
    // Starts at -1 so that the 0 below must have been written by the call.
    int x = -1;
    EXPECT_TRUE(reg.TryGetInt("/machine/resolution/x", &x));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(reg.GetInt("/machine/orientation"), 0);
    EXPECT_FALSE(reg.GetBool("/machine/gl/fbo"));
    EXPECT_STREQ(reg.GetString("/machine/gl/vendor"), "");
    EXPECT_STREQ(reg.GetString("/machine/platform"), "unknown");
}

TEST(MachineKeys, ReadLiveFromTheirSourcesAndRefuseWrites) {
    Sources sources;
    Registry reg;
    // Width, height and orientation mask, in that order.
    g_display = {1024, 600, 2};
    EXPECT_EQ(reg.GetInt("/machine/resolution/x"), 1024);
    EXPECT_EQ(reg.GetInt("/machine/resolution/y"), 600);
    EXPECT_FALSE(reg.SetInt("/machine/resolution/x", 1));
    EXPECT_EQ(reg.GetInt("/machine/resolution/x"), 1024);
    g_display.width = 600;   // a new display: read at once
    EXPECT_EQ(reg.GetInt("/machine/resolution/x"), 600);
    EXPECT_TRUE(reg.GetBool("/machine/gl/fbo"));
    EXPECT_FALSE(reg.GetBool("/machine/gl/pvr"));
    EXPECT_TRUE(reg.GetBool("/machine/gl/etc"));
    EXPECT_EQ(reg.GetInt("/machine/gl/texsize"), 4096);
    EXPECT_EQ(reg.GetInt("/machine/gl/tmu"), 8);
    EXPECT_STREQ(reg.GetString("/machine/gl/renderer"), "Renderer 1");
    EXPECT_STREQ(reg.GetString("/machine/gl/version"), "OpenGL ES 2.0");
    // Six flags (fbo, vbo, glsl, dxtc, etc, pvr), two limits (texsize, tmu) and three strings make
    // 11; adding a key changes this count.
    EXPECT_EQ(reg.Resolve("/machine/gl", false, false)->keys.size(), 11u);
}

TEST(MachineKeys, OrientationFollowsItsOwnTable) {
    Sources sources;
    Registry reg;
    // Only a mask with exactly one of the four low bits gives its own angle. Combined bits (3,
    // 15), an unknown bit (16) and an empty mask all read 0.
    const struct { unsigned mask; int degrees; } cases[] = {
        {1, 0}, {2, 90}, {4, 180}, {8, 270}, {15, 0}, {16, 0}, {0, 0}, {3, 0},
    };
    for (const auto& c : cases) {
        g_display.orientationMask = c.mask;
        EXPECT_EQ(reg.GetInt("/machine/orientation"), c.degrees) << c.mask;
    }
}

TEST(MachineKeys, LuaSeesTypedValues) {
    Sources sources;
    // Declared before lua, so the state closes while the registry still exists.
    SmartPtr<Registry> reg(new Registry());
    Lua lua;
    Lunar<Registry>::Register(&lua);
    Lunar<Registry>::Push(lua.state, reg);
    lua.SetGlobal("registry");
    lua.RunString("return registry:Get('/machine/platform'), registry:Get('/machine/gl/pvr'), "
                  "registry:Set('/machine/gl/pvr', true), registry:Get('/machine/gl/vendor')");
    // RunString leaves the four results on the stack, and the index reads below depend on that.
    ASSERT_EQ(lua_gettop(lua.state), 4);
    EXPECT_STREQ(lua_tostring(lua.state, 1), "unknown");
    // A false flag must arrive as a boolean, not as nil or a number.
    EXPECT_EQ(lua_type(lua.state, 2), LUA_TBOOLEAN);
    EXPECT_FALSE(lua_toboolean(lua.state, 3));
    EXPECT_STREQ(lua_tostring(lua.state, 4), "Vendor Inc.");
}

TEST(MachineKeys, SavingWritesLiveValuesAndLoadingChangesNothing) {
    Sources sources;
    g_display = {800, 480, 4};
    Registry reg;
    std::string text = reg.Serialize("/machine");
    EXPECT_NE(text.find("<key name=\"x\" type=\"int\">800</key>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key name=\"orientation\" type=\"int\">180</key>"), std::string::npos);
    EXPECT_NE(text.find("<key name=\"platform\" type=\"string\">unknown</key>"), std::string::npos);
    EXPECT_NE(text.find("<key name=\"fbo\" type=\"bool\">true</key>"), std::string::npos);
    // Differs from the saved text, so a loaded 800 could not pass for the live width of 1.
    g_display = {1, 2, 1};
    // Loading still succeeds although the text names keys that refuse writes; their saved values
    // are simply not taken over.
    ASSERT_TRUE(reg.LoadFromString(text, false, nullptr));
    EXPECT_EQ(reg.GetInt("/machine/resolution/x"), 1);
    EXPECT_EQ(reg.Serialize("/machine").find("800"), std::string::npos);
}
