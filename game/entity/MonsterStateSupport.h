#pragma once
// What the monster states ask of the world: the player of the entity's world, the squared distance to it, facing
// it. Main thread only.

#include "game/core/FloatToInt.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityWorld.h"

namespace KrellixAI {

// The player of the world the entity lives in; null without a world or a player.
inline Entity* CurrentPlayer(const Entity* entity) {
    EntityWorld* world = entity->World();
    return world ? world->GetPlayer() : nullptr;
}

// A player that exists and whose hit points are not exactly 0.
inline Entity* LivingPlayer(const Entity* entity) {
    Entity* player = CurrentPlayer(entity);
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
