#pragma once
// Shop: the single holder of what the player can buy - the stock of the 32 shop items (ShopItem.h) and the cash -
// and the gate to the store: script-started purchases of virtual cash (the store answers purchased, cancelled,
// already bought, failed or nothing at all) and offer-wall points credited as cash. Prices, screens and what a
// purchase costs belong to the menu scripts; the shop stores, counts, persists and reports.
//
// Saved in the registry: "/krellix/cash", "/krellix/shop/<item>" and, created with 0 when missing,
// "/krellix/weaponupgrade/<weapon>" for twelve weapons (the scripts keep the levels themselves).
//
// Scripts reach it as the global "Shop" (class "Shop", table "ShopItem"); the shop calls back into the state it
// was last registered in. That state may end before the shop: the shop learns of it when the state closes and
// calls no script until the next registration.
//
// The constructor makes it the global s_instance (for the close sentinel, below). The application that saves the
// game and the offer wall are handed in by whoever builds the shop (SetShell, SetOfferWall); without them, saves,
// offers and points do nothing. Load runs on the start-up loader thread and RegisterLua on the thread that builds
// a script state; everything else on the main thread.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/system/Lunar.h"
#include "engine/system/LunarObject.h"
#include "game/settings/RegistryKeys.h"
#include "game/store/InAppStore.h"
#include "game/store/ShopItem.h"
#include "game/store/Tapjoy.h"

#include <map>

namespace KrellixAI {

class InAppProductsDb;
class Shell;
class TapjoyManager;
enum class ScriptFunction;

class Shop : public Vorn::RefCounter,
             public InAppStore::TransactionsObserver,
             public Tapjoy::TapjoyObserver,
             public Vorn::LunarObject {
public:
    static constexpr int kStartCash = 300;
    static constexpr float kPurchaseTimeoutSeconds = 10.0f;
    static constexpr int kDoubleCashAmount = -1;   // the product amount that marks the double-cash product
    static constexpr const char* kCashPath = RegistryKeys::kCash.path;
    static constexpr const char* kUpgradeWeapons[12] = {"plasma", "shotgun", "combat", "smg", "chaingun", "rl",
                                                        "flamer", "electricity", "railgun", "ripper", "spiral",
                                                        "shield"};

    Shop();
    ~Shop() override;

    // Reads cash and counts (kept when a key is missing or an item key is damaged) and makes the upgrade keys.
    void Load();
    // cash = value held within 0 and CashBalance::kMaxCash (CashBalance.h), and its key; no save.
    void SetCashValue(int value);
    // cash + amount, held the same way; no save. Every credit and charge of cash goes through one of these two.
    void AddCash(long long amount);
    int GetCash() const { return cash; }
    // The count of item; 0 for a number that is no item.
    int GetItemCount(int item) const;
    // One less of item (false at 0 or for a number that is no item); saves when asked.
    bool UseItem(int item, bool save);
    // One more of item (false for "Cash" and for a number that is no item); logs and saves when asked.
    bool BuyItem(int item, bool log, bool save);

    // Starts a store purchase of a product worth amount cash (kDoubleCashAmount: the double-cash upgrade).
    bool PurchaseVirtualCash(const Vorn::NarrowString& productId, int amount);

    // Every frame of the menu: the store's late answers, then the purchase timeout while the shop is open and a
    // purchase is pending.
    void Update(float dt);
    void OnFocusChanged(bool gained);

    bool IsPopupShown() const { return popupShown; }
    bool IsPurchasePending() const { return purchasePending; }
    float GetPurchaseTimeout() const { return purchaseTimeout; }
    // Puts another store in place (one that answers later, a platform's real one): the shop owns it, releases
    // the one it replaces and observes it.
    void SetStore(InAppStore* newStore);
    // The offer wall the shop asks for points and spends them at (not owned; it outlives the shop), null for none.
    void SetOfferWall(TapjoyManager* wall) { offerWall = wall; }
    // The application whose Save the shop asks for after purchases and, when asked, item use (not owned; its owner
    // clears it before it goes), null for none.
    void SetShell(Shell* saver) { shell = saver; }
    // The state of the shop's script calls; null before a registration and after that state closed.
    lua_State* GetScriptState() const { return scriptState; }

    // The class "Shop", the shop as the global "Shop" and the table "ShopItem" in lua's state, which becomes the
    // state of the shop's script calls.
    static void RegisterLua(Shop* shop, Vorn::Lua* lua);

    // Script calls into the registered state.
    void LockShop(bool second);
    void UnlockShop(bool second);
    void UpdateCash();
    bool IsShopLocked();
    void ShowPopup(const Vorn::NarrowString& text);
    void OnPurchaseTimeout();

    // Store outcomes.
    void OnTransactionFailed(const InAppStore::Transaction& transaction) override;
    void OnTransactionCancelled(const InAppStore::Transaction& transaction) override;
    void OnTransactionPurchased(const InAppStore::Transaction& transaction) override;
    void OnTransactionAlreadyPurchased(const InAppStore::Transaction& transaction) override;
    void OnStoreNotice(int) override {}
    void OnBillingSupported(bool supported) override;

    // Offer wall.
    void OnServiceNoticeA(int) override {}
    void OnPointsReceived(int points) override;
    void OnServiceNoticeB(int, int) override {}
    void OnFeaturedApp(const Tapjoy::FeaturedApp&) override {}
    void OnFeaturedAppUnavailable() override {}
    // The analytics bracket of an offer-wall points amount ("51 - 100").
    static const char* PointsBracket(int points);

    // Stays global: the close sentinel's __gc (a bare C function) finds the shop here.
    static Shop* s_instance;

    static const char className[];
    static const Vorn::Lunar<Shop>::MethodEntry methods[];
    int LuaIsBought(lua_State* L);
    int LuaBuy(lua_State* L);
    int LuaBuyVirtualCash(lua_State* L);
    int LuaUse(lua_State* L);
    int LuaGetCash(lua_State* L);
    int LuaSetCash(lua_State* L);
    int LuaOpenTapjoy(lua_State* L);
    int LuaOnEnter(lua_State* L);
    int LuaOnExit(lua_State* L);
    int LuaPopupClosed(lua_State* L);

private:
    void SetCount(int item, int count);
    void CallScriptHook(ScriptFunction function);
    // A failed, cancelled, unanswered or already-owned purchase: unlock unless a popup shows, popup, not pending.
    void EndUnsuccessfulPurchase(const char* message);
    static int OnScriptStateClosed(lua_State* L);
    void SaveGame();

    int counts[ShopItemCount] = {};
    int cash = kStartCash;
    std::map<Vorn::NarrowString, int> productAmounts;
    bool shopOpen = false;
    bool popupShown = false;
    bool purchasePending = false;
    float purchaseTimeout = -1.0f;
    lua_State* scriptState = nullptr;   // not owned: cleared when the state closes
    InAppStore* store = nullptr;
    Vorn::NarrowString purchaseText;
    InAppProductsDb* productsDb = nullptr;
    TapjoyManager* offerWall = nullptr;
    Shell* shell = nullptr;
};

} // namespace KrellixAI
