// One frame of play with a GL that does nothing (the CPU side alone), for 100, 500 and 1,000 monsters on a
// 2000 x 2000 map with 200 obstacles, the camera on the player in the middle, one shot in flight per five
// monsters, a full decal ring with fresh splats every frame (so marks keep moving to the fading list) and a
// stream of impact animations. A frame is the game manager's Update (one fixed step: a "Tick" that runs the
// steering passes and behaviours, then the entities' step, then the per-frame managers, decals, animations)
// followed by its world and overlay drawing. BM_GameFrameUpdate and BM_GameFrameRender split the frame in its two
// halves. The crowd goes back to its start every 60 frames, so every frame measures the same scene. Explosions,
// particles and pickups do nothing yet. Needs krellix.

#include "bench/BenchObstacles.h"
#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "game/GameManager.h"
#include "game/Map.h"
#include "game/RenderableManager.h"
#include "game/entity/EntityManager.h"
#include "game/entity/PotentialFunctors.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/shot/ShotManager.h"
#include "game/shot/ShotType.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace KrellixAI;

namespace {

constexpr float kMapSize = 2000.0f;
constexpr float kFrame = 1.0f / 60.0f;

// The script's tick as the game script runs it: the steering passes, then every behaviour.
int Tick(lua_State*) {
    GameManager* game = GameManager::s_instance;
    game->FillSegmentTable();
    game->CalculateAvoidanceAndRam(40, 1, 30, 1);
    game->CalculateShotAvoidance(60);
    game->CalculateObstacles(50, 1);
    game->entityManager->UpdateBehaviors(kFrame);
    return 0;
}

struct FrameLevel {
    explicit FrameLevel(int count) {
        Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
        Vorn::g_assetDict = new Vorn::AssetDict();
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(32, 32, Vorn::PF_RGBA8888);
        image = new Vorn::Surface(pixels.Get());
        Vorn::g_assetDict->Hold<Vorn::Surface>("gfx/shadow.png@linear", image);
        Vorn::SmartPtr<GfxAsset> frame = new GfxAsset("bench.png.pivot");
        frame->image = image;
        frame->pivot = Vector<float>(16, 28);

        game = new GameManager();
        game->lua = new Vorn::Lua();
        game->lua->RegisterFunction("Tick", Tick);
        game->stats = new Stats();
        drawList = new RenderableManager();
        game->renderables = drawList.Get();
        manager = new EntityManager(game->lua);
        game->entityManager = manager.Get();
        obstacles = new ObstacleManager(game->lua);
        game->obstacleManager = obstacles.Get();
        shots = new ShotManager(game->lua);
        game->shotManager = shots.Get();
        map = new Map(game->lua);
        map->SetViewSize(1024, 600);
        map->SetMapSize(int(kMapSize), int(kMapSize));
        map->MoveCamera(kMapSize / 2, kMapSize / 2);
        game->map = map.Get();
        game->worldBounds[0] = game->worldBounds[1] = -566;
        game->worldBounds[2] = game->worldBounds[3] = kMapSize + 566;
        AvoidMapBorders::s_mapSize = Vector<float>(kMapSize, kMapSize);
        for (bool& shown : game->tutorialShown)
            shown = true;

        for (int type = Entity::Player; type <= Entity::HoundShooting; ++type) {
            game->animationSets[type][0] = new AnimationSet(type == Entity::Player ? 32 : 8, 12);
            for (int d = 0; d < game->animationSets[type][0]->GetDirectionCount(); ++d)
                for (int f = 0; f < 12; ++f)
                    game->animationSets[type][0]->SetFrame(d, f, frame);
        }
        for (Vorn::SmartPtr<Vorn::Surface>& splat : game->splatPictures)
            splat = image;
        std::vector<Vorn::AnimatedSurface::Frame> frames;
        for (int i = 0; i < 8; ++i)
            frames.push_back(Vorn::AnimatedSurface::Frame{image, 0.05f, 0, 0});
        for (int index = 4; index <= 9; ++index)
            game->effectPictures[index] = new Vorn::AnimatedSurface(frames, false, nullptr);

        EntityTypeData row;
        row.hitPoints = 1e9f;
        row.turnRate = 0.1f;
        row.speed = 2;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            manager->SetEntityData(type, row);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> across(0.0f, kMapSize), unit(-1.0f, 1.0f);
        AddObstacleField(obstacles.Get(), random, kMapSize, 200);
        game->player = manager->AddEntity(kMapSize / 2, kMapSize / 2, Entity::Player);
        game->player->hitPoints = 1e9f;
        for (int i = 0; i < count; ++i) {
            Entity* e = manager->AddEntity(across(random), across(random), Entity::OctopusSimple + i % 11);
            e->behavior = 2 + i % 9;
            e->look = Vector<float>(1, 0);
            e->target = Vector<float>(across(random), across(random));
            monsters.push_back(e);
        }
        manager->SetupBehaviors();
        for (Entity* e : monsters)
            start.emplace_back(e->x, e->y);
        shotCount = count / 5;
        for (int i = 0; i < 256; ++i)
            game->AddSplats(Vector<float>(kMapSize / 2 + 400 * unit(random), kMapSize / 2 + 250 * unit(random)), 1);
        // Past the spawn wait, as in play.
        for (int step = 0; step < 60; ++step)
            game->Update(kFrame);
    }
    ~FrameLevel() {
        monsters.clear();
        map = nullptr;
        shots = nullptr;
        obstacles = nullptr;
        manager = nullptr;
        game = nullptr;
        drawList = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::SetConsoleSink(nullptr, nullptr);
    }

