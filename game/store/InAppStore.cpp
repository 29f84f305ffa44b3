/*
 * Creates the platform's store and passes purchase outcomes on to the registered observers. A
 * derived store decides the outcome and calls the matching protected Notify method, which runs one
 * callback on the observers in the shared list. The callbacks run inside that Notify call.
 */
#include "game/store/InAppStore.h"

#include "game/store/LocalInAppStore.h"

namespace KrellixAI {

InAppStore* InAppStore::Create() { return new LocalInAppStore(); }

// Deletes through the base pointer, which the virtual destructor makes valid for a derived store.
// Observers are not owned by the list's users here, so they are not deleted with it.
void InAppStore::Release(InAppStore* store) { delete store; }

bool InAppStore::AddTransactionsObserver(TransactionsObserver* observer) { return observers.Add(observer); }

bool InAppStore::RemoveTransactionsObserver(TransactionsObserver* observer) { return observers.Remove(observer); }

void InAppStore::NotifyTransactionFailed(const Transaction& t) {
    observers.ForEach([&](TransactionsObserver* o) { o->OnTransactionFailed(t); });
}

void InAppStore::NotifyTransactionCancelled(const Transaction& t) {
    observers.ForEach([&](TransactionsObserver* o) { o->OnTransactionCancelled(t); });
}

void InAppStore::NotifyTransactionPurchased(const Transaction& t) {
    observers.ForEach([&](TransactionsObserver* o) { o->OnTransactionPurchased(t); });
}

void InAppStore::NotifyTransactionAlreadyPurchased(const Transaction& t) {
    observers.ForEach([&](TransactionsObserver* o) { o->OnTransactionAlreadyPurchased(t); });
}

void InAppStore::NotifyStoreNotice(int notice) {
    observers.ForEach([&](TransactionsObserver* o) { o->OnStoreNotice(notice); });
}

void InAppStore::NotifyBillingSupported(bool supported) {
    observers.ForEach([&](TransactionsObserver* o) { o->OnBillingSupported(supported); });
}

} // namespace KrellixAI
