// The menu scripts in real GUI screens built from their own layouts: each runs without an error and defines what
// the program calls; taps on their buttons start the right maps, buy in the shop, and lead from a level's summary
// to the next level, the end of the story or the menu. The program's "callback" objects are stand-ins that record
// their calls.
#include "ScriptTestSupport.h"

#include "engine/application/AssetDict.h"
#include "engine/system/Lunar.h"
#include "game/interface/InGameRegistry.h"
#include "gui/Screen.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ScriptTests;

namespace {

// The screen's globals the application gives every GUI state, a recording "callback", and a tap on a button.
const char* kScreenGlobals = R"(
    GAME_SCALE, SCREEN_WIDTH, SCREEN_HEIGHT, BG_WIDTH, BG_HEIGHT = 2, 1024, 600, 1280, 800
    LOW_VERTICAL_SPACE, IS_CASH_SHOP_DISABLED = false, false
    Calls, CallbackResults = {}, { GetAmmo = 30, NumWeapons = 2 }
    callback = setmetatable({}, { __index = function(t, name)
        return function(self, ...)
            local parts = {}
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring(select(i, ...)) end
            table.insert(Calls, name .. '(' .. table.concat(parts, ',') .. ')')
            return CallbackResults[name]
        end
    end })
    function Tap(name)
        local plate = screen:GetControl('btn_' .. name)
        assert(plate, 'no button ' .. name)
        local w, h = plate:GetSize()
        local x, y = plate:GetAbsX() + w / 2, plate:GetAbsY() + h / 2
        Screen:OnTouchDown(x, y, 0)
        Screen:OnTouchUp(x, y, 0)
    end
    function LastCall() return Calls[#Calls] end
    -- The controls have no text getter: the words the script last gave each line.
    TextShown = {}
    local setText = TextLine.SetText
    TextLine.SetText = function(line, text)
        TextShown[line] = text
        return setText(line, text)
    end
    function Shown(name) return TextShown[screen:GetControl(name)] end
)";

// The in-game menu's perk table (the in-game menu's own binding).
const char* kPerkTable = R"(
    Perk = {}
    for i, name in ipairs({ 'Runner1', 'Runner2', 'Runner3', 'AmmoManiac1', 'AmmoManiac2', 'AmmoManiac3',
        'FastHands1', 'FastHands2', 'FastHands3', 'ComeGetSome1', 'ComeGetSome2', 'ComeGetSome3', 'Slaughter',
        'Regeneration', 'Unstoppable', 'Rage', 'BonusItems', 'Endoskeleton1', 'Endoskeleton2', 'Endoskeleton3',
        'Sniper', 'ColdVengeance', 'FirstAid', 'ToughSkin', 'OrbExtender', 'MonsterVision', 'Greed' }) do
        Perk[name] = i - 1
    end
)";

// The free-cash timer of the main menu: a clock the test sets (Clock.correct, Clock.epoch) and the program's
// schedule over the saved keys, recording each RequestNext.
const char* kCashTimerStandIn = R"(
    Clock, NextRequests = { correct = true, epoch = 1000000 }, 0
    local steps = { [0] = { 86400, 500, 2 }, [1] = { 259200, 800, 2 }, [2] = { 86400, 250, 2 } }
    CashTimer = {
        IsCorrect = function(self) return Clock.correct end,
        GetWaitTime = function(self) return (registry:Get('/krellix/freecash') or 0) - Clock.epoch end,
        Cash = function(self) return registry:Get('/krellix/freecashamount') or 0 end,
        Epoch = function(self) return Clock.epoch end,
        RequestNext = function(self)
            NextRequests = NextRequests + 1
            local step = steps[registry:Get('/krellix/freecashstage') or 0]
            if not step then return end
            registry:Set('/krellix/freecash', Clock.epoch + step[1])
            registry:Set('/krellix/freecashamount', step[2])
            registry:Set('/krellix/freecashstage', step[3])
        end,
    }
)";

