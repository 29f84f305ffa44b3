#pragma once
// EntityEffect: a timed overlay attached to one entity (glow, flash, stars, rage face, shield). The entity's
// effect list holds counted references; the entity updates its effects every fixed step (an effect that answers
// false is dropped) and draws them beneath (RenderBack) and over (RenderFront) its own frame at its screen
// position. owner is cleared when the entity dies while someone else still counts the effect, so an effect
// never reaches a dead entity. Effects are weakly referable: the game manager keeps weak pointers to the player's
// rage and shield effects, which therefore read as gone once the player is.
// Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/WeakPtr.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Entity;

class EntityEffect : public Vorn::RefCounter, public Vorn::WeakRefCounter {
public:
    ~EntityEffect() override = default;

    // One step of dt seconds; false to be dropped.
    virtual bool Update(float dt) = 0;
    virtual void RenderBack(Vorn::Surface* target, int x, int y) {}
    virtual void RenderFront(Vorn::Surface* target, int x, int y) {}

    Entity* owner = nullptr;   // set by Entity::AddEffect
};

} // namespace KrellixAI
