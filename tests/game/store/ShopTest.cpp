// The shop's stock, cash and registry keys, through its Lua class and a shop script as the menus write them.

#include "game/store/Shop.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace KrellixAI;

namespace {

using KrellixAI::Shop;
using KrellixAI::ShopItem;

// Each test gets its own shop wired to the fixture's recording shell, so shell.saves counts the
// saves the shop asked for. The script state starts without the shop's Lua class: a test that
// calls Shop from a script must register it first.
class ShopTest : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        shop = new Shop();
        shop->SetShell(&shell);
        lua = NewScriptState();
    }
    // The script state goes first, while the shop registered in it still exists, and both go
    // before the base fixture takes down what they use.
    void TearDown() override {
        lua = nullptr;
        shop = nullptr;
        Fixture::TearDown();
    }
    // Registers the shop before the menu script runs, so the script finds the Shop class.
    // VORN_TEST_DATA must be set in the environment, because a std::string cannot be built from
    // the null that getenv returns otherwise.
    void RegisterAndRunMenuScript() {
        Shop::RegisterLua(shop.Get(), lua.Get());
        Run(lua.Get(), SystemTest::ReadHostFile(std::string(std::getenv("VORN_TEST_DATA")) + "/shopmenu.lua"));
    }

    Vorn::SmartPtr<Shop> shop;
    Vorn::SmartPtr<Vorn::Lua> lua;
};

TEST_F(ShopTest, LoadingAnEmptyRegistryKeepsTheStartValuesAndMakesTheUpgradeKeys) {
    shop->Load();
    EXPECT_EQ(shop->GetCash(), 300);
    for (int item = 0; item < KrellixAI::ShopItemCount; ++item)
        EXPECT_EQ(shop->GetItemCount(item), 0);
    for (const char* weapon : Shop::kUpgradeWeapons)
        EXPECT_EQ(RegistryInt(("/krellix/weaponupgrade/" + std::string(weapon)).c_str()), 0) << weapon;
    // Creating the missing upgrade keys is not a reason to save.
    EXPECT_EQ(shell.saves, 0);
}

TEST_F(ShopTest, LoadingReadsTheSavedStockAndRefusesANegativeCount) {
    Vorn::g_registry->SetInt("/krellix/cash", 1234);
    Vorn::g_registry->SetInt("/krellix/shop/12", 3);
    // Key 16 is the health kit: the -5 must come out as a count of 0, not as a debt that later
    // purchases would have to fill.
    Vorn::g_registry->SetInt("/krellix/shop/16", -5);
    // An upgrade level already stored must survive the load, which fills in 0 only where the key
    // is missing.
    Vorn::g_registry->SetInt("/krellix/weaponupgrade/rl", 2);
    shop->Load();
    EXPECT_EQ(shop->GetCash(), 1234);
    EXPECT_EQ(shop->GetItemCount(KrellixAI::Grenade), 3);
    EXPECT_EQ(shop->GetItemCount(KrellixAI::HealthKit), 0);
    EXPECT_EQ(RegistryInt("/krellix/weaponupgrade/rl"), 2);
}

TEST_F(ShopTest, BuyAndUseCountByOneWriteTheKeyAndLogOrSaveOnlyWhenAsked) {
    Shop::RegisterLua(shop.Get(), lua.Get());
    // The rows run in order on one shop, so the grenade and save columns are running totals. The
    // third argument of Buy asks for a save: false gives none, the number 0 counts as true as in
    // Lua (0 to 1), and leaving it out saves as well (1 to 2). Use without its flag does not save.
    // The refused rows cover the cash item, indices outside the table, a number too large for an
    // int, and an item with no stock.
    struct Case {
        const char* call;
        const char* result;
        int grenades;
        int saves;
    } cases[] = {
        {"Shop:Buy(ShopItem.Grenade, false, false)", "true", 1, 0},
        {"Shop:Buy(ShopItem.Grenade, nil, 0)", "true", 2, 1},
        {"Shop:Buy(ShopItem.Grenade)", "true", 3, 2},
        {"Shop:IsBought(ShopItem.Grenade)", "3", 3, 2},
        {"Shop:Use(ShopItem.Grenade)", "true", 2, 2},
        {"Shop:Buy(ShopItem.Cash)", "false", 2, 2},
        {"Shop:Buy(32)", "false", 2, 2},
        {"Shop:Buy(-1)", "false", 2, 2},
        {"Shop:Buy(1e12)", "false", 2, 2},
        {"Shop:Use(40)", "false", 2, 2},
        {"Shop:IsBought(99)", "0", 2, 2},
        {"Shop:Use(ShopItem.Mine)", "false", 2, 2},
    };
    // The key and the save count are checked after each call, so a refused call is also shown to
    // have changed nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(lua.Get(), c.call), c.result) << c.call;
        EXPECT_EQ(RegistryInt("/krellix/shop/12"), c.grenades) << c.call;
        EXPECT_EQ(shell.saves, c.saves) << c.call;
    }
    // A refused call must not create a key either. The fallback of -1 tells an absent key from a
    // stored 0.
    int mines = -1;
    EXPECT_FALSE(Vorn::g_registry->TryGetInt("/krellix/shop/28", &mines));
    EXPECT_EQ(RegistryInt("/krellix/shop/10", -1), -1);
    // An argument of the wrong type raises a Lua error, unlike an unknown item number, which just
    // answers false.
    EXPECT_NE(RunFailing(lua.Get(), "Shop:Buy('grenade')").find("number expected"), std::string::npos);
}

