#pragma once
// LocalInAppStore: the store of this platform, a stand-in for a payment service. Nothing is ever charged or
// sent: every purchase gets the answer that the setting kAnswerPath names - "purchased", "cancelled",
// "alreadyowned", "failed" or "none" (anything else counts as "failed"). The first four arrive inside Purchase.
// With "none" no answer comes: the purchase waits out the time limit (kTimeLimitPath, milliseconds, at most
// kMaxTimeLimitMs) while the frames go on, and the first Update after it reports the purchase failed. Main thread
// only.

#include "game/settings/RegistryKeys.h"
#include "game/store/InAppStore.h"

#include <cstdint>
#include <vector>

namespace KrellixAI {

class LocalInAppStore : public InAppStore {
public:
    static constexpr const char* kAnswerPath = RegistryKeys::kStoreAnswer.path;
    static constexpr const char* kTimeLimitPath = RegistryKeys::kStoreTimeLimit.path;
    static constexpr int kDefaultTimeLimitMs = RegistryKeys::kStoreTimeLimit.fallback;
    static constexpr int kMaxTimeLimitMs = 30000;

    bool IsBillingSupported() override { return true; }
    bool Purchase(const Vorn::NarrowString& productId, int& quantity, Vorn::NarrowString& purchaseText) override;
    void Update() override;

    // The time limit from the setting, clamped into 0..kMaxTimeLimitMs.
    static int GetTimeLimitMs();

private:
    struct Waiting {
        Vorn::NarrowString productId;
        std::uint64_t startMs;
        int limitMs;
    };
    std::vector<Waiting> waiting;   // in the order they were asked
};

} // namespace KrellixAI
