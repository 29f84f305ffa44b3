#pragma once
// Entity: every actor of the world, the player and the eleven kinds of monster. An entity is drawn through the
// draw list (Renderable: its x, y are the entity's position) and moves as a point body (RigidBody). It carries
// its type, hit points, the direction vectors the steering terms and movers read and write, countdown timers
// (ram contact, fish glop, slow-down), a frame animation from four slots, a speed wobble, timed overlay effects
// and a named-state machine whose states make up a monster's behaviour.
//
// The entity manager creates, steps (Update, once per fixed step of 1/60 s), queues for drawing and deletes
// entities. Other parts read and write the public fields directly, as the steering, the movers, the game
// manager's passes and the reaper need. Lua class "Entity" (borrowed: Lua never deletes one; a handle to an
// entity that has been removed raises a Lua error).
// Main thread only (construction too: the manager adds entities while the level runs).

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lunar.h"
#include "game/world/AnimationSet.h"
#include "game/world/Renderable.h"
#include "game/entity/EntityEffect.h"
#include "game/entity/EntityState.h"
#include "game/entity/EntityTypeData.h"
#include "game/entity/SinesHarmonics.h"
#include "game/physics/RigidBody.h"

#include <vector>

namespace KrellixAI {

class EntityManager;
class EntityWorld;

// Weakly referable: shots hold their owner and last target weakly, since an entity can die first.
class Entity : public Renderable, public RigidBody, public Vorn::LunarObject, public Vorn::WeakRefCounter {
public:
    enum Type {
        Player = 1,
        OctopusSimple = 2,
        OctopusShotAware = 3,
        OctopusChaser = 4,
        SqueezerSimple = 5,
        SqueezerTurning = 6,
        FishSimple = 7,
        FishThrowing = 8,
        FloaterSimple = 9,
        FloaterElectric = 10,
        HoundSimple = 11,
        HoundShooting = 12,
    };
    static constexpr int kTypeCount = HoundShooting + 1;   // type values 0 to the last have data rows
    static constexpr int kAnimationSlots = 4;
    static constexpr float AVERAGE_RADIUS = 10.0f;   // the entity as a circle (obstacles, triggers, arcs)

    // Builds an entity of type at (x, y) with the given look and its type's data row for its manager (null: a
    // bare entity): the animation sets of the manager's world, its states and the queued change to "CommonSpawn"
    // (monsters), or the player's set-up.
    Entity(int type, float x, float y, const Vector<float>& look, const EntityTypeData& row, EntityManager* owner);
    // An entity of no type: no states, no animations, no hit points.
    Entity();
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // One fixed step: animation, effects, timers, the rigid body, state commands and the states.
    void Update(float dt);
    // Starts loading what Update reads beyond the entity itself (its current state, its effects); changes nothing.
    void PrefetchForUpdate() const;
    // Effects beneath, the current frame, effects over it.
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    // False, changing nothing, when index is already current; otherwise restarts the animation in that slot.
    bool SetAnimation(int index);
    Vorn::SmartPtr<AnimationSet> GetAnimation() const;
    // Faces the point; at the entity's own position the look becomes (0, 0).
    void LookAt(int px, int py);
    // Appends an effect (the list takes its own reference) and makes this entity its owner.
    void AddEffect(EntityEffect* effect);

    // Damage of a kind (a ShotType value); amount 0 only records the kind (and fish glop's timers).
    void Hit(int kind, float amount);
    // True for the entity's own shots and, while the glop timer runs, for fish glop.
    bool IgnoresShot(const Entity* shotOwner, int shotType) const;
    // The shot processing's filter: true when this entity is the shot's last target, or for fish glop while
    // the glop timer runs. A template because shots (game/shot/) sit above entities: only the last target and
    // the kind are read.
    template <class ShotLike>
    bool IgnoresShot(const ShotLike& shot) const {
        return IgnoresShot(shot.GetLastHit(), shot.kind);
    }
    // Contact with a rolling squeezer: the impulse sets the velocity; damage at most once per second.
    void OnRammed(Entity* rammer, const Vector<float>& impulse);
    // A rolling squeezer's step was stopped by an obstacle: squeezers bump.
    void OnObstacleHit(const Vector<float>& contact, const Vector<float>& direction);
    // Nearness to an obstacle, 0 to 1 (clamped): widens the turn limit; at 1 clears the steering leftovers.
    void SetObstacleProximity(float proximity);
    // The entity's own death effects (fish explosion, hound gibs) and death state 2.
    void Die();

