// Scripts that fire and kill while shots fly: shots added from inside the processing's walk, owners removed
// with their shots and queued bolts in flight, many removals in one tick. Run under the sanitizers.
#include "tests/game/shot/ShotTestSupport.h"

using namespace KrellixAI;

namespace ShotTests {

class Stress : public Level {
protected:
    // The stand-in processing calls the script at every hit, inside its walks.
    void OnHitScript() {
        lua_State* L = game->state.lua->state;
        lua_getglobal(L, "OnHit");
        Entity::Push(L, hits.back().entity);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
    }
};

TEST_F(Stress, ScriptsFireAndKillDuringTheWalk) {
    game->state.lua->OpenLibs(Vorn::Lua::kLibMath);
    ASSERT_EQ(Run(R"(
        tick = 0
        function OnHit(e)
            local x, y = e:GetPos()
            ShotManager:Add(e, x, y, 0, 1, 4, 1, 0, ShotType.Saw, 20, 1)
            ShotManager:Add(e, x, y, 1, 0, 4, 1, 0, ShotType.Electricity, 20, 1)
            EntityManager:Remove(e)
        end
        function Tick()
            tick = tick + 1
            local it = EntityManager:GetIterator()
            local e = it:GetNext()
            local n = 0
            while e do
                n = n + 1
                local x, y = e:GetPos()
                local a = tick * 0.7 + n
                ShotManager:Add(e, x, y, math.cos(a), math.sin(a), 6, 1, 0, (tick + n) % 15, 40, 1 + n % 2,
                                n % 2 == 0)
                if (tick + n) % 17 == 0 then EntityManager:Remove(e) end
                e = it:GetNext()
            end
            while EntityManager:Count() < 40 do
                EntityManager:Add(math.random(200, 1800), math.random(200, 1800), 2)
            end
        end
    )"),
              "");
    for (int i = 0; i < 20; ++i)
        obstacles->AddCircle(200.0f + 80.0f * float(i), 1000, 15, i % 4 == 0);
    std::size_t peak = 0;
    std::size_t scriptedHits = 0;
    for (int tick = 0; tick < 300; ++tick) {
        ASSERT_EQ(Run("Tick()"), "");
        game->FillGrid();   // as the game refills its grid after the script's removals, before bolts spawn
        if (tick % 3 == 0) {
            ASSERT_EQ(Run("ShotManager:ElectricityStep() ShotManager:ElectricitySpawn()"), "");
        }
        std::size_t before = hits.size();
        const std::vector<Shot*>& list = shots->GetShots();
        for (std::size_t i = 0; i < list.size();) {
            Shot* shot = list[i];
            if (shot->IsRemoved()) {
                ++i;
                continue;
            }
            bool alive = Fly(shot);
            while (before < hits.size()) {   // the script runs once per hit, inside the walk
                ++before;
                if (!hits.back().entity->IsRemoved())
                    OnHitScript();
            }
            i = alive ? i + 1 : shots->RemoveShot(i);
        }
        peak = std::max(peak, shots->GetShots().size());
        shots->Sweep();
        shots->Update(1.0f / 60.0f);
        entities->GrimReaper();
        for (Shot* shot : shots->GetShots()) {
            Entity* owner = shot->GetOwner();
            ASSERT_TRUE(!owner || !owner->IsRemoved());
        }
        scriptedHits += hits.size();
        hits.clear();
    }
    EXPECT_GT(peak, 500u);
    EXPECT_GT(scriptedHits, 100u);
}

} // namespace ShotTests
