// The steering pass and the table of the eleven behaviours.
#include "game/entity/EntityManager.h"

#include "engine/base/Console.h"
#include "game/entity/PotentialFunctors.h"

#include <initializer_list>

namespace KrellixAI {

namespace {

enum Term {
    kUserControl,
    kSoftAvoidObstacles,
    kAvoidMapBorders,
    kTargetPlayer,
    kAvoidFriends,
    kAvoidObstacles,
    kAvoidShots,
    kAvoidLineOfSight,
    kInterceptPlayer,
    kTargetAim,
    kKeepDistanceToPlayer,
};

PotentialFunctor* MakeTerm(Term term, EntityManager* manager) {
    switch (term) {
    case kUserControl: return new UserControl(manager);
    case kSoftAvoidObstacles: return new SoftAvoidObstacles();
    case kAvoidMapBorders: return new AvoidMapBorders();
    case kTargetPlayer: return new TargetPlayer();
    case kAvoidFriends: return new AvoidFriends();
    case kAvoidObstacles: return new AvoidObstacles();
    case kAvoidShots: return new AvoidShots();
    case kAvoidLineOfSight: return new AvoidLineOfSight();
    case kInterceptPlayer: return new InterceptPlayer();
    case kTargetAim: return new TargetAim();
    case kKeepDistanceToPlayer: return new KeepDistanceToPlayer();
    }
    return nullptr;
}

// The terms in the order they are summed (float sums depend on it).
std::unique_ptr<EntityBehavior> Build(EntityManager* manager, EntityBehavior* behavior,
                                      std::initializer_list<Term> terms) {
    for (Term term : terms)
        behavior->AddFunctor(MakeTerm(term, manager));
    return std::unique_ptr<EntityBehavior>(behavior);
}

} // namespace

void EntityManager::SetupBehaviors() {
    // A script run from inside the steering pass ("Shot") must not delete the behaviour that is running.
    if (steering) {
        Vorn::ConsolePrint("SetupEntityBehaviors ignored inside UpdateBehaviors");
        return;
    }
    behaviors[0] = Build(this, new EnemyBehavior(), {});
    behaviors[1] = Build(this, new PlayerBehavior(GetTypeData(Entity::Player).speed),
                         {kUserControl, kSoftAvoidObstacles, kAvoidMapBorders});
    behaviors[2] = Build(this, new EnemyBehavior(), {kTargetPlayer, kAvoidFriends, kAvoidObstacles, kAvoidMapBorders});
    behaviors[3] = Build(this, new EnemyBehavior(), {kTargetPlayer, kAvoidFriends, kAvoidShots, kAvoidLineOfSight,
                                               kAvoidObstacles, kAvoidMapBorders});
    behaviors[4] = Build(this, new EnemyBehavior(), {kTargetPlayer, kAvoidFriends, kAvoidObstacles, kAvoidMapBorders});
    behaviors[5] = Build(this, new EnemyBehavior(), {kInterceptPlayer, kAvoidFriends, kAvoidObstacles, kAvoidMapBorders});
    behaviors[6] = Build(this, new EnemyBehavior(), {kTargetAim});
    behaviors[7] = Build(this, new EnemyBehavior(), {kInterceptPlayer, kAvoidObstacles, kAvoidFriends, kAvoidMapBorders});
    behaviors[8] = Build(this, new EnemyBehavior(), {kTargetPlayer, kAvoidFriends, kAvoidShots, kAvoidLineOfSight,
                                               kAvoidObstacles, kAvoidMapBorders});
    behaviors[9] = Build(this, new EnemyBehavior(), {kInterceptPlayer, kAvoidFriends, kAvoidObstacles, kAvoidMapBorders});
    behaviors[10] = Build(this, new EnemyBehavior(), {kKeepDistanceToPlayer, kAvoidFriends, kAvoidShots,
                                                kAvoidLineOfSight, kAvoidObstacles, kAvoidMapBorders});
}

EntityBehavior* EntityManager::GetBehavior(int index) const {
    return index >= 0 && index < kBehaviors ? behaviors[index].get() : nullptr;
}

void EntityManager::UpdateBehaviors(float dt) {
    // A script run from a term ("Shot") may remove entities: they wait for the end of the walk.
    if (steering)
        return;   // a nested pass from a script would steer the same entities twice in one tick
    steering = true;
    entities.Walk([&](Entity* entity) {
        if (EntityBehavior* behavior = GetBehavior(entity->behavior))
            behavior->Update(entity, dt);
        return true;
    });
    steering = false;
}

} // namespace KrellixAI
