#pragma once
// Shared pieces of the GUI tests: a screen over a temporary folder mounted as the whole file system (layouts,
// representation files, scripts and images written by the tests), a Lua runner that hands back the error text,
// and golden-image comparison (a missing golden fails; VORN_UPDATE_GOLDEN=1 writes it).

#include "tests/support/AssetTestFiles.h"

#include "engine/application/AssetDict.h"
#include "gui/Control.h"
#include "gui/Screen.h"

#include <gtest/gtest.h>
#include <png.h>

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

inline bool ReadGoldenPng(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    w = int(image.width);
    h = int(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

inline bool WriteGoldenPng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// Compares rows-top-first RGBA pixels with data/golden/<name>.png: at most 0.5% of the pixels may differ by more
// than 8 in a channel. A missing golden fails; with VORN_UPDATE_GOLDEN=1 the pixels are written as the golden.
inline void ExpectGuiGolden(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
    const char* data = std::getenv("VORN_TEST_DATA");
    ASSERT_NE(data, nullptr) << "VORN_TEST_DATA is not set";
    std::string path = std::string(data) + "/golden/" + name + ".png";
    const char* update = std::getenv("VORN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(WriteGoldenPng(path, rgba, w, h)) << "cannot write " << path;
        std::printf("wrote golden image %s: look at it before committing\n", path.c_str());
        return;
    }
    std::vector<uint8_t> golden;
    int gw = 0, gh = 0;
    if (!ReadGoldenPng(path, golden, gw, gh)) {
        WriteGoldenPng("/tmp/" + name + "-actual.png", rgba, w, h);
        FAIL() << "golden image " << path << " is missing (run with VORN_UPDATE_GOLDEN=1 to write it; this run's "
               << "image is /tmp/" << name << "-actual.png)";
    }
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    int off = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(rgba[i + size_t(c)]) - int(golden[i + size_t(c)])) > 8) {
                ++off;
                break;
            }
    if (off > w * h / 200)
        WriteGoldenPng("/tmp/" + name + "-actual.png", rgba, w, h);
    EXPECT_LE(off, w * h / 200) << name << ": " << off << " pixels differ from " << path << " (this run: /tmp/"
                                << name << "-actual.png)";
}

} // namespace VornTest
