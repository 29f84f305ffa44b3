/*
 * Answers what entities ask about the level (damage factors, muzzle offset, player position, view
 * avoidance, obstacles) and carries out their deaths. The player pointer ties these together: once
 * KillPlayer clears it, GetPlayerPosition reports false and GetLineOfSightAvoidance gives no push.
 * Without an obstacle manager no position counts as blocked.
 */
#include "game/GameManager.h"

#include "game/Direction.h"
#include "game/entity/Entity.h"
#include "game/obstacle/ObstacleManager.h"

#include <cmath>

GameManager* GameManager::s_instance = nullptr;

float GameManager::GetDamageFactor(int kind, int entityType) {
    if (entityType != KrellixAI::Entity::Player)
        return 1.0f;
    if (kind == 9)
        return 0.5f;
    if (kind == KrellixAI::Entity::kDamageFishGlop)
        return 4.0f;
    return 1.0f;
}

float GameManager::GetContactDamageFactor(int, int rammedType) {
    return rammedType == KrellixAI::Entity::Player ? 1.0f : 0.1f;
}

void GameManager::KillPlayer(KrellixAI::Entity* entity) {
    entity->Die();
    // Only the pointer value is compared here, so the entity is not read again after Die.
    if (player == entity)
        player = nullptr;
}

void GameManager::KillMonster(KrellixAI::Entity* entity) {
    if (autoAimTarget.Get() == entity)
        autoAimTarget = nullptr;
    entity->Die();
    if (!lua || !lua->IsValid())
        return;
    // A missing function or a script error leaves its message as the one value: drop it.
    int top = lua_gettop(lua->state);
    lua->Call("MonsterKilled", 0, 0);
    lua_settop(lua->state, top);
}

void GameManager::AddDirectionalDeath(KrellixAI::Entity* entity) {
    entity->deathState = 2;
}

Vector<float> GameManager::GetMuzzleOffset(const Vector<float>& look) {
    const float facing[2] = {look.x, look.y};
    const float* offset = KrellixAI::GetMuzzleOffset32(KrellixAI::GetDirection32(facing));
    return Vector<float>(offset[0], offset[1]);
}

bool GameManager::GetPlayerPosition(Vector<float>* position) const {
    if (!player)
        return false;
    *position = Vector<float>(player->x, player->y);
    return true;
}

Vector<float> GameManager::GetLineOfSightAvoidance(const KrellixAI::Entity* entity, float coneCosine,
                                                   float strength) const {
    if (!player)
        return Vector<float>();
    Vector<float> d(entity->x - player->x, entity->y - player->y);
    const Vector<float>& l = player->look;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Comparing against length * coneCosine avoids a division, so an entity exactly on the player
    // needs no special case.
    if (d.x * l.x + d.y * l.y < length * coneCosine)
        return Vector<float>();
    Vector<float> n(l.y, -l.x);
    float s = d.x * n.x + d.y * n.y;
    // On the line itself the push still has to go somewhere, and never through a division by zero.
    if (std::fabs(s) < 0.001f)
        s = 0.001f;
    // s is the signed sideways distance from the view line, so the push points away from the line
    // and grows near it. With look (1, 0), n is (0, -1); an entity 2 to the +y side has s = -2,
    // and strength 4 gives (0, 2).
    return n * (strength / s);
}

bool GameManager::IsBlockedByObstacle(const Vector<float>& position) const {
    if (!obstacleManager)
        return false;
    return !obstacleManager->QueryCircle(position, KrellixAI::Entity::AVERAGE_RADIUS)->results.empty();
}
