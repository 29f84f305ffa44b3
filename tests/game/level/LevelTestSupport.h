#pragma once
// A small level for the gameplay core's tests: the shared test level with a plain game manager, its own
// explosion manager and the obstacle and shot managers; monsters run behaviour 2 and the player behaviour 1.

#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/game/support/GameTestLevel.h"

using KrellixAI::Entity;
using KrellixAI::EntityManager;
using KrellixAI::ShotManager;
using KrellixAI::ExplosionManager;
using KrellixAI::GameManager;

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

class CoreLevel : public GameTests::GameLevel<GameManager> {
protected:
    CoreLevel() : GameLevel(30, Vorn::Lua::kLibString) {}

    void SetUp() override {
        GameLevel::SetUp();
        game->state.explosionManager = &explosions;
        explosions.SetLevel(game.Get());
        AddObstaclesAndShots();
        game->state.shotManager = shots.Get();
    }

    Entity* Monster(float x, float y, int type = Entity::OctopusSimple, int behavior = 2) {
        Entity* monster = GameLevel::Monster(x, y, type);
        monster->behavior = behavior;
        return monster;
    }
    Entity* Player(float x, float y) {
        Entity* player = GameLevel::Player(x, y);
        player->behavior = 1;
        return player;
    }

    ExplosionManager explosions;
};
