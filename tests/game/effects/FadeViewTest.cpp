// A fading mark stays while its offset from the view's corner, truncated toward zero (NaN as 0), lies within the
// view's size on both axes. The view's float compares must agree with that truncation at every edge: just inside
// and outside each side, fractions that truncate onto an edge, NaN, the infinities and the ends of the int range.

#include "game/core/FloatToInt.h"
#include "game/effects/FadeView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using KrellixAI::FadeView;

namespace {

bool TruncatedInside(const int* view, float x, float y) {
    const int dx = KrellixAI::TruncateToInt(x - float(view[0]));
    const int dy = KrellixAI::TruncateToInt(y - float(view[1]));
    return dx >= 0 && dx <= view[2] && dy >= 0 && dy <= view[3];
}

std::vector<float> OffsetsAround(int size) {
    const float inf = std::numeric_limits<float>::infinity();
    const float s = float(size);
    return {-inf, -3e9f, -2147483520.0f, -1.5f, -1.0f, std::nextafter(-1.0f, 0.0f), -0.5f, -0.0f, 0.0f, 0.25f,
            s - 0.5f, s, s + 0.5f, std::nextafter(s + 1.0f, 0.0f), s + 1.0f, s + 1.5f, 2147483520.0f, 3e9f, inf,
            std::numeric_limits<float>::quiet_NaN()};
}

TEST(FadeView, HoldsExactlyTheMarksWhoseTruncatedOffsetIsInsideTheView) {
    // Ordinary views (a margin-grown screen, an empty one before the first drawing, a far-off corner) and ones
    // outside the compares' exact range (negative or huge sizes), which must still truncate.
    const int views[][4] = {{-25, -25, 850, 530}, {0, 0, 0, 0}, {100000, -70000, 1330, 770},
                            {5, 5, -10, 40}, {0, 0, (1 << 24) + 7, 3}, {-2147483647, 0, 2147483647, 2147483647}};
    for (const auto& view : views) {
        const FadeView fadeView(view);
        for (float ox : OffsetsAround(view[2])) {
            for (float oy : OffsetsAround(view[3])) {
                const float x = ox + float(view[0]), y = oy + float(view[1]);
                EXPECT_EQ(fadeView.Holds(x, y), TruncatedInside(view, x, y))
                    << "view " << view[0] << "," << view[1] << " " << view[2] << "x" << view[3] << " at " << x << ","
                    << y;
            }
        }
    }
}

} // namespace
