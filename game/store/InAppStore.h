#pragma once
// InAppStore: a store that sells products for real money and reports each purchase's outcome to its observers
// (failed, cancelled, purchased, already purchased), in the order they were added. Create makes the store of
// this platform: the local stand-in (LocalInAppStore.h), which charges nothing. Main thread only.

#include "engine/base/NarrowString.h"

#include "game/services/ObserverList.h"

namespace KrellixAI {

class InAppStore {
public:
    struct Transaction {
        Vorn::NarrowString productId;
        int quantity = 1;
        int reserved = 0;
    };

    class TransactionsObserver {
    public:
        virtual void OnTransactionFailed(const Transaction& transaction) = 0;
        virtual void OnTransactionCancelled(const Transaction& transaction) = 0;
        virtual void OnTransactionPurchased(const Transaction& transaction) = 0;
        virtual void OnTransactionAlreadyPurchased(const Transaction& transaction) = 0;
        virtual void OnStoreNotice(int notice) = 0;
        virtual void OnBillingSupported(bool supported) = 0;

    protected:
        ~TransactionsObserver() = default;
    };

    virtual ~InAppStore() = default;
    virtual bool IsBillingSupported() = 0;
    // Asks for the product; the outcome reaches the observers inside this call or from a later Update, never by
    // holding the caller. Returns false when the store took no purchase at all and will tell nobody: the caller
    // then ends the purchase itself.
    virtual bool Purchase(const Vorn::NarrowString& productId, int& quantity, Vorn::NarrowString& purchaseText) = 0;
    // Delivers the outcomes that came (or timed out) since; the shop calls it every frame of the menu.
    virtual void Update() {}

    static InAppStore* Create();
    static void Release(InAppStore* store);

    // False when already present (or absent, for Remove).
    bool AddTransactionsObserver(TransactionsObserver* observer);
    bool RemoveTransactionsObserver(TransactionsObserver* observer);

protected:
    void NotifyTransactionFailed(const Transaction& transaction);
    void NotifyTransactionCancelled(const Transaction& transaction);
    void NotifyTransactionPurchased(const Transaction& transaction);
    void NotifyTransactionAlreadyPurchased(const Transaction& transaction);
    void NotifyStoreNotice(int notice);
    void NotifyBillingSupported(bool supported);

private:
    ObserverList<TransactionsObserver> observers;
};

} // namespace KrellixAI