class MenuScripts : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Vorn::g_assetDict = new Vorn::AssetDict();
        missions->Generate();
    }
    void TearDown() override {
        screen = nullptr;
        Vorn::g_assetDict = nullptr;
        ContentFixture::TearDown();
    }

    // A screen with what the program binds into a menu's state, then the script.
    void Open(const char* script, const char* extra = "") {
        screen = new Mivo::Screen();
        Vorn::Lua* lua = screen->GetLua();
        lua->OpenLibs(Vorn::Lua::kLibMath);
        Vorn::Lunar<Vorn::Registry>::Register(lua);
        Vorn::Lunar<Vorn::Registry>::Push(lua->GetState(), Vorn::g_registry.Get());
        lua->SetGlobal("registry");
        KrellixAI::Shop::RegisterLua(shop.Get(), lua);
        KrellixAI::Mission::RegisterLua(missions.Get(), lua);
        ASSERT_EQ(Run(kScreenGlobals), "");
        ASSERT_EQ(Run(extra), "");
        lua->RunFile(script);
        ASSERT_EQ(g_console.Errors(), "") << script;
    }

    std::string Run(const std::string& code) { return RunLua(screen->GetLua()->GetState(), code); }
    std::string Text(const std::string& expression) { return LuaText(screen->GetLua()->GetState(), expression); }
    std::string TapAndLastCall(const std::string& button) {
        std::string error = Run("Tap('" + button + "')");
        return error.empty() ? Text("LastCall()") : error;
    }

    Vorn::SmartPtr<Mivo::Screen> screen;
};

} // namespace

