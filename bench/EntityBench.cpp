// The entities' per-step and per-frame cost with a GL that does nothing (the CPU side alone), for 100, 500 and
// 2,000 monsters spread over a 1024 x 600 view: Update is one fixed step of the entity manager (animation,
// timers, rigid body, state machine of every entity); Render is the manager's frame (shadows drawn, entities
// queued) plus the draw list drawing them (one frame blit each). The counter ns_per_entity is the time divided
// by the count. Needs krellix.

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/GameManager.h"
#include "game/RenderableManager.h"
#include "game/entity/EntityManager.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace KrellixAI;

namespace {

// A level of count monsters of every kind but the player, each type with one 8-direction walk set.
struct BenchLevel {
    explicit BenchLevel(int count) {
        // The frame asset has no pivot file: its line on the console is of no interest here.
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
        for (int type = Entity::OctopusSimple; type <= Entity::HoundShooting; ++type) {
            game->animationSets[type][0] = new AnimationSet(8, 12);
            for (int d = 0; d < 8; ++d)
                for (int f = 0; f < 12; ++f)
                    game->animationSets[type][0]->SetFrame(d, f, frame);
        }
        game->renderables = &drawList;
        manager = new EntityManager(game->lua);
        game->entityManager = manager.Get();
        EntityTypeData row;
        row.hitPoints = 10;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            manager->SetEntityData(type, row);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, 512.0f), down(0.0f, 300.0f);
        for (int i = 0; i < count; ++i)
            manager->AddEntity(across(random), down(random), Entity::OctopusSimple + i % 11);
        // Past the spawn wait, as in play.
        for (int step = 0; step < 12; ++step)
            manager->Update(1.0f / 60.0f);
    }
    ~BenchLevel() {
        game->entityManager = nullptr;
        manager = nullptr;
        game = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::SetConsoleSink(nullptr, nullptr);
    }

    RenderableManager drawList;
    Vorn::SmartPtr<Vorn::Surface> image;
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
    Vorn::SetNullGL();
    Vorn::OpenGL::Init();
    {
        const int count = int(state.range(0));
        BenchLevel level(count);
        Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
        int camera[2] = {0, 0};
        for (auto _ : state) {
            level.manager->Render(screen, camera);
            level.drawList.Render(screen, camera);
        }
        Vorn::g_batcher->Flush();
        PerEntity(state, count);
    }
    Vorn::OpenGL::Shutdown();
    Vorn::SetRealGL();
}
BENCHMARK(BM_EntityRender)->Arg(100)->Arg(500)->Arg(2000)->ArgName("count")->Unit(benchmark::kMicrosecond);

} // namespace
