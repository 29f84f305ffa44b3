/*
 * Lets scripts remove, kill and add entities at random while the manager is in the middle of its
 * own work, and checks after each of 60 rounds that its books still agree. A round hits every
 * entity inside a walk, reaps the dead, tests a trigger around the player and runs one update. The
 * hit, kill and trigger callbacks each call the Lua function Shuffle, which walks the entities
 * with an iterator of its own, so walks and removals nest.
 */
#include "EntityTestSupport.h"

#include "game/trigger/TriggerManager.h"

#include <algorithm>
#include <string>

using namespace KrellixAI;

using namespace EntityTests;

namespace {

class RemovalStress : public Level {};

// Removes and adds entities at random; run from the kill, hit and trigger callbacks.
const char* kChaos = R"(
    math.randomseed(7)
    shuffles = {}
    function Shuffle(source)
        local it = EntityManager:GetIterator()
        local e = it:GetNext()
        while e do
            local r = math.random(10)
            if r <= 3 then EntityManager:Remove(e)
            elseif r == 4 then e:SetHitPoints(-1) end
            e = it:GetNext()
        end
        for i = 1, math.random(0, 3) do
            local fresh = EntityManager:Add(math.random(0, 300), math.random(0, 300), math.random(1, 12))
            if math.random(4) == 1 then fresh:SetHitPoints(0) end
        end
        shuffles[source] = (shuffles[source] or 0) + 1
    end
    function MonsterKilled() Shuffle('kill') end
    function OnHit(e) Shuffle('hit'); e:GetPos() end
    function Tripwire(t) Shuffle('trigger'); return true end
)";

} // namespace

TEST_F(RemovalStress, ScriptsRemovingAndAddingFromEveryCallbackStaySafe) {
    // The script seeds the random numbers itself, so a failing run can be repeated.
    ASSERT_EQ(Run(kChaos), "");
    game->state.stats->SetPlayerHP(1000);
    Vorn::SmartPtr<TriggerManager> triggers = new TriggerManager(game->state.lua);
    triggers->AddCircle("Tripwire", 150, 150, 400);
    for (int i = 0; i < 20; ++i)
        manager->AddEntity(float(i * 15), float(i * 7), 1 + i % 12);

    lua_State* L = game->state.lua->state;
    for (int round = 0; round < 60; ++round) {
        // The shot pass: hits inside a walk of the entities, each hit followed by a script.
        manager->Walk([&](Entity* e) {
            // The damage kinds 0 to 14 take turns, four rounds each.
            e->Hit(round % 15, 1.0f);
            lua_getglobal(L, "OnHit");
            Entity::Push(L, e);
            // Shuffle may remove the very entity passed in, and the e:GetPos() after it then
            // raises an error. That is expected here, so the message is popped and the stack stays
            // level.
            if (lua_pcall(L, 1, 0, 0))
                lua_pop(L, 1);
        });
        manager->GrimReaper();
        // A player back in each round, so the trigger runs every time.
        game->state.player = manager->GetPlayer();
        // The scripts may have removed the player; a new one is put on the trigger's own centre.
        if (!game->state.player)
            game->state.player = manager->AddEntity(150, 150, Entity::Player);
        if (game->state.player)
            triggers->Test(Vector<float>(game->state.player->x, game->state.player->y));
        manager->Update(1.0f / 60.0f);
        ASSERT_EQ(Top(), 0) << "round " << round;

        int listed = 0;
        manager->GetEntities().ForEach([&](Entity* e) {
            ++listed;
            EXPECT_FALSE(e->IsRemoved());
        });
        int groups = 0;
        for (const KrellixAI::SpawnGroup& g : manager->GetSpawnGroups())
            groups += int(g.entries.size());
        // Count has to match a recount by hand of the listed entities and the waiting entries.
        EXPECT_EQ(manager->Count(), listed + groups);
        if (game->state.player) {
            // After a removal the game's pointer is either null or names the player the manager
            // finds, not a removed one.
            EXPECT_EQ(game->state.player, manager->GetPlayer());
        }
    }
    ASSERT_EQ(Run("counts = shuffles.kill .. ',' .. shuffles.hit .. ',' .. shuffles.trigger"), "");
    // Every callback ran many times (the exact numbers depend on the draws).
    std::string counts = Global("counts");
    EXPECT_EQ(std::count(counts.begin(), counts.end(), ','), 2) << counts;
    // stoi stops at the first comma, so this compares the kill count.
    EXPECT_GT(std::stoi(counts), 20) << counts;
}
