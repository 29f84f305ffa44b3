// The game manager's answers to the shots, the blasts, the statistics, the sounds and the missions (ShotLevelHooks,
// ExplosionLevel, StatsLevel, SoundListener, MissionBanner) and to the entities' damage and steering questions.
#include "game/level/GameManager.h"

#include "game/core/Direction.h"
#include "engine/base/RNG.h"
#include "game/world/Map.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/interface/GameplayInterface.h"
#include "game/pickup/PickupManager.h"
#include "game/shot/ShotManager.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/progression/Perks.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

GameManager* GameManager::s_instance = nullptr;

float GameManager::GetDamageFactor(int kind, int entityType) {
    return shotResolver.GetDamageFactor(kind, entityType);
}

void GameManager::AddDamageFlash(float damage) {
    // Entries wait for the HUD to take them; a world without one keeps none.
    if (state.hud)
        state.hudFeed.bites.push_back(damage);
}

float GameManager::GetContactDamageFactor(int, int rammedType) {
    return rammedType == KrellixAI::Entity::Player ? 1.0f : 0.1f;
}

Vector<float> GameManager::GetMuzzleOffset(const Vector<float>& look) {
    const float facing[2] = {look.x, look.y};
    const float* offset = KrellixAI::GetMuzzleOffset32(KrellixAI::GetDirection32(facing));
    return Vector<float>(offset[0], offset[1]);
}

void GameManager::HoldGridStill(bool hold) {
    if (!hold) {
        gridStillDepth = std::max(gridStillDepth - 1, 0);
        return;
    }
    // Packed once for the stretch: while it lasts the chains and places the copy was made of stay as they are.
    if (gridStillDepth++ == 0)
        gridStillPacked = state.segmentTable.Pack();
}

bool GameManager::GetListenerPosition(Vector<float>* position) const {
    if (!state.player)
        return false;
    *position = Vector<float>(state.player->x, state.player->y);
    return true;
}

Vector<float> GameManager::GetLineOfSightAvoidance(const KrellixAI::Entity* entity, float coneCosine,
                                                   float strength) const {
    if (!state.player)
        return Vector<float>();
    Vector<float> d(entity->x - state.player->x, entity->y - state.player->y);
    const Vector<float>& l = state.player->look;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (d.x * l.x + d.y * l.y < length * coneCosine)
        return Vector<float>();
    Vector<float> n(l.y, -l.x);
    float s = d.x * n.x + d.y * n.y;
    // On the line itself the push still has to go somewhere, and never through a division by zero.
    if (std::fabs(s) < 0.001f)
        s = 0.001f;
    return n * (strength / s);
}

bool GameManager::HasToughSkin() const {
    return state.stats && state.stats->HasPerk(KrellixAI::ToughSkin);
}

void GameManager::SwitchOnPerk(int perk) {
    switch (perk) {
    case KrellixAI::Slaughter:
        state.slaughter = true;
        break;
    case KrellixAI::Unstoppable:
        if (state.entityManager)
            state.entityManager->unstoppable = true;
        break;
    case KrellixAI::Sniper:
        state.sniper = true;
        break;
    case KrellixAI::ColdVengeance:
        state.weaponBoostDuration *= 2.0f;
        if (state.pickupManager)
            state.pickupManager->ApplyWeaponBoost();
        break;
    case KrellixAI::FirstAid:
        if (state.pickupManager)
            state.pickupManager->healAmount *= 2.0f;
        break;
    default:
        break;
    }
}

void GameManager::ShowMissionAccomplished(int slot) {
    if (state.hud)
        state.hudFeed.missionsAccomplished.push_back(slot);
}

bool GameManager::IsBlockedByObstacle(const Vector<float>& position) const {
    if (!state.obstacleManager)
        return false;
    return !state.obstacleManager->QueryCircle(position, KrellixAI::Entity::AVERAGE_RADIUS)->results.empty();
}

void GameManager::AddShot(KrellixAI::Entity* owner, float x, float y, float dx, float dy, float speed, float damage,
                          float push, int shotType, int life, int substeps, bool boosted, bool deferred) {
    if (state.shotManager)
        state.shotManager->AddShot(owner, Vector<float>(x, y), Vector<float>(dx, dy), speed, damage, push, shotType,
                                   life, substeps, boosted, deferred);
}

int GameManager::RenderHeatNoise(int8_t* buffer, const int size[2]) {
    if (!buffer || size[0] <= 0 || size[1] <= 0)
        return 0;
    if (state.shotManager) {
        static const int kNoCamera[2] = {0, 0};
        state.shotManager->RenderHeat(buffer, size, state.map ? state.map->camera : kNoCamera);
    }
    return effects.nuke.FillHeatNoise(buffer, size);
}

} // namespace KrellixAI
