// The geometry of the off-screen arrows as tables: which targets count as in view, where the arrow sits on the
// inset rectangle and how it fades as the target comes near.

#include "game/interface/HudArrows.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KrellixAI;

namespace {

using KrellixAI::ArrowView;

// A 1000 x 600 view at camera (2000, 1000) and scale 1: world x 2000..3000, y 1000..1600, centre (2500, 1300);
// the inset rectangle reaches 487 units across and 287 units up and down from the centre.
ArrowView View() { return KrellixAI::MakeArrowView(1000, 600, 2000, 1000, 1.0f); }

TEST(HudArrows, TheViewInWorldUnits) {
    ArrowView view = View();
    EXPECT_EQ(view.left, 2000);
    EXPECT_EQ(view.width, 1000);
    EXPECT_EQ(view.centre, Vector<float>(2500, 1300));
    EXPECT_EQ(view.px, 487);
    EXPECT_EQ(view.nx, -487);
    EXPECT_EQ(view.py, 287);
    ArrowView scaled = KrellixAI::MakeArrowView(1500, 900, 3000, 1500, 1.5f);
    EXPECT_EQ(scaled.left, 2000);
    EXPECT_EQ(scaled.width, 1000);
}

TEST(HudArrows, TargetsInView) {
    struct Case {
        float x, y;
        bool inView;
    };
    const Case cases[] = {
        {3000, 1300, true},      // on the right border
        {3000.9f, 1300, true},   // truncated onto the border
        {3001, 1300, false},
        {2000, 1000, true},      // the top-left corner
        {1999.5f, 1300, false},  // truncated to 1999, left of the border
        {2500, 1601, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KrellixAI::IsInArrowView(View(), Vector<float>(c.x, c.y)), c.inView) << c.x << ", " << c.y;
}

TEST(HudArrows, EdgePointAndFade) {
    struct Case {
        const char* what;
        float x, y;
        float ex, ey;
        int alpha;
    };
    const Case cases[] = {
        {"far right", 3500, 1300, 2987, 1300, 255},
        {"far left", 1000, 1300, 2013, 1300, 255},
        {"below", 2500, 2300, 2500, 1587, 255},
        {"30 units beyond the edge point", 3017, 1300, 2987, 1300, 85},
        {"20 units beyond", 3007, 1300, 2987, 1300, 0},
        {"50 units beyond", 3037, 1300, 2987, 1300, 255},
        {"diagonal, the nearer side wins", 3500, 2300, 2787, 1587, 255},
    };
    for (const Case& c : cases) {
        KrellixAI::ArrowPlacement arrow = KrellixAI::PlaceArrow(View(), Vector<float>(c.x, c.y));
        EXPECT_NEAR(arrow.edge.x, c.ex, 1e-3) << c.what;
        EXPECT_NEAR(arrow.edge.y, c.ey, 1e-3) << c.what;
        EXPECT_EQ(arrow.alpha, c.alpha) << c.what;
    }
}

} // namespace
