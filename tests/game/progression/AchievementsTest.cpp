// The achievement banner: its slide, hold and slide-out, restarts, and its two layouts.

#include "game/progression/Achievements.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

namespace {

using KrellixAI::Achievements;

// Drives a banner with hand-picked time steps and reads back its state, slide, title and icon, so
// nothing is drawn and no clock is needed. Show starts a run and Update moves it on, one test at a
// time on a new banner. The layout test works from screen sizes alone.
class AchievementsTest : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        banner = new Achievements();
    }
    void TearDown() override {
        banner = nullptr;
        Fixture::TearDown();
    }
    Vorn::SmartPtr<Achievements> banner;
};

// The slide eases as 3t² - 2t³ over a quarter second: 0.1 s gives t = 0.4 and 0.48 - 0.128 =
// 0.352. Time left over when a state ends is dropped, so the full 3.0 s step still ends in Holding
// and the 0.01 s step leaves the slide at 1.
TEST_F(AchievementsTest, TheBannerSlidesInSmoothlyHoldsThreeSecondsAndSlidesOut) {
    EXPECT_EQ(Achievements::GetInstance(), banner.Get());
    banner->Show("Rank 2", 0);
    struct Step {
        float dt;
        Achievements::State state;
        float slide;
    } steps[] = {
        {0.1f, Achievements::SlidingIn, 0.352f},
        {0.1f, Achievements::SlidingIn, 0.896f},
        {0.1f, Achievements::Holding, 1.0f},
        {3.0f, Achievements::Holding, 1.0f},
        {0.01f, Achievements::SlidingOut, 1.0f},
        {0.125f, Achievements::SlidingOut, 0.5f},
        {0.2f, Achievements::Hidden, 0.0f},
    };
    for (const Step& step : steps) {
        banner->Update(step.dt);
        EXPECT_EQ(banner->GetState(), step.state);
        EXPECT_NEAR(banner->GetSlide(), step.slide, 0.002f);
    }
}

TEST_F(AchievementsTest, ASecondShowRestartsTheSlideWithTheNewTitleAndIcon) {
    banner->Show("First", 1);
    banner->Update(0.3f);
    banner->Update(1.0f);
    ASSERT_EQ(banner->GetState(), Achievements::Holding);
    banner->Show("Second", 4);
    EXPECT_EQ(banner->GetState(), Achievements::SlidingIn);
    EXPECT_EQ(banner->GetTitle(), "Second");
    EXPECT_EQ(banner->GetIcon(), 4);
    banner->Update(0.1f);
    EXPECT_NEAR(banner->GetSlide(), 0.352f, 0.002f);
}

// One side of 800 is enough, so 600 x 800 is large while 799 x 799 stays small.
TEST_F(AchievementsTest, TheLargeLayoutIsTakenFrom800PixelsOnEitherSide) {
    struct Case {
        int w, h, width;
    } cases[] = {{1024, 600, 540}, {480, 320, 270}, {799, 799, 270}, {600, 800, 540}};
    for (const Case& c : cases)
        EXPECT_EQ(Achievements::LayoutFor(c.w, c.h).width, c.width) << c.w << "x" << c.h;
    Achievements::Layout large = Achievements::LayoutFor(1024, 600);
    EXPECT_EQ(large.hiddenOffset, -70);
    EXPECT_EQ(large.captionY, 28);
}

} // namespace
