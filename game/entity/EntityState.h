#pragma once
// EntityState: the base of every entity behaviour state, with empty bodies for all six state operations, and
// StateMachine, the machine every entity owns. Main thread only (the fixed step).

#include "engine/base/NarrowString.h"
#include "game/entity/StateMachineOf.h"

namespace KrellixAI {

class Entity;

using StateMachine = StateMachineOf<Entity, Vorn::NarrowString>;

class EntityState : public State<Entity, Vorn::NarrowString> {
public:
    // "EntityIdle": the initial name of every entity's machine.
    static const Vorn::NarrowString STATE_ID_IDLE;

    void OnEnter(Entity*, StateMachine*, const Vorn::NarrowString&) override {}
    void Update(Entity*, StateMachine*, unsigned) override {}
    void OnExit(Entity*, StateMachine*, const Vorn::NarrowString&) override {}
    void OnPause(Entity*, StateMachine*, const Vorn::NarrowString&) override {}
    void OnResume(Entity*, StateMachine*, const Vorn::NarrowString&) override {}
    void UpdatePaused(Entity*, StateMachine*, unsigned) override {}
};

} // namespace KrellixAI
