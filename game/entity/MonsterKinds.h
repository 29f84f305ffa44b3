#pragma once
// The monster-type facts the level reads, in one table by entity type, and the steering behaviours it treats
// apart. Kinds: the numbering the monsters' art is laid out by (animation sets, death pictures), kinds 1 to
// kMonsterKinds; a kind's type is read back from the same table, so the two directions cannot disagree. A new
// monster type is one row here.

#include "game/core/ShotType.h"
#include "game/entity/Entity.h"

namespace KrellixAI::MonsterKinds {

static_assert(Entity::HoundShooting == Entity::kTypeCount - 1, "the table below has a row for each type");

// Phase, amplitude and period (in animation frames) of a monster's speed wobble; period 0 leaves it unset.
struct SpeedWobble {
    float phase, amplitude, period;
};

struct TypeFacts {
    int kind;                 // 0 where a type has no monster art (type 0 and the player)
    bool hoversOverGround;    // ground obstacles (pits, water) do not push it away
    const char* firstState;   // the behaviour state entered after the spawn wait (null: none)
    SpeedWobble wobble;
};

inline constexpr TypeFacts kTypeFacts[Entity::kTypeCount] = {
    {0, false, nullptr, {0, 0, 0}},                        // no type
    {0, false, nullptr, {0, 0, 0}},                        // Player
    {1, false, "OctopusMove", {0.5f, 0.55f, 12}},          // OctopusSimple
    {7, false, "OctopusMove", {0.5f, 0.55f, 12}},          // OctopusShotAware
    {2, false, "OctopusMove", {2.0f, 0.75f, 12}},          // OctopusChaser
    {3, false, "SqueezerSeek", {-1.0f, 0.35f, 4}},         // SqueezerSimple
    {4, false, "SqueezerSeek", {1.0f, 0.2f, 4}},           // SqueezerTurning
    {5, false, "FishMove", {0, 0, 7}},                     // FishSimple
    {6, false, "FishMove", {0, 0, 7}},                     // FishThrowing
    {8, true, "FloaterMove", {0, 0, 0}},                   // FloaterSimple
    {9, true, "ElectricMove", {0, 0, 0}},                  // FloaterElectric
    {10, false, "HoundMove", {0, 0, 0}},                   // HoundSimple
    {11, false, "HoundMoveAvoid", {0.3f, 1.0f, 11}},       // HoundShooting
};

inline constexpr int kMonsterKinds = [] {
    int most = 0;
    for (const TypeFacts& facts : kTypeFacts)
        most = facts.kind > most ? facts.kind : most;
    return most;
}();

// 0 for a type out of range or without monster art.
constexpr int KindOfType(int type) { return type >= 0 && type < Entity::kTypeCount ? kTypeFacts[type].kind : 0; }

// False for a type out of range.
constexpr bool HoversOverGround(int type) {
    return type >= 0 && type < Entity::kTypeCount && kTypeFacts[type].hoversOverGround;
}

// Steering behaviours (indices into the script's behaviour table, Entity::behavior) the level treats apart.
inline constexpr int kPlayerBehavior = 1;     // the player's own: the avoidance passes leave it out
inline constexpr int kChargingSqueezer = 6;   // rams, and stops at obstacles in place of steering round them
inline constexpr int kRollingSqueezer = 7;    // rams

// The entity type drawn with kind's art; 0 for a kind outside 1 to kMonsterKinds.
constexpr int TypeOfKind(int kind) {
    if (kind < 1 || kind > kMonsterKinds)
        return 0;
    for (int type = 0; type < Entity::kTypeCount; ++type)
        if (kTypeFacts[type].kind == kind)
            return type;
    return 0;
}

namespace Check {
// Every kind names exactly one type, so reading the table backwards is sound.
constexpr bool EachKindOnce() {
    for (int kind = 1; kind <= kMonsterKinds; ++kind) {
        int types = 0;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            types += kTypeFacts[type].kind == kind;
        if (types != 1)
            return false;
    }
    for (int type = 0; type < Entity::kTypeCount; ++type)
        if (kTypeFacts[type].kind < 0 || kTypeFacts[type].kind > kMonsterKinds)
            return false;
    return true;
}
static_assert(EachKindOnce(), "every monster kind belongs to exactly one entity type");
} // namespace Check

// A rolling squeezer: it rams its neighbours and shrugs off most shots.
inline bool IsCharging(const Entity* entity) {
    return entity->behavior == kChargingSqueezer || entity->behavior == kRollingSqueezer;
}

// Whether a hit of a kind (a ShotType value) glances off the entity: a charging squeezer shrugs off all but fire
// and electricity. The hit still takes the level's rolling share of its damage, and leaves no blood.
inline bool ShrugsOff(const Entity* entity, int kind) {
    return IsCharging(entity) && kind != ShotType::Flamer && kind != ShotType::Electricity;
}

// Whether the level's obstacle pass steers the entity round obstacles (a charging squeezer stops at them instead).
inline bool SteersRoundObstacles(const Entity* entity) { return entity->behavior != kChargingSqueezer; }

} // namespace KrellixAI::MonsterKinds
