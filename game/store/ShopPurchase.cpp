// The shop's side of store purchases: starting one and turning each outcome into cash, popups and the lock.
#include "engine/base/Console.h"
#include "game/services/AnalyticsManager.h"
#include "game/progression/CashBalance.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"

namespace KrellixAI {

// Notes what the product is worth, then asks the store for one unit. The result is true even when
// the store refuses; the outcome shows in the popup and the cash.
bool Shop::PurchaseVirtualCash(const Vorn::NarrowString& productId, int amount) {
    LockShop(false);
    // Stored before the request, because OnTransactionPurchased looks the amount up and may run
    // inside Purchase. A repeated request for the same product replaces the amount.
    productAmounts[productId] = amount;
    purchaseText.clear();
    // Pending before the request: the store may answer inside it, and every outcome clears the mark.
    purchasePending = true;
    int quantity = 1;
    bool answered = store->Purchase(productId, quantity, purchaseText);
    AnalyticsManager::LogEvent("Attempt to buy virtual cash via InAppStore");
    if (!answered)
        EndUnsuccessfulPurchase("transaction failed");
    return true;
}

// Shared end of the failed, cancelled and already bought outcomes. With a popup already up, the
// lock is left as it is.
void Shop::EndUnsuccessfulPurchase(const char* message) {
    if (!popupShown)
        UnlockShop(false);
    ShowPopup(message);
    purchasePending = false;
}

void Shop::OnTransactionFailed(const InAppStore::Transaction&) { EndUnsuccessfulPurchase("transaction failed"); }

void Shop::OnTransactionCancelled(const InAppStore::Transaction&) { EndUnsuccessfulPurchase("transaction caneled"); }

void Shop::OnTransactionAlreadyPurchased(const InAppStore::Transaction&) {
    EndUnsuccessfulPurchase("item already bought");
}

void Shop::OnTransactionPurchased(const InAppStore::Transaction& transaction) {
    // An outcome may arrive while the shop is not locked; a lock already held is not taken twice.
    if (!IsShopLocked())
        LockShop(false);
    auto found = productAmounts.find(transaction.productId);
    if (found == productAmounts.end()) {
        // An answer for a product no script asked for: nothing to credit, but the purchase is over.
        Vorn::ConsolePrint("shop: the store sold %s, which was never asked for", transaction.productId.c_str());
        if (!popupShown)
            UnlockShop(false);
        purchasePending = false;
        return;
    }
    // Widened before multiplying: 2,000,000,000 times 2 gives 4,000,000,000, which an int could
    // not hold. Clamp then brings it into the range of a balance.
    long long total = (long long)found->second * transaction.quantity;
    Vorn::NarrowString message;
    // Double cash is recognised by its total alone; it raises the item's count and credits no
    // cash.
    if (total == kDoubleCashAmount) {
        SetCount(DoubleCash, GetItemCount(DoubleCash) + 1);
        AnalyticsManager::LogEvent("Item Double cash bought");
        CallScriptHook(ScriptFunction::DisableDoubleCash);
        message = "well done, you have successfully purchased double cash";
    } else {
        int amount = CashBalance::Clamp(total);
        Vorn::NarrowString event("Bought ");
        event.AppendInt(amount);
        event += " cash";
        AnalyticsManager::LogEvent(event.c_str());
        AddCash(amount);
        UpdateCash();
        message = "well done, you have successfully purchased ";
        message.AppendInt(amount);
        message += " monster cash";
    }
    ShowPopup(message);
    // Saved after either branch, once the count or the cash has changed.
    SaveGame();
    purchasePending = false;
}

void Shop::OnBillingSupported(bool supported) {
    if (!supported)
        ShowPopup("sorry, in-app billing is unavailable. please check your android market configuration.");
}

} // namespace KrellixAI
