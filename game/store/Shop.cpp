/*
 * Keeps the player's cash and item counts, writes each change to the registry at once, and asks
 * the shell for a full save only where a caller wants one. Update drives the store and the
 * purchase timeout, while points from the offer wall are credited, announced through script hooks
 * and then saved. Script calls share one state pointer and are skipped when it is null. Load
 * should run before the balance or counts are used, since it overwrites them with the saved
 * values.
 */
#include "game/store/Shop.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/services/AnalyticsManager.h"
#include "game/progression/CashBalance.h"
#include "game/script/ScriptCatalogue.h"
#include "game/services/Shell.h"
#include "game/settings/Settings.h"
#include "game/store/InAppProductsDb.h"
#include "game/store/TapjoyManager.h"

#include <cstdio>

namespace KrellixAI {

Shop* Shop::s_instance = nullptr;

namespace {

void LogItemBought(int item) {
    char text[64];
    std::snprintf(text, sizeof text, "Item %s bought", ShopItems::DisplayName(item));
    AnalyticsManager::LogEvent(text);
}

} // namespace

Shop::Shop() {
    store = InAppStore::Create();
    productsDb = InAppProductsDb::Create();
    s_instance = this;
}

void Shop::SaveGame() {
    if (shell)
        shell->Save();
}

// A newer shop may have taken over s_instance, so it is cleared only if it still points here. The
// observer is removed before the release because the release deletes the store.
Shop::~Shop() {
    if (s_instance == this)
        s_instance = nullptr;
    store->RemoveTransactionsObserver(this);
    InAppStore::Release(store);
    InAppProductsDb::Release(productsDb);
}

void Shop::SetStore(InAppStore* newStore) {
    // Passing the current store again must do nothing, or it would be deleted and then used.
    if (!newStore || newStore == store)
        return;
    store->RemoveTransactionsObserver(this);
    InAppStore::Release(store);
    store = newStore;
    store->AddTransactionsObserver(this);
}

void Shop::Load() {
    Vorn::Registry* registry = Vorn::g_registry;
    if (!registry)
        return;
    int saved = cash;
    // A negative balance is none that the shop could have saved (an older build could wrap a sum): kept out.
    if (registry->TryGetInt(kCashPath, &saved)) {
        if (saved >= 0)
            cash = saved;
        else
            Vorn::ConsolePrint("shop: %s holds %d; ignored", kCashPath, saved);
    }
    for (int item = 0; item < ShopItemCount; ++item) {
        BuiltKey<int> stock = RegistryKeys::ShopItem(item);
        // A negative stock is no stock a purchase could make: a damaged save, kept out.
        if (std::optional<int> count = Settings::Find(registry, stock)) {
            if (*count >= 0)
                counts[item] = *count;
            else
                Vorn::ConsolePrint("shop: %s holds %d; ignored", stock.path, *count);
        }
    }
    // Only missing keys get 0, so upgrade levels already saved survive a load.
    for (const char* weapon : kUpgradeWeapons) {
        BuiltKey<int> upgrade = RegistryKeys::WeaponUpgrade(weapon);
        if (!Settings::Find(registry, upgrade))
            Settings::Set(registry, upgrade, 0);
    }
}

void Shop::SetCashValue(int value) {
    cash = CashBalance::Clamp(value);
    if (Vorn::g_registry)
        Vorn::g_registry->SetInt(kCashPath, cash);
}

void Shop::AddCash(long long amount) { SetCashValue(CashBalance::Add(cash, amount)); }

int Shop::GetItemCount(int item) const { return ShopItems::IsValid(item) ? counts[item] : 0; }

// Does not check the index: callers must validate item first, as UseItem and BuyItem do.
void Shop::SetCount(int item, int count) {
    counts[item] = count;
    Settings::Set(RegistryKeys::ShopItem(item), count);
}

bool Shop::UseItem(int item, bool save) {
    if (!ShopItems::IsValid(item)) {
        Vorn::ConsolePrint("shop: no item %d to use", item);
        return false;
    }
    if (counts[item] == 0)
        return false;
    SetCount(item, counts[item] - 1);
    if (save)
        SaveGame();
    return true;
}

bool Shop::BuyItem(int item, bool log, bool save) {
    if (!ShopItems::IsValid(item)) {
        Vorn::ConsolePrint("shop: no item %d to buy", item);
        return false;
    }
    // Cash has an item number but no stock; its balance changes through SetCashValue and AddCash.
    if (item == Cash)
        return false;
    SetCount(item, counts[item] + 1);
    if (log)
        LogItemBought(item);
    if (save)
        SaveGame();
    return true;
}

void Shop::Update(float dt) {
    // Runs before the checks below, so late answers are delivered even while the shop is closed,
    // and an answer that ends the purchase this frame also stops the timeout.
    store->Update();
    // A timeout of zero or less means no countdown is running, as with the initial -1.
    if (!shopOpen || !purchasePending || !(purchaseTimeout > 0.0f))
        return;
    purchaseTimeout -= dt;
    if (purchaseTimeout <= 0.0f)
        OnPurchaseTimeout();
}

// Regaining focus restarts the countdown at the full 10 seconds if a purchase is pending, so an
// answer still has time to arrive. Losing focus changes nothing.
void Shop::OnFocusChanged(bool gained) {
    if (!shopOpen || !gained)
        return;
    if (offerWall)
        offerWall->RequestPoints();
    if (purchasePending)
        purchaseTimeout = kPurchaseTimeoutSeconds;
}

void Shop::CallScriptHook(ScriptFunction function) {
    if (!scriptState)
        return;
    Vorn::Lua lua(scriptState);
    CallScriptFunction0(&lua, function);
}

void Shop::LockShop(bool second) { CallScriptHook(second ? ScriptFunction::ShopLock2 : ScriptFunction::ShopLock); }

void Shop::UnlockShop(bool second) { CallScriptHook(second ? ScriptFunction::ShopUnlock2 : ScriptFunction::ShopUnlock); }

void Shop::UpdateCash() { CallScriptHook(ScriptFunction::UpdateCash); }

bool Shop::IsShopLocked() {
    // With no script state there is nothing to hold a lock, so the shop counts as unlocked.
    if (!scriptState)
        return false;
    Vorn::Lua lua(scriptState);
    return CallScriptForBool(&lua, ScriptFunction::CheckShopLock);
}

void Shop::ShowPopup(const Vorn::NarrowString& text) {
    if (scriptState) {
        Vorn::Lua lua(scriptState);
        lua_pushstring(scriptState, text.c_str());
        lua_pushstring(scriptState, "ShopInAppPopup");
        CallScriptFunction(&lua, ScriptFunction::ShowPopup);
    }
    // Set even when no script ran; OnPointsReceived reads it to decide about unlocking.
    popupShown = true;
}

void Shop::OnPurchaseTimeout() {
    UnlockShop(false);
    purchasePending = false;
}

// Tests run from the highest bound down, so the first match is the right bracket: 150 fails ">
// 150", passes "> 100" and gives "101 - 150". Negative amounts fall into "0 - 50".
const char* Shop::PointsBracket(int points) {
    if (points > 1000)
        return "1001 - inf";
    if (points > 500)
        return "501 - 1000";
    if (points > 400)
        return "401 - 500";
    if (points > 300)
        return "301 - 400";
    if (points > 250)
        return "251 - 300";
    if (points > 200)
        return "201 - 250";
    if (points > 150)
        return "151 - 200";
    if (points > 100)
        return "101 - 150";
    if (points <= 50)
        return "0 - 50";
    return "51 - 100";
}

void Shop::OnPointsReceived(int points) {
    if (points == 0 || !shopOpen)
        return;
    Vorn::NarrowString event("Tajoy earned: ");
    event += PointsBracket(points);
    AnalyticsManager::LogEvent(event.c_str());
    // Credited before UpdateCash, so the script hook runs with the new balance in place.
    AddCash(points);
    LockShop(true);
    // Tests for a popup that was already up. This must come before ShowPopup, which sets the flag
    // and would make the test always true.
    if (popupShown)
        UnlockShop(true);
    UpdateCash();
    Vorn::NarrowString message("congratulations! you just earned ");
    message.AppendInt(points);
    message += " monster cash";
    ShowPopup(message);
    if (offerWall)
        offerWall->SpendPoints(points);
    // Saved last, after the credit has reached the registry and the points have been spent at the
    // wall.
    SaveGame();
}

} // namespace KrellixAI
