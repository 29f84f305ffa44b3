#pragma once
// CommonStates::Spawn: the spawn wait every monster starts in ("CommonSpawn"). It holds the monster still
// (behaviour 0) for 150 ms and then changes to the type's first state. Main thread only.

#include "game/entity/EntityState.h"

namespace KrellixAI {
namespace CommonStates {

class Spawn : public EntityState {
public:
    static constexpr unsigned kWaitMs = 150;

    explicit Spawn(const Vorn::NarrowString& next) : nextState(next) {}

    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    unsigned remainingMs = 0;
    Vorn::NarrowString nextState;
};

} // namespace CommonStates
} // namespace KrellixAI
