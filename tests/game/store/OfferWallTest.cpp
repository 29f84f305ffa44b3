// The offer wall: no service on this platform, and with the local substitute the points credited as cash.

#include "game/store/Shop.h"
#include "game/store/TapjoyManager.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/game/support/RecordingOfferWall.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

namespace {

using KrellixAI::Shop;
using KrellixAI::TapjoyManager;
using KrellixAI::Win32Tapjoy;

// Gives each test a shop with 300 cash, bound to a script state whose hooks only record their
// calls. No service is set here, so a test that wants points has to supply one.
class OfferWallTest : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        shop = new Shop();
        shop->SetShell(&shell);
        shop->SetOfferWall(TapjoyManager::GetInstance());
        lua = NewScriptState();
        Shop::RegisterLua(shop.Get(), lua.Get());
        // The hooks the shop calls are replaced by recorders; TakeCalls returns what they noted,
        // in order, and empties the list.
        Run(lua.Get(), R"(for _, name in ipairs({"ShopLock2", "ShopUnlock2", "UpdateCash", "ShowPopup"}) do
                            _G[name] = record(name) end)");
    }
    void TearDown() override {
        // Both singletons are dropped after each test, so a service set in one test does not reach
        // the next. The script state, which has the shop registered, is let go before the shop.
        TapjoyManager::Destroy();
        Win32Tapjoy::Release();
        lua = nullptr;
        shop = nullptr;
        Fixture::TearDown();
    }
    Vorn::SmartPtr<Shop> shop;
    Vorn::SmartPtr<Vorn::Lua> lua;
};

TEST_F(OfferWallTest, WithoutAServiceEveryOperationAnswersFalseAndTheCashStays) {
    TapjoyManager* manager = TapjoyManager::GetInstance();
    EXPECT_EQ(TapjoyManager::GetInstance(), manager);
    EXPECT_FALSE(manager->Init());
    EXPECT_FALSE(manager->ShowOffers());
    EXPECT_FALSE(manager->RequestFeaturedApp());
    EXPECT_FALSE(manager->RequestPoints());
    EXPECT_FALSE(manager->SetShopOpen(true));
    EXPECT_FALSE(manager->SpendPoints(5));
    EXPECT_FALSE(manager->ServiceCallA(1, 2));
    EXPECT_FALSE(manager->AddObserver(shop.Get()));
    // Opening the wall and regaining focus are the moments at which the shop asks for points; with
    // no service behind them, neither may change the balance.
    Run(lua.Get(), "Shop:OnEnter() Shop:OpenTapjoy() Shop:OpenTapjoy()");
    shop->OnFocusChanged(true);
    EXPECT_EQ(shop->GetCash(), 300);
}

TEST_F(OfferWallTest, PointsEarnedOnTheLocalWallAreCreditedOnceWhileTheShopIsOpen) {
    Win32Tapjoy* wall = Win32Tapjoy::GetInstance();
    // The service has to be set before the observer is added: without one, AddObserver answers
    // false.
    TapjoyManager::GetInstance()->SetService(wall);
    EXPECT_TRUE(TapjoyManager::GetInstance()->AddObserver(shop.Get()));
    Run(lua.Get(), "Shop:OnEnter()");
    // Opening twice still gives one lock, one credit and one save: 300 + 200 = 500.
    Run(lua.Get(), "Shop:OpenTapjoy() Shop:OpenTapjoy()");
    shop->OnFocusChanged(true);
    EXPECT_EQ(shop->GetCash(), 500);
    EXPECT_EQ(RegistryInt(Shop::kCashPath), 500);
    EXPECT_EQ(TakeCalls(lua.Get()),
              (std::vector<std::string>{"ShopLock2", "UpdateCash",
                                        "ShowPopup congratulations! you just earned 200 monster cash ShopInAppPopup"}));
    EXPECT_EQ(shell.saves, 1);
    // The balance was spent: the next request reports 0, which is ignored.
    shop->OnFocusChanged(true);
    EXPECT_EQ(shop->GetCash(), 500);
    EXPECT_TRUE(TakeCalls(lua.Get()).empty());
    // With a popup showing, the second lock is lifted again.
    Run(lua.Get(), "Shop:OpenTapjoy()");
    shop->OnFocusChanged(true);
    // The popup of the first credit still counts as shown, so the unlock follows directly as the
    // second recorded call.
    EXPECT_EQ(TakeCalls(lua.Get())[1], "ShopUnlock2");
    // A closed shop takes no points.
    Run(lua.Get(), "Shop:OnExit() Shop:OpenTapjoy()");
    shop->OnPointsReceived(100);
    // 500 plus the 100 from the opening before the exit; the 100 handed in after closing adds
    // nothing, or this would be 700.
    EXPECT_EQ(shop->GetCash(), 600);
}

// The shop asks, spends and opens offers at the wall it was handed, in the order the service sees them; once the
// wall is taken away it reaches none.
TEST_F(OfferWallTest, TheShopWorksTheWallItWasHanded) {
    GameTest::RecordingOfferWall wall;
    wall.points = 150;
    ASSERT_TRUE(wall.Manager()->AddObserver(shop.Get()));
    shop->SetOfferWall(wall.Manager());
    Run(lua.Get(), "Shop:OnEnter() Shop:OpenTapjoy()");
    // The 150 points are spent before the offers open, so the same balance cannot be credited
    // again at the next request: 300 + 150 = 450.
    EXPECT_EQ(wall.TakeLog(), (std::vector<std::string>{"points", "spend 150", "shop open", "show offers"}));
    EXPECT_EQ(shop->GetCash(), 450);
    shop->OnFocusChanged(true);
    EXPECT_EQ(wall.TakeLog(), (std::vector<std::string>{"points"})) << "a spent balance of 0 is not spent again";
    Run(lua.Get(), "Shop:OnExit()");
    EXPECT_EQ(wall.TakeLog(), (std::vector<std::string>{"shop closed"}));

    // The shop must cope with a null wall: entering, opening, leaving and gaining focus all run
    // without one.
    shop->SetOfferWall(nullptr);
    Run(lua.Get(), "Shop:OnEnter() Shop:OpenTapjoy() Shop:OnExit()");
    shop->OnFocusChanged(true);
    EXPECT_TRUE(wall.TakeLog().empty());
    EXPECT_EQ(shop->GetCash(), 450);
}

// Upper bounds are inclusive: 50 stays in the first bracket and 51 starts the next. Brackets widen
// towards the top, the last is open, and a negative amount falls into the lowest.
TEST_F(OfferWallTest, PointsFallIntoTheirAnalyticsBrackets) {
    struct Case {
        int points;
        const char* bracket;
    } cases[] = {{1, "0 - 50"},      {50, "0 - 50"},       {51, "51 - 100"},   {75, "51 - 100"},
                 {100, "51 - 100"},  {101, "101 - 150"},   {250, "201 - 250"}, {251, "251 - 300"},
                 {500, "401 - 500"}, {1000, "501 - 1000"}, {1001, "1001 - inf"}, {-20, "0 - 50"}};
    for (const auto& c : cases)
        EXPECT_STREQ(Shop::PointsBracket(c.points), c.bracket) << c.points;
}

} // namespace
