// The game manager's HUD feed: each frame's values reach the level's HUD, and the centre hint raised once keeps
// counting down instead of being raised again every frame.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "game/interface/Hud.h"

using namespace KrellixAI;

using KrellixAI::Hud;

namespace {

class HudFeedTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        game->state.owned.hud = new Hud(game.Get());
        game->state.hud = game->state.owned.hud.Get();
    }
    Hud& Panel() { return *game->state.owned.hud; }
};

TEST_F(HudFeedTest, TheFrameFeedReachesTheHud) {
    LevelState::HudFeed& feed = game->state.hudFeed;
    feed.progressShown = true;
    feed.progress = 0.5f;
    feed.healthRatio = 0.4f;
    feed.levelProgress = 0.25f;
    feed.score = 1234;
    feed.scoreChanged = true;
    feed.playerDead = true;
    game->UpdateHudWidgets(0.1f);
    EXPECT_TRUE(Panel().levelProgressShown);
    EXPECT_FLOAT_EQ(Panel().levelProgress, 0.5f);
    EXPECT_FLOAT_EQ(Panel().healthFraction, 0.4f);
    EXPECT_FLOAT_EQ(Panel().levelRemaining, 0.25f);
    EXPECT_EQ(Panel().score, 1234);
    EXPECT_TRUE(Panel().playerDead);
}

TEST_F(HudFeedTest, TheCentreHintIsRaisedOnceAndThenCountsDown) {
    game->state.hudFeed.centreHintTimer = 1.0f;
    game->UpdateHudWidgets(0.25f);
    EXPECT_FLOAT_EQ(Panel().pauseHintTimer, 0.75f);
    game->UpdateHudWidgets(0.25f);
    EXPECT_FLOAT_EQ(Panel().pauseHintTimer, 0.5f);
}

TEST_F(HudFeedTest, ABiteFlashRaisedThroughTheWorldsViewFadesInTheHud) {
    game->state.hud->damageFlash = 3.0f;   // bites add up beyond what the vignette shows
    game->UpdateHudWidgets(0.25f);
    EXPECT_FLOAT_EQ(Panel().damageFlash, 2.0f);
}

} // namespace
