#pragma once
// Shared pieces of the GUI tests: a screen over a temporary folder mounted as the whole file system (layouts,
// representation files, scripts and images written by the tests), a Lua runner that hands back the error text,
// and golden-image comparison (tests/support/GoldenImage.h).

#include "tests/support/AssetTestFiles.h"
#include "tests/support/GoldenImage.h"

#include "engine/application/AssetDict.h"
#include "gui/Control.h"
#include "gui/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VornTest {

// Runs code in the screen's state; "" on success, else the error text. The stack is left as it was.
inline std::string RunLua(Mivo::Screen* screen, const std::string& code) {
    lua_State* L = screen->GetLua()->GetState();
    int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "(no message)";
    }
    lua_settop(L, top);
    return error;
}

// Evaluates an expression in the screen's state as a string ("nil" for nil).
inline std::string EvalLua(Mivo::Screen* screen, const std::string& expression) {
    lua_State* L = screen->GetLua()->GetState();
    int top = lua_gettop(L);
    std::string result;
    std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        result = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    else
        result = lua_tostring(L, -1);
    lua_settop(L, top);
    return result;
}

// A temporary file system with an asset dictionary and one screen.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        files = std::make_unique<AssetFiles>();
        ASSERT_TRUE(files->Valid());
        Vorn::g_assetDict = new Vorn::AssetDict;
        screen = new Mivo::Screen();
    }
    void TearDown() override {
        screen = nullptr;
        Vorn::g_assetDict = nullptr;
        files.reset();
    }

    // Builds a layout written to name under the root from Lua, like a page script does.
    std::string Insert(const std::string& name, const std::string& xml) {
        files->Write(name, xml);
        return RunLua(screen, "screen:GetControl('root'):InsertFromXml('" + name + "')");
    }
    Mivo::Control* Find(const char* name) { return screen->FindControl(name); }
    // The dump without its colour codes: "flags name a: alpha" per line.
    std::vector<std::string> Dump() {
        std::vector<std::string> lines;
        screen->DumpTree(screen->GetRoot(), 0, [&](const Vorn::NarrowString& line) {
            std::string plain;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\x01') {
                    i += 3;
                    continue;
                }
                plain += line[i];
            }
            lines.push_back(plain);
        });
        return lines;
    }

    std::unique_ptr<AssetFiles> files;
    Vorn::SmartPtr<Mivo::Screen> screen;
};

} // namespace VornTest
