// The particle system's per-frame cost with a GL that does nothing (the CPU side alone), for 2,000 and 10,000
// live particles of mixed kinds (explosion puffs, steam, gibs, smoke, spiral sparks) that outlive the run:
// Update is ParticleSystem::Update; Render is ParticleSystem::Render (queueing, gib shadows) plus the draw list
// drawing them. The counter ns_per_particle is the time divided by the count; allocs_per_frame counts the
// operator new calls inside the timed loop per frame (the update should make none; -1 where the pool
// allocator owns the operators). Needs krellix.

#include "bench/BenchLevel.h"
#include "bench/CountingNew.h"
#include "engine/base/RNG.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/level/GameManager.h"
#include "game/world/RenderableManager.h"
#include "game/particle/ExplosionParticle.h"
#include "game/particle/GeiserParticle.h"
#include "game/particle/GibParticle.h"
#include "game/particle/ParticleSystem.h"
#include "game/particle/SmokeParticle.h"
#include "game/particle/SpiralParticle.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace KrellixAI;

using VornBench::g_allocations;
constexpr bool kCounting = VornBench::kCountingAllocations;

namespace {

struct BenchParticles {
    explicit BenchParticles(int count) {
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(16, 16, Vorn::PF_RGBA8888);
        image = new Vorn::Surface(pixels.Get());
        game = new GameManager();
        game->state.renderables = &drawList;
        system = new ParticleSystem();
        game->state.particleSystem = system.Get();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, 1024.0f), down(0.0f, 600.0f), speed(-300.0f, 300.0f);
        // Fading so slowly that every particle outlives the run.
        constexpr float kSlowFade = 1e-3f;
        for (int i = 0; i < count; ++i) {
            const float x = across(random), y = down(random), vx = speed(random), vy = speed(random);
            switch (i % 5) {
            case 0: system->AddParticle(new ExplosionParticle(x, y, vx, vy, kSlowFade, image.Get())); break;
            case 1: system->AddParticle(new GeiserParticle(x, y, vx, vy, 85, kSlowFade, image.Get())); break;
            case 2: {
                auto* gib = new GibParticle(x, y, vx, vy, 60, image.Get(), image.Get());
                // Fades by 512 a second once it lies still: this lasts over half an hour of frames of 1/600 s,
                // and keeps its shadow's shade (a fraction of the alpha) within an int.
                gib->alpha = 1e6f;
                system->AddParticle(gib);
                break;
            }
            case 3: system->AddParticle(new KrellixAI::SmokeParticle(x, y, vx, vy, kSlowFade, image.Get())); break;
            default: system->AddParticle(new SpiralParticle(x, y, vx, vy, kSlowFade, image.Get())); break;
            }
        }
    }
    ~BenchParticles() {
        game->state.particleSystem = nullptr;
        game->state.renderables = nullptr;
        system = nullptr;
        game = nullptr;
    }

    KrellixAI::RenderableManager drawList;
    Vorn::SmartPtr<Vorn::Surface> image;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<ParticleSystem> system;
};

void PerParticle(benchmark::State& state, int count, long allocations) {
    state.counters["ns_per_particle"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = kCounting ? double(allocations) / double(state.iterations()) : -1.0;
}

void BM_ParticleUpdate(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchParticles level(count);
    const long before = g_allocations.load();
    for (auto _ : state)
        level.system->Update(1.0f / 600.0f);
    PerParticle(state, count, g_allocations.load() - before);
    if (level.system->GetParticles().size() != std::size_t(count))
        state.SkipWithError("particles died during the run");
}
BENCHMARK(BM_ParticleUpdate)->Arg(2000)->Arg(10000)->ArgName("count")->Unit(benchmark::kMicrosecond);

void BM_ParticleRender(benchmark::State& state) {
    VornBench::NullGLScope nullGL;
    const int count = int(state.range(0));
    BenchParticles level(count);
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    int camera[2] = {0, 0};
    const long before = g_allocations.load();
    for (auto _ : state) {
        level.system->Render(screen, camera, &level.drawList);
        level.drawList.Render(screen, camera);
    }
    const long allocations = g_allocations.load() - before;
    Vorn::g_batcher->Flush();
    PerParticle(state, count, allocations);
}
BENCHMARK(BM_ParticleRender)->Arg(2000)->Arg(10000)->ArgName("count")->Unit(benchmark::kMicrosecond);

} // namespace
