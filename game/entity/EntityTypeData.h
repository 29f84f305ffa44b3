#pragma once
// EntityTypeData: the nine values the game script sets per entity type (EntityManager's SetEntityData).
// Rows start at zero, so a type without a row has no hit points and does not move.

#include <cstdint>

namespace KrellixAI {

struct EntityTypeData {
    float turnRate = 0;     // largest look rotation per movement step, radians
    float speed = 0;        // movement per step at full steering length
    int32_t orbCount = 0;   // magic orbs dropped on a credited kill
    int32_t xp = 0;         // experience for a credited kill
    float ramDamage = 0;    // damage this type deals when it rams another entity
    float hitPoints = 0;    // initial and maximum hit points
    float dropChance = 0;   // chance (0 to 1) of a cash drop on a credited kill
    int32_t dropCash = 0;   // cash of that drop
    int32_t points = 0;     // score for a credited kill
};

} // namespace KrellixAI
