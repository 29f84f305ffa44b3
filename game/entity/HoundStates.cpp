/*
 * Runs the shooting hound's cycle of moving, aiming, firing and resting, each state handing over
 * by name to the next. Each keeps its own timer, zeroed in OnEnter and advanced by the step's
 * length. The three standing states clear pendingMovement at the end of a step to hold the hound
 * in place.
 */
#include "game/entity/HoundStates.h"

#include "game/entity/MonsterDraws.h"
#include "game/entity/MonsterStateSupport.h"

namespace KrellixAI {
namespace HoundStates {

namespace {

float Seconds(unsigned elapsedMs) {
    return float(elapsedMs) * 0.001f;
}

} // namespace

void MoveAvoid::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(0);
    entity->frameTime = 1.0f / 15.0f;
    entity->behavior = 10;
    timer = 0;
}

void MoveAvoid::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    Entity* player = CurrentPlayer(entity);
    if (!player)
        return;
    timer += Seconds(elapsedMs);
    // The band is not looked at during the first second, so a hound that has just rested moves on
    // even if it is already at the right distance.
    if (timer < kSettle)
        return;
    float d2 = DistanceSquared(entity, player);
    if (d2 > kBandMin2 && d2 < kBandMax2)
        machine->ChangeState("HoundIdleBefore");
}

void IdleBefore::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(2);
    entity->behavior = 0;
    timer = 0;
}

void IdleBefore::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    Entity* player = CurrentPlayer(entity);
    if (!player)
        return;
    FacePlayer(entity, player);
    timer += Seconds(elapsedMs);
    if (timer > 0.5f)
        machine->ChangeState("HoundShoot");
    entity->pendingMovement = Vector<float>();
}

void Shoot::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->behavior = 0;
    entity->SetAnimation(3);
    entity->frameTime = 1.0f / 30.0f;
    timer = 0;
    shotsFired = 0;
}

void Shoot::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    Entity* player = CurrentPlayer(entity);
    if (!player)
        return;
    EntityWorld* world = entity->World();   // there, since the player came from it
    FacePlayer(entity, player);
    timer += Seconds(elapsedMs);
    // Shot n, counted from 0, is due at (9n + 5) * 0.033 s: 0.165, 0.462, 0.759, 1.056 and 1.353.
    // The loop lets a long step fire all the shots it has passed. A sixth would be due at 1.65,
    // after kDuration.
    while (timer > float(9 * shotsFired + 5) * kShotSpacing) {
        ++shotsFired;
        world->HoundShot();
        // The launch flash alternates between the hound's two sides.
        world->AddEnemyLaunchEffect(entity, shotsFired % 2 == 0 ? 1 : 0);
    }
    if (timer > kDuration)
        machine->ChangeState("HoundIdleAfter");
    entity->pendingMovement = Vector<float>();
}

void IdleAfter::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(2);
    entity->behavior = 0;
    timer = 0;
}

// Needs no player, unlike the other three updates, so the rest runs out even when there is none.
void IdleAfter::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    timer += Seconds(elapsedMs);
    if (timer > 1.0f)
        machine->ChangeState("HoundMoveAvoid");
    entity->pendingMovement = Vector<float>();
}

} // namespace HoundStates
} // namespace KrellixAI
