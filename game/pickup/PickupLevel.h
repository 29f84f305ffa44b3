#pragma once
// PickupLevel: what the pickups reach of their level: the player who collects them, the level's statistics, where
// they are drawn, floated and shaken, and the effects a collection starts there (health, the weapon boost,
// tutorials, animations). The level implements it and hands it to its pickup manager when it builds it; tests hand
// in a stand-in. Asked per pickup and frame, main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class AnimSurfWrap;
class Entity;
class ParticleSystem;
class RenderableManager;
class Stats;
class VibraController;

class PickupLevel {
public:
    virtual ~PickupLevel() = default;

    // --- what the pickups read (null: none) ----------------------------------------------------------------
    virtual Entity* GetPlayer() const = 0;
    virtual Stats* GetStats() const = 0;
    virtual ParticleSystem* GetParticles() const = 0;
    virtual RenderableManager* GetRenderables() const = 0;
    virtual VibraController* GetVibration() const = 0;

    // --- what a collection starts --------------------------------------------------------------------------
    virtual void OnOrbCollected() = 0;
    // The first weapon boost's and the first cash's tutorials.
    virtual void ShowTutorial2() = 0;
    virtual void ShowTutorial3() = 0;
    virtual void AddHealthEffect(float amount) = 0;
    // Starts the level's weapon boost; its duration in seconds.
    virtual float StartWeaponBoost() = 0;
    virtual Vorn::SmartPtr<AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                      bool keepAsDecal) = 0;
};

} // namespace KrellixAI
