/*
 * Moves a fish between chasing, attacking at close range and raging, by its squared distance to
 * the player. Move starts a rage once its countdown runs out, and both rage states lead back to
 * FishMove. In the throwing variant the rage is also the wait before ThrowAt, which checks the
 * line, calls the Lua script and starts the animation whose last frame ends the state.
 */
#include "game/entity/FishStates.h"

#include "game/entity/EntitySound.h"
#include "game/entity/MonsterDraws.h"
#include "game/entity/MonsterStateSupport.h"
#include "game/entity/SteeringMath.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/script/ScriptCatalogue.h"

#include <cmath>

namespace KrellixAI {
namespace FishStates {

namespace {

constexpr float kAttackRange2 = 1600.0f;
constexpr float kThrowMin2 = 2500.0f;
constexpr int kThrowWeapon = 12;

// RandShort gives 0 to 32767, so the wait is 250 to 749 ms; a draw of 16384 gives 500.
unsigned ThrowWait() {
    return 250u + unsigned(float(RandShort()) * 125.0f / 8192.0f);
}

void CallFireWeapon(Entity* fish, const Vector<float>& dir) {
    EntityWorld* world = fish->World();
    Vorn::Lua* lua = world ? world->GetLua() : nullptr;
    // Leaves before the first push, so without a valid script state nothing is put on the Lua
    // stack.
    if (!lua || !lua->IsValid())
        return;
    lua_State* L = lua->state;
    lua_pushnumber(L, kThrowWeapon);
    Entity::Push(L, fish);
    lua_pushnumber(L, dir.x);
    lua_pushnumber(L, dir.y);
    CallScriptFunction(lua, ScriptFunction::EntityFireWeapon);
}

} // namespace

void Move::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    // Bounds of 8000 and 15000 with a draw of 16384 give 11500 ms; equal bounds give a fixed time.
    remaining = unsigned(float(minimum) + float(maximum - minimum) * float(RandShort()) / 32768.0f);
    entity->SetAnimation(0);
    entity->behavior = 5;
}

void Move::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    Entity* player = LivingPlayer(entity);
    if (!player)
        return;
    float d2 = DistanceSquared(entity, player);
    if (d2 < kAttackRange2) {
        machine->ChangeState("FishAttack");
    } else if (d2 > rageDistanceSquared) {
        // The countdown runs only beyond the rage distance; a player who comes nearer pauses it
        // without resetting it.
        if (elapsedMs < remaining) {
            remaining -= elapsedMs;
        } else {
            remaining = 0;
            machine->ChangeState("FishRage");
        }
    }
}

void Attack::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(1);
}

void Attack::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = LivingPlayer(entity);
    // Move enters the attack below 1600 and this leaves it above 1600, so at exactly 1600 neither
    // state switches.
    if (!player || DistanceSquared(entity, player) > kAttackRange2) {
        machine->ChangeState("FishMove");
        return;
    }
    if (RandFloat() < 0.01f)
        PlayEntitySound(LevelAudio(entity->World()), Sfx::OCTOPUS_ATTACK1 + int(Vorn::g_rng.GetInt() % 6u), Position(entity));
}

void Rage::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(2);
    entity->behavior = 0;
    // Gives 250 to 1999 ms.
    remaining = 250u + unsigned(float(RandShort()) * 875.0f / 16384.0f);
}

void Rage::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    if (elapsedMs < remaining) {
        remaining -= elapsedMs;
        if (Entity* player = CurrentPlayer(entity))
            FacePlayer(entity, player);
    } else {
        machine->ChangeState("FishMove");
    }
}

void RageAndThrow::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(2);
    entity->behavior = 0;
    remaining = ThrowWait();
    throwing = false;
    // One or two attempts, equally likely, since the division yields 0 or 1.
    attemptsLeft = int8_t(1 + RandShort() / 16384);
    PlayUnplacedEntitySound(LevelAudio(entity->World()), Sfx::SPIT_PREP);
}

void RageAndThrow::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    Entity* player = CurrentPlayer(entity);
    if (elapsedMs < remaining) {
        remaining -= elapsedMs;
        if (player)
            FacePlayer(entity, player);
        return;
    }
    // A successful throw leaves remaining at 0, so later steps arrive here and wait for the last
    // frame. ThrowAt turned looping off; it must be on again for the animations that follow.
    if (throwing) {
        AnimationSet* set = entity->GetAnimation().Get();
        int lastFrame = (set ? set->GetFrameCount() : 1) - 1;
        if (entity->frameIndex == lastFrame) {
            entity->looping = true;
            machine->ChangeState("FishMove");
        }
        return;
    }
    remaining = 0;
    if (player && attemptsLeft > 0) {
        --attemptsLeft;
        // A failed try with another left draws a new wait; a failed last one leaves remaining at
        // 0, so the next step goes on to FishMove.
        throwing = ThrowAt(entity, player);
        if (attemptsLeft > 0 && !throwing)
            remaining = ThrowWait();
        return;
    }
    machine->ChangeState("FishMove");
}

bool ThrowAt(Entity* fish, Entity* target) {
    float d2 = DistanceSquared(fish, target);
    if (!(d2 > kThrowMin2))
        return false;
    Vector<float> dir = Unit(Position(target) - Position(fish));
    EntityWorld* world = fish->World();
    ObstacleManager* obstacles = world ? world->GetObstacles() : nullptr;
    // Any hit up to the target's distance blocks the throw; without an obstacle manager the line
    // counts as clear.
    if (obstacles && !obstacles->RayTrace(Position(fish), dir, std::sqrt(d2), false)->hits.empty())
        return false;
    FacePlayer(fish, target);
    CallFireWeapon(fish, dir);
    fish->SetAnimation(3);
    fish->looping = false;
    return true;
}

} // namespace FishStates
} // namespace KrellixAI
