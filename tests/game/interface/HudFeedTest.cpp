// The HUD's one way in, the level's feed: what starts something when it changes is taken as the HUD updates, the
// weapon answers and what happens during the world's step by the drawing of the same frame, entries once each and
// in the order they came; the pause hint raised once keeps counting down instead of being raised again.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "game/audio/AudioManager.h"
#include "game/audio/SoundTable.h"
#include "game/interface/Hud.h"

#include <deque>
#include <vector>

using namespace KrellixAI;

using KrellixAI::Hud;

namespace {

// Hears the sounds the HUD plays.
class RecordingAudio : public AudioManager {
public:
    void PlaySound(int id) override { played.push_back(id); }
    std::vector<int> played;
};

class HudFeedTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        audio = new RecordingAudio();
        game->state.owned.hud = new Hud(&game->state.hudFeed, audio.Get());
        game->state.hud = game->state.owned.hud.Get();
        target = InterfaceTest::Picture(64, 64);
    }
    void TearDown() override {
        game->state.hud = nullptr;
        game->state.owned.hud = nullptr;
        audio = nullptr;
        InterfaceFixture::TearDown();
    }
    Hud& Panel() { return *game->state.owned.hud; }
    HudFeed& Feed() { return game->state.hudFeed; }

    Vorn::SmartPtr<RecordingAudio> audio;
    Vorn::SmartPtr<Vorn::Surface> target;
};

TEST_F(HudFeedTest, TheFrameFeedReachesTheHudAsItUpdates) {
    Feed().cash = 120;
    Feed().levelUpPending = true;
    Panel().Render(target.Get());
    EXPECT_EQ(Panel().GetCashShown(), -1) << "drawing takes none of the frame's figures";
    game->UpdateHudWidgets(0.1f);
    EXPECT_EQ(Panel().GetCashShown(), 120);
    Feed().levelUpPending = false;
    game->UpdateHudWidgets(0.1f);
    Feed().levelUpPending = true;
    for (int frame = 0; frame < 3; ++frame)
        game->UpdateHudWidgets(0.1f);
    EXPECT_EQ(audio->played, (std::vector<int>{SFX_LEVELUP, SFX_LEVELUP})) << "once each time a pick comes";
}

// Entries reach the HUD once, in the order they came, and a cash banner the same frame's amount brings waits
// behind the missions accomplished before it.
TEST_F(HudFeedTest, EntriesAreTakenOnceInTheOrderTheyCame) {
    game->ShowMissionAccomplished(2);
    game->ShowMissionAccomplished(1);
    Feed().cash = 50;
    game->UpdateHudWidgets(0.05f);
    EXPECT_EQ(Panel().GetBannerKind(), 4) << "the first mission's banner is up";
    EXPECT_EQ(Panel().GetBannerQueue(), (std::deque<int>{3, Hud::kCashBanner}));
    EXPECT_TRUE(Feed().missionsAccomplished.empty());
    game->UpdateHudWidgets(0.05f);
    Panel().Render(target.Get());
    EXPECT_EQ(Panel().GetBannerQueue(), (std::deque<int>{3, Hud::kCashBanner})) << "none taken twice";
}

// A bite during the world's step reddens the frame it happens in; the HUD's update then lowers the flash and
// keeps it within 2 however many bites came.
TEST_F(HudFeedTest, BitesReachTheFlashAsTheHudDrawsTheirFrame) {
    game->AddDamageFlash(0.5f);
    game->AddDamageFlash(2.5f);
    Panel().Render(target.Get());
    EXPECT_FLOAT_EQ(Panel().GetDamageFlash(), 3.0f);
    EXPECT_TRUE(Feed().bites.empty());
    game->UpdateHudWidgets(0.25f);
    EXPECT_FLOAT_EQ(Panel().GetDamageFlash(), 2.0f);
}

// The player dies during the world's step: the HUD draws that frame with the death, and every frame after it,
// whether or not an update comes between them.
TEST_F(HudFeedTest, TheDeathReachesTheHudAsItDrawsItsFrame) {
    Feed().playerDead = true;
    Panel().Render(target.Get());
    EXPECT_TRUE(Panel().IsPlayerDeadShown());
    game->UpdateHudWidgets(0.1f);
    Panel().Render(target.Get());
    EXPECT_TRUE(Panel().IsPlayerDeadShown());
}

// The gameplay job's answers come after the HUD's update: the reload that finished starts its end animation as
// the HUD draws that frame, and the update that follows takes nothing again.
TEST_F(HudFeedTest, TheWeaponAnswersAreTakenAsTheHudDraws) {
    Feed().reload = 0.25f;
    game->UpdateHudWidgets(0.1f);
    EXPECT_EQ(Panel().GetReloadProgress(), 0.25f);
    Feed().reload = 1.0f;
    Panel().Render(target.Get());
    EXPECT_TRUE(Panel().IsReloadEndRunning());
    EXPECT_EQ(Panel().GetReloadProgress(), 1.0f);
}

TEST_F(HudFeedTest, TheCentreHintIsRaisedOnceAndThenCountsDown) {
    Feed().centreHintTimer = 1.0f;
    game->UpdateHudWidgets(0.25f);
    EXPECT_FLOAT_EQ(Panel().GetPauseHintTimer(), 0.75f);
    game->UpdateHudWidgets(0.25f);
    EXPECT_FLOAT_EQ(Panel().GetPauseHintTimer(), 0.5f);
}

// A world without a HUD keeps no entries: nobody would take them.
TEST_F(HudFeedTest, AWorldWithoutAHudKeepsNoEntries) {
    game->state.hud = nullptr;
    game->AddDamageFlash(1.0f);
    game->ShowMissionAccomplished(1);
    EXPECT_TRUE(Feed().bites.empty());
    EXPECT_TRUE(Feed().missionsAccomplished.empty());
}

} // namespace
