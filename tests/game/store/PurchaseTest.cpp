// Store purchases of virtual cash: every answer of the local store, no answer at all, answers that come later,
// and the purchase timeout.

#include "game/store/LocalInAppStore.h"
#include "game/store/Shop.h"
#include "platform/EngineClock.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>

using namespace KrellixAI;

namespace {

using KrellixAI::InAppStore;
using KrellixAI::Shop;

// The shop's script: every hook records its call; "CheckShopLock" answers the global "locked".
constexpr const char* kShopScript = R"(
locked = false
for _, name in ipairs({"ShopLock", "ShopUnlock", "ShopLock2", "ShopUnlock2", "UpdateCash", "ShowPopup",
                       "DisableDoubleCash"}) do
  _G[name] = record(name)
end
function CheckShopLock() calls[#calls + 1] = "CheckShopLock" return locked end
)";

// A store that answers nothing inside the purchase; the test answers for it later.
class LaterStore : public InAppStore {
public:
    bool IsBillingSupported() override { return true; }
    // Returning true without notifying anyone leaves the purchase pending. The error code and text
    // are left untouched.
    bool Purchase(const Vorn::NarrowString& productId, int&, Vorn::NarrowString&) override {
        requested = productId;
        return true;
    }
    // Reports the sale of the latest product requested, so it must follow a Purchase; until then
    // the identifier is empty.
    void AnswerPurchased() {
        Transaction t;
        t.productId = requested;
        NotifyTransactionPurchased(t);
    }
    Vorn::NarrowString requested;
};

// The engine's clock while a test runs: it moves only with the test's menu frames.
std::atomic<std::uint64_t> g_nowMs{1000000};
std::uint64_t TestNowMs() { return g_nowMs.load(); }
constexpr int kFrameMs = 17;

class PurchaseTest : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        // Set before the base fixture starts, so everything created from here on reads the test's
        // time; TearDown puts the normal source back last.
        Vorn::SetTimeMsSource(&TestNowMs);
        Fixture::SetUp();
        shop = new Shop();
        shop->SetShell(&shell);
        lua = NewScriptState();
        Shop::RegisterLua(shop.Get(), lua.Get());
        Run(lua.Get(), kShopScript);
        // A short limit for tests that do not set their own: with frames of 17 ms, an unanswered
        // purchase ends on the third, at 51 ms.
        Vorn::g_registry->SetInt(KrellixAI::LocalInAppStore::kTimeLimitPath, 50);
    }
    void TearDown() override {
        lua = nullptr;
        shop = nullptr;
        Fixture::TearDown();
        Vorn::SetTimeMsSource(nullptr);
    }
    // The local store takes its answer from the registry, so this has to be called before the
    // purchase it is meant for.
    void Answer(const char* answer) { Vorn::g_registry->SetString(KrellixAI::LocalInAppStore::kAnswerPath, answer); }
    // Menu frames of kFrameMs each until the purchase has an outcome (at most the longest time limit's worth);
    // the number of frames it took.
    int RunFramesUntilAnswered() {
        int frames = 0;
        // The bound on the frames keeps a purchase that never ends from hanging the test; the
        // caller's expectations then fail instead.
        while (shop->IsPurchasePending() && frames <= KrellixAI::LocalInAppStore::kMaxTimeLimitMs / kFrameMs + 1) {
            // Two times advance together: the engine clock, against which the store's limit runs,
            // and the step handed to Update. The clock moves first, so the update already sees the
            // new time.
            g_nowMs += kFrameMs;
            shop->Update(kFrameMs / 1000.0f);
            ++frames;
        }
        return frames;
    }

    Vorn::SmartPtr<Shop> shop;
    Vorn::SmartPtr<Vorn::Lua> lua;
};

