/*
 * Keeps each result in range by sorting out extreme amounts before the addition or cast they would
 * overflow.
 */
#include "game/progression/CashBalance.h"

#include <cmath>

namespace KrellixAI::CashBalance {

int Clamp(long long value) { return value < 0 ? 0 : (value > kMaxCash ? kMaxCash : static_cast<int>(value)); }

int Add(int balance, long long amount) {
    // Held first, so the sum below cannot overflow a long long.
    if (amount >= kMaxCash)
        return kMaxCash;
    if (amount <= -static_cast<long long>(kMaxCash))
        return 0;
    return Clamp(static_cast<long long>(balance) + amount);
}

int FromScriptNumber(double value, int current) {
    if (std::isnan(value))
        return current;
    if (value <= 0.0)
        return 0;
    // Tested before the cast, since converting a double beyond int's range is undefined; positive
    // infinity stops here too.
    if (value >= static_cast<double>(kMaxCash))
        return kMaxCash;
    return static_cast<int>(value);
}

} // namespace KrellixAI::CashBalance
