#include "game/store/LocalInAppStore.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace KrellixAI {

int LocalInAppStore::GetTimeLimitMs() {
    int limit = kDefaultTimeLimitMs;
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt(kTimeLimitPath, &limit);
    return limit < 0 ? 0 : (limit > kMaxTimeLimitMs ? kMaxTimeLimitMs : limit);
}

bool LocalInAppStore::Purchase(const Vorn::NarrowString& productId, int&, Vorn::NarrowString&) {
    const char* answer = "cancelled";
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetString(kAnswerPath, &answer);
    Transaction transaction;
    transaction.productId = productId;
    if (std::strcmp(answer, "none") == 0) {
        // A payment service that never answers: wait as long as a real one would be given, then give up.
        std::this_thread::sleep_for(std::chrono::milliseconds(GetTimeLimitMs()));
        Vorn::ConsolePrint("store: no answer for %s within %d ms", productId.c_str(), GetTimeLimitMs());
        return false;
    }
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

} // namespace KrellixAI
