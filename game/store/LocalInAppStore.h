#pragma once
// LocalInAppStore: the store of this platform, a stand-in for a payment service. Nothing is ever charged or
// sent: every purchase gets the answer that the setting kAnswerPath names - "purchased", "cancelled",
// "alreadyowned", "failed" or "none" (anything else counts as "failed"). With "none" no answer comes, and the
// purchase waits out the time limit (kTimeLimitPath, milliseconds, at most kMaxTimeLimitMs) before it gives up,
// so the main thread never waits without end. Main thread only.

#include "game/store/InAppStore.h"

namespace KrellixAI {

class LocalInAppStore : public InAppStore {
public:
    static constexpr const char* kAnswerPath = "/config/store/answer";
    static constexpr const char* kTimeLimitPath = "/config/store/timelimit";
    static constexpr int kDefaultTimeLimitMs = 5000;
    static constexpr int kMaxTimeLimitMs = 30000;

    bool IsBillingSupported() override { return true; }
    bool Purchase(const Vorn::NarrowString& productId, int& quantity, Vorn::NarrowString& purchaseText) override;

    // The time limit from the setting, clamped into 0..kMaxTimeLimitMs.
    static int GetTimeLimitMs();
};

} // namespace KrellixAI
