#pragma once
// What the monster states ask of the world: the game manager's player, the squared distance to it, facing it.
// Main thread only.

#include "game/core/FloatToInt.h"
#include "game/level/GameManager.h"
#include "game/entity/Entity.h"

namespace KrellixAI {

inline Entity* CurrentPlayer() {
    GameManager* game = GameManager::s_instance;
    return game ? game->player : nullptr;
}

// A player that exists and whose hit points are not exactly 0.
inline Entity* LivingPlayer() {
    Entity* player = CurrentPlayer();
    return player && player->hitPoints != 0.0f ? player : nullptr;
}

inline float DistanceSquared(const Entity* a, const Entity* b) {
    float dx = b->x - a->x;
    float dy = b->y - a->y;
    return dx * dx + dy * dy;
}

inline void FacePlayer(Entity* entity, const Entity* player) {
    entity->LookAt(TruncateToInt(player->x), TruncateToInt(player->y));
}

inline Vector<float> Position(const Entity* entity) {
    return Vector<float>(entity->x, entity->y);
}

} // namespace KrellixAI