TEST_F(MenuScripts, EveryMenuRunsAndDefinesWhatTheProgramCalls) {
    struct Case {
        const char* script;
        std::vector<const char*> functions;
    };
    const std::vector<const char*> shopCalls = {"ShopLock",   "ShopUnlock", "ShopLock2",         "ShopUnlock2",
                                                "CheckShopLock", "UpdateCash", "DisableDoubleCash", "ShowPopup"};
    std::vector<const char*> mainMenu = {"SetXperiaHelpVisible", "CheckUpdateAvailable"};
    mainMenu.insert(mainMenu.end(), shopCalls.begin(), shopCalls.end());
    std::vector<const char*> inGame = {"PM", "StartPauseMenu", "StartPerkMenu", "StartTutorial", "StartStoryTutorial",
                                       "StartSummary", "SetXperiaTutorialVisible", "CheckMissionData"};
    inGame.insert(inGame.end(), shopCalls.begin(), shopCalls.end());
    const Case cases[] = {
        {"menu/mainmenu.lua", mainMenu},
        {"menu/ingame.lua", inGame},
        {"menu/autoaim.lua", {}},
        {"menu/featureapp.lua", {"SetCash", "SetTitle", "SetPrice", "SetIcon", "ShowFeatureApp"}},
        {"menu/downloader.lua", {"SetStrings", "SetPromptText", "StartPrompt", "VerificationAgain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Open(c.script, kPerkTable);
        for (const char* name : c.functions)
            EXPECT_EQ(Text("type(" + std::string(name) + ")"), "function") << name;
        EXPECT_EQ(Text("type(Screen.OnTouchDown) .. type(Screen.OnTouchUp)"), "functionfunction");
    }
}

TEST_F(MenuScripts, TheMainMenuStartsTheStoryWhereItWasLeftAndTheSurvivalMaps) {
    struct Case {
        const char* setup;
        const char* buttons;   // tapped in order
        const char* call;
        int storyLevel;
    };
    const Case cases[] = {
        {"", "start", "StartGame(maps/01_01.xml)", 1},
        {"registry:Set('/krellix/storyreached', 21)", "continue", "StartGame(maps/02_01.xml)", 21},
        {"registry:Set('/krellix/storyreached', 61)", "continue", "StartGame(maps/04_01.xml)", 61},
        {"registry:Set('/krellix/storyreached', 99)", "continue", "StartGame(maps/04_01.xml)", 61},
        {"", "survival moon", "StartGame(maps/surv_moon.xml)", 0},
        {"", "survival ice", "StartGame(maps/surv_ice.xml)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        Open("menu/mainmenu.lua");
        ASSERT_EQ(Run(c.setup), "");
        std::istringstream buttons(c.buttons);
        std::string last;
        for (std::string button; buttons >> button;)
            last = TapAndLastCall(button);
        EXPECT_EQ(last, c.call);
        EXPECT_EQ(Vorn::g_registry->GetInt("/internal/storylevel"), c.storyLevel);
        std::string map = last.substr(10, last.size() - 11);
        EXPECT_TRUE(std::filesystem::exists(CONTENT_DATA_DIR "/" + map)) << map;
    }
}

TEST_F(MenuScripts, TheShopSellsWeaponsAmmunitionItemsAndUpgradesForCash) {
    Open("menu/mainmenu.lua");
    ASSERT_EQ(Run("Tap('shop')"), "");
    EXPECT_EQ(Text("screen:GetControl('shop_item'):GetVisibility()"), "true");
    ASSERT_EQ(Run("Tap('buy') Tap('popup_ok')"), "");
    EXPECT_EQ(shop->GetItemCount(7), 0) << "300 cash is too little for the shotgun";
    ASSERT_EQ(Run("Shop:SetCash(1000) Tap('buy')"), "");
    EXPECT_EQ(shop->GetItemCount(7), 1);
    EXPECT_EQ(shop->GetCash(), 400);
    ASSERT_EQ(Run("Tap('buy')"), "");
    EXPECT_EQ(shop->GetItemCount(24), 1) << "a carried weapon sells its ammunition";
    EXPECT_EQ(shop->GetCash(), 340);
    ASSERT_EQ(Run("Tap('tab_items') Tap('buy')"), "");
    EXPECT_EQ(shop->GetItemCount(12), 4) << "a grenade more than the defaults' three";
    EXPECT_EQ(shop->GetCash(), 260);
    ASSERT_EQ(Run("Tap('tab_upgrades') Shop:SetCash(300) Tap('buy')"), "");
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/weaponupgrade/smg"), 1);
    EXPECT_EQ(shop->GetCash(), 0);
    ASSERT_EQ(Run("Tap('next') Shop:SetCash(5000) Tap('buy')"), "");
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/weaponupgrade/shotgun"), 1) << "the shotgun is carried";
    ASSERT_EQ(Run("Tap('next') Tap('buy')"), "");
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/weaponupgrade/combat"), 0) << "not without the weapon";
    ASSERT_EQ(Run("Tap('back_shop')"), "");
    EXPECT_EQ(Text("LastCall()"), "Save()");
}

// BUY with too little cash takes nothing and says so in the shop's notice, with how much is missing; OK closes
// the notice, and the shop goes on as before.
TEST_F(MenuScripts, BuyingWithTooLittleCashSaysHowMuchIsMissing) {
    struct Case {
        const char* taps;   // to the entry, from the shop's first page
        int cash;
        const char* missing;
    };
    const Case cases[] = {
        {"", 300, "300"},                          // the shotgun, 600
        {"Tap('tab_items')", 79, "1"},             // a grenade, 80
        {"Tap('tab_upgrades')", 0, "300"},         // the SMG's first upgrade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        Open("menu/mainmenu.lua");
        shop->SetCashValue(c.cash);
        ASSERT_EQ(Run(std::string("Tap('shop') ") + c.taps), "");
        const std::string entry = Text("Shown('shop_item')");
        const int grenades = shop->GetItemCount(12);
        ASSERT_EQ(Run("Calls = {} Tap('buy')"), "");
        EXPECT_EQ(shop->GetCash(), c.cash);
        EXPECT_EQ(shop->GetItemCount(12), grenades);
        EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/weaponupgrade/smg"), 0);
        EXPECT_EQ(Text("#Calls"), "0") << "nothing bought, nothing saved";
        EXPECT_EQ(Text("screen:GetControl('page_popup'):GetVisibility()"), "true");
        EXPECT_EQ(Text("Shown('popup_heading')"), "SHOP");
        EXPECT_EQ(Text("Shown('popup_text')"), std::string("not enough monster cash: you need ") + c.missing +
                                                   " more. survival mode is a good place to earn it.");
        EXPECT_EQ(Text("screen:GetControl('btn_popup_ok'):GetVisibility()"), "true");
        ASSERT_EQ(Run("Tap('next')"), "");
        EXPECT_EQ(Text("Shown('shop_item')"), entry) << "the page under the notice takes no taps";
        ASSERT_EQ(Run("Tap('popup_ok')"), "");
        EXPECT_EQ(Text("screen:GetControl('page_popup'):GetVisibility()"), "false");
        EXPECT_EQ(Text("CheckShopLock()"), "false");
        ASSERT_EQ(Run("Tap('next')"), "");
        EXPECT_NE(Text("Shown('shop_item')"), entry) << "the shop goes on";
    }
}

// BUY AMMO on the pause page with too little cash: the game's script leaves what is missing in the registry, and
// the page answers with the shop's notice; OK leads back to the pause page. A pack bought says nothing.
TEST_F(MenuScripts, BuyingAmmoInPlayWithTooLittleCashSaysHowMuchIsMissing) {
    for (int missing : {0, 20}) {
        SCOPED_TRACE(missing);
        Open("menu/ingame.lua", kPerkTable);
        ASSERT_EQ(Run("callback = setmetatable({ BuyAmmo = function() registry:Set('/internal/ammoshort', " +
                      std::to_string(missing) + ") end }, { __index = callback }) StartPauseMenu() Tap('ammo')"),
                  "");
        EXPECT_EQ(Text("screen:GetControl('page_popup'):GetVisibility()"), missing ? "true" : "false");
        EXPECT_EQ(Text("screen:GetControl('page_pause'):GetVisibility()"), missing ? "false" : "true");
        if (!missing)
            continue;
        EXPECT_EQ(Text("Shown('page_popup_heading')"), "SHOP");
        EXPECT_EQ(Text("Shown('page_popup_body')"),
                  "not enough monster cash: you need 20 more. survival mode is a good place to earn it.");
        ASSERT_EQ(Run("Tap('popup_ok')"), "");
        EXPECT_EQ(Text("screen:GetControl('page_popup'):GetVisibility()"), "false");
        EXPECT_EQ(Text("screen:GetControl('page_pause'):GetVisibility()"), "true");
    }
}

// RESET DATA asks first, on a question over the options page that takes every tap until it is answered: NO (or
// the back key) keeps everything; YES resets, saves and says it was done.
TEST_F(MenuScripts, ResetDataAsksFirstAndSaysItWasDone) {
    Open("menu/mainmenu.lua");
    auto popupShown = [&] { return Text("screen:GetControl('page_popup'):GetVisibility()") == "true"; };
    ASSERT_EQ(Run("Tap('options') Calls = {} Tap('reset')"), "");
    EXPECT_EQ(Text("#Calls"), "0") << "nothing reset on the first tap";
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(Text("Shown('popup_heading')"), "RESET DATA");
    EXPECT_NE(Text("Shown('popup_text')").find("erase all progress?"), std::string::npos);
    for (const char* answer : {"yes", "no"}) {
        EXPECT_EQ(Text(std::string("screen:GetControl('btn_popup_") + answer + "'):GetVisibility()"), "true");
        EXPECT_EQ(Text(std::string("screen:GetControl('lbl_popup_") + answer + "'):GetVisibility()"), "true");
    }
    EXPECT_EQ(Text("screen:GetControl('btn_popup_ok'):GetVisibility()"), "false");
    ASSERT_EQ(Run("Tap('sound') Tap('back_options')"), "");
    EXPECT_EQ(Text("#Calls"), "0") << "the options under the question take no taps";

    ASSERT_EQ(Run("Tap('popup_no')"), "");
    EXPECT_FALSE(popupShown());
    ASSERT_EQ(Run("Tap('reset') Screen:OnKeyDown(keys.KEY_ESCAPE)"), "");
    EXPECT_FALSE(popupShown()) << "the back key answers no";
    EXPECT_EQ(Text("screen:GetControl('page_options'):GetVisibility()"), "true");
    EXPECT_EQ(Text("#Calls"), "0");

    ASSERT_EQ(Run("Tap('reset') Tap('popup_yes')"), "");
    EXPECT_EQ(Text("table.concat(Calls, ' ')"), "ResetData() Save()");
    ASSERT_TRUE(popupShown()) << "the reset is said";
    EXPECT_EQ(Text("Shown('popup_text')"), "all progress was erased: the story starts again from its first level.");
    EXPECT_EQ(Text("screen:GetControl('btn_popup_ok'):GetVisibility()"), "true");
    EXPECT_EQ(Text("screen:GetControl('btn_popup_yes'):GetVisibility()"), "false");
    ASSERT_EQ(Run("Tap('popup_ok')"), "");
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(Text("screen:GetControl('page_options'):GetVisibility()"), "true");
}

TEST_F(MenuScripts, TheMissionsPageShowsTheSlotsAndRefillsTheDoneOnes) {
    Open("menu/mainmenu.lua");
    missions->Accomplish(missions->GetSlotType(0));
    ASSERT_EQ(Run("Tap('shop') Tap('missions')"), "");
    EXPECT_EQ(Text("screen:GetControl('mission0'):GetVisibility()"), "true");
    ASSERT_EQ(Run("Tap('back_missions')"), "");
    EXPECT_FALSE(missions->IsSlotDone(0)) << "refilled";
    EXPECT_NE(missions->GetCursor(), 3);
}

// Every mission type has its words for the banner and the missions page.
TEST_F(MenuScripts, EveryMissionHasAText) {
    Open("menu/ingame.lua", kPerkTable);
    EXPECT_EQ(Run(R"(
        for name, value in pairs(MissionType) do
            local icon, unused, text = CheckMissionData(value)
            assert(icon >= 0 and icon <= 2, name)
            assert(#text > #'mission done: ', 'no text for ' .. name)
        end)"),
              "");
}

TEST_F(MenuScripts, TheSummaryLeadsToTheNextLevelTheEndOfTheStoryOrTheMenu) {
    struct Case {
        int storyLevel;
        bool died;
        const char* button;
        const char* call;
        int nextStoryLevel;
    };
    const Case cases[] = {
        {5, false, "next", "NextLevel(maps/01_06.xml)", 6},
        {20, false, "next", "NextLevel(maps/02_01.xml)", 21},
        {60, false, "next", "EndGame()", 60},
        {61, false, "next", "StopSummary()", 61},
        {5, true, "again", "RestartLevel()", 5},
        {0, true, "menu", "StopSummary()", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storyLevel);
        Open("menu/ingame.lua", kPerkTable);
        Vorn::g_registry->SetInt("/internal/storylevel", c.storyLevel);
        ASSERT_EQ(Run(std::string("StartSummary(3, 75, 40, 4, 1234, ") + (c.died ? "true" : "false") + ")"), "");
        EXPECT_EQ(Text("screen:GetControl('btn_next'):GetVisibility()"), c.storyLevel && !c.died ? "true" : "false");
        EXPECT_EQ(TapAndLastCall(c.button), c.call);
        EXPECT_EQ(Vorn::g_registry->GetInt("/internal/storylevel"), c.nextStoryLevel);
    }
}

// A survival run's timed event, started by the program under its map type's label, ends once when the run ends:
// at the run's summary, or when the player restarts or quits from the pause page. Story levels and the ice world
// start none, so end none.
TEST_F(MenuScripts, ASurvivalRunEndsItsTimedEventOnceWhenTheRunEnds) {
    struct Case {
        int storyLevel;
        int survivalWorld;
        const char* end;   // "summary", or the pause page's button
        const char* ended;
    };
    const Case cases[] = {
        {0, 2, "summary", "EndEvent(Survival Mars)"},
        {0, 1, "restart", "EndEvent(Survival Moon)"},
        {0, 3, "quit", "EndEvent(Survival UFO)"},
        {0, 4, "summary", ""},
        {7, 2, "summary", ""},
        {7, 2, "quit", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storyLevel) + " " + std::to_string(c.survivalWorld) + " " + c.end);
        Open("menu/ingame.lua", kPerkTable);
        // The menu reads the level's facts through the registry the program gives it, which reaches only some keys.
        Vorn::SmartPtr<KrellixAI::InGameRegistry> menuRegistry = KrellixAI::InGameRegistry::Publish(screen->GetLua());
        Vorn::g_registry->SetInt("/internal/storylevel", c.storyLevel);
        Vorn::g_registry->SetInt("/internal/survivalworld", c.survivalWorld);
        ASSERT_EQ(Run("StartPauseMenu() Tap('resume') Calls = {}"), "");
        EXPECT_EQ(Text("#Calls"), "0") << "play goes on: the run has not ended";
        if (std::string(c.end) == "summary") {
            ASSERT_EQ(Run("StartSummary(3, 75, 40, 4, 1234, true)"), "");
            ASSERT_EQ(Run("Tap('again')"), "");
        } else {
            ASSERT_EQ(Run("StartPauseMenu() Calls = {} Tap('" + std::string(c.end) + "')"), "");
        }
        EXPECT_EQ(Text("table.concat(Calls, ';'):match('EndEvent%b()') or ''"), c.ended);
        EXPECT_EQ(Text("select(2, table.concat(Calls, ';'):gsub('EndEvent', ''))"), c.ended[0] ? "1" : "0")
            << "once: " << Text("table.concat(Calls, ';')");
        if (c.ended[0]) {
            EXPECT_EQ(Text("Calls[1]"), c.ended) << "before the level is left";
        }
    }
}

TEST_F(MenuScripts, PagesResumeThePlayAndTakeTouchesOnlyWhileOpen) {
    Open("menu/ingame.lua", kPerkTable);
    EXPECT_EQ(Text("Screen:OnTouchDown(500, 300, 0)"), "false") << "play goes on under a closed menu";
    ASSERT_EQ(Run("StartPauseMenu()"), "");
    EXPECT_EQ(Text("Screen:OnTouchDown(5, 5, 0)"), "true");
    EXPECT_EQ(TapAndLastCall("resume"), "StopPerkMenu()");
    EXPECT_EQ(Text("Screen:OnTouchDown(500, 300, 0)"), "false");

    ASSERT_EQ(Run("StartPerkMenu() Calls = {} Tap('perk0')"), "");
    EXPECT_EQ(Text("Calls[1]:match('^PerkSelected%(%d+%)$') ~= nil"), "true") << Text("Calls[1]");
    EXPECT_EQ(Text("LastCall()"), "StopPerkMenu()");

    // The HUD's icons where it draws them at scale 2: the level-up icon from (30, 120) to (90, 180) with its glow
    // round it, the nuke from (936, 243) to (1004, 277); a tap beside them (where a pad's button may stand) is not
    // theirs.
    ASSERT_EQ(Run("PM(true, false)"), "");
    for (auto [x, y] : {std::pair{40, 400}, {60, 195}, {120, 140}})
        EXPECT_EQ(Text("Screen:OnTouchDown(" + std::to_string(x) + ", " + std::to_string(y) + ", 0)"), "false")
            << x << "," << y << " is not the level-up icon";
    EXPECT_EQ(Text("Screen:OnTouchDown(40, 140, 0)"), "true") << "the level-up icon";
    EXPECT_EQ(Text("LastCall()"), "PerkMenu()");
    ASSERT_EQ(Run("PM(false, true)"), "");
    for (auto [x, y] : {std::pair{1000, 300}, {920, 260}, {1010, 260}})
        EXPECT_EQ(Text("Screen:OnTouchDown(" + std::to_string(x) + ", " + std::to_string(y) + ", 0)"), "false")
            << x << "," << y << " is not the nuke icon";
    EXPECT_EQ(Text("Screen:OnTouchDown(1000, 260, 0)"), "true") << "the nuke icon";
    EXPECT_EQ(Text("LastCall()"), "Nuke()");
    // The weapon panel: 280 pixels wide at the top right at scale 2, its arrows 70 pixels at either end.
    for (auto [x, call] : {std::pair{760, "PrevWeapon()"}, {1000, "NextWeapon()"}, {880, "Reload()"}}) {
        EXPECT_EQ(Text("Screen:OnTouchDown(" + std::to_string(x) + ", 60, 0)"), "true") << x;
        EXPECT_EQ(Text("LastCall()"), call);
    }
    ASSERT_EQ(Run("CallbackResults.NumWeapons = 1"), "");
    EXPECT_EQ(Text("Screen:OnTouchDown(1000, 60, 0)"), "true");
    EXPECT_EQ(Text("LastCall()"), "Reload()") << "no arrows with one weapon";
}

// Every page the program or a level script asks for exists: asking for one that does not would resume at once.
TEST_F(MenuScripts, EveryTutorialAndStoryPageTheGameAsksForExists) {
    std::set<std::string> names;
    const std::string tutorial = "tutorial = '";
    for (const auto& entry : std::filesystem::directory_iterator(CONTENT_DATA_DIR "/maps")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        for (size_t at = body.find(tutorial); at != std::string::npos; at = body.find(tutorial, at + 1)) {
            size_t start = at + tutorial.size();
            names.insert(body.substr(start, body.find('\'', start) - start));
        }
    }
    EXPECT_GE(names.size(), 10u);
    Open("menu/ingame.lua", kPerkTable);
    std::vector<std::string> asks;
    for (int page = 1; page <= 8; ++page)
        asks.push_back("StartTutorial(" + std::to_string(page) + ")");
    for (const std::string& name : names)
        asks.push_back("StartStoryTutorial('" + name + "')");
    for (const std::string& ask : asks) {
        ASSERT_EQ(Run("Calls = {} " + ask), "");
        EXPECT_EQ(Text("#Calls"), "0") << ask;
        EXPECT_EQ(TapAndLastCall("tutorial_ok"), "StopPerkMenu()") << ask;
    }
}

// The program opens each tutorial page at an event of its own (the start, a first bite or kill, cash picked up, a
// level-up, ten seconds of play with more than one weapon, health below half): the page speaks of that event.
TEST_F(MenuScripts, EachTutorialPageSpeaksOfTheEventThatOpensIt) {
    Open("menu/ingame.lua", kPerkTable);
    const struct {
        int page;
        const char* word;
    } kPages[] = {{1, "pad"}, {2, "bite"}, {3, "cash"}, {4, "perk"}, {7, "weapon"}, {8, "health"}};
    for (const auto& [page, word] : kPages) {
        ASSERT_EQ(Run("StartTutorial(" + std::to_string(page) + ")"), "");
        std::string text = Text("(Shown('page_tutorial_heading') .. ' ' .. Shown('page_tutorial_body')):lower()");
        EXPECT_NE(text.find(word), std::string::npos) << "page " << page << ": " << text;
        if (page != 4) {
            EXPECT_EQ(text.find("level up"), std::string::npos) << "page " << page << ": " << text;
        }
    }
}

TEST_F(MenuScripts, FreeCashIsClaimedOnceWhenDueAndOnlyWithTheNetworkTime) {
    struct Case {
        const char* what;
        bool correct;
        int wait;   // seconds from the clock to the next free cash
        int amount;
        const char* line;
        bool claimable;
    };
    const Case cases[] = {
        {"due", true, -5, 500, "free cash: 500 is waiting for you!", true},
        {"due this second", true, 0, 500, "free cash: 500 is waiting for you!", true},
        {"not yet", true, 3661, 500, "free cash: 500 in 01:01:01", false},
        {"days away", true, 3 * 86400, 500, "free cash: 500 in 72:00:00", false},
        {"no network time", false, -5, 500, "", false},
        {"no amount after a data reset: scheduled again", true, -5, 0, "free cash: 500 in 24:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vorn::g_registry->SetInt("/krellix/freecash", 1000000 + c.wait);
        Vorn::g_registry->SetInt("/krellix/freecashamount", c.amount);
        Vorn::g_registry->SetInt("/krellix/freecashstage", 0);
        shop->SetCashValue(300);
        Open("menu/mainmenu.lua", kCashTimerStandIn);
        ASSERT_EQ(Run(std::string("Clock.correct = ") + (c.correct ? "true" : "false") + " Screen:Update(0.016)"), "");
        EXPECT_EQ(Text("Shown('freecash_text')"), c.line);
        EXPECT_EQ(Text("screen:GetControl('freecash_claim'):GetVisibility()"), c.claimable ? "true" : "false");
        ASSERT_EQ(Run("Calls = {} Tap('claim') Tap('claim')"), "");
        if (!c.claimable) {
            EXPECT_EQ(shop->GetCash(), 300) << "nothing to claim";
            EXPECT_EQ(Text("NextRequests"), c.amount ? "0" : "1");
            continue;
        }
        EXPECT_EQ(shop->GetCash(), 800) << "paid once for two taps";
        EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/cash"), 800);
        EXPECT_EQ(Text("NextRequests"), "1");
        EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/freecashstage"), 2) << "the next one scheduled";
        EXPECT_EQ(Text("table.concat(Calls, ' ')"), "Save()");
        EXPECT_EQ(Text("Shown('freecash_text')"), "free cash: 500 in 24:00:00");
        EXPECT_EQ(Text("screen:GetControl('freecash_claim'):GetVisibility()"), "false");
    }
}

// The countdown follows the timer's clock on the main page, and the claim appears when the wait is over.
TEST_F(MenuScripts, TheFreeCashCountdownRunsOutIntoTheClaim) {
    Vorn::g_registry->SetInt("/krellix/freecash", 1000002);
    Vorn::g_registry->SetInt("/krellix/freecashamount", 250);
    Open("menu/mainmenu.lua", kCashTimerStandIn);
    std::vector<std::string> lines;
    for (int second = 0; second < 3; ++second) {
        ASSERT_EQ(Run("Screen:Update(1) Clock.epoch = Clock.epoch + 1"), "");
        lines.push_back(Text("Shown('freecash_text')"));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"free cash: 250 in 00:00:02", "free cash: 250 in 00:00:01",
                                                "free cash: 250 is waiting for you!"}));
    EXPECT_EQ(Text("Shown('lbl_claim')"), "CLAIM 250");
    ASSERT_EQ(Run("Tap('shop') Tap('back_shop')"), "");
    EXPECT_EQ(Text("screen:GetControl('freecash_claim'):GetVisibility()"), "true") << "still due back on the main page";
}

// Double cash from the store, for each answer the program's store can give: bought, it is owned (also after a
// restart) and no longer offered; otherwise the offer stays, and the shop is unlocked once the popup is closed.
TEST_F(MenuScripts, DoubleCashBoughtFromTheStoreIsNoLongerOffered) {
    struct Case {
        const char* answer;
        const char* popup;
        int owned;
    };
    const Case cases[] = {
        {"purchased", "well done, you have successfully purchased double cash", 1},
        {"cancelled", "transaction caneled", 0},
        {"failed", "transaction failed", 0},
        {"alreadyowned", "item already bought", 0},
    };
    const std::string offered = "from the store: cash pickups count twice";
    const std::string owned = "owned: cash pickups count twice";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Vorn::g_registry->SetString("/config/store/answer", c.answer);
        shop->SetCashValue(300);
        Open("menu/mainmenu.lua");
        ASSERT_EQ(Run("Tap('shop') Tap('tab_items') Tap('prev')"), "");
        ASSERT_EQ(Text("Shown('shop_item')"), "DOUBLE CASH");
        EXPECT_EQ(Text("Shown('shop_detail')"), offered);
        ASSERT_EQ(Run("Tap('buy')"), "");
        EXPECT_EQ(shop->GetItemCount(30), c.owned);
        EXPECT_EQ(shop->GetCash(), 300) << "double cash is not cash";
        EXPECT_EQ(Text("screen:GetControl('page_popup'):GetVisibility()"), "true");
        EXPECT_EQ(Text("Shown('popup_text')"), c.popup);
        EXPECT_EQ(Text("Shown('shop_detail')"), c.owned ? owned : offered);
        ASSERT_EQ(Run("Tap('popup_ok')"), "");
        EXPECT_FALSE(shop->IsPopupShown());
        EXPECT_EQ(Text("CheckShopLock()"), "false");
        ASSERT_EQ(Run("Tap('buy')"), "");
        EXPECT_EQ(Text("screen:GetControl('page_popup'):GetVisibility()"), c.owned ? "false" : "true")
            << "bought once, never offered again";
        EXPECT_EQ(shop->GetItemCount(30), c.owned);
        if (!c.owned)
            continue;
        // The next start knows it from the saved count alone.
        Open("menu/mainmenu.lua");
        ASSERT_EQ(Run("Tap('shop') Tap('tab_items') Tap('prev')"), "");
        EXPECT_EQ(Text("Shown('shop_detail')"), owned);
        shop->UseItem(30, false);
    }
}

// The cash pack from the store: the shop adds the cash and asks the page to show it at once.
TEST_F(MenuScripts, TheCashPackFromTheStoreShowsTheNewCashAtOnce) {
    Vorn::g_registry->SetString("/config/store/answer", "purchased");
    shop->SetCashValue(300);
    Open("menu/mainmenu.lua");
    ASSERT_EQ(Run("Tap('shop') Tap('tab_items') Tap('prev') Tap('prev')"), "");
    ASSERT_EQ(Text("Shown('shop_item')"), "1000 CASH");
    ASSERT_EQ(Run("Tap('buy')"), "");
    EXPECT_EQ(shop->GetCash(), 1300);
    EXPECT_EQ(Text("Shown('shop_cash')"), "CASH: 1300");
    EXPECT_EQ(Text("Shown('popup_text')"), "well done, you have successfully purchased 1000 monster cash");
    EXPECT_EQ(Text("CheckShopLock()"), "true") << "locked until the popup is closed";
    ASSERT_EQ(Run("Tap('popup_ok') Tap('next') Tap('next') Tap('buy')"), "");
    EXPECT_EQ(Text("Shown('shop_item')"), "GRENADE");
    EXPECT_EQ(shop->GetCash(), 1300 - 80) << "unlocked: a grenade is bought with the cash";
}
