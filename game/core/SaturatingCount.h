#pragma once
// The step of a count kept in an int (kills, mission counters read from a save): it stops at the int's ends
// instead of overflowing, so a counter a save or a script has driven to INT_MAX stays there. Any thread.

#include <climits>

namespace KrellixAI {

inline int SaturatingAdd(int count, int step) {
    int sum = 0;
    if (__builtin_add_overflow(count, step, &sum))
        return step > 0 ? INT_MAX : INT_MIN;
    return sum;
}

} // namespace KrellixAI
