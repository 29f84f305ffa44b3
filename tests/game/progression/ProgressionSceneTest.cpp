// A scripted level: kills, orbs and cash pickups arrive as the entity and pickup managers will send them, and
// each step moves score, multiplier, experience, cash, missions and achievements as a row of the table says.

#include "game/level/GameManager.h"
#include "game/progression/Achievements.h"
#include "game/progression/GameCenterManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "game/store/Shop.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace KrellixAI;

constexpr int kCollectMonsterCash = 0;   // the 10th cash pickup
constexpr const char* kMoneyCounter = "/internal/mission/money";

// The level's script: experience thresholds, and an achievement once the score reaches 500.
constexpr const char* kLevelScript = R"(
thresholds = { 100, 250, 450 }
function OnKill(score)
  if score >= 500 and not mastered then
    mastered = true
    GameCenterManager:Achievement("com.quendrix.ztk.1_1_mastery", "Moon mastered", 1, 0)
  end
end
)";

class ProgressionScene : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        banner = new Achievements();
        shop = new Shop();
        shop->Load();
        missions = new Mission();
        missions->Load();   // CollectMonsterCash, PlayWithBothAimings, PlayWithBothVPad
        services.shop = shop.Get();
        services.missions = missions.Get();
        services.achievements = banner.Get();
        game = new GameManager(services);
        game->state.hud = &hud;
        game->state.lua = NewScriptState();
        GameCenterManager::GetInstance()->SetBanner(banner.Get());
        GameCenterManager::RegisterLua(GameCenterManager::GetInstance(), game->state.lua.Get());
        Mission::RegisterLua(missions.Get(), game->state.lua.Get());
        Shop::RegisterLua(shop.Get(), game->state.lua.Get());
        Run(game->state.lua.Get(), kLevelScript);
        // The level load: a new record, the level script's thresholds, the missions armed.
        game->state.stats = new Stats();
        for (int threshold : {100, 250, 450})
            game->state.stats->AddThreshold(threshold);
        cashMissionArmed = missions->IsTypeActive(kCollectMonsterCash);
    }
    void TearDown() override {
        game = nullptr;
        missions = nullptr;
        shop = nullptr;
        GameCenterManager::Destroy();
        banner = nullptr;
        Fixture::TearDown();
    }

    // The entity manager's reaping of a dead monster.
    void Kill(int points, int experience, float hitPoints) {
        Stats* stats = game->state.stats.Get();
        ++stats->kills;
        stats->AddPoints(points);
        stats->AddXp(hitPoints <= -5.0f ? int(float(experience) * 1.5f) : experience);
        lua_State* L = game->state.lua->GetState();
        lua_getglobal(L, "OnKill");
        lua_pushinteger(L, stats->score);
        lua_pcall(L, 1, 0, 0);
    }
    // The pickup manager's cash pickup: doubled while double cash is owned; the 10th one ends the mission.
    void PickUpCash(int amount) {
        shop->SetCashValue(shop->GetCash() + amount * (shop->GetItemCount(DoubleCash) >= 1 ? 2 : 1));
        if (!cashMissionArmed)
            return;
        int count = ProgressionTest::Fixture::RegistryInt(kMoneyCounter, 0) + 1;
        Vorn::g_registry->SetInt(kMoneyCounter, count);
        if (count >= 10) {
            cashMissionArmed = false;
            missions->Accomplish(kCollectMonsterCash);
        }
    }

    Vorn::SmartPtr<Achievements> banner;
    Vorn::SmartPtr<Shop> shop;
    Vorn::SmartPtr<Mission> missions;
    Services services;   // the level's: the shop, missions and banner above
    ProgressionTest::StandInHud hud;   // outlives the level
    Vorn::SmartPtr<GameManager> game;
    bool cashMissionArmed = false;
};

TEST_F(ProgressionScene, KillsAndPickupsMoveTheRecordTheCashTheMissionsAndTheAchievements) {
    enum Event { Kill60, Overkill30, Boss, Orb, NineCash, OneCash, BuyDoubleCash, HalfMinute };
    struct Row {
        Event event;
        int score, multiplier, level, pendingPicks, cash;
        bool cashMissionDone, mastered;
    } rows[] = {
        {Kill60, 10, 1, 1, 0, 300, false, false},
        {Orb, 10, 2, 1, 0, 300, false, false},
        {Kill60, 30, 2, 2, 1, 300, false, false},        // 120 experience passes 100
        {Overkill30, 50, 2, 2, 1, 300, false, false},    // 45 for a monster blown to -8
        {Orb, 50, 3, 2, 1, 300, false, false},
        {Orb, 50, 4, 2, 1, 300, false, false},
        {Kill60, 90, 4, 2, 1, 300, false, false},        // 225
        {Kill60, 130, 4, 3, 2, 300, false, false},       // 285 passes 250
        {NineCash, 130, 4, 3, 2, 525, false, false},
        {BuyDoubleCash, 130, 4, 3, 2, 525, false, false},
        {OneCash, 130, 4, 3, 2, 575, true, false},       // doubled, and the tenth pickup
        {HalfMinute, 130, 1, 3, 2, 575, true, false},    // no orb for long: back to 1
        {Boss, 230, 1, 4, 3, 575, true, false},          // 485 passes 450
        {Orb, 230, 2, 4, 3, 575, true, false},
        {Boss, 430, 2, 4, 3, 575, true, false},          // the sentinel is never passed
        {Boss, 630, 2, 4, 3, 575, true, true},           // the level script's achievement at 500
    };
    Stats* stats = game->state.stats.Get();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        switch (row.event) {
        case Kill60: Kill(10, 60, 0.0f); break;
        case Overkill30: Kill(10, 30, -8.0f); break;
        case Boss: Kill(100, 200, 0.0f); break;
        case Orb: stats->IncreaseMultiplier(); break;
        case NineCash: for (int n = 0; n < 9; ++n) PickUpCash(25); break;
        case OneCash: PickUpCash(25); break;
        case BuyDoubleCash: shop->BuyItem(DoubleCash, false, false); break;
        case HalfMinute:
            for (int frame = 0; frame < 1800; ++frame)
                stats->Update(1.0f / 60.0f, 40);
            break;
        }
        EXPECT_EQ(stats->score, row.score) << "row " << i;
        EXPECT_EQ(stats->GetRoundedMultiplier(), row.multiplier) << "row " << i;
        EXPECT_EQ(stats->level, row.level) << "row " << i;
        EXPECT_EQ(stats->pendingPerkPicks, row.pendingPicks) << "row " << i;
        EXPECT_EQ(shop->GetCash(), row.cash) << "row " << i;
        EXPECT_EQ(missions->IsSlotDone(0), row.cashMissionDone) << "row " << i;
        bool mastered = false;
        Vorn::g_registry->TryGetBool("/krellix/achievements/com.quendrix.ztk.1_1_mastery", &mastered);
        EXPECT_EQ(mastered, row.mastered) << "row " << i;
    }
    EXPECT_EQ(stats->kills, 8);
    EXPECT_EQ(stats->bestMultiplier, 4);
    EXPECT_EQ(game->state.hudFeed.missionsAccomplished, (std::vector<int>{1}));
    EXPECT_EQ(banner->GetState(), Achievements::SlidingIn);
    EXPECT_EQ(banner->GetTitle(), "Moon mastered");
    // The menu replaces the accomplished mission with the next of the order.
    Run(game->state.lua.Get(), "Mission:Generate()");
    EXPECT_EQ(missions->GetSlotType(0), 43);
}

} // namespace
