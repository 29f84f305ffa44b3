// The in-game menu over a small test script: its globals, the page calls, the Lua class "MenuInGame" and the
// registry it hands the script.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/system/Lua.h"
#include "game/entity/Entity.h"
#include "game/interface/Hud.h"
#include "game/interface/InGameRegistry.h"
#include "game/interface/MenuInGame.h"
#include "game/progression/Perks.h"
#include "game/settings/Settings.h"
#include "gui/Screen.h"
#include "tests/game/support/RecordingShell.h"

#include <string>

using namespace KrellixAI;

using KrellixAI::MenuInGame;

namespace {

// Drives a real MenuInGame with a fixture script and checks traffic across the Lua boundary both
// ways: C++ calls that open the script's pages, and script calls that reach the game, the registry
// and the application. Two Lua states are in play. Eval runs expressions in the menu's own state,
// while GameLog reads the gameplay state, where stub functions append their names to a log. SetUp
// fills the gameplay state before it builds the menu, and tests that need an application replace
// that menu with one given the recording shell.
constexpr const char* kScript = "ingamefixture/ingame.lua";

class MenuInGameTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        MountTestData();
        MountGameContent();
        game->state.stats = new KrellixAI::Stats();
        game->state.lua = new Vorn::Lua();
        game->state.lua->OpenLibs(Vorn::Lua::kLibBase);
        // Stubs for the gameplay functions the menu's callbacks end in. The count is 3.7 so that a
        // test can see it cut to 3, and GetAmmo returns a global that stays nil until a test
        // assigns it.
        game->state.lua->RunString("log = ''\n"
                             "function DoReload() log = log .. 'reload;' end\n"
                             "function NextBoughtWeapon() log = log .. 'next;' end\n"
                             "function PrevBoughtWeapon() log = log .. 'prev;' end\n"
                             "function BuyAmmo() log = log .. 'buy;' end\n"
                             "function CheckNumBoughtWeapons() return 3.7 end\n"
                             "function GetAmmo() return ammo end\n");
        hud = new KrellixAI::Hud(&game->state.hudFeed);
        // The null is the application: a menu built this way has none to ask, so the tests of
        // switches and saves build their own.
        menu = new MenuInGame(kScript, nullptr, game.Get());
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, before the fixture tears down the game whose
        // pointers both were given.
        menu = nullptr;
        hud = nullptr;
        InterfaceFixture::TearDown();
    }
    // Evaluates an expression in the menu's state as a string ("error: ..." when it raises).
    std::string Eval(const std::string& expression) {
        // The inner parentheses cut the expression to exactly one value. A call that returns
        // nothing thus reads as "nil", where a bare tostring() would raise for want of an
        // argument, and of several results only the first is kept.
        return InterfaceTest::RunForText(menu->GetLua()->GetState(), "return tostring((" + expression + "))");
    }
    std::string GameLog() {
        game->state.lua->RunString("return log");
        // Copied into a std::string before the stack is cleared, since Lua guarantees the pointer
        // only while the value is still on the stack.
        std::string log = lua_tostring(game->state.lua->GetState(), -1);
        lua_settop(game->state.lua->GetState(), 0);
        return log;
    }

    GameTest::RecordingShell shell;   // outlives the menu
    Vorn::SmartPtr<KrellixAI::Hud> hud;
    Vorn::SmartPtr<MenuInGame> menu;
};

TEST_F(MenuInGameTest, TheScriptSeesItsGlobals) {
    EXPECT_EQ(Eval("Perk.Greed"), "26");
    EXPECT_EQ(Eval("Perk.Runner1"), "0");
    EXPECT_EQ(Eval("Perk.AmmoManiac2"), "4");
    EXPECT_EQ(Eval("callback == nil"), "false");
    EXPECT_EQ(Eval("Hud == nil"), "false");
    EXPECT_EQ(Eval("Shop == nil"), "false");
    EXPECT_EQ(Eval("Mission == nil"), "false");
    EXPECT_EQ(Eval("type(math.random())"), "number");
    EXPECT_EQ(Eval("Hud:ShowScore(false)"), "nil");
    // The script's Hud is the fixture's own object: hiding the score from Lua changes the C++
    // field.
    EXPECT_FALSE(hud->showScore);
}

TEST_F(MenuInGameTest, PMIsCalledEveryFrameWithThePerkAndNukeFlags) {
    menu->Update(0.016f);
    EXPECT_EQ(Eval("pmCount"), "1");
    EXPECT_EQ(Eval("perkPending"), "false");
    EXPECT_EQ(Eval("nukeAvailable"), "false");
    // Set between two updates to show that the flags are read afresh each frame, not fixed when
    // the menu is made.
    game->state.stats->pendingPerkPicks = 1;
    game->state.nukeReady = true;
    menu->Update(0.016f);
    EXPECT_EQ(Eval("pmCount"), "2");
    EXPECT_EQ(Eval("perkPending"), "true");
    EXPECT_EQ(Eval("nukeAvailable"), "true");
}

