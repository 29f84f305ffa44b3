// EntityManager::GrimReaper: turns hit points into deaths, credit, kill counters and drops, and removes the dead.
#include "game/entity/EntityManager.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "game/services/Services.h"
#include "game/core/SaturatingCount.h"
#include "game/entity/KillMissions.h"
#include "game/obstacle/ObstacleManager.h"

namespace KrellixAI {

namespace {

constexpr int kPerkOrbExtender = 24;
constexpr int kPerkGreed = 26;
// Hit points at or below this make a kill an overkill: -5 counts, -4.9 does not.
constexpr float kOverkill = -5.0f;

bool HasPerk(const EntityWorld* world, int perk) {
    return world && world->GetStats() && world->GetStats()->HasPerk(perk);
}

} // namespace

Mission* EntityManager::Missions() const {
    return world ? world->GetServices().missions : nullptr;
}

// Takes a snapshot of which missions are active, so one that becomes active later is not counted
// until this runs again. Without a mission service every flag is cleared.
void EntityManager::ArmMissions() {
    Mission* missions = Missions();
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
        // Only entities not yet dying are handled, so a death is processed once. The second test
        // comes after it because HandleDeath may set state 2, and the entity is then removed in
        // the same visit.
        if (entity->deathState == 0 && entity->hitPoints <= 0)
            HandleDeath(entity);
        if (entity->deathState == 2)
            RemoveEntity(entity);
        return true;
    });
}

void EntityManager::HandleDeath(Entity* entity) {
    timeSinceKill = 0;
    // Copied before the death handlers run, so the splats land where the entity died whatever the
    // handlers do to it.
    Vector<float> position(entity->x, entity->y);
    if (!world) {
        entity->Die();
        return;
    }
    if (entity->type == Entity::Player) {
        world->AddSplats(position, 10 + int(Vorn::g_rng.GetInt() % 20u));
        world->KillPlayer(entity);
    } else if (entity->ramCooldown > 0) {
        // A ram death skips CreditKill, so this path gives no points, experience, mission counts
        // or pickups.
        world->AddDirectionalDeath(entity);
        world->AddSplats(position, 4 + int(Vorn::g_rng.GetInt() % 6u));
    } else {
        CreditKill(entity);
    }
    // Every death handler leaves the entity dead; one that did not would have it killed again at every pass.
    if (entity->deathState == 0)
        entity->deathState = 2;
}

// Needs a world, which HandleDeath has checked. Stats may be missing: points and experience are
// then skipped, while missions, splats and drops still go ahead.
void EntityManager::CreditKill(Entity* entity) {
    const EntityTypeData& row = GetTypeData(entity->type);
    Vector<float> position(entity->x, entity->y);
    world->KillMonster(entity);
    Stats* stats = world->GetStats();
    if (stats)
        stats->AddPoints(row.points);
    // Runs after KillMonster, so the conditions see the damage kind and state name as that call
    // left them.
    CountKillMissions(entity);
    if (entity->hitPoints <= kOverkill) {
        world->AddSplats(position, 4 + int(Vorn::g_rng.GetInt() % 6u));
        // The half extra is truncated: 5 experience becomes 7.
        if (stats)
            stats->AddXp(int(float(row.xp) * 1.5f));
    } else {
        world->AddSplats(position, 2 + int(Vorn::g_rng.GetInt() % 3u));
        if (stats)
            stats->AddXp(row.xp);
    }
    DropPickups(entity, row);
    world->ShowTutorial2();
}

// Tests every armed row without stopping at the first match, so one kill can advance several
// missions.
void EntityManager::CountKillMissions(const Entity* entity) {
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
            counts = world && world->GetWeaponBoostTime() > 0;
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
        // The saturating add keeps a counter at its limit from wrapping round. With a target of
        // 100, a stored 98 becomes 99 and is written back; a stored 99 gives 100 and accomplishes
        // the mission instead.
        int count = SaturatingAdd(Vorn::g_registry->GetInt(m.key), 1);
        if (count >= m.target) {
            // The counter stays one below its target; the mission is done for this level.
            armedKills[i] = false;
            if (Mission* missions = Missions())
                missions->Accomplish(m.mission);
        } else {
            Vorn::g_registry->SetInt(m.key, count);
        }
    }
}

// Orbs drop whatever the cash roll gives. Several orbs are scattered by up to 15 towards positive
// x and y only, while a single one lands almost on the spot.
void EntityManager::DropPickups(const Entity* entity, const EntityTypeData& row) {
    float x = entity->x;
    float y = entity->y;
    float orbLifetime = HasPerk(world, kPerkOrbExtender) ? 4.0f : 3.0f;
    if (row.orbCount == 1) {
        world->DropOrb(x, y + 0.1f, orbLifetime);
    } else if (row.orbCount > 1) {
        for (int i = 0; i < row.orbCount; ++i) {
            // Drawn into locals because C++ does not fix the order in which arguments are
            // evaluated; this way x takes the first draw and y the second.
            float r1 = float(Vorn::g_rng.GetFloat());
            float r2 = float(Vorn::g_rng.GetFloat());
            world->DropOrb(x + 15 * r1, y + 15 * r2, orbLifetime);
        }
    }
    // Drawn even when the type's chance is 0, so each call uses up this random number.
    float r = float(Vorn::g_rng.GetFloat());
    if (r >= row.dropChance)
        return;
    if (ObstacleManager* obstacles = world->GetObstacles()) {
        // Cash is withheld when an obstacle lies within 1 of the spot.
        auto found = obstacles->QueryCircle(Vector<float>(x, y), 1.0f);
        if (found.Get() && !found->results.empty())
            return;
    }
    world->DropCash(x, y + 0.1f, HasPerk(world, kPerkGreed) ? 20.0f : 15.0f, row.dropCash);
}

} // namespace KrellixAI
