// The HUD, the pads and the in-game menu against a stand-in level and no game manager at all: what they show comes
// from the level handed in (the HUD's from a feed handed in), and what they ask goes to it.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/system/Lua.h"
#include "game/interface/Hud.h"
#include "game/interface/MenuInGame.h"
#include "game/interface/PlayLevel.h"
#include "game/interface/TouchControls.h"
#include "game/store/ShopItem.h"

#include <optional>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

// The level as a test arranges it: answers the test sets, every request written down.
class StandInLevel : public PlayLevel {
public:
    bool IsMenuPageOpen() const override { return menuPageOpen; }
    bool IsNukeReady() const override { return nukeReady; }
    bool IsPlayerHurt() const override { return playerHurt; }
    bool IsPerkPickPending() const override { return perkPending; }
    std::optional<double> GetBoughtWeaponCount() const override { return weapons; }
    std::optional<double> GetAmmo() const override { return ammo; }
    const Services& GetServices() const override { return services; }

    void EnableTouchInput() override { asked.push_back("touch input"); }
    void UseItem(Item item) override {
        static const char* const kNames[] = {"health kit", "grenade", "mine", "shield"};
        asked.push_back(kNames[int(item)]);
    }
    void SetPerkMenu(bool open) override { asked.push_back(open ? "perk menu" : "perk menu closed"); }
    void PickPerk(int perk) override { asked.push_back("perk " + std::to_string(perk)); }
    void LaunchNuke() override { asked.push_back("nuke"); }
    void StartTeleport() override { asked.push_back("teleport"); }
    void ReloadWeapon() override { asked.push_back("reload"); }
    void SwitchWeapon(bool next) override { asked.push_back(next ? "next weapon" : "previous weapon"); }
    void BuyAmmo() override { asked.push_back("buy ammo"); }

    bool menuPageOpen = false, nukeReady = false, playerHurt = false, perkPending = false;
    std::optional<double> weapons, ammo;
    Services services;
    std::vector<std::string> asked;
};

class PlayLevelTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        game = nullptr;   // nothing may reach a game manager
        ASSERT_EQ(GameManager::s_instance, nullptr);
        level.services = services;   // the fixture's shop and missions
    }
    // Evaluates an expression in the menu's state as a string ("error: ..." when it raises).
    static std::string Eval(MenuInGame& menu, const std::string& expression) {
        return InterfaceTest::RunForText(menu.GetLua()->GetState(), "return tostring((" + expression + "))");
    }
    // Pictures for the fixed pads and their item buttons: at s = 1 the health kit's centre is at (35, 475), the
    // grenade's at (989, 475).
    void HoldPadPictures() {
        Hold("gfx/hud/controller_bg.png@linear", 100, 100);
        for (const char* name : {"gfx/hud/controller_move.png@linear", "gfx/hud/controller_shot.png@linear"})
            Hold(name, 50, 50);
        for (const char* name : {"health", "grenade", "mine", "shield"})
            Hold(std::string("gfx/hud/") + name + "_button.png@linear", 40, 40);
        Vorn::g_registry->SetBool(TouchControls::kFixedPadPath, true);
    }
    // The console lines of the HUD's layout dump that name the part.
    static int DumpedLines(const Hud& hud, const std::string& part) {
        VornTest::ConsoleCapture console;
        hud.DumpLayout(1024, 600);
        int lines = 0;
        for (const std::string& line : console.lines)
            lines += line.find(" " + part + " ") != std::string::npos;
        return lines;
    }

    StandInLevel level;
};

TEST_F(PlayLevelTest, TheMenuScriptsRequestsReachTheLevelHandedIn) {
    MountTestData();
    MountGameContent();
    Vorn::SmartPtr<MenuInGame> menu = new MenuInGame("ingamefixture/ingame.lua", nullptr, &level);
    struct Case {
        const char* call;
        const char* result;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"callback:PerkSelected(4.9)", "nil", {"perk 4"}},
        {"callback:PerkSelected(27)", "nil", {}},   // no such perk: the level is not asked
        {"callback:PerkSelected(-1)", "nil", {}},
        {"callback:PerkMenu()", "nil", {"perk menu"}},
        {"callback:StopPerkMenu()", "nil", {"perk menu closed"}},
        {"callback:Nuke()", "nil", {"nuke"}},
        {"callback:Teleport()", "nil", {"teleport"}},
        {"(function() callback:Reload() callback:NextWeapon() callback:PrevWeapon() callback:BuyAmmo() end)()",
         "nil", {"reload", "next weapon", "previous weapon", "buy ammo"}},
        {"callback:NumWeapons()", "0", {}},   // the script gave no number
        {"callback:GetAmmo()", "nil", {}},
    };
    for (const Case& c : cases) {
        level.asked.clear();
        EXPECT_EQ(Eval(*menu, c.call), c.result) << c.call;
        EXPECT_EQ(level.asked, c.asked) << c.call;
    }
    level.weapons = 3.7;
    level.ammo = 42.5;
    EXPECT_EQ(Eval(*menu, "callback:NumWeapons()"), "3");
    EXPECT_EQ(Eval(*menu, "callback:GetAmmo()"), "42.5");
}

