// The letterbox: a picture centred and as large as fits in an area, its shape kept, and points of the area
// taken back to the picture's pixels (the pointer in a full-screen window).

#include "platform/Letterbox.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(Letterbox, FitsCentredWithBarsWhereTheShapesDiffer) {
    struct Case {
        int pw, ph, width, height, x, y, w, h;
    };
    const Case cases[] = {
        {800, 480, 1280, 800, 0, 16, 1280, 768},     // bars above and below
        {1024, 600, 1920, 1080, 38, 0, 1843, 1080},  // bars left and right
        {1024, 600, 1024, 600, 0, 0, 1024, 600},     // the same size
        {1024, 600, 2048, 1200, 0, 0, 2048, 1200},   // twice the size
        {0, 600, 800, 600, 0, 0, 800, 600},          // nothing to fit: the whole area
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::Fit(c.pw, c.ph, c.width, c.height);
        EXPECT_EQ(box.x, c.x) << c.pw << "x" << c.ph << " in " << c.width << "x" << c.height;
        EXPECT_EQ(box.y, c.y) << c.pw << "x" << c.ph << " in " << c.width << "x" << c.height;
        EXPECT_EQ(box.width, c.w) << c.pw << "x" << c.ph << " in " << c.width << "x" << c.height;
        EXPECT_EQ(box.height, c.h) << c.pw << "x" << c.ph << " in " << c.width << "x" << c.height;
    }
}

TEST(Letterbox, PointsGoBackToThePicturesPixels) {
    Letterbox box = Letterbox::Fit(800, 480, 1280, 800); // scale 1.6, 16 rows of bar above
    struct Case {
        int ax, ay, px, py;
    };
    const Case cases[] = {
        {0, 16, 0, 0},        {1279, 783, 799, 479}, {640, 400, 400, 240},
        {100, 5, 62, 0},      // in the top bar: the nearest edge row
        {-20, 900, 0, 479},   // outside the area altogether
    };
    for (const Case& c : cases) {
        int x = c.ax, y = c.ay;
        box.ToPicture(x, y);
        EXPECT_EQ(x, c.px) << c.ax << "," << c.ay;
        EXPECT_EQ(y, c.py) << c.ax << "," << c.ay;
    }
    // Every pixel of the picture survives the trip to the area and back.
    for (int py = 0; py < 480; py += 7)
        for (int px = 0; px < 800; px += 13) {
            int x = px, y = py;
            box.FromPicture(x, y);
            box.ToPicture(x, y);
            ASSERT_EQ(x, px);
            ASSERT_EQ(y, py);
        }
    // At the same size both ways are the identity.
    Letterbox same = Letterbox::Fit(1024, 600, 1024, 600);
    int x = 17, y = 599;
    same.ToPicture(x, y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 599);
    same.FromPicture(x, y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 599);
}

} // namespace
} // namespace Platform