    // What play adds each frame: shots to keep the flight full, three splats and a couple of impacts.
    void Feed() {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        while (int(shots->GetLiveShotCount()) < shotCount) {
            float angle = 3.14159265f * unit(random);
            game->AddShot(game->player, kMapSize / 2, kMapSize / 2, std::sin(angle), std::cos(angle), 20, 1, 0,
                          ShotType::Bullet, 60, 1, false, false);
        }
        Vector<float> near(kMapSize / 2 + 400 * unit(random), kMapSize / 2 + 250 * unit(random));
        game->AddSplats(near, 3);
        for (int i = 0; i < int(monsters.size()) / 250 + 1; ++i)
            game->AddImpactAnimation(near, Vector<float>(0, 1), false, true);
    }
    void Reset() {
        for (std::size_t i = 0; i < monsters.size(); ++i) {
            monsters[i]->x = start[i].x;
            monsters[i]->y = start[i].y;
        }
    }

    std::mt19937 random{5};
    Vorn::SmartPtr<Vorn::Surface> image;
    Vorn::SmartPtr<RenderableManager> drawList;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> manager;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    Vorn::SmartPtr<ShotManager> shots;
    Vorn::SmartPtr<Map> map;
    std::vector<Entity*> monsters;
    std::vector<Vector<float>> start;
    int shotCount = 0;
};

enum Half { kUpdate = 1, kRender = 2, kBoth = 3 };

void RunFrames(benchmark::State& state, int halves) {
    Vorn::SetNullGL();
    Vorn::OpenGL::Init();
    {
        const int count = int(state.range(0));
        FrameLevel level(count);
        Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
        int frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            level.Feed();
            if (++frames % 60 == 0)
                level.Reset();
            if (!(halves & kUpdate))
                level.game->Update(kFrame);
            state.ResumeTiming();
            if (halves & kUpdate)
                level.game->Update(kFrame);
            if (halves & kRender) {
                level.game->Render(screen);
                level.game->RenderOverlay(screen);
                Vorn::g_batcher->Flush();
            }
        }
        state.counters["animations"] = double(level.game->animations.size());
        state.counters["fading_decals"] = double(level.game->decals.GetFading().size());
        state.counters["shots"] = double(level.shots->GetLiveShotCount());
    }
    Vorn::OpenGL::Shutdown();
    Vorn::SetRealGL();
}

void BM_GameFrame(benchmark::State& state) {
    RunFrames(state, kBoth);
}
void BM_GameFrameUpdate(benchmark::State& state) {
    RunFrames(state, kUpdate);
}
void BM_GameFrameRender(benchmark::State& state) {
    RunFrames(state, kRender);
}

} // namespace

BENCHMARK(BM_GameFrame)->Arg(100)->Arg(500)->Arg(1000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameUpdate)->Arg(100)->Arg(500)->Arg(1000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameRender)->Arg(100)->Arg(500)->Arg(1000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
