#include "game/entity/CloseRangeStates.h"

#include "game/entity/EntitySound.h"
#include "game/entity/MonsterDraws.h"
#include "game/entity/MonsterStateSupport.h"

namespace KrellixAI {
namespace CloseRangeStates {

void ChaseMove::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(0);
    entity->behavior = behavior;
}

void ChaseMove::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = CurrentPlayer(entity);
    if (player && DistanceSquared(entity, player) < kAttackRange2)
        machine->ChangeState(PickAttack());
}

// The behaviour stays as the move state left it: the monster keeps steering at the player while it attacks.
void CloseAttack::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(animation);
}

void CloseAttack::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = CurrentPlayer(entity);
    if (!player)
        return;
    if (DistanceSquared(entity, player) > kAttackRange2)
        machine->ChangeState(moveName);
    else
        throttle->Play(LevelAudio(entity->World()), Position(entity));
}

} // namespace CloseRangeStates
} // namespace KrellixAI
