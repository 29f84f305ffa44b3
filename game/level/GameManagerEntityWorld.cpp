// GameManager as the entities' world (EntityWorld): what the level lends its entities, and the level's side of
// an entity's removal, a fish's burst and a monster's drops.
#include "game/level/GameManager.h"

#include "engine/base/Memory.h"
#include "game/core/ShotType.h"
#include "game/effects/ExplosionManager.h"
#include "game/entity/EntityManager.h"
#include "game/pickup/PickupManager.h"

namespace KrellixAI {

// Both indices are checked before the table is read, so a negative one, or a slot equal to
// Entity::kAnimationSlots, gives null instead of a read outside the array.
AnimationSet* GameManager::GetAnimationSet(int type, int slot) const {
    if (type < 0 || type >= Entity::kTypeCount || slot < 0 || slot >= Entity::kAnimationSlots)
        return nullptr;
    return state.animationSets[type][slot].Get();
}

Vorn::AnimatedSurface* GameManager::GetStunStars() const {
    return effects.stunStars.animation.Get();
}

ParticleFunctor* GameManager::GetGibFunctor() const {
    return state.explosionManager ? state.explosionManager->gibFunctor.Get() : nullptr;
}

void GameManager::OnEntityRemoved(Entity* entity) {
    // Other entities leave the player pointer alone; the segment table below is told of every
    // removal.
    if (state.player == entity)
        state.player = nullptr;
    state.segmentTable.Forget(entity);
}

void GameManager::OnEntityManagerGone(EntityManager* manager) {
    // A manager that is no longer the current one must not clear the pointer to its successor.
    if (state.entityManager == manager)
        state.entityManager = nullptr;
}

void GameManager::AddSelfExplosion(const Vector<float>& position, const float (&params)[6]) {
    if (state.explosionManager) {
        // The array's order is the order of ExplosionParams' initialisers, so the two must change
        // together.
        ExplosionParams explosion{params[0], params[1], params[2], params[3], params[4], params[5]};
        state.explosionManager->AddExplosion(position, explosion, true, ShotType::FishGlop);
    }
    // The mark is added even when there is no explosion manager.
    AddExplosionMark(position);
}

void GameManager::DropOrb(float x, float y, float lifetime) {
    // An orb carries no value, hence null where DropCash passes its cell.
    if (state.pickupManager)
        state.pickupManager->AddPickup(x, y, PickupManager::MagicOrb, lifetime, nullptr);
}

void GameManager::DropCash(float x, float y, float lifetime, int value) {
    // Tested before the allocation, so no cell is left without a pickup to free it.
    if (!state.pickupManager)
        return;
    // The pickup takes the cell and frees it.
    int* cell = static_cast<int*>(Vorn::Malloc(sizeof(int)));
    // Without memory for the value, no cash is dropped at all.
    if (!cell)
        return;
    *cell = value;
    state.pickupManager->AddPickup(x, y, PickupManager::Cash, lifetime, cell);
}

} // namespace KrellixAI