TEST_F(ShopTest, NativeUseOfAnItemSavesWhenAskedAndRefusesAnEmptyStock) {
    // This refusal asks for a save too; the total of 1 further down shows that only the successful
    // use made one.
    EXPECT_FALSE(shop->UseItem(KrellixAI::HealthKit, true));
    shop->BuyItem(KrellixAI::HealthKit, false, false);
    EXPECT_TRUE(shop->UseItem(KrellixAI::HealthKit, true));
    EXPECT_EQ(shell.saves, 1);
    // ShopItemCount is one past the last item, the smallest index that is too large.
    EXPECT_FALSE(shop->BuyItem(KrellixAI::ShopItemCount, false, true));
    EXPECT_FALSE(shop->UseItem(-3, true));
    EXPECT_EQ(shell.saves, 1);
}

// Whatever a script computes (rewards, free cash, prices), the balance is held within 0 and the largest int
// instead of wrapping; nothing is saved.
TEST_F(ShopTest, ScriptCashIsHeldWithinTheRangeOfABalanceWithoutASave) {
    Shop::RegisterLua(shop.Get(), lua.Get());
    // Rows build on the balance left by the row before: 0/0 leaves INT_MAX in place only because
    // the row above set it. Fractions are cut off, so 123.7 becomes 123. In the last row
    // 2147483640 + 20 = 2147483660 is above 2147483647 and is held there.
    struct Case {
        const char* call;
        int cash;
    } cases[] = {
        {"Shop:SetCash(123.7)", 123},
        {"Shop:SetCash(1e12)", INT_MAX},
        {"Shop:SetCash(2147483647.9)", INT_MAX},
        {"Shop:SetCash(0/0)", INT_MAX},   // no number: the balance stays
        {"Shop:SetCash(Shop:GetCash() + 500)", INT_MAX},
        {"Shop:SetCash(-25)", 0},
        {"Shop:SetCash(-1e12)", 0},
        {"Shop:SetCash(2147483640) Shop:SetCash(Shop:GetCash() + 2 * 10)", INT_MAX},
    };
    for (const auto& c : cases) {
        Run(lua.Get(), c.call);
        EXPECT_EQ(shop->GetCash(), c.cash) << c.call;
        // The registry key must follow the balance at once, even though no save is requested.
        EXPECT_EQ(RegistryInt(Shop::kCashPath), c.cash) << c.call;
    }
    EXPECT_EQ(Eval(lua.Get(), "Shop:GetCash()"), "2147483647");
    EXPECT_EQ(shell.saves, 0);
}

