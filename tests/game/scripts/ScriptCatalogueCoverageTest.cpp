// The shipped scripts against the catalogue of functions the program calls by name: every function of the
// catalogue is defined by the script whose state the program asks for it, so no call of the running game meets a
// missing function. The synced data script comes from the data server and ships with no package: it is left out.
#include "ScriptTestSupport.h"

#include "engine/application/AssetDict.h"
#include "game/menu/MenuApp.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"

#include <vector>

using namespace KrellixAI;

using namespace ScriptTests;
using KrellixAI::ScriptFunction;
using KrellixAI::ScriptHost;

namespace {

// The names the catalogue places in the states of the given hosts.
std::vector<std::string> NamesOf(const std::vector<ScriptHost>& hosts) {
    std::vector<std::string> names;
    for (int i = 0; i < int(ScriptFunction::Count); ++i) {
        const KrellixAI::ScriptFunctionInfo& info = KrellixAI::GetScriptFunctionInfo(ScriptFunction(i));
        for (ScriptHost host : hosts)
            if (info.host == host)
                names.push_back(info.name);
    }
    return names;
}

// The globals the application gives every GUI state and a "callback" that answers nothing.
const char* kMenuGlobals = R"(
    GAME_SCALE, SCREEN_WIDTH, SCREEN_HEIGHT, BG_WIDTH, BG_HEIGHT = 1, 1024, 600, 1280, 800
    LOW_VERTICAL_SPACE, IS_CASH_SHOP_DISABLED = false, false
    callback = setmetatable({}, { __index = function() return function() end end })
    Perk = setmetatable({}, { __index = function() return 0 end })
)";

class ScriptCatalogueCoverage : public ScriptLevel {
protected:
    void SetUp() override {
        ScriptLevel::SetUp();
        Vorn::g_assetDict = new Vorn::AssetDict();
    }
    void TearDown() override {
        Vorn::g_assetDict = nullptr;
        ScriptLevel::TearDown();
    }
};

} // namespace

TEST_F(ScriptCatalogueCoverage, TheGameScriptDefinesEveryGameFunction) {
    BuildGame(1);
    ASSERT_EQ(g_console.Errors(), "");
    std::vector<std::string> names = NamesOf({ScriptHost::Game});
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_EQ(Text("type(" + name + ")"), "function") << name;
}

TEST_F(ScriptCatalogueCoverage, EachMenuScriptDefinesTheFunctionsOfItsScreens) {
    struct Case {
        const char* script;
        std::vector<ScriptHost> hosts;
    };
    // The shop registers itself in both the main menu's and the in-game menu's state.
    const Case cases[] = {
        {"menu/mainmenu.lua", {ScriptHost::MainMenu, ScriptHost::ShopMenu}},
        {"menu/ingame.lua", {ScriptHost::InGameMenu, ScriptHost::ShopMenu}},
        {"menu/downloader.lua", {ScriptHost::DownloadScreen}},
        {"menu/featureapp.lua", {ScriptHost::OfferScreen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Vorn::SmartPtr<Mivo::Screen> screen = new Mivo::Screen();
        Vorn::Lua* lua = screen->GetLua();
        lua->OpenLibs(Vorn::Lua::kLibMath);
        MenuApp::PublishRegistry(lua);
        KrellixAI::Shop::RegisterLua(shop.Get(), lua);
        KrellixAI::Mission::RegisterLua(missions.Get(), lua);
        ASSERT_EQ(RunLua(lua->GetState(), kMenuGlobals), "");
        lua->RunFile(c.script);
        ASSERT_EQ(g_console.Errors(), "");
        std::vector<std::string> names = NamesOf(c.hosts);
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names)
            EXPECT_EQ(LuaText(lua->GetState(), "type(" + name + ")"), "function") << name;
    }
}
