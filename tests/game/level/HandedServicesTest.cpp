// The level reaches its services through the object it was built with: the level's pauses stop the vibration
// handed in, never the controller VibraController::GetInstance() returns, and a world built without services
// reaches none.
#include "game/level/GameManager.h"

#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "game/audio/VibraController.h"
#include "game/services/Services.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KrellixAI;

namespace {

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
    void StartLoops() {
        standIn->StartVibrationLoop(0.1f, 0.2f, -1);
        newest->StartVibrationLoop(0.1f, 0.2f, -1);
    }

    Vorn::SmartPtr<VibraController> standIn;
    Vorn::SmartPtr<VibraController> newest;
    Services services;
};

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

} // namespace
