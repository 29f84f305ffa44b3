#pragma once
// EntityBehavior: how an entity steers. A behaviour sums the vectors of its potential-field terms (seek the
// player, keep a distance, avoid friends, obstacles, shots, borders and the line of fire, the player's input)
// into one steering vector and hands it to the entity manager's movers. Terms are small stateless objects shared
// by every entity on the behaviour; the heavy neighbour and obstacle searches happen earlier in the tick (the
// game manager's avoidance passes) and the terms only read their results from the entity.
//
// Update runs, in order: the pre-step objects, the terms (each adds to the sum), PreMove, Move. The behaviour
// owns its terms and pre-step objects and deletes them in ClearFunctors and its destructor.
// Main thread only (the script's tick).

#include "engine/graphics/surface/Vector.h"

#include <vector>

namespace KrellixAI {

class Entity;

class EntityBehavior {
public:
    // A term of the field: adds its vector to the sum.
    class PotentialFunctor {
    public:
        virtual ~PotentialFunctor() = default;
        virtual void Compute(Entity* entity, float dt, Vector<float>& sum) = 0;
    };
    // Runs before the terms; no behaviour of the game has one, scripts and tests may.
    class PreFunctor {
    public:
        virtual ~PreFunctor() = default;
        virtual void Run(Entity* entity, float dt) = 0;
    };

    EntityBehavior() = default;
    virtual ~EntityBehavior();
    EntityBehavior(const EntityBehavior&) = delete;
    EntityBehavior& operator=(const EntityBehavior&) = delete;

    void Update(Entity* entity, float dt);
    virtual void PreMove(Entity* entity, float dt) {}
    virtual void Move(Entity* entity, float dt, const Vector<float>& sum) {}

    // Appends and takes ownership; false (taking nothing) when that very object is already in the list.
    bool AddFunctor(PotentialFunctor* functor);
    bool AddPreFunctor(PreFunctor* functor);
    // Deletes every term and pre-step object.
    void ClearFunctors();

    const std::vector<PotentialFunctor*>& GetFunctors() const { return functors; }

private:
    std::vector<PreFunctor*> preFunctors;
    std::vector<PotentialFunctor*> functors;
};

// Moves with the type's turn rate and speed from the entity manager's rows.
class EnemyBehavior : public EntityBehavior {
public:
    void Move(Entity* entity, float dt, const Vector<float>& sum) override;
};

// Moves with the player's speed as it was when the behaviour was built.
class PlayerBehavior : public EntityBehavior {
public:
    explicit PlayerBehavior(float speed) : playerSpeed(speed) {}
    void Move(Entity* entity, float dt, const Vector<float>& sum) override;

    float playerSpeed;
};

} // namespace KrellixAI
