#pragma once
// Conversions of world and screen coordinates and script numbers from float or double to int, kept inside the
// int range (a NaN gives 0), so that a far-off or damaged value never makes an out-of-range conversion. Any
// thread.

#include <climits>

namespace KrellixAI {

// Toward zero.
inline int TruncateToInt(float v) {
    if (v != v)
        return 0;
    return v >= 2147483520.0f ? 2147483520 : v <= -2147483520.0f ? -2147483520 : int(v);
}

// A script's number toward zero, clamped to the whole int range.
inline int TruncateToInt(double v) {
    if (v != v)
        return 0;
    return v >= double(INT_MAX) ? INT_MAX : v <= double(INT_MIN) ? INT_MIN : int(v);
}

// A script's number naming a kind or type: truncated as above, while NaN names none (-1, outside every table).
inline int KindFromNumber(double v) { return v != v ? -1 : TruncateToInt(v); }

// Half away from zero: 0.5 added to a positive value, subtracted from any other, then truncated.
inline int RoundToInt(float v) { return TruncateToInt(v > 0.0f ? v + 0.5f : v - 0.5f); }

} // namespace KrellixAI