    // Queues a state change by name (ignored for a name that is not registered).
    void ChangeState(const Vorn::NarrowString& name) { stateMachine.ChangeState(name); }
    bool IsRemoved() const { return removed; }
    // The manager that made this entity, and the level it lives in through it; null for a bare entity.
    EntityManager* GetManager() const { return manager; }
    EntityWorld* World() const;

    // The body's pushes stay reachable beside the Lua methods of the same names.
    using RigidBody::ApplyForce;
    using RigidBody::ApplyImpulse;

    // Lua methods.
    int GetType(lua_State* L);
    int GetBehavior(lua_State* L);
    int GetPos(lua_State* L);
    int SetPos(lua_State* L);
    int GetLook(lua_State* L);
    int SetLook(lua_State* L);
    int GetTarget(lua_State* L);
    int SetTarget(lua_State* L);
    int GetDir(lua_State* L);
    int GetHitPoints(lua_State* L);
    int SetHitPoints(lua_State* L);
    int GetAvoidance(lua_State* L);
    int GetObstacleAvoidance(lua_State* L);
    int GetShotAvoidance(lua_State* L);
    int SetFrame(lua_State* L);
    int ApplyImpulse(lua_State* L);
    int ApplyForce(lua_State* L);

    // A method of an entity that was removed but is not freed yet (inside a walk) raises the error a freed one
    // does, so a script sees the same whenever it removed the entity.
    template <int (Entity::*Method)(lua_State*)>
    int Live(lua_State* L) {
        if (removed)
            return luaL_error(L, "not a valid %s userdata", className);
        return (this->*Method)(L);
    }

    static void Push(lua_State* L, Entity* entity);   // borrowed
    static const char className[];
    static const Vorn::Lunar<Entity>::MethodEntry methods[];

    // The fields every step's passes read (the grid's fill, steering, the movers, Update, the draw, the reaper)
    // come first and together, so a pass over the crowd touches few cache lines of each entity; what only
    // hits, deaths and state changes read comes after.
    Entity* nextInGridCell = nullptr;   // the steering grid's per-cell chain (game manager)
    Entity* prevInGridCell = nullptr;   // back link of that chain, so leaving it takes constant time
    unsigned gridFill = 0;              // which fill of the grid linked it; the links of an older one are stale
    int gridCell = -1;                  // the cell whose chain holds this entity; -1 when in none
    int gridOrdinal = 0;                // its place among that fill's insertions (read while gridFill holds)
    int type = 0;
    int behavior = 0;                   // index of the steering behaviour that moves this entity
    Vector<float> look;
    Vector<float> target;
    Vector<float> movementDirection;
    Vector<float> friendAvoidance;
    Vector<float> obstacleAvoidance;
    Vector<float> shotAvoidance;
    Vector<float> extraOffset;
    Vector<float> pendingMovement;
    float obstacleTurnAngle = 0;
    int frameIndex = 0;
    float frameTimer = 0;
    float frameTime = 1.0f / 30.0f;
    int currentAnimation = 0;
    bool animating = true;
    bool looping = true;
    float hitPoints = 0;
    int deathState = 0;                 // 0 alive, 2 dead and due for removal
    float ramCooldown = 0;
    float glopTimer = 0;
    float slowDownTimer = 0;
    float slowFactor = 1.0f;
    SinesHarmonics<float, float> wobble;
    std::vector<Vorn::SmartPtr<EntityEffect>> effects;

private:
    friend class EntityManager;
    // Beside the hot fields too: every behaviour's move reaches the world through the manager.
    EntityManager* manager = nullptr;        // the owner: it outlives every entity it holds
    bool removed = false;                    // taken out by the manager, freed after the running walk

public:
    Vorn::SmartPtr<AnimationSet> animations[kAnimationSlots];
    StateMachine stateMachine;
    float maxHitPoints = 0;
    int lastDamageKind = 0;

private:
    void SetUpType(const EntityTypeData& row);
    void AdvanceFrame(float dt);
    void PlayHurtSound(int firstSfx, int choices) const;

    // Registers a state this entity owns; a second state under a taken name is deleted at once.
    void RegisterOwnedState(const char* name, EntityState* state);
    // The behaviour states of the monster's type, as its row lists them.
    void RegisterTypeStates();
};

} // namespace KrellixAI
