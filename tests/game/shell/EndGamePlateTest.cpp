// The end-of-story plate's pan and fade.

#include "game/job/EndGameJob.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

namespace {

// Checks the plate's two pure functions of elapsed time at and around their bounds. The pan runs
// linearly from -overflow to 0, so 200 gives -100 at six seconds, and a negative overflow starts
// positive: -40 gives 30 at five.
TEST(EndGamePlate, PansFromItsBottomToItsTopBetweenFourAndEightSeconds) {
    struct Case {
        float elapsed;
        float overflow;
        float offset;
    } cases[] = {
        {0.5f, 200, -200}, {3.99f, 200, -200}, {4, 200, -200}, {6, 200, -100}, {8, 200, 0},
        {8.5f, 200, 0},    {6, 0, 0},          {5, -40, 30},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EndGameJob::PanOffset(c.elapsed, c.overflow), c.offset) << c.elapsed << " " << c.overflow;
}

// The alpha is (1.25 - elapsed) * 255 cut to an integer: 0.5 gives 191.25, so 191.
TEST(EndGamePlate, FadesInFromBlackUntilOneAndAQuarterSeconds) {
    struct Case {
        float elapsed;
        int alpha;
    } cases[] = {{0.25f, 255}, {0.5f, 191}, {1.0f, 63}, {1.24f, 2}, {1.25f, 0}, {3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EndGameJob::FadeAlpha(c.elapsed), c.alpha) << c.elapsed;
}

} // namespace
