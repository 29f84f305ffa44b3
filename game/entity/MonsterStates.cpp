// Entity::RegisterTypeStates: the behaviour states of each monster kind, beside the spawn wait.
#include "game/entity/Entity.h"

#include "game/entity/FishStates.h"
#include "game/entity/HoundStates.h"
#include "game/entity/OctopusStates.h"
#include "game/entity/SqueezerStates.h"

namespace KrellixAI {

// Builds a fresh set of state objects for one entity, chosen by its type, so a field such as
// EAttack::soundPlayed is not shared between monsters. States reach each other only through the
// names given here: EMove asks for "ElectricAttack" and EAttack for "ElectricMove", so a name
// changed here must change in the state classes too.
void Entity::RegisterTypeStates() {
    switch (type) {
    case OctopusSimple:
    case OctopusShotAware:
    case OctopusChaser:
        // Behaviours 2, 3 and 4 by type.
        RegisterOwnedState("OctopusMove", new OctopusStates::Move(type));
        // Attack passes "OctopusMove" to its base and Move passes "OctopusAttack", so the two have
        // to be registered as a pair.
        RegisterOwnedState("OctopusAttack", new OctopusStates::Attack());
        break;
    case SqueezerSimple:
        RegisterOwnedState("SqueezerSeek", new SqueezerStates::SeekAndBypass());
        RegisterOwnedState("SqueezerMove", new SqueezerStates::MoveStraight());
        RegisterOwnedState("SqueezerAttack", new SqueezerStates::AttackRolling());
        break;
    case SqueezerTurning:
        // The names are those of the simple squeezer but the classes differ, so a change to
        // "SqueezerSeek" lands in the variant of the entity's own type.
        RegisterOwnedState("SqueezerSeek", new SqueezerStates::SeekIdle());
        RegisterOwnedState("SqueezerMove", new SqueezerStates::MoveAndTurn());
        RegisterOwnedState("SqueezerMoveStraight", new SqueezerStates::MoveStraight());
        RegisterOwnedState("SqueezerAttack", new SqueezerStates::AttackWalking());
        break;
    case FishSimple:
        RegisterOwnedState("FishMove", new FishStates::Move(8000, 15000, 22500.0f));
        RegisterOwnedState("FishAttack", new FishStates::Attack());
        RegisterOwnedState("FishRage", new FishStates::Rage());
        break;
    case FishThrowing:
        RegisterOwnedState("FishMove", new FishStates::MoveAndThrow());
        RegisterOwnedState("FishAttack", new FishStates::Attack());
        RegisterOwnedState("FishRage", new FishStates::RageAndThrow());
        break;
    case FloaterSimple:
        RegisterOwnedState("FloaterMove", new FloaterStates::Move(8));
        RegisterOwnedState("FloaterAttack", new FloaterStates::Attack());
        // Needed beside "FloaterAttack" because Move::PickAttack returns either name, each for
        // about half of the draws.
        RegisterOwnedState("FloaterAttack2", new FloaterStates::Attack2());
        break;
    case FloaterElectric:
        // EMove keeps the 9 and writes it to the entity's behavior each time the state is entered.
        RegisterOwnedState("ElectricMove", new FloaterStates::EMove(9));
        RegisterOwnedState("ElectricAttack", new FloaterStates::EAttack());
        break;
    case HoundSimple:
        RegisterOwnedState("HoundMove", new HoundStates::Move(4));
        RegisterOwnedState("HoundAttack", new HoundStates::Attack());
        break;
    case HoundShooting:
        RegisterOwnedState("HoundMoveAvoid", new HoundStates::MoveAvoid());
        RegisterOwnedState("HoundIdleBefore", new HoundStates::IdleBefore());
        RegisterOwnedState("HoundShoot", new HoundStates::Shoot());
        RegisterOwnedState("HoundIdleAfter", new HoundStates::IdleAfter());
        break;
    default:
        break;
    }
    // Comes after the switch, so these two states are added to what a squeezer type has already
    // registered.
    if (IsSqueezer()) {
        RegisterOwnedState("SqueezerBump", new SqueezerStates::Bump());
        RegisterOwnedState("SqueezerShocked", new SqueezerStates::Shocked());
    }
}

} // namespace KrellixAI