TEST_F(PlayLevelTest, TheMenuShowsThePerkAndNukeOfTheLevelHandedIn) {
    MountTestData();
    MountGameContent();
    Vorn::SmartPtr<MenuInGame> menu = new MenuInGame("ingamefixture/ingame.lua", nullptr, &level);
    Vorn::SmartPtr<MenuInGame> alone = new MenuInGame("ingamefixture/ingame.lua");
    for (bool shown : {true, false}) {
        level.perkPending = level.nukeReady = shown;
        for (MenuInGame* m : {menu.Get(), alone.Get()})
            m->Update(0.016f);
        EXPECT_EQ(Eval(*menu, "tostring(perkPending) .. ' ' .. tostring(nukeAvailable)"),
                  shown ? "true true" : "false false");
        EXPECT_EQ(Eval(*alone, "tostring(perkPending) .. ' ' .. tostring(nukeAvailable)"), "false false");
    }
    EXPECT_EQ(Eval(*alone, "callback:Nuke()"), "nil");   // a menu without a level asks nobody
    EXPECT_TRUE(level.asked.empty());
}

TEST_F(PlayLevelTest, TheHudHoldsTheCashBannerWhileTheLevelIsPausedAndShowsItsNuke) {
    Hold("gfx/hud/nuke_ico.png@linear", 30, 30);
    HudFeed feed;
    Vorn::SmartPtr<Hud> hud = new Hud(&feed);
    Vorn::SmartPtr<Hud> alone = new Hud();
    feed.paused = true;
    for (int i = 0; i < 100; ++i) {
        hud->Update(0.05f);
        alone->Update(0.05f);
    }
    EXPECT_EQ(hud->GetBannerKind(), Hud::kCashBanner);
    EXPECT_EQ(hud->GetBannerState(), 2);   // holding as long as the pause lasts
    EXPECT_EQ(alone->GetBannerState(), 0);
    feed.paused = false;
    for (int i = 0; i < 60; ++i)
        hud->Update(0.05f);
    EXPECT_EQ(hud->GetBannerState(), 0);

    EXPECT_EQ(DumpedLines(*hud, "hud_nuke"), 0);
    feed.nuke = HudFeed::Nuke::Ready;
    EXPECT_EQ(DumpedLines(*hud, "hud_nuke"), 1);
    EXPECT_EQ(DumpedLines(*alone, "hud_nuke"), 0);
}

TEST_F(PlayLevelTest, ThePadsAskTheLevelForItemsAndHideUnderItsMenuPage) {
    HoldPadPictures();
    Stock(KrellixAI::HealthKit, 1);
    Stock(KrellixAI::Grenade, 1);
    Vorn::SmartPtr<TouchControls> pads = new TouchControls(1024, 600, nullptr, &level);
    EXPECT_EQ(level.asked, std::vector<std::string>{"touch input"});

    // Fixed pads at s = 1: the health kit's centre at (35, 475), the grenade's at (989, 475).
    level.asked.clear();
    pads->OnTouchDown(35, 475, 0);   // the player is not hurt: the touch takes the move pad instead
    pads->OnTouchUp(35, 475, 0);
    EXPECT_TRUE(level.asked.empty());
    level.playerHurt = true;
    pads->OnTouchDown(35, 475, 1);
    pads->OnTouchDown(989, 475, 2);
    EXPECT_EQ(level.asked, (std::vector<std::string>{"health kit", "grenade"}));

    auto padLines = [&] {
        VornTest::ConsoleCapture console;
        pads->DumpLayout();
        return console.lines.size();
    };
    EXPECT_GT(padLines(), 0u);
    level.menuPageOpen = true;
    EXPECT_EQ(padLines(), 0u);
}

// The parts reach the run's services through the level handed in, never through the services' globals: a shop and
// missions made after the level's (the globals now) are not what they see, and a level without services gives
// them none.
TEST_F(PlayLevelTest, ThePartsReachTheServicesOfTheLevelNotTheGlobals) {
    MountTestData();
    MountGameContent();
    HoldPadPictures();
    Stock(KrellixAI::HealthKit, 1);
    shop->SetCashValue(123);
    Vorn::SmartPtr<Shop> newestShop = new Shop();
    Vorn::SmartPtr<Mission> newestMissions = new Mission();
    ASSERT_EQ(Shop::s_instance, newestShop.Get());
    ASSERT_EQ(Mission::s_instance, newestMissions.Get());
    StandInLevel bare;
    for (StandInLevel* standIn : {&level, &bare}) {
        const bool served = standIn == &level;
        const char* which = served ? "the level's services" : "no services";
        standIn->playerHurt = true;
        Vorn::SmartPtr<TouchControls> pads = new TouchControls(1024, 600, nullptr, standIn);
        standIn->asked.clear();
        pads->OnTouchDown(35, 475, 1);   // the health kit's button, shown only with a kit in the shop
        EXPECT_EQ(standIn->asked, served ? std::vector<std::string>{"health kit"} : std::vector<std::string>{})
            << which;

        Vorn::SmartPtr<MenuInGame> menu = new MenuInGame("ingamefixture/ingame.lua", nullptr, standIn);
        EXPECT_EQ(Eval(*menu, "Shop and Shop:GetCash()"), served ? "123" : "nil") << which;
        EXPECT_EQ(Eval(*menu, "Mission ~= nil"), served ? "true" : "false") << which;
    }
}

} // namespace
