#pragma once
// ExplosionLevel: what an explosion reaches of its level: the entities its blast hurts and pushes, the particle
// system its burst goes into, the device's vibration, the player's protection from blasts, and the floor its gibs
// splat onto. The level implements it and hands it to its explosion manager when it builds it; tests hand in a
// stand-in. Asked once per explosion, on the main thread.

#include "game/particle/FloorSplats.h"

namespace KrellixAI {

class EntityManager;
class ParticleSystem;
class SegmentTable;
class VibraController;

class ExplosionLevel : public FloorSplats {
public:
    // The entities a blast reaches; null: none.
    virtual EntityManager* GetEntities() const = 0;
    // The steering grid of those entities, for blasts that read only the cells they reach; null: every blast
    // walks the whole list.
    virtual SegmentTable* GetSegmentTable() { return nullptr; }
    // Where the sparks and gibs of a burst go; null: no burst.
    virtual ParticleSystem* GetParticles() const = 0;
    // What shakes the device for a plain explosion; null: no vibration.
    virtual VibraController* GetVibration() const = 0;
    // Seconds left of the player's shield: no blast damage while it is not 0. A tough skin takes a third.
    virtual float GetShieldTime() const = 0;
    virtual bool HasToughSkin() const = 0;
};

} // namespace KrellixAI
