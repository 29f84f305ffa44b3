// The main-menu job: the preload and what follows it, input after it, and the Lua methods its script uses.

#include "engine/system/Registry.h"
#include "game/network/CashTimer.h"
#include "game/job/GameplayJob.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/Loading.h"
#include "game/progression/Mission.h"
#include "game/store/Shop.h"
#include "gui/Screen.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace KrellixAI;

namespace {

// The fixture writes a small menu script whose touch and key handlers append to the global `seen`,
// so a test can drive a MainMenuJob from C++ and read back what reached Lua. EnterMenu makes the
// job current and updates it until its screen exists; Run then executes code in that screen's Lua
// state, so it must come after EnterMenu has succeeded. Effects outside the script are checked
// through the app's pending job, cash timer, shop and missions, and through the global registry.
class MainMenu : public ShellTest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        SystemTest::WriteHostFile(SystemTest::UseTestFolders().app + "menu/mainmenu.lua",
                                  "seen = ''\n"
                                  "function Screen:OnTouchDown(x, y, id) seen = seen .. 'down ' .. id .. ';' end\n"
                                  "function Screen:OnTouchUp(x, y, id) seen = seen .. 'up ' .. id .. ';' end\n"
                                  "function Screen:OnTouchMove(x, y, id) seen = seen .. 'move ' .. id .. ';' end\n"
                                  "function Screen:OnKeyDown(key) seen = seen .. 'key ' .. key .. ';' end\n"
                                  "function SetXperiaHelpVisible(v) help = tostring(v) end\n"
                                  "function CheckUpdateAvailable(v) checked = (checked or '') .. v .. ';' end\n");
    }
    // Enters a new menu job and updates it until its preload has been joined.
    MainMenuJob* EnterMenu() {
        auto* menu = new MainMenuJob(app.Get());
        Enter(menu);
        // Waits for at most 5000 updates, sleeping 1 ms after each so the preload gets time to
        // finish. On a timeout the job comes back with a null screen, which is why callers assert
        // GetScreen() before using Run.
        for (int i = 0; i < 5000 && !menu->GetScreen(); ++i) {
            menu->Update(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return menu;
    }
    std::string Run(MainMenuJob* menu, const char* code) {
        lua_State* L = menu->GetScreen()->GetLua()->GetState();
        // Values the chunk returns land above this mark, so whatever was on the stack before is
        // not taken for a result.
        int top = lua_gettop(L);
        menu->GetScreen()->GetLua()->RunString(code);
        std::string results;
        // lua_tostring gives null for booleans as well as nil, so a returned `true` would read as
        // "nil"; scripts wrap booleans in tostring(). Results are joined by one space: an empty
        // string followed by "false" gives " false".
        for (int i = top + 1; i <= lua_gettop(L); ++i)
            results += std::string(i > top + 1 ? " " : "") + (lua_tostring(L, i) ? lua_tostring(L, i) : "nil");
        lua_settop(L, top);
        return results;
    }
};

TEST_F(MainMenu, ThePreloadShowsTheLoadingScreenUntilTheMenuIsBuilt) {
    auto* menu = new MainMenuJob(app.Get());
    ASSERT_NE(menu->GetLoadingScreen(), nullptr);
    EXPECT_EQ(menu->GetLoadingScreen()->GetState(), Loading::State::Idle);
    EXPECT_TRUE(menu->GetLoadingScreen()->IsGateOpen()) << "the menu's loading screen has no question";
    menu->OnKeyDown(65);   // before the preload: dropped
    Enter(menu);
    // The wait is written out here because the test has to look at the job, and send it a key,
    // before Enter; EnterMenu would do both steps at once.
    for (int i = 0; i < 5000 && !menu->GetScreen(); ++i) {
        menu->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(menu->GetScreen(), nullptr);
    EXPECT_EQ(menu->GetLoadingScreen(), nullptr) << "released once the preload was joined";
    // The empty first value shows that the early key 65 was not queued for later. The second shows
    // that the script's SetXperiaHelpVisible was called with false.
    EXPECT_EQ(Run(menu, "return seen, help"), " false");
}

TEST_F(MainMenu, OnlyTouchIdsOfTheLowEightBitsReachTheMenu) {
    MainMenuJob* menu = EnterMenu();
    ASSERT_NE(menu->GetScreen(), nullptr);
    // Ids outside 0 to 255 are dropped, not masked: masking would have let 300 through as 44, -1
    // as 255 and 256 as 0. The key code passes through a different handler and arrives unchanged.
    menu->OnTouchDown(1, 1, 300);
    menu->OnTouchDown(1, 1, 255);
    menu->OnTouchMove(1, 1, -1);
    menu->OnTouchMove(1, 1, 0);
    menu->OnTouchUp(1, 1, 256);
    menu->OnTouchUp(1, 1, 7);
    menu->OnKeyDown(65);
    EXPECT_EQ(Run(menu, "return seen"), "down 255;move 0;up 7;key 65;");
}

TEST_F(MainMenu, ChairStepGivesTheChairAndItsSecondPoint) {
    MainMenuJob* menu = EnterMenu();
    ASSERT_NE(menu->GetScreen(), nullptr);
    EXPECT_EQ(Run(menu, "callback:ChairReset(5, 5) return callback:ChairStep(1, 2)"), "-64 87 -78 151");
    // There is no ChairReset here, so the chair goes on from the first step: with zero input it
    // still moves by (-1, -2). The second point moves with it and stays (-14, 64) from the first:
    // -65 - 14 = -79 and 85 + 64 = 149.
    EXPECT_EQ(Run(menu, "return callback:ChairStep(0, 0)"), "-65 85 -79 149");
}

TEST_F(MainMenu, EveryCompletedPreloadAsksForNetworkTimeWhileTheTimerHasNone) {
    // Counts are taken relative to this one, so requests made during set-up do not matter.
    int before = app->GetCashTimer()->GetNetworkTimeRequests();
    EnterMenu();
    EXPECT_EQ(app->GetCashTimer()->GetNetworkTimeRequests(), before + 1);
    EnterMenu();
    EXPECT_EQ(app->GetCashTimer()->GetNetworkTimeRequests(), before + 2);
    // The second EnterMenu's result was not kept, so the menu is fetched as the current job.
    // UpdateEpoch returns nothing to Lua, hence the empty string, but makes one more request.
    EXPECT_EQ(Run(static_cast<MainMenuJob*>(app->GetCurrentJob()), "callback:UpdateEpoch()"), "");
    EXPECT_EQ(app->GetCashTimer()->GetNetworkTimeRequests(), before + 3);
}

TEST_F(MainMenu, TheUpdateCheckRunsOncePerRunAndOnlyWhenTheDataScriptOffersIt) {
    MainMenuJob* menu = EnterMenu();
    // No data script defines "UpdateVersion": no check, and the key stays unset for a later menu.
    EXPECT_EQ(Run(menu, "return checked"), "nil");
    bool checked = true;
    // Passes when the key is missing and also when it is stored as false; only a stored true
    // fails.
    EXPECT_FALSE(Vorn::g_registry->TryGetBool("/internal/updatechecked", &checked) && checked);
    menu->CheckForUpdate();
    menu->CheckForUpdate();
    // The script appends at every call, so a check that ran twice would read "1.5;1.5;".
    EXPECT_EQ(Run(menu, "return checked"), "1.5;");
    EXPECT_TRUE(Vorn::g_registry->GetBool("/internal/updatechecked"));
}

TEST_F(MainMenu, TheLastStartGameOfAFrameIsTheGameEntered) {
    MainMenuJob* menu = EnterMenu();
    // Both calls run in one chunk with no update between them, so the second request meets the
    // first still pending.
    Run(menu, "callback:StartGame('maps/a.xml') callback:StartGame('maps/b.xml')");
    // The cast gives null both when nothing is pending and when the pending job is of another
    // type, so the assertion below covers both.
    auto* game = dynamic_cast<GameplayJob*>(app->GetPendingJob());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(std::string(game->GetMapFile().c_str()), "maps/b.xml");
}

TEST_F(MainMenu, TheMenusMethodsTakeTheirArgumentsAndRefuseWrongOnes) {
    MainMenuJob* menu = EnterMenu();
    // Hooks that do nothing here, and an address the opener refuses (not http or https): no error.
    EXPECT_EQ(Run(menu, "callback:Tapjoy() callback:Heyzap() callback:VideoAd() callback:SwitchGameCenter() "
                        "callback:UpdateGame() callback:LogEvent('menu') callback:Playhaven('start') "
                        "callback:Url('file:///etc/passwd') return 'ok'"),
              "ok");
    EXPECT_EQ(Run(menu, "return callback:GetControlSize('nothing')"), "0 0");
    // StartGame is passed to pcall as a plain function, so `callback` has to be given explicitly
    // as self and the table stands where the map name belongs. The inner parentheses keep only
    // pcall's success flag and drop the error message.
    EXPECT_EQ(Run(menu, "return tostring((pcall(callback.StartGame, callback, {})))"), "false");
    EXPECT_EQ(app->GetPendingJob(), nullptr);
}

} // namespace

// RESET DATA puts the defaults back into the registry, and into the shop and the missions, which hold what they
// read at start-up: a later purchase or save must not write the old cash, stock or slots back.
TEST_F(MainMenu, ResetDataPutsTheDefaultsBackIntoTheShopAndTheMissions) {
    // These defaults differ from everything the test sets below: cash 300 against 5000, story 1
    // against 7.
    SystemTest::WriteHostFile(SystemTest::UseTestFolders().app + "defaultconfig.xml",
                              "<registry><node name=\"/krellix\"><key name=\"cash\" type=\"int\">300</key>"
                              "<key name=\"storyreached\" type=\"int\">1</key>"
                              "<node name=\"shop\"><key name=\"12\" type=\"int\">3</key></node>"
                              "<node name=\"mission\"><key name=\"next\" type=\"int\">0</key>"
                              "<key name=\"1\" type=\"int\">101</key><key name=\"2\" type=\"int\">101</key>"
                              "<key name=\"3\" type=\"int\">101</key></node></node></registry>");
    Shop* shop = app->GetShop();
    Mission* missions = app->GetServices().missions;
    ASSERT_TRUE(shop && missions);
    missions->Load();
    const int firstSlot = missions->GetSlotType(0);
    missions->Accomplish(firstSlot);
    missions->Generate();
    // Without a changed slot the comparison after the reset would hold even if the missions had
    // not been touched.
    ASSERT_NE(missions->GetSlotType(0), firstSlot);
    shop->SetCashValue(5000);
    shop->BuyItem(12, false, false);
    Vorn::g_registry->SetInt("/krellix/storyreached", 7);

    MainMenuJob* menu = EnterMenu();
    ASSERT_NE(menu->GetScreen(), nullptr);
    // The values are read in the same chunk as the reset, so the script sees the defaults at once,
    // without another update.
    EXPECT_EQ(Run(menu, "callback:ResetData() return Shop:GetCash(), registry:Get('/krellix/storyreached')"),
              "300 1");
    EXPECT_EQ(shop->GetCash(), 300);
    EXPECT_EQ(shop->GetItemCount(12), 3);
    EXPECT_EQ(missions->GetSlotType(0), firstSlot) << "the missions start again from the first";
    // The registry's copy is checked beside the mission object's own, since either could keep the
    // old slot alone.
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/1"), firstSlot);
}
