#pragma once
// The one rule for every change of the player's cash: a balance stays within 0 and kMaxCash. Pickups, prices,
// purchases, offer-wall points, rewards and free cash (the last two through the scripts' Shop:SetCash) all go
// through these, so no sum wraps into a debt (2,147,483,640 plus two pickups is kMaxCash) and no script number
// out of range becomes INT_MIN.

#include <climits>

namespace KrellixAI::CashBalance {

constexpr int kMaxCash = INT_MAX;

// value held within [0, kMaxCash].
int Clamp(long long value);
// balance + amount, held within [0, kMaxCash]; any amount, however large, is safe.
int Add(int balance, long long amount);
// A script's number as a balance: truncated and held within [0, kMaxCash] (1e12 is kMaxCash, -5 is 0); NaN,
// which names no amount, keeps current.
int FromScriptNumber(double value, int current);

} // namespace KrellixAI::CashBalance