TEST_F(MenuInGameTest, PagesOpenThroughTheScriptsFunctions) {
    menu->StartTutorial(3);
    menu->StartStoryTutorial("intro");
    menu->StartSummary(7, 95, 120, 12, 45000, true);
    menu->SetXperiaTutorialVisible();
    // The script joins its page calls in order. The tutorial flag is false here because the menu
    // has no application to ask about a touch pad.
    EXPECT_EQ(Eval("Calls()"), "tutorial 3;story intro;summary 7 95 120 12 45000 true;xperia false");
    EXPECT_FALSE(menu->IsPerkAreaVisible());
    menu->StartPerkMenu();
    EXPECT_TRUE(menu->IsPerkAreaVisible());
}

TEST_F(MenuInGameTest, MethodsReachTheGameAndItsScript) {
    struct Case {
        const char* call;
        const char* result;
    };
    // The cases run in order on one menu and game, and the checks below read what they leave
    // behind. The four weapon calls share one function so that the log also proves their order.
    // With select('#', ...) the number of results is counted, two for a known control, while an
    // unknown one gives 0 as its first result.
    const Case cases[] = {
        {"callback:NumWeapons()", "3"},
        {"callback:GetAmmo()", "nil"},
        {"(function() callback:Reload() callback:NextWeapon() callback:PrevWeapon() callback:BuyAmmo() end)()",
         "nil"},
        {"callback:Nuke()", "nil"},
        {"callback:Teleport()", "nil"},
        {"callback:VideoAd()", "nil"},
        {"select('#', callback:GetControlSize('panel'))", "2"},
        {"callback:GetControlSize('nothing')", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.result) << c.call;
    EXPECT_EQ(GameLog(), "reload;next;prev;buy;");
    EXPECT_EQ(game->effects.nuke.phase, 0);   // no player to drop the nuke on
    EXPECT_TRUE(game->effects.deathFlash.flashing);   // the teleport's flash
    KrellixAI::Entity player;
    game->state.player = &player;
    game->state.nukeReady = true;
    Eval("callback:Nuke()");
    EXPECT_EQ(game->effects.nuke.phase, 1);
    EXPECT_FALSE(game->state.nukeReady);
    // The entity lives on this test's stack and is gone before TearDown runs, so the game must not
    // keep its address.
    game->state.player = nullptr;
    game->state.lua->RunString("ammo = 42");
    EXPECT_EQ(Eval("callback:GetAmmo()"), "42");
    EXPECT_EQ(lua_gettop(game->state.lua->GetState()), 0);   // the gameplay state's stack is left as it was
}

TEST_F(MenuInGameTest, PerkSelectedAppliesTheTruncatedIdAndIgnoresOthers) {
    // Three picks make each outcome countable: 4.9 is cut to 4, AmmoManiac2, and takes one,
    // leaving 2. Then 27, one past Greed's 26, and -1 take none, and a string raises an error.
    game->state.stats->pendingPerkPicks = 3;
    EXPECT_EQ(Eval("callback:PerkSelected(4.9)"), "nil");
    EXPECT_TRUE(game->state.stats->HasPerk(KrellixAI::AmmoManiac2));
    EXPECT_EQ(game->state.stats->pendingPerkPicks, 2);
    Eval("callback:PerkSelected(27)");
    Eval("callback:PerkSelected(-1)");
    EXPECT_EQ(game->state.stats->pendingPerkPicks, 2);
    EXPECT_NE(Eval("callback:PerkSelected('greed')").find("error"), std::string::npos);
}

TEST_F(MenuInGameTest, AWrongArgumentRaisesInTheCallingScriptOnly) {
    EXPECT_NE(Eval("callback:NextLevel()").find("error"), std::string::npos);
    // The dot call passes Hud as self, so the method receives an object of the wrong type.
    EXPECT_NE(Eval("callback.Nuke(Hud)").find("error"), std::string::npos);   // not a menu object
    EXPECT_TRUE(game->actions.empty());
}

TEST_F(MenuInGameTest, TheRegistryReachesOnlyTheMenusKeys) {
    // Seeded from C++, past the script's registry object, so that even keys the script cannot
    // write have a value to read or protect.
    Vorn::g_registry->SetBool("/krellix/settings/fixedvpad", true);
    Vorn::g_registry->SetInt("/krellix/cash", 500);
    Vorn::g_registry->SetString("/internal/levelfile", "maps/demo.xml");
    Vorn::g_registry->SetInt("/internal/ammoshort", 20);
    struct Case {
        const char* expression;
        const char* result;
    };
    // Get gives nil for a key outside the menu's reach, and Set answers whether it stored the
    // value. Reading and writing are granted separately: the level file can be read but not
    // replaced. A settings key with an empty segment or no name after the prefix is refused.
    const Case cases[] = {
        {"registry:Get('/krellix/settings/fixedvpad')", "true"},
        {"registry:Get('/internal/levelfile')", "maps/demo.xml"},
        {"registry:Get('/internal/ammoshort')", "20"},
        {"registry:Get('/krellix/cash')", "nil"},
        {"registry:Set('/krellix/tutorial/3', true)", "true"},
        {"registry:Set('/krellix/settings/sound', 7)", "true"},
        {"registry:Set('/krellix/cash', 999999)", "false"},
        {"registry:Set('/krellix/shop/12', 99)", "false"},
        {"registry:Set('/internal/levelfile', 'elsewhere')", "false"},
        {"registry:Set('/internal/storylevel', 5)", "true"},
        {"registry:Set('/krellix/storyreached', 60)", "false"},
        {"registry:Set('/krellix/settings//x', 1)", "false"},
        {"registry:Set('/krellix/settings/', 1)", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
    // The stored values must agree with the answers above: the refused 999999 leaves 500, and the
    // accepted 7 is there.
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/cash"), 500);
    EXPECT_TRUE(Vorn::g_registry->GetBool("/krellix/tutorial/3"));
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/settings/sound"), 7);
    EXPECT_STREQ(Vorn::g_registry->GetString("/internal/levelfile"), "maps/demo.xml");
}

// The job switches and saves the script asks for reach the application the menu was handed, nothing else; a
// menu handed none asks nobody.
TEST_F(MenuInGameTest, SwitchesAndSavesGoToTheApplicationHandedIn) {
    // RestartLevel takes its map from this setting, whereas NextLevel takes the one passed by the
    // script.
    Settings::Set(RegistryKeys::kLevelFile, "maps/02_03.xml");
    struct Case {
        const char* call;
        const char* asked;
    } cases[] = {
        {"callback:Save()", "save"},
        {"callback:StopSummary()", "main menu"},
        {"callback:RestartLevel()", "next level maps/02_03.xml"},
        {"callback:NextLevel('maps/03_01.xml')", "next level maps/03_01.xml"},
        {"callback:EndGame()", "end of story"},
    };
    for (const Case& c : cases) {
        menu = new MenuInGame(kScript, nullptr, game.Get());
        EXPECT_EQ(Eval(c.call), "nil") << "no application: " << c.call;
        menu = new MenuInGame(kScript, &shell, game.Get());
        // Cleared after the menu is built, so the log holds only what this call asks. Comparing
        // with a one-element vector also rules out a second request.
        shell.log.clear();
        EXPECT_EQ(Eval(c.call), "nil") << c.call;
        EXPECT_EQ(shell.log, std::vector<std::string>{c.asked}) << c.call;
    }
}

TEST_F(MenuInGameTest, TheTouchPadHelpFollowsTheApplicationHandedIn) {
    for (bool touchPad : {false, true}) {
        shell.touchPad = touchPad;
        // A new menu each round starts with an empty call list; a reused one would report both
        // rounds joined.
        menu = new MenuInGame(kScript, &shell, game.Get());
        menu->SetXperiaTutorialVisible();
        EXPECT_EQ(Eval("Calls()"), touchPad ? "xperia true" : "xperia false");
    }
}

TEST_F(MenuInGameTest, AMissingScriptLeavesAMenuWithoutPages) {
    // Capture starts before the menu is built, so that anything printed from loading onwards is
    // collected.
    VornTest::ConsoleCapture console;
    Vorn::SmartPtr<MenuInGame> bare = new MenuInGame("ingamefixture/missing.lua", nullptr, game.Get());
    bare->StartPauseMenu();
    bare->Update(0.016f);
    bare->Update(0.016f);
    EXPECT_FALSE(bare->OnTouchDown(10, 10, 0));
    EXPECT_FALSE(bare->IsPerkAreaVisible());
    // Failed lookups must leave nothing on the Lua stack, or it would grow with every frame.
    EXPECT_EQ(lua_gettop(bare->GetLua()->GetState()), 0);
    int reports = 0;
    for (const std::string& line : console.lines)
        reports += line.find("no function PM") != std::string::npos;
    // Two updates both miss PM, yet it is reported once, which keeps a broken script from filling
    // the console.
    EXPECT_EQ(reports, 1);
}

} // namespace
