// The shots' per-frame cost with a GL that does nothing (the CPU side alone), for 1,000 and 5,000 shots of
// mixed kinds in a level of 300 monsters and 200 obstacles: Update is the shot manager's frame update (every
// shot's own update, the shared animations, trail fading); Render is its frame (immediate glows and shadows,
// trails, shots queued) plus the draw list drawing the shots. The counter ns_per_shot is the time divided by the
// count. Needs krellix.

#include "bench/BenchLevel.h"
#include "engine/base/RNG.h"
#include "game/level/GameManager.h"
#include "game/world/RenderableManager.h"
#include "game/entity/EntityManager.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/shot/ShotManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace KrellixAI;

namespace {

struct BenchLevel {
    explicit BenchLevel(int count) {
        game = new GameManager();
        game->state.lua = new Vorn::Lua();
        game->state.renderables = &drawList;
        entities = new EntityManager(game->state.lua, game.Get());
        game->state.entityManager = entities.Get();
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
        EntityTypeData row;
        row.hitPoints = 10;
        VornBench::SetEveryTypeData(entities.Get(), row);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, 1024.0f), down(0.0f, 600.0f), unit(0.0f, 1.0f);
        for (int i = 0; i < 300; ++i)
            entities->AddEntity(across(random), down(random), Entity::OctopusSimple + i % 11);
        for (int i = 0; i < 200; ++i)
            obstacles->AddCircle(across(random), down(random), 10, i % 5 == 0);
        shots = new ShotManager(game->state.lua);
        shots->SetLevel(game.Get());
        for (int kind = 0; kind < kShotTypeCount; ++kind)
            shots->sprites[kind] = shots->boostedSprites[kind] = art.sprite;
        for (int i = 0; i < 9; ++i)
            shots->sawImages[i] = shots->boostedSawImages[i] = art.image;
        shots->mineImages[0] = shots->mineImages[1] = art.sprite;
        shots->rocketGlow = shots->grenadeShadow = art.image;
        for (int i = 0; i < count; ++i) {
            int kind = i % kShotTypeCount;
            if (kind == ShotType::Electricity)
                kind = ShotType::Bullet;
            float angle = unit(random) * 6.2831853f;
            shots->AddShot(nullptr, Vector<float>(across(random), down(random)),
                           Vector<float>(std::cos(angle), std::sin(angle)), 4, 1, 0, kind, 1000000, 1, i % 2 == 0,
                           false);
        }
        for (int i = 0; i < 200; ++i)
            shots->AddShotTrail(i % 2 ? ShotType::Railgun : ShotType::Bullet, Vector<float>(across(random), 0),
                                Vector<float>(across(random), 600), false);
    }
    ~BenchLevel() {
        shots = nullptr;
        obstacles = nullptr;
        game->state.entityManager = nullptr;
        game->state.obstacleManager = nullptr;
        entities = nullptr;
        game = nullptr;
    }

    VornBench::BenchArt art{16, Vector<float>(8, 8)};
    RenderableManager drawList;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> entities;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    Vorn::SmartPtr<ShotManager> shots;
};

void PerShot(benchmark::State& state, int count) {
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["ns_per_shot"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ShotUpdate(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchLevel level(count);
    for (auto _ : state)
        level.shots->Update(1.0f / 600.0f);   // short frames: the trails stay alive through the run
    PerShot(state, count);
}
BENCHMARK(BM_ShotUpdate)->Arg(1000)->Arg(5000)->ArgName("count")->Unit(benchmark::kMicrosecond);

void BM_ShotRender(benchmark::State& state) {
    VornBench::NullGLScope nullGL;
    const int count = int(state.range(0));
    BenchLevel level(count);
    VornBench::DrawFrames(state, [&](Vorn::Surface* screen, const int* camera) {
        level.shots->Render(screen, camera);
        level.drawList.Render(screen, camera);
    });
    PerShot(state, count);
}
BENCHMARK(BM_ShotRender)->Arg(1000)->Arg(5000)->ArgName("count")->Unit(benchmark::kMicrosecond);

} // namespace
