#pragma once
// Conversions of world and screen coordinates from float to int, kept inside the int range (a NaN gives 0), so
// that a far-off or damaged position never makes an out-of-range conversion. Any thread.

namespace KrellixAI {

// Toward zero.
inline int TruncateToInt(float v) {
    if (v != v)
        return 0;
    return v >= 2147483520.0f ? 2147483520 : v <= -2147483520.0f ? -2147483520 : int(v);
}

// Half away from zero: 0.5 added to a positive value, subtracted from any other, then truncated.
inline int RoundToInt(float v) { return TruncateToInt(v > 0.0f ? v + 0.5f : v - 0.5f); }

} // namespace KrellixAI
