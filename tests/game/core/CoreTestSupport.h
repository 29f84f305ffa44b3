#pragma once
// A small level for the gameplay core's tests: a plain game manager with its Lua state and the entity, obstacle
// and shot managers, every entity type with 100 hit points.

#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "game/ExplosionManager.h"
#include "game/GameManager.h"
#include "game/entity/EntityManager.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/shot/ShotManager.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <gtest/gtest.h>

using KrellixAI::Entity;
using KrellixAI::EntityManager;
using KrellixAI::ShotManager;

// For a level built from files: the process's application folder as the file system's root (its files are
// found by name), the generator seeded and a fresh registry. The caller shuts the file system down.
inline const SystemTest::Folders& MountLevelFolders() {
    const SystemTest::Folders& folders = SystemTest::UseTestFolders();
    Vorn::VfsInit();
    Vorn::MountNative("", "", Vorn::VfsMount::kContinueOnMiss);
    Vorn::g_rng.Seed(30);
    Vorn::g_registry = new Vorn::Registry();
    return folders;
}

class CoreLevel : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::g_rng.Seed(30);
        Vorn::g_registry = new Vorn::Registry();
        game = MakeGame();
        game->lua = new Vorn::Lua();
        game->stats = new KrellixAI::Stats();
        game->explosionManager = &explosions;
        game->lua->OpenLibs(Vorn::Lua::kLibString);
        entities = new EntityManager(game->lua);
        game->entityManager = entities.Get();
        obstacles = new ObstacleManager(game->lua);
        game->obstacleManager = obstacles.Get();
        shots = new ShotManager(game->lua);
        game->shotManager = shots.Get();
        KrellixAI::EntityTypeData row;
        row.hitPoints = 100;
        for (int type = 0; type < Entity::kTypeCount; ++type)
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
    virtual GameManager* MakeGame() { return new GameManager(); }

    Entity* Monster(float x, float y, int type = Entity::OctopusSimple, int behavior = 2) {
        Entity* monster = entities->AddEntity(x, y, type);
        monster->behavior = behavior;
        return monster;
    }
    Entity* Player(float x, float y) {
        Entity* player = entities->AddEntity(x, y, Entity::Player);
        player->behavior = 1;
        game->player = player;
        return player;
    }

    ExplosionManager explosions;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> entities;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    Vorn::SmartPtr<ShotManager> shots;
};
