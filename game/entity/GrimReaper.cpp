// EntityManager::GrimReaper: turns hit points into deaths, credit, kill counters and drops, and removes the dead.
#include "game/entity/EntityManager.h"

#include "engine/base/Memory.h"
#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/level/GameManager.h"
#include "game/progression/Mission.h"
#include "game/pickup/PickupManager.h"
#include "game/core/SaturatingCount.h"
#include "game/entity/KillMissions.h"
#include "game/obstacle/ObstacleManager.h"

namespace KrellixAI {

namespace {

constexpr int kPerkOrbExtender = 24;
constexpr int kPerkGreed = 26;
constexpr float kOverkill = -5.0f;

unsigned Random() {
    return Vorn::g_rng.GetInt();
}

bool HasPerk(GameManager* game, int perk) {
    return game && game->GetStats() && game->GetStats()->HasPerk(perk);
}

} // namespace

void EntityManager::ArmMissions() {
    Mission* missions = Mission::s_instance;
    auto active = [&](int type) { return missions && missions->IsTypeActive(type); };
    armedNoKill[0] = active(4);
    armedNoKill[1] = active(5);
    for (int i = 0; i < kKillMissions; ++i)
        armedKills[i] = active(kKillMissionTable[i].mission);
    timeSinceKill = 0;
}

void EntityManager::GrimReaper() {
    // A death's scripts may remove or add entities: removals wait for the walk's end, additions are visited.
    entities.Walk([&](Entity* entity) {
        if (entity->deathState == 0 && entity->hitPoints <= 0)
            HandleDeath(entity);
        if (entity->deathState == 2)
            RemoveEntity(entity);
        return true;
    });
}

void EntityManager::HandleDeath(Entity* entity) {
    timeSinceKill = 0;
    GameManager* game = GameManager::s_instance;
    Vector<float> position(entity->x, entity->y);
    if (!game) {
        entity->Die();
        return;
    }
    if (entity->type == Entity::Player) {
        game->AddSplats(position, 10 + int(Random() % 20u));
        game->KillPlayer(entity);
    } else if (entity->ramCooldown > 0) {
        game->AddDirectionalDeath(entity);
        game->AddSplats(position, 4 + int(Random() % 6u));
    } else {
        CreditKill(entity);
    }
    // Every death handler leaves the entity dead; one that did not would have it killed again at every pass.
    if (entity->deathState == 0)
        entity->deathState = 2;
}

void EntityManager::CreditKill(Entity* entity) {
    GameManager* game = GameManager::s_instance;
    const EntityTypeData& row = GetTypeData(entity->type);
    Vector<float> position(entity->x, entity->y);
    game->KillMonster(entity);
    Stats* stats = game->GetStats();
    if (stats)
        stats->AddPoints(row.points);
    CountKillMissions(entity);
    if (entity->hitPoints <= kOverkill) {
        game->AddSplats(position, 4 + int(Random() % 6u));
        if (stats)
            stats->AddXp(int(float(row.xp) * 1.5f));
    } else {
        game->AddSplats(position, 2 + int(Random() % 3u));
        if (stats)
            stats->AddXp(row.xp);
    }
    DropPickups(entity, row);
    game->ShowTutorial2();
}

void EntityManager::CountKillMissions(const Entity* entity) {
    GameManager* game = GameManager::s_instance;
    for (int i = 0; i < kKillMissions; ++i) {
        if (!armedKills[i])
            continue;
        const KillMission& m = kKillMissionTable[i];
        bool counts = false;
        switch (m.condition) {
        case KillMission::Always:
            counts = true;
            break;
        case KillMission::WeaponBoost:
            counts = game && game->weaponBoostTimer > 0;
            break;
        case KillMission::KillingKind:
            counts = entity->lastDamageKind == m.value;
            break;
        case KillMission::KilledType:
            counts = entity->type == m.value;
            break;
        case KillMission::Shocked:
            counts = entity->stateMachine.GetCurrentName() == "SqueezerShocked";
            break;
        }
        if (!counts || !Vorn::g_registry)
            continue;
        int count = SaturatingAdd(Vorn::g_registry->GetInt(m.key), 1);
        if (count >= m.target) {
            // The counter stays one below its target; the mission is done for this level.
            armedKills[i] = false;
            if (Mission::s_instance)
                Mission::s_instance->Accomplish(m.mission);
        } else {
            Vorn::g_registry->SetInt(m.key, count);
        }
    }
}

void EntityManager::DropPickups(const Entity* entity, const EntityTypeData& row) {
    GameManager* game = GameManager::s_instance;
    float x = entity->x;
    float y = entity->y;
    PickupManager* pickups = game->pickupManager;
    float orbLifetime = HasPerk(game, kPerkOrbExtender) ? 4.0f : 3.0f;
    if (row.orbCount == 1) {
        if (pickups)
            pickups->AddPickup(x, y + 0.1f, PickupManager::MagicOrb, orbLifetime, nullptr);
    } else if (row.orbCount > 1) {
        for (int i = 0; i < row.orbCount; ++i) {
            float r1 = float(Vorn::g_rng.GetFloat());
            float r2 = float(Vorn::g_rng.GetFloat());
            if (pickups)
                pickups->AddPickup(x + 15 * r1, y + 15 * r2, PickupManager::MagicOrb, orbLifetime, nullptr);
        }
    }
    float r = float(Vorn::g_rng.GetFloat());
    if (r >= row.dropChance)
        return;
    if (game->obstacleManager) {
        auto found = game->obstacleManager->QueryCircle(Vector<float>(x, y), 1.0f);
        if (found.Get() && !found->results.empty())
            return;
    }
    if (!pickups)
        return;
    int* value = static_cast<int*>(Vorn::Malloc(sizeof(int)));
    if (!value)
        return;
    *value = row.dropCash;
    pickups->AddPickup(x, y + 0.1f, PickupManager::Cash, HasPerk(game, kPerkGreed) ? 20.0f : 15.0f, value);
}

} // namespace KrellixAI
