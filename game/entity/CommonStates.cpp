/*
 * Counts a wait down by each step's elapsed time, then changes to the state named at construction.
 */
#include "game/entity/CommonStates.h"

#include "game/entity/Entity.h"

namespace KrellixAI {
namespace CommonStates {

void Spawn::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->behavior = 0;
    remainingMs = kWaitMs;
}

void Spawn::Update(Entity*, StateMachine* machine, unsigned elapsedMs) {
    // Strictly greater, so the unsigned subtraction never reaches 0 or wraps.
    if (remainingMs > elapsedMs)
        remainingMs -= elapsedMs;
    else
        machine->ChangeState(nextState);
}

} // namespace CommonStates
} // namespace KrellixAI
