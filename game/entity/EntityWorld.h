#pragma once
// EntityWorld: what the entities, their states, steering terms, movers and the reaper ask of the level they live
// in. The game manager implements it and hands itself to the entity manager it builds; an entity reaches it
// through its manager (Entity::World), so nothing in this folder reaches the game manager itself, and a test can
// hand in a stand-in. The entity manager's world is null once the world has gone (detached by its owner):
// entity code then acts as in a bare level (no player, no obstacles, no effects).
//
// Main thread only, like the entities (the entity manager is built on the loading thread, before any call).

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"

namespace Vorn {
class AnimatedSurface;
class Lua;
class Surface;
} // namespace Vorn

namespace KrellixAI {

class AnimSurfWrap;
class AnimationSet;
class Entity;
class EntityManager;
class Map;
class ObstacleManager;
class ParticleFunctor;
class ParticleSystem;
class RenderableManager;
class Stats;
struct Services;

class EntityWorld {
public:
    virtual ~EntityWorld() = default;

    // What the entities read of the level (each may be null while the level lacks it).
    virtual Entity* GetPlayer() const = 0;                       // the level's player, null without one
    virtual ObstacleManager* GetObstacles() const = 0;           // ray traces and circle queries
    virtual Map* GetMap() const = 0;                             // the map's size keeps movers on it
    virtual const float* GetWorldBounds() const = 0;             // min x, min y, max x, max y for monsters
    virtual Vorn::Lua* GetLua() const = 0;                       // the game script the entities call
    virtual Stats* GetStats() const = 0;                         // perks and the player's hit points
    virtual AnimationSet* GetAnimationSet(int type, int slot) const = 0;   // type 1 to 12, slot 0 to 3
    virtual Vorn::AnimatedSurface* GetStunStars() const = 0;     // drawn over a stunned squeezer
    virtual RenderableManager* GetRenderables() const = 0;       // the draw list entities join every frame
    virtual ParticleSystem* GetParticles() const = 0;            // the shooting hound's gibs fly here
    virtual ParticleFunctor* GetGibFunctor() const = 0;          // with this look (null without explosions)
    virtual bool IsPausedInMenu() const = 0;                     // kill clocks stand still then
    virtual float GetWeaponBoostTime() const = 0;                // seconds left; above 0: boosted kills count
    virtual float GetRollingHitFactor() const = 0;               // a rolling squeezer's share of a shot
    virtual float GetDamageFactor(int kind, int entityType) = 0;
    virtual float GetContactDamageFactor(int rammerType, int rammedType) = 0;
    virtual bool IsBlockedByObstacle(const Vector<float>& position) const = 0;
    virtual Vector<float> GetLineOfSightAvoidance(const Entity* entity, float coneCosine, float strength) const = 0;
    // The run-wide services the level was handed (sounds, missions); any of them may be null.
    virtual const Services& GetServices() const = 0;

    // What the entities do to the level.
    virtual void OnEntityRemoved(Entity* entity) = 0;            // no player pointer or grid cell keeps it
    virtual void OnEntityManagerGone(EntityManager* manager) = 0;
    virtual Vorn::SmartPtr<AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                      bool keepAsDecal) = 0;
    virtual void AddImpactAnimation(const Vector<float>& position, const Vector<float>& orientation, bool bloodOnly,
                                    bool leaveDecal) = 0;
    virtual void AddSplats(const Vector<float>& position, int count) = 0;
    virtual void AddExplosionMark(const Vector<float>& position) = 0;
    // The simple fish's burst: the script's six explosion numbers (ExplosionParams' order) and the floor mark.
    virtual void AddSelfExplosion(const Vector<float>& position, const float (&params)[6]) = 0;
    virtual void DropOrb(float x, float y, float lifetime) = 0;
    virtual void DropCash(float x, float y, float lifetime, int value) = 0;
    virtual void KillPlayer(Entity* entity) = 0;
    virtual void KillMonster(Entity* entity) = 0;
    virtual void AddDirectionalDeath(Entity* entity) = 0;
    virtual void ShowTutorial2() = 0;
    virtual void HoundShot() = 0;
    virtual void AddEnemyLaunchEffect(Entity* entity, int side) = 0;
    virtual void AddShot(Entity* owner, float x, float y, float dx, float dy, float f1, float f2, float f3,
                         int shotType, int i1, int i2, bool appearance, bool deferred) = 0;
};

} // namespace KrellixAI
