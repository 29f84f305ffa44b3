#include "EntityTestSupport.h"

#include "game/obstacle/ObstacleManager.h"

using namespace KrellixAI;

using namespace EntityTests;

namespace {

class ScriptedLevel : public Level {};

// A small level driven as the game script drives it: data rows, the player, a wave queued in one tick, and a
// tick that wears the monsters down and reaps them.
const char* kLevel = R"(
    for t = 1, 12 do EntityManager:SetEntityData(t, 0.1, 2, 1, 10, 5, 3, 0, 0, 50) end
    player = EntityManager:Add(100, 100, EntityType.Player)
    for i = 0, 4 do EntityManager:AddDelayed(150 + i * 20, 150, EntityType.OctopusSimple + i) end
    EntityManager:SpawnTickFinished()
    kills, ticks = 0, 0
    function MonsterKilled() kills = kills + 1 end
    function Tick()
        ticks = ticks + 1
        local it = EntityManager:GetIterator()
        local e = it:GetNext()
        while e do
            if e:GetType() ~= EntityType.Player then e:SetHitPoints(e:GetHitPoints() - 0.25) end
            e = it:GetNext()
        end
        EntityManager:GrimReaper()
    end
)";

} // namespace

TEST_F(ScriptedLevel, AWaveSpawnsIsWornDownAndIsReapedWithCredit) {
    Vorn::SmartPtr<ObstacleManager> obstacles = new ObstacleManager(game->state.lua);
    obstacles->AddCircle(400, 400, 30, true);
    game->state.obstacleManager = obstacles.Get();
    game->state.stats->SetPlayerHP(100);
    ASSERT_EQ(Run(kLevel), "");
    game->state.player = manager->GetPlayer();
    EXPECT_EQ(manager->Count(), 6);   // the player and the queued wave
    for (int step = 0; step < 120; ++step) {
        ASSERT_EQ(Run("Tick()"), "");
        manager->Update(1.0f / 60.0f);
    }
    // The wave appears at 0.8 s with 3 hit points and loses 0.25 per tick: all five die 12 ticks later.
    EXPECT_EQ(Global("kills"), "5");
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(game->state.player, manager->GetPlayer());
    EXPECT_EQ(game->state.stats->GetScore(), 250);
    EXPECT_EQ(game->state.stats->experience, 50);
    EXPECT_EQ(pickups.calls.size(), 5u);   // one orb each, no cash
    EXPECT_EQ(Top(), 0);
    game->state.obstacleManager = nullptr;
}
