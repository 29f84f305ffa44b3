#pragma once
// Set-up pieces the game benchmarks share: blank sprite art in a fresh asset dictionary, one data row and one
// walk set for every entity type, a crowd of monsters over a square map that can be put back where it began,
// a GL that does nothing for a scope, and the measured loop of a drawing benchmark. Header only; one thread.

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/world/AnimationSet.h"
#include "game/level/GameManager.h"
#include "game/world/GfxAsset.h"
#include "game/entity/EntityManager.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace VornBench {

// The level's classes, by their short names.
using namespace KrellixAI;

// A blank size x size picture in a fresh asset dictionary, held there as the entities' shadow, and a sprite of
// it with the given pivot. The console is silenced while it lives: the sprite has no pivot file, and its line
// (and those of any other missing asset) is of no interest here. Declare it before what uses the dictionary.
struct BenchArt {
    BenchArt(int size, const Vector<float>& pivot) {
        Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
        Vorn::g_assetDict = new Vorn::AssetDict();
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(size, size, Vorn::PF_RGBA8888);
        image = new Vorn::Surface(pixels.Get());
        Hold("gfx/shadow.png@linear", image);
        sprite = new KrellixAI::GfxAsset("bench.png.pivot");
        sprite->image = image;
        sprite->pivot = pivot;
    }
    ~BenchArt() {
        sprite = nullptr;
        image = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::SetConsoleSink(nullptr, nullptr);
    }
    BenchArt(const BenchArt&) = delete;
    BenchArt& operator=(const BenchArt&) = delete;

    // picture found under name for as long as the dictionary lives.
    static void Hold(const char* name, const Vorn::SmartPtr<Vorn::Surface>& picture) {
        Vorn::g_assetDict->Hold<Vorn::Surface>(name, picture);
    }

    Vorn::SmartPtr<Vorn::Surface> image;
    Vorn::SmartPtr<KrellixAI::GfxAsset> sprite;
};

// Every entity type gets the same data row.
inline void SetEveryTypeData(KrellixAI::EntityManager* manager, const KrellixAI::EntityTypeData& row) {
    for (int type = 0; type < KrellixAI::Entity::kTypeCount; ++type)
        manager->SetEntityData(type, row);
}

// The types first to last walk in sprite: twelve frames in each of 32 directions for the player, 8 for the rest.
inline void AddWalkSets(GameManager* game, int first, int last, KrellixAI::GfxAsset* sprite) {
    for (int type = first; type <= last; ++type) {
        KrellixAI::AnimationSet* set = new KrellixAI::AnimationSet(type == KrellixAI::Entity::Player ? 32 : 8, 12);
        game->state.animationSets[type][0] = set;
        for (int d = 0; d < set->GetDirectionCount(); ++d)
            for (int f = 0; f < 12; ++f)
                set->SetFrame(d, f, sprite);
    }
}

// Monsters spread over a square map, each running one of the behaviours 2 to 10 in turn towards a target of its
// own. Reset puts them back where they began, so that every frame measures the same scene rather than a crowd
// that has gathered on the player.
struct Crowd {
    // count monsters of typeOf(i), each at a random point facing +x with a random target, drawn from random; each
    // is handed to more(entity) at once, so that the caller's own draws keep their place in the sequence.
    template <class TypeOf, class More>
    void Add(KrellixAI::EntityManager* manager, std::mt19937& random, float mapSize, int count, TypeOf typeOf,
             More more) {
        std::uniform_real_distribution<float> across(0.0f, mapSize);
        for (int i = 0; i < count; ++i) {
            KrellixAI::Entity* e = manager->AddEntity(across(random), across(random), typeOf(i));
            e->behavior = 2 + i % 9;
            e->look = Vector<float>(1, 0);
            e->target = Vector<float>(across(random), across(random));
            more(e);
            monsters.push_back(e);
            start.emplace_back(e->x, e->y);
        }
    }
    void Reset() {
        for (std::size_t i = 0; i < monsters.size(); ++i) {
            monsters[i]->x = start[i].x;
            monsters[i]->y = start[i].y;
        }
    }

    std::vector<KrellixAI::Entity*> monsters;
    std::vector<Vector<float>> start;
};

// The GL that does nothing, with the engine's GL state on it, for the object's life.
struct NullGLScope {
    NullGLScope() {
        Vorn::SetNullGL();
        Vorn::OpenGL::Init();
    }
    ~NullGLScope() {
        Vorn::OpenGL::Shutdown();
        Vorn::SetRealGL();
    }
    NullGLScope(const NullGLScope&) = delete;
    NullGLScope& operator=(const NullGLScope&) = delete;
};

// The measured loop of a drawing benchmark: draw(screen, camera) on a 1024 x 600 screen seen from (0, 0), once per
// iteration; the batcher's queue is flushed after the loop. Inside a NullGLScope.
template <class Draw>
void DrawFrames(benchmark::State& state, Draw draw) {
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    int camera[2] = {0, 0};
    for (auto _ : state)
        draw(screen.Get(), camera);
    Vorn::g_batcher->Flush();
}

} // namespace VornBench
