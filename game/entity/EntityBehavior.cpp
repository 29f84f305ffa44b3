/*
 * Runs one steering step in a fixed order: pre functors, then potential functors that all add to
 * one sum, then PreMove and Move. Pre functors come first so that the potentials see what they
 * wrote to the entity. The Move overrides scale the sum by the step time and hand it to the
 * entity's manager. A behaviour owns the functors in its lists and deletes them when cleared or
 * destroyed.
 */
#include "game/entity/EntityBehavior.h"

#include "game/entity/EntityManager.h"

#include <algorithm>

namespace KrellixAI {

namespace {

// Refusing duplicates matters because clearing deletes each list entry: one listed twice would be
// deleted twice. After false, the list has taken nothing new.
template <class T>
bool AppendOnce(std::vector<T*>& list, T* item) {
    if (!item || std::find(list.begin(), list.end(), item) != list.end())
        return false;
    list.push_back(item);
    return true;
}

// The entity's own manager moves it, while it lives in a world (a bare manager's entities stand still).
EntityManager* MoverOf(const Entity* entity) {
    return entity->World() ? entity->GetManager() : nullptr;
}

} // namespace

EntityBehavior::~EntityBehavior() {
    ClearFunctors();
}

void EntityBehavior::Update(Entity* entity, float dt) {
    for (PreFunctor* pre : preFunctors)
        pre->Run(entity, dt);
    Vector<float> sum;
    for (PotentialFunctor* functor : functors)
        functor->Compute(entity, dt, sum);
    PreMove(entity, dt);
    Move(entity, dt, sum);
}

bool EntityBehavior::AddFunctor(PotentialFunctor* functor) {
    return AppendOnce(functors, functor);
}

bool EntityBehavior::AddPreFunctor(PreFunctor* functor) {
    return AppendOnce(preFunctors, functor);
}

void EntityBehavior::ClearFunctors() {
    for (PreFunctor* pre : preFunctors)
        delete pre;
    for (PotentialFunctor* functor : functors)
        delete functor;
    preFunctors.clear();
    functors.clear();
}

void EnemyBehavior::Move(Entity* entity, float dt, const Vector<float>& sum) {
    EntityManager* manager = MoverOf(entity);
    if (!manager)
        return;
    const EntityTypeData& row = manager->GetTypeData(entity->type);
    manager->Move(entity, sum * dt, row.turnRate, row.speed);
}

// Speed comes from playerSpeed here, not from the type's data row.
void PlayerBehavior::Move(Entity* entity, float dt, const Vector<float>& sum) {
    if (EntityManager* manager = MoverOf(entity))
        manager->Move(entity, sum * dt, 0.0f, playerSpeed);
}

} // namespace KrellixAI