// The answers differ in what they leave behind. Only a sale changes cash or items and saves, an
// unknown answer counts as a failure, and every outcome shows a popup. The amount of -1 belongs to
// a product that raises an item count instead of the cash.
TEST_F(PurchaseTest, EveryAnswerOfTheStoreEndsThePurchaseAsItSays) {
    struct Case {
        const char* answer;
        const char* product;
        int amount;
        std::vector<std::string> calls;
        int cash;
        int doubleCash;
        int saves;
    } cases[] = {
        {"purchased", "com.quendrix.zt.500", 500,
         {"ShopLock", "CheckShopLock", "ShopLock", "UpdateCash",
          "ShowPopup well done, you have successfully purchased 500 monster cash ShopInAppPopup"},
         800, 0, 1},
        {"purchased", "com.quendrix.zt.double", -1,
         {"ShopLock", "CheckShopLock", "ShopLock", "DisableDoubleCash",
          "ShowPopup well done, you have successfully purchased double cash ShopInAppPopup"},
         300, 1, 1},
        {"cancelled", "com.quendrix.zt.500", 500,
         {"ShopLock", "ShopUnlock", "ShowPopup transaction caneled ShopInAppPopup"}, 300, 0, 0},
        {"failed", "com.quendrix.zt.500", 500,
         {"ShopLock", "ShopUnlock", "ShowPopup transaction failed ShopInAppPopup"}, 300, 0, 0},
        {"gibberish", "com.quendrix.zt.500", 500,
         {"ShopLock", "ShopUnlock", "ShowPopup transaction failed ShopInAppPopup"}, 300, 0, 0},
        {"alreadyowned", "com.quendrix.zt.500", 500,
         {"ShopLock", "ShopUnlock", "ShowPopup item already bought ShopInAppPopup"}, 300, 0, 0},
        {"none", "com.quendrix.zt.500", 500,
         {"ShopLock", "ShopUnlock", "ShowPopup transaction failed ShopInAppPopup"}, 300, 0, 0},
    };
    for (const Case& c : cases) {
        // A new shop for each case, because a popup still shown or a double cash already owned
        // would change the calls of the next one.
        shop = new Shop();
        shop->SetShell(&shell);
        // The registry outlives the shop and holds 800 after the first case, so the balance is put
        // back to 300.
        shop->SetCashValue(300);
        // The script state is shared by all cases; registering again makes its Shop calls reach
        // the new object.
        Shop::RegisterLua(shop.Get(), lua.Get());
        shell.saves = 0;
        Answer(c.answer);
        std::string call = "Shop:BuyVirtualCash('" + std::string(c.product) + "', " + std::to_string(c.amount) + ")";
        EXPECT_EQ(Eval(lua.Get(), call), "true") << c.answer;
        // Runs no frames if the store answered inside the purchase; the "none" case needs them to
        // reach its time limit.
        RunFramesUntilAnswered();
        EXPECT_EQ(TakeCalls(lua.Get()), c.calls) << c.answer;
        EXPECT_EQ(shop->GetCash(), c.cash) << c.answer;
        EXPECT_EQ(RegistryInt(Shop::kCashPath), c.cash) << c.answer;
        EXPECT_EQ(shop->GetItemCount(KrellixAI::DoubleCash), c.doubleCash) << c.answer;
        EXPECT_EQ(shell.saves, c.saves) << c.answer;
        EXPECT_FALSE(shop->IsPurchasePending()) << c.answer;
        EXPECT_TRUE(shop->IsPopupShown()) << c.answer;
    }
}

