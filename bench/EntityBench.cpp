// The entities' per-step and per-frame cost with a GL that does nothing (the CPU side alone), for 100, 500 and
// 2,000 monsters spread over a 1024 x 600 view: Update is one fixed step of the entity manager (animation,
// timers, rigid body, state machine of every entity); Render is the manager's frame (shadows drawn, entities
// queued) plus the draw list drawing them (one frame blit each). The counter ns_per_entity is the time divided
// by the count. Needs krellix.

#include "bench/BenchLevel.h"
#include "game/level/GameManager.h"
#include "game/world/RenderableManager.h"
#include "game/entity/EntityManager.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace KrellixAI;

namespace {

// A level of count monsters of every kind but the player, each type with one 8-direction walk set.
struct BenchLevel {
    explicit BenchLevel(int count) {
        game = new GameManager();
        game->state.lua = new Vorn::Lua();
        VornBench::AddWalkSets(game.Get(), Entity::OctopusSimple, Entity::HoundShooting, art.sprite.Get());
        game->state.renderables = &drawList;
        manager = new EntityManager(game->state.lua, game.Get());
        game->state.entityManager = manager.Get();
        EntityTypeData row;
        row.hitPoints = 10;
        VornBench::SetEveryTypeData(manager.Get(), row);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, 512.0f), down(0.0f, 300.0f);
        for (int i = 0; i < count; ++i)
            manager->AddEntity(across(random), down(random), Entity::OctopusSimple + i % 11);
        // Past the spawn wait, as in play.
        for (int step = 0; step < 12; ++step)
            manager->Update(1.0f / 60.0f);
    }
    ~BenchLevel() {
        game->state.entityManager = nullptr;
        manager = nullptr;
        game = nullptr;
    }

    VornBench::BenchArt art{32, Vector<float>(16, 28)};
    RenderableManager drawList;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> manager;
};

void PerEntity(benchmark::State& state, int count) {
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["ns_per_entity"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EntityUpdate(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchLevel level(count);
    for (auto _ : state)
        level.manager->Update(1.0f / 60.0f);
    PerEntity(state, count);
}
BENCHMARK(BM_EntityUpdate)->Arg(100)->Arg(500)->Arg(2000)->ArgName("count")->Unit(benchmark::kMicrosecond);

void BM_EntityRender(benchmark::State& state) {
    VornBench::NullGLScope nullGL;
    const int count = int(state.range(0));
    BenchLevel level(count);
    VornBench::DrawFrames(state, [&](Vorn::Surface* screen, const int* camera) {
        level.manager->Render(screen, camera);
        level.drawList.Render(screen, camera);
    });
    PerEntity(state, count);
}
BENCHMARK(BM_EntityRender)->Arg(100)->Arg(500)->Arg(2000)->ArgName("count")->Unit(benchmark::kMicrosecond);

} // namespace
