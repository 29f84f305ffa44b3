#pragma once
// A small level for the effect tests: a bare game manager with its Lua state, statistics, registry, entity
// manager, particle system and draw list, whose hooks record what the effects ask of it.

#include "engine/base/Memory.h"
#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "game/GameManager.h"
#include "game/RenderableManager.h"
#include "game/entity/EntityManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/progression/Stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KrellixAI::Entity;

class EffectsGame : public GameManager {
public:
    struct Animation {
        Vorn::Surface* animation;
        Vector<float> position;
    };
    Vorn::SmartPtr<KrellixAI::AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                         bool) override {
        animations.push_back(Animation{animation, position});
        return nullptr;
    }
    void AddSplats(const Vector<float>& position, int count) override { splats.push_back(position); }
    void AddHealthEffect(float amount) override { heals.push_back(amount); }
    float StartWeaponBoost() override {
        ++boostsStarted;
        return 5.0f;
    }
    void ShowTutorial2() override { ++boostTutorials; }
    void ShowTutorial3() override { ++cashTutorials; }

    std::vector<Animation> animations;
    std::vector<Vector<float>> splats;
    std::vector<float> heals;
    int boostsStarted = 0;
    int boostTutorials = 0;
    int cashTutorials = 0;
};

class EffectsLevel : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::g_rng.Seed(32);
        Vorn::g_registry = new Vorn::Registry();
        KrellixAI::Renderable::s_gameScale = 1.0f;
        game = new EffectsGame();
        game->lua = new Vorn::Lua();
        game->lua->OpenLibs(Vorn::Lua::kLibBase);
        game->stats = new KrellixAI::Stats();
        entities = new KrellixAI::EntityManager(game->lua);
        game->entityManager = entities.Get();
        particles = new ParticleSystem();
        game->particleSystem = particles.Get();
        game->renderables = &drawList;
        KrellixAI::EntityTypeData row;
        row.hitPoints = 100;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            entities->SetEntityData(type, row);
    }
    void TearDown() override {
        game->renderables = nullptr;
        game->particleSystem = nullptr;
        game->entityManager = nullptr;
        particles = nullptr;
        entities = nullptr;
        game = nullptr;
        Vorn::g_registry = nullptr;
    }

    Entity* Monster(float x, float y, int type = Entity::OctopusSimple) { return entities->AddEntity(x, y, type); }
    Entity* Player(float x, float y) {
        Entity* player = entities->AddEntity(x, y, Entity::Player);
        game->player = player;
        return player;
    }
    // Runs a chunk in the game's state; the error text, or "" on success.
    std::string Run(const std::string& chunk) {
        lua_State* L = game->lua->state;
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    double Number(const char* global) {
        lua_State* L = game->lua->state;
        lua_getglobal(L, global);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    Vorn::SmartPtr<EffectsGame> game;
    Vorn::SmartPtr<KrellixAI::EntityManager> entities;
    Vorn::SmartPtr<ParticleSystem> particles;
    KrellixAI::RenderableManager drawList;
};
