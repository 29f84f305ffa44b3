#include "game/store/LocalInAppStore.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "platform/EngineClock.h"

#include <cstring>

namespace KrellixAI {

int LocalInAppStore::GetTimeLimitMs() {
    int limit = Settings::Get(RegistryKeys::kStoreTimeLimit);
    return limit < 0 ? 0 : (limit > kMaxTimeLimitMs ? kMaxTimeLimitMs : limit);
}

bool LocalInAppStore::Purchase(const Vorn::NarrowString& productId, int&, Vorn::NarrowString&) {
    const char* answer = Settings::Get(RegistryKeys::kStoreAnswer);
    if (std::strcmp(answer, "none") == 0) {
        // A payment service that never answers: the purchase waits as long as a real one would be given, but on
        // the frame clock, so the screen keeps drawing and the input keeps flowing meanwhile.
        waiting.push_back({productId, Vorn::GetTimeMs(), GetTimeLimitMs()});
        return true;
    }
    Transaction transaction;
    transaction.productId = productId;
    if (std::strcmp(answer, "purchased") == 0)
        NotifyTransactionPurchased(transaction);
    else if (std::strcmp(answer, "cancelled") == 0)
        NotifyTransactionCancelled(transaction);
    else if (std::strcmp(answer, "alreadyowned") == 0)
        NotifyTransactionAlreadyPurchased(transaction);
    else
        NotifyTransactionFailed(transaction);
    return true;
}

void LocalInAppStore::Update() {
    std::uint64_t now = Vorn::GetTimeMs();
    // Taken out before the observers hear of it: they may start another purchase.
    std::vector<Waiting> due;
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (now - it->startMs >= static_cast<std::uint64_t>(it->limitMs)) {
            due.push_back(*it);
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
    for (const Waiting& purchase : due) {
        Vorn::ConsolePrint("store: no answer for %s within %d ms", purchase.productId.c_str(), purchase.limitMs);
        Transaction transaction;
        transaction.productId = purchase.productId;
        NotifyTransactionFailed(transaction);
    }
}

} // namespace KrellixAI
