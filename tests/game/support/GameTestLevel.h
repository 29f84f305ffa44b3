#pragma once
// The small level the gameplay tests build on: a seeded generator, a fresh registry, a bare game manager (or the
// test's recording stand-in, made by MakeGame) with its Lua state and statistics, and an entity manager whose
// every type has 100 hit points; the levels that fly shots add the obstacle and shot managers. Also an explosion
// manager that records what it is asked to add. Header only; main thread.

#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"
#include "game/entity/EntityManager.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/progression/Stats.h"
#include "game/shot/ShotManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GameTests {

using namespace KrellixAI;

struct ExplosionCall {
    Vector<float> position;
    ExplosionParams params;
    bool gibs;
    int kind;
};

// Records each explosion it is asked for instead of making it.
class RecordingExplosions : public ExplosionManager {
public:
    void AddExplosion(const Vector<float>& position, const ExplosionParams& params, bool gibs, int kind) override {
        calls.push_back(ExplosionCall{position, params, gibs, kind});
    }
    std::vector<ExplosionCall> calls;
};

// Game: GameManager or the stand-in the fixture records with.
template <class Game>
class GameLevel : public ::testing::Test {
protected:
    // seed: the generator's; luaLibraries: what the level's scripts may use (Vorn::Lua::kLib... bits).
    GameLevel(uint32_t seed, unsigned luaLibraries) : seed(seed), luaLibraries(luaLibraries) {}

    void SetUp() override {
        Vorn::g_rng.Seed(seed);
        Vorn::g_registry = new Vorn::Registry();
        game = MakeGame();
        game->state.lua = new Vorn::Lua();
        game->state.lua->OpenLibs(luaLibraries);
        game->state.stats = new KrellixAI::Stats();
        entities = new KrellixAI::EntityManager(game->state.lua, game.Get());
        game->state.entityManager = entities.Get();
        KrellixAI::EntityTypeData row;
        row.hitPoints = 100;
        for (int type = 0; type < KrellixAI::Entity::kTypeCount; ++type)
            entities->SetEntityData(type, row);
    }
    void TearDown() override {
        shots = nullptr;
        obstacles = nullptr;
        entities = nullptr;
        game = nullptr;
        Vorn::g_registry = nullptr;
    }

    // The world under test; a fixture may hand in a subclass that records what it is asked.
    virtual Game* MakeGame() { return new Game(); }

    // The game's obstacle manager and a shot manager, which the fixture hands to the game when its passes need it.
    void AddObstaclesAndShots() {
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
        shots = new KrellixAI::ShotManager(game->state.lua);
        shots->SetLevel(game.Get());
    }

    KrellixAI::Entity* Monster(float x, float y, int type = KrellixAI::Entity::OctopusSimple) {
        return entities->AddEntity(x, y, type);
    }
    KrellixAI::Entity* Player(float x, float y) {
        KrellixAI::Entity* player = entities->AddEntity(x, y, KrellixAI::Entity::Player);
        game->state.player = player;
        return player;
    }

    // Runs a chunk in the game's state; the error text, or "" on success.
    std::string Run(const std::string& chunk) {
        lua_State* L = game->state.lua->state;
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    // A global of the game's state as a number (0 when it is none).
    double Number(const char* global) {
        lua_State* L = game->state.lua->state;
        lua_getglobal(L, global);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    Vorn::SmartPtr<Game> game;
    Vorn::SmartPtr<KrellixAI::EntityManager> entities;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    Vorn::SmartPtr<KrellixAI::ShotManager> shots;

private:
    uint32_t seed;
    unsigned luaLibraries;
};

} // namespace GameTests
