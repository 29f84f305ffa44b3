// The level reaches its services through the object it was built with: the level's pauses stop the vibration
// handed in, never the controller VibraController::GetInstance() returns; the audio, missions and shop it hears,
// announces and counts through are the handed-in ones, never a newer global instance; and a world built without
// services reaches none.
#include "game/level/GameManager.h"

#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VibraController.h"
#include "game/progression/Mission.h"
#include "game/services/Services.h"
#include "game/store/Shop.h"
#include "game/store/ShopItem.h"
#include "tests/game/support/ShopStock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KrellixAI;

namespace {

// Holds two vibration controllers and hands the level only the first; the second, made last, is
// the global one, so a level that used the global would stop the wrong loop.
class HandedServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::g_registry = new Vorn::Registry();
        standIn = new VibraController();
        newest = new VibraController();   // the global instance from here on
        services.vibration = standIn.Get();
    }
    void TearDown() override {
        standIn = nullptr;
        newest = nullptr;
        Vorn::g_registry = nullptr;
    }
    // Called after the level is built, so nothing its construction does can decide which loop
    // still runs.
    void StartLoops() {
        standIn->StartVibrationLoop(0.1f, 0.2f, -1);
        newest->StartVibrationLoop(0.1f, 0.2f, -1);
    }

    Vorn::SmartPtr<VibraController> standIn;
    Vorn::SmartPtr<VibraController> newest;
    Services services;
};

// Each row is a way the level pauses or resumes and is run on a level of its own, so no stop
// depends on the one before.
const struct {
    const char* what;
    std::function<void(GameManager&)> act;
} kStops[] = {
    {"a pause", [](GameManager& game) { game.EasePause(true); }},
    {"a resume", [](GameManager& game) { game.EasePause(false); }},
    {"a tutorial page", [](GameManager& game) { game.guide.ShowPage(1); }},
    {"the summary", [](GameManager& game) { game.SummaryScreen(false, 60); }},
};

TEST_F(HandedServicesTest, ThePausesStopTheHandedInVibrationOnly) {
    // The test would prove nothing if the handed-in controller were also the global one.
    ASSERT_EQ(VibraController::GetInstance(), newest.Get());
    for (const auto& stop : kStops) {
        SCOPED_TRACE(stop.what);
        Vorn::SmartPtr<GameManager> game = new GameManager(services);
        StartLoops();
        stop.act(*game);
        EXPECT_FALSE(standIn->IsLooping());
        EXPECT_TRUE(newest->IsLooping());
        newest->StopVibration();
    }
}

TEST_F(HandedServicesTest, AWorldWithoutServicesReachesNone) {
    for (const auto& stop : kStops) {
        SCOPED_TRACE(stop.what);
        // Built with no argument although the fixture has filled services, so the level knows
        // neither controller and both loops go on.
        Vorn::SmartPtr<GameManager> game = new GameManager();
        EXPECT_EQ(game->GetServices().vibration, nullptr);
        StartLoops();
        stop.act(*game);
        EXPECT_TRUE(standIn->IsLooping());
        EXPECT_TRUE(newest->IsLooping());
        standIn->StopVibration();
        newest->StopVibration();
    }
}

// A handed-in audio manager, mission list and shop, and a newer one of each: the global instance from then on.
class HandedLevelServices : public ::testing::Test {
protected:
    static constexpr int kSurvival4Minutes = 68;

    struct Set {
        Vorn::SmartPtr<Shop> shop;
        Vorn::SmartPtr<Mission> missions;
        Vorn::SmartPtr<AudioManager> audio;
    };

    void SetUp() override {
        Vorn::g_registry = new Vorn::Registry();
        // Stored before the missions load, so both lists start with this mission active and a
        // later difference comes from the level.
        Vorn::g_registry->SetInt("/krellix/mission/1", kSurvival4Minutes);
        // handed is filled first, so the objects of newest become the global instances.
        for (Set* set : {&handed, &newest}) {
            set->shop = new Shop();
            set->missions = new Mission();
            set->missions->Load();
            set->audio = new AudioManager();
        }
        services.shop = handed.shop.Get();
        services.missions = handed.missions.Get();
        services.audio = handed.audio.Get();
    }
    // Empty sets let go of the shop, missions and audio before the registry goes.
    void TearDown() override {
        handed = Set();
        newest = Set();
        Vorn::g_registry = nullptr;
    }

    Set handed;
    Set newest;
    Services services;
};

TEST_F(HandedLevelServices, TheLevelIsHeardAndAnnouncedThroughTheHandedInServicesOnly) {
    ASSERT_EQ(AudioManager::s_instance, newest.audio.Get());
    ASSERT_EQ(Mission::s_instance, newest.missions.Get());
    {
        Vorn::SmartPtr<GameManager> game = new GameManager(services);
        EXPECT_EQ(handed.audio->GetListener(), game.Get());
        EXPECT_EQ(handed.missions->GetBanner(), game.Get());
        EXPECT_EQ(newest.audio->GetListener(), nullptr);
        EXPECT_EQ(newest.missions->GetBanner(), nullptr);
    }
    // The level ended with the block above, and a pointer left in the handed-in audio would
    // outlive it.
    EXPECT_EQ(handed.audio->GetListener(), nullptr) << "the level takes itself back";
    EXPECT_EQ(handed.missions->GetBanner(), nullptr);
}

TEST_F(HandedLevelServices, TheHudCountsAndTheSurvivalMissionsAreTheHandedInOnes) {
    // The two shops hold different counts, 2 and 5 grenades and 120 and 999 cash, so a read from
    // the wrong one shows.
    GameTest::Stock(*handed.shop, Grenade, 2);
    handed.shop->SetCashValue(120);
    GameTest::Stock(*newest.shop, Grenade, 5);
    newest.shop->SetCashValue(999);
    Vorn::SmartPtr<GameManager> game = new GameManager(services);
    game->UpdateHud(0);
    EXPECT_EQ(game->state.hudFeed.cash, 120);
    EXPECT_EQ(game->state.hudFeed.grenades, 2);

    game->state.missions.survival4 = true;
    // shown counts from 0, so index 6 is page 7; marked as shown, it does not come up in
    // UpdateMissions.
    game->guide.shown[6] = true;   // page 7 is not this test's
    // One second past four minutes, 4 * 60 = 240, which completes the mission in the handed-in
    // list alone.
    game->state.gameTime = 241.0f;
    game->guide.UpdateMissions();
    EXPECT_FALSE(handed.missions->IsTypeActive(kSurvival4Minutes));
    EXPECT_TRUE(newest.missions->IsTypeActive(kSurvival4Minutes));
}

} // namespace