TEST_F(ShopTest, NativeCashChangesAreHeldTooAndANegativeSavedBalanceIsRefused) {
    shop->SetCashValue(INT_MAX - 5);
    shop->AddCash(10);
    EXPECT_EQ(shop->GetCash(), INT_MAX);
    // The balance is already INT_MAX here, so a plain 64-bit addition of LLONG_MAX would overflow;
    // the amount has to be limited without relying on that sum.
    shop->AddCash(LLONG_MAX);
    EXPECT_EQ(shop->GetCash(), INT_MAX);
    shop->AddCash(-50);
    EXPECT_EQ(shop->GetCash(), INT_MAX - 50);
    shop->AddCash(LLONG_MIN);
    EXPECT_EQ(shop->GetCash(), 0);
    shop->SetCashValue(INT_MIN);
    EXPECT_EQ(RegistryInt(Shop::kCashPath), 0);

    // A save holding a wrapped balance: kept out, as a negative stock is.
    Vorn::g_registry->SetInt(Shop::kCashPath, -2147483636);
    // The stored number is what 2147483660 becomes when it wraps in 32 bits: 2147483660 -
    // 4294967296 = -2147483636. It was written straight to the registry, because SetCashValue
    // would have held it at 0.
    Vorn::SmartPtr<Shop> loaded = new Shop();
    // The capture has to exist before Load, which prints the line checked below.
    SystemTest::ConsoleCapture console;
    loaded->Load();
    EXPECT_EQ(loaded->GetCash(), Shop::kStartCash);
    EXPECT_TRUE(console.Contains("/krellix/cash holds -2147483636; ignored"));
}

TEST_F(ShopTest, AMenuScriptBuysUpgradesAndEquipsAWeapon) {
    shop->Load();
    shop->SetCashValue(3000);
    RegisterAndRunMenuScript();
    // Cash falls from 3000 by 1000 for the shotgun, then by 500 and 900 for its two upgrades,
    // leaving 600. That is too little for a third upgrade or the pistol. Twenty grenades are asked
    // for, but 600 buys 12 at 50 each, and the script returns the number it got. Refusals leave
    // the cash as it was.
    struct Step {
        const char* call;
        const char* result;
        int cash;
    } steps[] = {
        {"UpgradeWeapon(ShopItem.Shotgun)", "not owned", 3000},
        {"EquipWeapon(ShopItem.Shotgun)", "not owned", 3000},
        {"BuyWeapon(ShopItem.Shotgun)", "bought", 2000},
        {"BuyWeapon(ShopItem.Shotgun)", "owned", 2000},
        {"UpgradeWeapon(ShopItem.Shotgun)", "upgraded", 1500},
        {"UpgradeWeapon(ShopItem.Shotgun)", "upgraded", 600},
        {"UpgradeWeapon(ShopItem.Shotgun)", "poor", 600},
        {"EquipWeapon(ShopItem.Shotgun)", "equipped", 600},
        {"BuyWeapon(ShopItem.Pistol)", "poor", 600},
        {"BuyGrenades(20)", "12", 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Eval(lua.Get(), step.call), step.result) << step.call;
        EXPECT_EQ(shop->GetCash(), step.cash) << step.call;
    }
    EXPECT_EQ(shop->GetItemCount(KrellixAI::Shotgun), 1);
    EXPECT_EQ(RegistryInt("/krellix/shop/7"), 1);
    EXPECT_EQ(RegistryInt("/krellix/weaponupgrade/shotgun"), 2);
    EXPECT_EQ(RegistryInt("/krellix/equipped"), int(KrellixAI::Shotgun));
    EXPECT_EQ(shop->GetItemCount(KrellixAI::Grenade), 12);
    EXPECT_EQ(RegistryInt(Shop::kCashPath), 0);
    EXPECT_EQ(shell.saves, 1);   // the weapon purchase alone asked for one
}

TEST_F(ShopTest, TheStockSurvivesASaveAndALoadIntoANewShop) {
    shop->BuyItem(KrellixAI::Shield, false, false);
    shop->BuyItem(KrellixAI::Shield, false, false);
    shop->SetCashValue(77);
    Vorn::NarrowString saved = Vorn::g_registry->Serialize("/krellix");
    // A new registry replaces the old one, so the serialized text is the only way the stock and
    // cash can reach the next shop.
    Vorn::g_registry = new Vorn::Registry();
    ASSERT_TRUE(Vorn::g_registry->LoadFromString(saved, false, "/krellix"));
    Vorn::SmartPtr<Shop> next = new Shop();
    next->Load();
    EXPECT_EQ(next->GetItemCount(KrellixAI::Shield), 2);
    EXPECT_EQ(next->GetCash(), 77);
}

