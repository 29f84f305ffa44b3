// One steering tick (the entity manager's UpdateBehaviors: every behaviour's terms and the movers) for 100, 500
// and 2,000 monsters on a 2000 x 2000 map with 200 obstacles, nothing drawn. The monsters use the behaviours 2 to
// 10 in turn (the charging behaviour traces its step through the obstacles) and their avoidance vectors hold
// values as the game manager's passes would leave them. The counter ns_per_monster is the tick's time divided by
// the count. The second benchmark adds the game manager's passes before the behaviours; the third holds the three
// crowds at once and measures a tick with passes of each in turn, with medians, minima and their ratios from the
// same run (see CrowdScaling.h). Needs krellix.

#include "bench/BenchLevel.h"
#include "bench/BenchObstacles.h"
#include "bench/BenchRun.h"
#include "bench/CrowdScaling.h"
#include "engine/base/RNG.h"
#include "game/level/GameManager.h"
#include "game/level/Steering.h"
#include "game/entity/EntityManager.h"
#include "game/entity/PotentialFunctors.h"
#include "game/obstacle/ObstacleManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace KrellixAI;

namespace {

constexpr float kMapSize = 2000.0f;

struct SteeringLevel {
    explicit SteeringLevel(int count) {
        game = new GameManager();
        game->state.lua = new Vorn::Lua();
        manager = new EntityManager(game->state.lua, game.Get());
        game->state.entityManager = manager.Get();
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
        game->state.worldBounds[0] = game->state.worldBounds[1] = -566;
        game->state.worldBounds[2] = game->state.worldBounds[3] = kMapSize + 566;
        AvoidMapBorders::s_mapSize = Vector<float>(kMapSize, kMapSize);
        EntityTypeData row;
        row.hitPoints = 10;
        row.turnRate = 0.1f;
        row.speed = 2;
        VornBench::SetEveryTypeData(manager.Get(), row);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        AddObstacleField(obstacles.Get(), random, kMapSize, 200);
        game->state.player = manager->AddEntity(kMapSize / 2, kMapSize / 2, Entity::Player);
        // Avoidance vectors as the game manager's passes would leave them.
        crowd.Add(
            manager.Get(), random, kMapSize, count,
            [](int i) { return i % 10 == 9 ? Entity::FloaterElectric : Entity::OctopusSimple; },
            [&](Entity* e) {
                e->friendAvoidance = Vector<float>(unit(random), unit(random));
                e->obstacleAvoidance = Vector<float>(unit(random), unit(random));
                e->shotAvoidance = Vector<float>(unit(random), unit(random));
            });
        manager->SetupBehaviors();
    }
    ~SteeringLevel() {
        manager = nullptr;
        obstacles = nullptr;
        game = nullptr;
    }

    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> manager;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    VornBench::Crowd crowd;
};

// The game manager's passes before the behaviours, as the game script runs them: grid, avoidance and ramming,
// obstacle pushes.
void RunPasses(LevelState& level) {
    Steering::FillSegmentTable(level);
    Steering::CalculateAvoidanceAndRam(level, 40, 1, 20, 2);
    Steering::CalculateObstacles(level, 40, 2);
}

// Ticks, with the crowd put back every 60 of them; withPasses runs the game manager's passes first.
void RunTicks(benchmark::State& state, bool withPasses) {
    int count = int(state.range(0));
    SteeringLevel level(count);
    int ticks = 0;
    for (auto _ : state) {
        if (withPasses)
            RunPasses(level.game->state);
        level.manager->UpdateBehaviors(1.0f);
        if (++ticks % 60 == 0) {
            state.PauseTiming();
            level.crowd.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["ns_per_monster"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SteeringTick(benchmark::State& state) {
    RunTicks(state, false);
}

// The whole tick as the game script runs it: the game manager's passes (grid, avoidance and ramming, obstacle
// pushes) and then the behaviours.
void BM_SteeringTickWithPasses(benchmark::State& state) {
    RunTicks(state, true);
}

// The three crowds side by side: the game manager's passes and the behaviours of each in turn per iteration.
void BM_SteeringTickScaling(benchmark::State& state) {
    const std::vector<int> sizes = {100, 500, 2000};
    std::vector<std::unique_ptr<SteeringLevel>> levels;
    for (int count : sizes)
        levels.push_back(std::make_unique<SteeringLevel>(count));
    std::vector<int> ticks(sizes.size(), 0);
    VornBench::CrowdScaling scaling(sizes);
    for (auto _ : state) {
        scaling.Round(
            state,
            [&](std::size_t i) {
                if (++ticks[i] % 60 == 0)
                    levels[i]->crowd.Reset();
            },
            [&](std::size_t i) {
                SteeringLevel& level = *levels[i];
                RunPasses(level.game->state);
                level.manager->UpdateBehaviors(1.0f);
            });
    }
    scaling.Report(state);
    while (!levels.empty())
        levels.pop_back();
}

} // namespace

BENCHMARK(BM_SteeringTickScaling)->Iterations(VornBench::SmokeOr(600, 1))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteeringTick)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteeringTickWithPasses)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
