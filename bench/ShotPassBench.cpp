// The script's per-tick contact passes of the game manager: the grid rebuild, the shot pass ("ProcessShots")
// and the bites ("MonstersEatPlayer") for 100, 500 and 1,000 monsters with half as many shots, on a 2000 x 2000
// map with 200 ground obstacles (traced and flown over, so no shot ends). The shots are piercing rails of no
// damage with two substeps, put back where they started after each tick, so every tick moves, traces and
// hit-tests the same scene; the monsters crowd a band that the shots cross. The shot manager's frame update
// (the trails age) runs between ticks, not measured. Counter ns_per_shot: the shot pass alone divided by the shots. Needs krellix.

#include "game/level/GameManager.h"
#include "game/level/Steering.h"
#include "game/entity/EntityManager.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/shot/Shot.h"
#include "game/shot/ShotManager.h"
#include "game/core/ShotType.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

using namespace KrellixAI;

namespace {

constexpr float kMapSize = 2000.0f;

struct ContactLevel {
    explicit ContactLevel(int count) {
        game = new GameManager();
        game->state.lua = new Vorn::Lua();
        entities = new EntityManager(game->state.lua, game.Get());
        game->state.entityManager = entities.Get();
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
        shots = new ShotManager(game->state.lua);
        shots->SetLevel(game.Get());
        game->state.shotManager = shots.Get();
        EntityTypeData row;
        row.hitPoints = 10;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            entities->SetEntityData(type, row);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, kMapSize), band(900.0f, 1100.0f), unit(-1.0f, 1.0f);
        for (int i = 0; i < 200; ++i)
            obstacles->AddCircle(across(random), across(random), 10 + 10 * (unit(random) + 1), true);
        game->state.player = entities->AddEntity(kMapSize / 2, kMapSize / 2, Entity::Player);
        game->state.player->behavior = 1;
        for (int i = 0; i < count; ++i)
            entities->AddEntity(across(random), band(random), Entity::OctopusSimple)->behavior = 2;
        for (int i = 0; i < count / 2; ++i) {
            Vector<float> from(across(random), 850.0f + 300.0f * float(i % 2));
            Vector<float> direction(0.3f * unit(random), i % 2 ? -1.0f : 1.0f);
            direction = direction * (1.0f / std::sqrt(direction.x * direction.x + direction.y * direction.y));
            shots->AddShot(nullptr, from, direction, 20, 0, 0, ShotType::Railgun, 1000000, 2, false, false);
            start.push_back(shots->GetShots().back()->GetPosition());
        }
    }
    ~ContactLevel() {
        shots = nullptr;
        obstacles = nullptr;
        entities = nullptr;
        game = nullptr;
    }
    void Reset() {
        const std::vector<Shot*>& list = shots->GetShots();
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->SetPosition(start[i]);
            list[i]->SetLastHit(nullptr);
        }
    }

    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> entities;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    Vorn::SmartPtr<ShotManager> shots;
    std::vector<Vector<float>> start;
};

void BM_ContactTick(benchmark::State& state) {
    int count = int(state.range(0));
    ContactLevel level(count);
    double shotSeconds = 0;
    for (auto _ : state) {
        level.Reset();
        GameManager& game = *level.game;
        Steering::FillSegmentTable(game.state);
        auto before = std::chrono::steady_clock::now();
        // The marks a pass leaves are played after it, as the level runs its passes.
        game.shotResolver.ProcessShots(12);
        game.effects.PlayEvents();
        shotSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        game.shotResolver.MonstersEatPlayer(5);
        game.effects.PlayEvents();
        state.PauseTiming();
        level.shots->Update(1.0f / 60.0f);   // ages the trails, as every frame does, outside the measure
        state.ResumeTiming();
    }
    state.counters["ns_per_shot"] =
        benchmark::Counter(shotSeconds * 1e9 / double(state.iterations()) / double(count / 2));
}

} // namespace

BENCHMARK(BM_ContactTick)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