TEST_F(ShopTest, AScriptStateThatEndsIsNeverCalledAgain) {
    Shop::RegisterLua(shop.Get(), lua.Get());
    Run(lua.Get(), "ShopLock = record('ShopLock')");
    {
        Vorn::SmartPtr<Vorn::Lua> menu = NewScriptState();
        Shop::RegisterLua(shop.Get(), menu.Get());
        // Registering the same state twice must be harmless, both now and when that state closes.
        Shop::RegisterLua(shop.Get(), menu.Get());
        EXPECT_EQ(shop->GetScriptState(), menu->GetState());
    }
    // The closing state clears itself from the shop. The earlier registration of lua does not come
    // back by itself.
    EXPECT_EQ(shop->GetScriptState(), nullptr);
    // With no state registered, these calls have no script to reach; the popup's own flag is still
    // set.
    shop->LockShop(false);
    shop->ShowPopup("nobody hears this");
    EXPECT_TRUE(shop->IsPopupShown());
    Shop::RegisterLua(shop.Get(), lua.Get());
    shop->LockShop(false);
    // One entry only: the lock made while no state was registered is not delivered later.
    EXPECT_EQ(TakeCalls(lua.Get()), (std::vector<std::string>{"ShopLock"}));
    // An older state that ends leaves the newer registration alone.
    {
        Vorn::SmartPtr<Vorn::Lua> old = NewScriptState();
        Shop::RegisterLua(shop.Get(), old.Get());
        Shop::RegisterLua(shop.Get(), lua.Get());
    }
    EXPECT_EQ(shop->GetScriptState(), lua->GetState());
}

TEST_F(ShopTest, PurchasesAreReportedUnderTheItemsDisplayNames) {
    Vorn::g_registry->SetBool("/config/analyticslog", true);
    Shop::RegisterLua(shop.Get(), lua.Get());
    SystemTest::ConsoleCapture console;
    // The second argument asks for the report. The ammunition passes false, so three purchases
    // give two analytics lines. The pistol is reported as Plasma, its display name and not its
    // script name.
    Run(lua.Get(), "Shop:Buy(ShopItem.Pistol, true, false) Shop:Buy(ShopItem.PistolAmmo, false, false) "
                   "Shop:Buy(ShopItem.HealthKit, true, false)");
    std::vector<std::string> events;
    for (const std::string& line : console.Lines())
        if (line.find("analytics") != std::string::npos)
            events.push_back(line);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find("Item Plasma bought"), std::string::npos);
    EXPECT_NE(events[1].find("Item Health kit bought"), std::string::npos);
}

// Registers the global shop into the calling thread's state, as a screen built from a script would.
int RegisterShopHere(lua_State* L) {
    // The wrapper lasts only for this call, so the shop has to keep the lua_State itself and not
    // the wrapper's address.
    Vorn::Lua borrowed(L);
    Shop::RegisterLua(Shop::s_instance, &borrowed);
    return 0;
}

TEST_F(ShopTest, ARegistrationFromACoroutineStaysGoodUntilTheStateCloses) {
    {
        Vorn::SmartPtr<Vorn::Lua> menu = NewScriptState();
        menu->RegisterFunction("RegisterShopHere", &RegisterShopHere);
        // The table's weak keys do not keep the coroutine alive, so its entry survives a
        // collection only if something else holds the coroutine.
        Run(menu.Get(), R"(
            seen = setmetatable({}, {__mode = "k"})
            local co = coroutine.create(function() RegisterShopHere() end)
            seen[co] = true
            coroutine.resume(co)
            ShopLock = record('ShopLock'))");
        ASSERT_NE(shop->GetScriptState(), nullptr);
        // The shop holds the coroutine's own thread, not the main state it belongs to.
        EXPECT_NE(shop->GetScriptState(), menu->GetState());
        // The finished coroutine is garbage to the script, but the shop still holds it: it must stay alive.
        Run(menu.Get(), "collectgarbage('collect') collectgarbage('collect')");
        EXPECT_EQ(Eval(menu.Get(), "next(seen) ~= nil"), "true");
        // The call goes through the finished coroutine's thread, which shares its globals with the
        // main state and so finds ShopLock.
        shop->LockShop(false);
        EXPECT_EQ(TakeCalls(menu.Get()), (std::vector<std::string>{"ShopLock"}));
    }
    // Closing the main state frees its coroutines too, so the shop must drop the thread it held
    // even though that is not the pointer being closed.
    EXPECT_EQ(shop->GetScriptState(), nullptr);
    shop->LockShop(false);
}

} // namespace
