#pragma once
// The monster types, one row each: everything the game tells apart by an entity's type, read from its row by the
// entity, its manager, the movers, the bolts and the level. A row holds the script's name of the type, its art (the
// four animation sets and the death pictures), its behaviour states with the one entered after the spawn wait, its
// sounds, its speed wobble and slow-down, and what sets it apart in a step, a hit or a death. Kinds: the numbering
// the monsters' art is loaded in, kinds 1 to kMonsterKinds; a kind's type is read back from the same table, so the
// two directions cannot disagree. A new monster type is a value of Entity::Type, a row here, its states and its
// art (content).
// The steering behaviours the level treats apart follow the rows. Constant data; any thread.

#include "game/core/ShotType.h"
#include "game/entity/Entity.h"
#include "game/entity/EntitySound.h"
#include "game/entity/FishStates.h"
#include "game/entity/HoundStates.h"
#include "game/entity/OctopusStates.h"
#include "game/entity/SqueezerStates.h"

#include <span>
#include <string_view>

namespace KrellixAI::MonsterKinds {

// Phase, amplitude and period (in animation frames) of a monster's speed wobble; period 0 leaves it unset.
struct SpeedWobble {
    float phase, amplitude, period;
};

// An animation set: directions, frames per direction and the base of its frame names (null: no set).
struct SetShape {
    int directions;
    int frames;
    const char* base;
};

// The death pictures by name: the single death (burnt up), the format of the deaths by facing (%s: the name of one
// of eight directions) and a second death that takes the place of half of those (null: none).
struct DeathArt {
    const char* single;
    const char* byFacing;
    const char* second;
};

// A sound picked at random among choices ids from first on; one choice draws no random number.
struct SoundChoice {
    int first;
    int choices;
};
inline constexpr int kNoSound = -1;

// A behaviour state of a type: its name and how one is made for an entity of the type, which then owns it.
struct StateRecipe {
    const char* name;
    EntityState* (*make)(int type);
};

template <class State, auto... arguments>
EntityState* NewState(int) {
    return new State(arguments...);
}
// The tentaclers' move steers by the behaviour their type numbers.
template <class State>
EntityState* NewStateOfType(int type) {
    return new State(type);
}

struct TypeFacts {
    const char* name = nullptr;                 // scoped as the script's table "EntityType" is built; null: no type
    int kind = 0;                               // 1 to kMonsterKinds; 0 where a type has no monster art
    SetShape sets[Entity::kAnimationSlots] = {};   // the entity's animation slots: walk, attack, idle and extra
    DeathArt deaths = {};
    const char* firstState = nullptr;           // entered after the spawn wait
    std::span<const StateRecipe> states = {};   // registered in this order, after the spawn wait
    const char* bumpState = nullptr;            // a ram or an obstacle contact sends it there unhurt (null: none)
    SpeedWobble wobble = {0, 0, 0};
    float slowFactor = 1.0f;                    // of the speed while a slow-down runs
    SoundChoice hurtSound = {Sfx::OCTOPUS_HIT1, 3};
    int deathBang = kNoSound;                   // played before the death sound
    SoundChoice deathSound = {Sfx::DEATH1, 3};
    bool hoversOverGround = false;              // ground obstacles (pits, water) do not push it away
    bool turningMover = false;                  // moves by the turning mover: it may face away from its heading
    bool boltsPassBy = false;                   // an electricity bolt never jumps to it
    bool bigShadow = false;
    bool selfExplodes = false;                  // its death asks the script for a burst of glop
    bool leavesGibs = false;
};

namespace States {
inline constexpr StateRecipe kOctopus[] = {
    {"OctopusMove", NewStateOfType<OctopusStates::Move>},
    {"OctopusAttack", NewState<OctopusStates::Attack>},
};
inline constexpr StateRecipe kSqueezerSimple[] = {
    {"SqueezerSeek", NewState<SqueezerStates::SeekAndBypass>},
    {"SqueezerMove", NewState<SqueezerStates::MoveStraight>},
    {"SqueezerAttack", NewState<SqueezerStates::AttackRolling>},
    {"SqueezerBump", NewState<SqueezerStates::Bump>},
    {"SqueezerShocked", NewState<SqueezerStates::Shocked>},
};
inline constexpr StateRecipe kSqueezerTurning[] = {
    {"SqueezerSeek", NewState<SqueezerStates::SeekIdle>},
    {"SqueezerMove", NewState<SqueezerStates::MoveAndTurn>},
    {"SqueezerMoveStraight", NewState<SqueezerStates::MoveStraight>},
    {"SqueezerAttack", NewState<SqueezerStates::AttackWalking>},
    {"SqueezerBump", NewState<SqueezerStates::Bump>},
    {"SqueezerShocked", NewState<SqueezerStates::Shocked>},
};
// A float cannot be a template argument on every compiler we build with, so the simple fish's move has its maker.
inline EntityState* NewSimpleFishMove(int) {
    return new FishStates::Move(8000, 15000, 22500.0f);
}
inline constexpr StateRecipe kFishSimple[] = {
    {"FishMove", NewSimpleFishMove},
    {"FishAttack", NewState<FishStates::Attack>},
    {"FishRage", NewState<FishStates::Rage>},
};
inline constexpr StateRecipe kFishThrowing[] = {
    {"FishMove", NewState<FishStates::MoveAndThrow>},
    {"FishAttack", NewState<FishStates::Attack>},
    {"FishRage", NewState<FishStates::RageAndThrow>},
};
inline constexpr StateRecipe kFloaterSimple[] = {
    {"FloaterMove", NewState<FloaterStates::Move, 8>},
    {"FloaterAttack", NewState<FloaterStates::Attack>},
    {"FloaterAttack2", NewState<FloaterStates::Attack2>},
};
inline constexpr StateRecipe kFloaterElectric[] = {
    {"ElectricMove", NewState<FloaterStates::EMove, 9>},
    {"ElectricAttack", NewState<FloaterStates::EAttack>},
};
inline constexpr StateRecipe kHoundSimple[] = {
    {"HoundMove", NewState<HoundStates::Move, 4>},
    {"HoundAttack", NewState<HoundStates::Attack>},
};
inline constexpr StateRecipe kHoundShooting[] = {
    {"HoundMoveAvoid", NewState<HoundStates::MoveAvoid>},
    {"HoundIdleBefore", NewState<HoundStates::IdleBefore>},
    {"HoundShoot", NewState<HoundStates::Shoot>},
    {"HoundIdleAfter", NewState<HoundStates::IdleAfter>},
};
} // namespace States

// By Entity::Type value.
inline constexpr TypeFacts kTypeFacts[Entity::kTypeCount] = {
    {},   // no type
    {
        .name = "Entity::Player",
        .sets = {{32, 10, "gfx/player/Walk"}},
        .slowFactor = 0.7f,
    },
    {
        .name = "Entity::OctopusSimple",
        .kind = 1,
        .sets = {{8, 12, "gfx/tentacler/Enemy1_Walk"}, {8, 8, "gfx/tentacler/Enemy1_Attack"}},
        .deaths = {"gfx/tentacler/Enemy1_Death_Fire_000.ani", "gfx/tentacler/Enemy1_Death_Shot_%s.ani",
                   "gfx/tentacler/Enemy1_Death2_000.ani"},
        .firstState = "OctopusMove",
        .states = States::kOctopus,
        .wobble = {0.5f, 0.55f, 12},
    },
    {
        .name = "Entity::OctopusShotAware",
        .kind = 7,
        .sets = {{8, 12, "gfx/tentacler3/Enemy1_Walk"}, {8, 8, "gfx/tentacler3/Enemy1_Attack"}},
        .deaths = {"gfx/tentacler3/Enemy1_Death_Fire_000.ani", "gfx/tentacler3/Enemy1_Death_Shot_%s.ani",
                   "gfx/tentacler3/Enemy1_Death2_000.ani"},
        .firstState = "OctopusMove",
        .states = States::kOctopus,
        .wobble = {0.5f, 0.55f, 12},
    },
    {
        .name = "Entity::OctopusChaser",
        .kind = 2,
        .sets = {{8, 12, "gfx/tentacler2/Enemy1_Walk"}, {8, 8, "gfx/tentacler2/Enemy1_Attack"}},
        .deaths = {"gfx/tentacler2/Enemy1_Death_Fire_000.ani", "gfx/tentacler2/Enemy1_Death_Shot_%s.ani",
                   "gfx/tentacler2/Enemy1_Death2_000.ani"},
        .firstState = "OctopusMove",
        .states = States::kOctopus,
        .wobble = {2.0f, 0.75f, 12},
    },
    {
        .name = "Entity::SqueezerSimple",
        .kind = 3,
        .sets = {{8, 7, "gfx/squeezer/Enemy2_Wheelie"}, {}, {1, 18, "gfx/squeezer/Enemy2_Idle"},
                 {8, 24, "gfx/squeezer/Enemy2_Bounce"}},
        .deaths = {"gfx/squeezer/Enemy2_Death_000.ani", "gfx/squeezer/Enemy2_Death_%s.ani", nullptr},
        .firstState = "SqueezerSeek",
        .states = States::kSqueezerSimple,
        .bumpState = "SqueezerBump",
        .wobble = {-1.0f, 0.35f, 4},
        .deathSound = {Sfx::ROLLER_DEATH, 1},
    },
    {
        .name = "Entity::SqueezerTurning",
        .kind = 4,
        .sets = {{8, 7, "gfx/squeezer2/Enemy2_Wheelie"}, {8, 7, "gfx/squeezer2/Enemy2_Bite"},
                 {1, 18, "gfx/squeezer2/Enemy2_Idle"}, {8, 24, "gfx/squeezer2/Enemy2_Bounce"}},
        .deaths = {"gfx/squeezer2/Enemy2_Death_000.ani", "gfx/squeezer2/Enemy2_Death_%s.ani", nullptr},
        .firstState = "SqueezerSeek",
        .states = States::kSqueezerTurning,
        .bumpState = "SqueezerBump",
        .wobble = {1.0f, 0.2f, 4},
        .slowFactor = 0.4f,
        .deathSound = {Sfx::ROLLER_DEATH, 1},
    },
    {
        .name = "Entity::FishSimple",
        .kind = 5,
        .sets = {{8, 8, "gfx/fish/Enemy3_Walk"}, {8, 11, "gfx/fish/Enemy3_Attack"}, {8, 8, "gfx/fish/Enemy3_Rage"}},
        .deaths = {"gfx/fish/Enemy3_Death_000.ani", "gfx/fish/Enemy3_Death_%s.ani", nullptr},
        .firstState = "FishMove",
        .states = States::kFishSimple,
        .wobble = {0, 0, 7},
        .hurtSound = {Sfx::FISH_HIT1, 2},
        .deathBang = Sfx::FISH_EXPLOSION,
        .deathSound = {Sfx::FISH_DEATH1, 3},
        .selfExplodes = true,
    },
    {
        .name = "Entity::FishThrowing",
        .kind = 6,
        .sets = {{8, 8, "gfx/fish2/Enemy3_Walk"}, {8, 11, "gfx/fish2/Enemy3_Attack"}, {8, 8, "gfx/fish2/Enemy3_Rage"},
                 {8, 20, "gfx/fish2/Enemy3_Throw"}},
        .deaths = {"gfx/fish2/Enemy3_Death_000.ani", "gfx/fish2/Enemy3_Death_%s.ani", nullptr},
        .firstState = "FishMove",
        .states = States::kFishThrowing,
        .wobble = {0, 0, 7},
        .hurtSound = {Sfx::FISH_HIT1, 2},
        .deathSound = {Sfx::FISH_DEATH1, 3},
    },
    {
        .name = "Entity::FloaterSimple",
        .kind = 8,
        .sets = {{8, 16, "gfx/floater/Enemy4_Walk"}, {8, 14, "gfx/floater/Enemy4_Attack"}, {},
                 {8, 10, "gfx/floater/Enemy4_Attack2"}},
        .deaths = {"gfx/floater/Enemy4_Death_000.ani", "gfx/floater/Enemy4_Death_%s.ani", nullptr},
        .firstState = "FloaterMove",
        .states = States::kFloaterSimple,
        .deathSound = {Sfx::FLOATER_DIE1, 2},
        .hoversOverGround = true,
    },
    {
        .name = "Entity::FloaterElectric",
        .kind = 9,
        // Its extra set is a second set of its attack's pictures.
        .sets = {{8, 11, "gfx/floater2/Enemy5_Walk"}, {8, 10, "gfx/floater2/Enemy5_Attack"}, {},
                 {8, 10, "gfx/floater2/Enemy5_Attack"}},
        .deaths = {"gfx/floater2/Enemy5_Death_000.ani", "gfx/floater2/Enemy5_Death_%s.ani", nullptr},
        .firstState = "ElectricMove",
        .states = States::kFloaterElectric,
        .deathSound = {Sfx::FLOATER_ELECTRIC_DIE, 1},
        .hoversOverGround = true,
        .turningMover = true,
        .boltsPassBy = true,
    },
    {
        .name = "Entity::HoundSimple",
        .kind = 10,
        .sets = {{8, 11, "gfx/hound/Enemy6_Walk"}, {8, 8, "gfx/hound/Enemy6_Attack"}},
        .deaths = {"gfx/hound/Enemy6_Death_000.ani", "gfx/hound/Enemy6_Death_%s.ani", nullptr},
        .firstState = "HoundMove",
        .states = States::kHoundSimple,
        .deathSound = {Sfx::HOUND_DIE1, 2},
    },
    {
        .name = "Entity::HoundShooting",
        .kind = 11,
        // Its idle set is the first frame of its walk.
        .sets = {{8, 11, "gfx/hound2/Enemy7_Walk"}, {}, {8, 1, "gfx/hound2/Enemy7_Walk"},
                 {8, 9, "gfx/hound2/Enemy7_Shot"}},
        .deaths = {"gfx/hound2/Enemy7_Death_000.ani", "gfx/hound2/Enemy7_Death_%s.ani", nullptr},
        .firstState = "HoundMoveAvoid",
        .states = States::kHoundShooting,
        .wobble = {0.3f, 1.0f, 11},
        .deathSound = {Sfx::HOUND_SHOOTING_DIE, 1},
        .bigShadow = true,
        .leavesGibs = true,
    },
};

// The row of a type; the row of no type for a type out of range.
constexpr const TypeFacts& Of(int type) { return kTypeFacts[type >= 0 && type < Entity::kTypeCount ? type : 0]; }

inline constexpr int kMonsterKinds = [] {
    int most = 0;
    for (const TypeFacts& facts : kTypeFacts)
        most = facts.kind > most ? facts.kind : most;
    return most;
}();

// 0 for a type out of range or without monster art.
constexpr int KindOfType(int type) { return Of(type).kind; }

// False for a type out of range.
constexpr bool HoversOverGround(int type) { return Of(type).hoversOverGround; }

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
// Every type from the player on has its row (a row left out would read as no type), and only those.
constexpr bool EveryTypeHasItsRow() {
    if (kTypeFacts[0].name)
        return false;
    for (int type = Entity::Player; type < Entity::kTypeCount; ++type)
        if (!kTypeFacts[type].name)
            return false;
    return true;
}
static_assert(EveryTypeHasItsRow(), "a row for each entity type");

// Every kind names exactly one type, so reading the table backwards is sound; a monster has its art and states.
constexpr bool EachKindOnce() {
    for (int kind = 1; kind <= kMonsterKinds; ++kind) {
        int types = 0;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            types += kTypeFacts[type].kind == kind;
        if (types != 1)
            return false;
    }
    for (int type = 0; type < Entity::kTypeCount; ++type) {
        const TypeFacts& facts = kTypeFacts[type];
        if (facts.kind < 0 || facts.kind > kMonsterKinds)
            return false;
        if (facts.kind && (!facts.deaths.single || !facts.deaths.byFacing || !facts.firstState || facts.states.empty()))
            return false;
    }
    return true;
}
static_assert(EachKindOnce(), "every monster kind belongs to exactly one entity type");

constexpr bool Registers(const TypeFacts& facts, std::string_view name) {
    for (const StateRecipe& state : facts.states)
        if (name == state.name)
            return true;
    return false;
}
// A state a row sends its monster to is one the row registers.
constexpr bool NamedStatesRegistered() {
    for (const TypeFacts& facts : kTypeFacts) {
        if ((facts.firstState && !Registers(facts, facts.firstState)) ||
            (facts.bumpState && !Registers(facts, facts.bumpState)))
            return false;
    }
    return true;
}
static_assert(NamedStatesRegistered(), "a row's first and bump states are among its states");
} // namespace Check

// Steering behaviours (indices into the script's behaviour table, Entity::behavior) the level treats apart.
inline constexpr int kPlayerBehavior = 1;     // the player's own: the avoidance passes leave it out
inline constexpr int kChargingSqueezer = 6;   // rams, and stops at obstacles in place of steering round them
inline constexpr int kRollingSqueezer = 7;    // rams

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
