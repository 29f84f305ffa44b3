#pragma once
// Monster kinds: the numbering the monsters' art is laid out by (animation sets, death pictures), kinds 1 to
// kMonsterKinds. One table gives each entity type its kind; a kind's type is read back from the same table, so the
// two directions cannot disagree.

#include "game/entity/Entity.h"

namespace KrellixAI::MonsterKinds {

static_assert(Entity::HoundShooting == Entity::kTypeCount - 1, "the table below has a row for each type");

// The kind of each entity type; 0 where a type has no monster art (type 0 and the player).
inline constexpr int kKindOfType[Entity::kTypeCount] = {
    0,    // no type
    0,    // Player
    1,    // OctopusSimple
    7,    // OctopusShotAware
    2,    // OctopusChaser
    3,    // SqueezerSimple
    4,    // SqueezerTurning
    5,    // FishSimple
    6,    // FishThrowing
    8,    // FloaterSimple
    9,    // FloaterElectric
    10,   // HoundSimple
    11,   // HoundShooting
};

inline constexpr int kMonsterKinds = [] {
    int most = 0;
    for (int kind : kKindOfType)
        most = kind > most ? kind : most;
    return most;
}();

// 0 for a type out of range or without monster art.
constexpr int KindOfType(int type) { return type >= 0 && type < Entity::kTypeCount ? kKindOfType[type] : 0; }

// The entity type drawn with kind's art; 0 for a kind outside 1 to kMonsterKinds.
constexpr int TypeOfKind(int kind) {
    if (kind < 1 || kind > kMonsterKinds)
        return 0;
    for (int type = 0; type < Entity::kTypeCount; ++type)
        if (kKindOfType[type] == kind)
            return type;
    return 0;
}

namespace Check {
// Every kind names exactly one type, so reading the table backwards is sound.
constexpr bool EachKindOnce() {
    for (int kind = 1; kind <= kMonsterKinds; ++kind) {
        int types = 0;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            types += kKindOfType[type] == kind;
        if (types != 1)
            return false;
    }
    for (int type = 0; type < Entity::kTypeCount; ++type)
        if (kKindOfType[type] < 0 || kKindOfType[type] > kMonsterKinds)
            return false;
    return true;
}
static_assert(EachKindOnce(), "every monster kind belongs to exactly one entity type");
} // namespace Check

} // namespace KrellixAI::MonsterKinds
