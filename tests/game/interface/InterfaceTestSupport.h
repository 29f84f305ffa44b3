#pragma once
// Shared pieces of the player-interface tests: a game manager that records the hooks the pads, buttons and menu
// call; a chunk of Lua run for its result; a fixture with a registry, a shop, missions, an asset dictionary
// holding plain pictures of known sizes and a temporary file system for fixture scripts.

#include "tests/support/AssetTestFiles.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"
#include "game/level/GameManager.h"
#include "game/world/Renderable.h"
#include "game/progression/Mission.h"
#include "game/store/Shop.h"
// After the game manager: the shop's item enumeration shares names with classes the level holds.
#include "tests/game/support/ShopStock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace InterfaceTest {

using namespace KrellixAI;

// A host folder that lets the walk go on to the mounts below it when it lacks a file, so that fixture files,
// the game's content and the build's generated content can be stacked.
class StackedFolderMount : public Vorn::VfsMount {
public:
    explicit StackedFolderMount(const std::string& root)
        : VfsMount("", kContinueOnMiss), folder(new Vorn::HostFolderMount(root)) {}
    Vorn::File* OpenRead(const char* relativePath) override { return folder->OpenRead(relativePath); }
    Vorn::File* OpenWrite(const char*) override { return nullptr; }

private:
    Vorn::SmartPtr<Vorn::HostFolderMount> folder;
};

// The game's content, the build's generated content and the scale-1 art set with its common atlases loaded (the
// asset dictionary must exist).
inline void MountContent() {
    Vorn::Mount(new StackedFolderMount(INTERFACE_CONTENT_DIR));
    Vorn::Mount(new StackedFolderMount(INTERFACE_GENERATED_DIR));
    Vorn::Mount(new StackedFolderMount(INTERFACE_ART_DIR));
    for (const char* atlas : {"atlas.xml@linear", "atlas-menu.xml@linear"})
        Vorn::g_assetDict->LoadAtlas(atlas);
}

// The hooks as the gameplay core would see them.
class RecordingGame : public GameManager {
public:
    // The services (none by default) outlive the game.
    explicit RecordingGame(const Services& services = Services::None()) : GameManager(services) {}
    void UseMedkit() override { actions.push_back("medkit"); }
    void ActivateShield() override {
        actions.push_back("shield");
        state.shieldActive = true;
    }
    void FireGrenade() override { actions.push_back("grenade"); }
    void PlaceMine() override { actions.push_back("mine"); }
    void SetPerkMenu(bool open) override {
        actions.push_back(open ? "perkmenu" : "perkmenu closed");
        state.paused = state.inGameMenu = open;
    }

    std::vector<std::string> actions;
};

// Runs a chunk in the state and gives its one result as a string, or "error: <message>" when the chunk does not
// load or raises; the stack is left as it was.
inline std::string RunForText(lua_State* L, const std::string& code) {
    int top = lua_gettop(L);
    std::string result;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        result = std::string("error: ") + lua_tostring(L, -1);
    else
        result = lua_tostring(L, -1);
    lua_settop(L, top);
    return result;
}

// A plain opaque picture of the size.
inline Vorn::SmartPtr<Vorn::Surface> Picture(int w, int h) {
    Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(w, h, Vorn::PF_RGBA8888);
    return new Vorn::Surface(pixels.Get());
}

// The globals the interface reaches (registry, asset dictionary), a shop and missions, and a recording game manager
// whose services hold that shop and those missions.
struct InterfaceWorld {
    void Create() {
        KrellixAI::Renderable::s_gameScale = 1.0f;
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_assetDict = new Vorn::AssetDict();
        shop = new KrellixAI::Shop();
        missions = new KrellixAI::Mission();
        services.shop = shop.Get();
        services.missions = missions.Get();
        game = new RecordingGame(services);
    }
    void Destroy() {
        game = nullptr;
        missions = nullptr;
        shop = nullptr;
        services = KrellixAI::Services();
        Vorn::g_assetDict = nullptr;
        Vorn::g_registry = nullptr;
        KrellixAI::Renderable::s_gameScale = 1.0f;
    }
    void Stock(int item, int count) { GameTest::Stock(*shop, item, count); }

    Vorn::SmartPtr<KrellixAI::Shop> shop;
    Vorn::SmartPtr<KrellixAI::Mission> missions;
    KrellixAI::Services services;   // outlives every game made from it
    Vorn::SmartPtr<RecordingGame> game;
};

class InterfaceFixture : public ::testing::Test, protected InterfaceWorld {
protected:
    void SetUp() override { Create(); }
    void TearDown() override { Destroy(); }

    // Writes a PNG of the size for the asset name (options after '@' dropped).
    void Hold(const std::string& name, int w, int h) {
        std::string file = name.substr(0, name.find('@'));
        std::filesystem::create_directories(std::filesystem::path(files.Path(file)).parent_path());
        files.Png(file, w, h);
    }
    // The game's own pictures and fonts as the build makes them, behind the fixture's files.
    void MountGameContent() { MountContent(); }
    // The test menu script "ingamefixture/ingame.lua" and its layout.
    void MountTestData() { Vorn::Mount(new StackedFolderMount(INTERFACE_TEST_DATA_DIR)); }
    // Writes a fixture file into the mounted temporary folder.
    void WriteFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(files.Path(name)).parent_path());
        files.Write(name, text);
    }

    VornTest::AssetFiles files;
};

} // namespace InterfaceTest