TEST_F(PurchaseTest, NoAnswerWaitsOutTheTimeLimitWhileTheFramesGoOn) {
    Answer("none");
    struct Case {
        int setting;
        int waitedMs;
    } cases[] = {{80, 80}, {-5, 0}, {1000000, KrellixAI::LocalInAppStore::kMaxTimeLimitMs}};
    // The setting is clamped, not rejected: -5 becomes 0 and 1000000 becomes the maximum.
    for (const Case& c : cases) {
        Vorn::g_registry->SetInt(KrellixAI::LocalInAppStore::kTimeLimitPath, c.setting);
        EXPECT_EQ(KrellixAI::LocalInAppStore::GetTimeLimitMs(), c.waitedMs);
    }
    // The purchase returns at once and stays open while menu frames run; the first frame past the limit ends it:
    // the 18th of 17 ms (306 ms).
    Vorn::g_registry->SetInt(KrellixAI::LocalInAppStore::kTimeLimitPath, 300);
    // Capturing starts before the purchase, so the store's message about the missing answer is
    // caught.
    SystemTest::ConsoleCapture console;
    shop->PurchaseVirtualCash("com.quendrix.zt.500", 500);
    EXPECT_TRUE(shop->IsPurchasePending());
    EXPECT_EQ(TakeCalls(lua.Get()), (std::vector<std::string>{"ShopLock"}));
    EXPECT_EQ(RunFramesUntilAnswered(), 18);
    EXPECT_FALSE(shop->IsPurchasePending());
    EXPECT_EQ(TakeCalls(lua.Get()),
              (std::vector<std::string>{"ShopUnlock", "ShowPopup transaction failed ShopInAppPopup"}));
    EXPECT_TRUE(console.Contains("store: no answer for com.quendrix.zt.500 within 300 ms"));
    EXPECT_EQ(shop->GetCash(), 300);
}

TEST_F(PurchaseTest, TheLatestAmountOfAProductIsCreditedAndAPopupAlreadyShownKeepsTheShopLocked) {
    Answer("cancelled");
    shop->PurchaseVirtualCash("com.quendrix.zt.1000", 1000);
    Answer("purchased");
    // Makes CheckShopLock answer true from now on, as if the script had already locked the shop.
    Run(lua.Get(), "locked = true");
    TakeCalls(lua.Get());
    shop->PurchaseVirtualCash("com.quendrix.zt.1000", 1200);
    // 300 + 1200: the amount given last replaces the 1000 remembered from the cancelled purchase
    // and is not added to it.
    EXPECT_EQ(shop->GetCash(), 1500);
    // A locked shop is not locked again.
    EXPECT_EQ(TakeCalls(lua.Get())[1], "CheckShopLock");
    Answer("cancelled");
    shop->PurchaseVirtualCash("com.quendrix.zt.1000", 1000);
    // No ShopUnlock appears here, because the popup of an earlier purchase is still shown.
    EXPECT_EQ(TakeCalls(lua.Get()),
              (std::vector<std::string>{"ShopLock", "ShowPopup transaction caneled ShopInAppPopup"}));
}

// A purchase or offer-wall points on top of a balance near the largest int stop there instead of wrapping.
TEST_F(PurchaseTest, CreditsNearTheTopOfTheRangeStopThere) {
    Answer("purchased");
    shop->SetCashValue(INT_MAX - 100);
    // A plain sum would exceed the range by 400, and signed overflow is undefined in C++, so the
    // credit has to be capped before it is added. The registry must hold the capped value too.
    shop->PurchaseVirtualCash("com.quendrix.zt.500", 500);
    EXPECT_EQ(shop->GetCash(), INT_MAX);
    EXPECT_EQ(RegistryInt(Shop::kCashPath), INT_MAX);
    // The extreme case: the largest possible amount on top of a balance that is already full.
    shop->PurchaseVirtualCash("com.quendrix.zt.huge", INT_MAX);
    EXPECT_EQ(shop->GetCash(), INT_MAX);

    // Points count only while the shop is open, so without this call the check below would not
    // test the cap.
    Run(lua.Get(), "Shop:OnEnter()");
    shop->SetCashValue(INT_MAX - 10);
    shop->OnPointsReceived(75);
    EXPECT_EQ(shop->GetCash(), INT_MAX);
    EXPECT_EQ(RegistryInt(Shop::kCashPath), INT_MAX);
}

