#pragma once
// FadeView: whether a fading mark still lies in the last drawn view (grown by a margin): its offset from the
// view's corner, truncated toward zero (NaN counting as 0), between 0 and the view's size on both axes. A busy
// floor asks this of tens of thousands of marks a frame, so for a view of ordinary size the truncation becomes
// two float compares an axis against bounds made once: a truncated offset is at least 0 exactly when the offset
// is above -1, and at most the size exactly when it is below size + 1 (exact in float below 2^24).

#include "game/core/FloatToInt.h"

namespace KrellixAI {

class FadeView {
public:
    // view: x, y, width, height.
    // Holds no place (the view of a list not faded yet).
    FadeView() = default;
    explicit FadeView(const int* view)
        : left(float(view[0])), top(float(view[1])), width(view[2]), height(view[3]),
          beyondX(float(view[2]) + 1.0f), beyondY(float(view[3]) + 1.0f),
          ordinary(view[2] >= 0 && view[2] < kExact && view[3] >= 0 && view[3] < kExact) {}

    // Holds every place the other holds: a view made of the same numbers.
    bool operator==(const FadeView&) const = default;

    bool Holds(float x, float y) const {
        const float dx = x - left, dy = y - top;
        if (ordinary)   // NaN fails every compare, so it passes as the 0 it truncates to
            return !(dx <= -1.0f) && !(dx >= beyondX) && !(dy <= -1.0f) && !(dy >= beyondY);
        const int tx = TruncateToInt(dx), ty = TruncateToInt(dy);
        return tx >= 0 && tx <= width && ty >= 0 && ty <= height;
    }

private:
    static constexpr int kExact = 1 << 24;
    float left = 0, top = 0;
    int width = -1, height = -1;
    float beyondX = 0, beyondY = 0;
    bool ordinary = false;
};

} // namespace KrellixAI