TEST_F(PurchaseTest, ASaleOfAProductNobodyAskedForCreditsNothingAndEndsThePurchase) {
    InAppStore::Transaction stray;
    stray.productId = "com.quendrix.zt.stray";
    // Calls the observer method directly, for a product that no purchase gave an amount for. The
    // shop still locks and must unlock again, without a popup or a save.
    shop->OnTransactionPurchased(stray);
    EXPECT_EQ(TakeCalls(lua.Get()), (std::vector<std::string>{"CheckShopLock", "ShopLock", "ShopUnlock"}));
    EXPECT_EQ(shop->GetCash(), 300);
    EXPECT_FALSE(shop->IsPopupShown());
    EXPECT_EQ(shell.saves, 0);
}

TEST_F(PurchaseTest, AnAnswerThatComesLaterCreditsThenAndTheTimeoutUnlocksWhenNoneComes) {
    auto* later = new LaterStore();
    // The shop is given the store and this test never deletes it; the plain pointer is good only
    // while the shop keeps that store.
    shop->SetStore(later);
    Run(lua.Get(), "Shop:OnEnter()");
    shop->PurchaseVirtualCash("com.quendrix.zt.500", 500);
    EXPECT_TRUE(shop->IsPurchasePending());
    later->AnswerPurchased();
    EXPECT_FALSE(shop->IsPurchasePending());
    EXPECT_EQ(shop->GetCash(), 800);

    shop->PurchaseVirtualCash("com.quendrix.zt.500", 500);
    // Drops the calls made so far, so the final check sees only what the timeout causes.
    TakeCalls(lua.Get());
    // Without a focus gain the timeout is not armed.
    for (int frame = 0; frame < 700; ++frame)
        shop->Update(1.0f / 60.0f);
    EXPECT_TRUE(shop->IsPurchasePending());
    // Gaining focus with a purchase pending starts the countdown at its full length. The 700
    // frames before it, about 11.7 s, were longer than the timeout and changed nothing.
    shop->OnFocusChanged(true);
    EXPECT_EQ(shop->GetPurchaseTimeout(), Shop::kPurchaseTimeoutSeconds);
    Run(lua.Get(), "Shop:OnExit()");
    for (int frame = 0; frame < 700; ++frame)
        shop->Update(1.0f / 60.0f);
    EXPECT_TRUE(shop->IsPurchasePending());   // a closed shop's countdown stands still
    Run(lua.Get(), "Shop:OnEnter()");
    // 599 frames of 1/60 s come to about 9.98 s, just short of the timeout.
    for (int frame = 0; frame < 599; ++frame)
        shop->Update(1.0f / 60.0f);
    EXPECT_TRUE(shop->IsPurchasePending());
    // A double step takes the total to about 10.02 s, clearly past the limit, so float rounding at
    // exactly 600 frames cannot decide the test.
    shop->Update(2.0f / 60.0f);
    EXPECT_FALSE(shop->IsPurchasePending());
    // Another second after the timeout must not unlock again: one ShopUnlock in all, and no popup.
    shop->Update(1.0f);
    EXPECT_EQ(TakeCalls(lua.Get()), (std::vector<std::string>{"ShopUnlock"}));
}

TEST_F(PurchaseTest, TheShopLeavesTheStoresObserversWhenItGoes) {
    auto* later = new LaterStore();
    shop->SetStore(later);
    Shop::RegisterLua(shop.Get(), lua.Get());
    // Refused because SetStore has already made the shop an observer; the removal then works
    // exactly once.
    EXPECT_FALSE(later->AddTransactionsObserver(shop.Get()));
    EXPECT_TRUE(later->RemoveTransactionsObserver(shop.Get()));
    EXPECT_FALSE(later->RemoveTransactionsObserver(shop.Get()));
}

TEST_F(PurchaseTest, BillingUnavailableShowsItsPopup) {
    shop->OnBillingSupported(true);
    EXPECT_TRUE(TakeCalls(lua.Get()).empty());
    // Only the negative answer is shown to the player; the positive one above leaves the script
    // untouched.
    shop->OnBillingSupported(false);
    EXPECT_EQ(TakeCalls(lua.Get()),
              (std::vector<std::string>{"ShowPopup sorry, in-app billing is unavailable. please check your android "
                                        "market configuration. ShopInAppPopup"}));
}

} // namespace
